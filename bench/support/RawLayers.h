#pragma once

// First-in, first-out layers at the raw client API, for the raw paths of the
// benchmarks that draw stock.

#include "bench/support/RawStatement.h"

namespace BenchRaw {

// Draws from first-in, first-out layers, its statements prepared once.
class RawLayerDraw {
public:
    RawLayerDraw(RawFirebird& fb, ITransaction* in)
        : m_write(fb, in, QStringLiteral("UPDATE INVENTORY_PART_COSTS SET QUANTITY = :Q WHERE ENTRY_ID = :E AND QUANTITY = :OLD")),
          m_layers(fb, in, QStringLiteral("SELECT ENTRY_ID, COST, QUANTITY FROM INVENTORY_PART_COSTS WHERE PART_ID = :PART"
                                          " AND INVENTORY_ID = :ACC AND QUANTITY > 0 ORDER BY ENTRY_ID")),
          m_drawing(fb, in, QStringLiteral("INSERT INTO INVENTORY_PART_COST_DRAWINGS (ENTRY_ID, PART_ID, COST_ENTRY_ID, QUANTITY)"
                                           " VALUES (:D, :PART, :E, :Q)"))
    {
    }

    // The quantity drawn from the part's layers in the account, oldest
    // first, each layer lowered by a guarded update and the drawing
    // written; its cost. Stops the benchmark when the layers hold too
    // little or a layer changed.
    Money draw(ITransaction* t, qint64 drawing, qint64 part, qint64 account, Money quantity)
    {
        m_layers.bind({{QStringLiteral("PART"), part}, {QStringLiteral("ACC"), account}});
        RawStatement::Columns held;
        m_layers.fetch(t, held);
        Money rest = quantity;
        Money cost;
        for (size_t n = 0; n < held.numbers[0].size() && rest > Money(); ++n) {
            const qint64 entry = held.numbers[0][n];
            const Money layerQuantity = Money::fromRaw(held.numbers[2][n]);
            const Money taken = rest < layerQuantity ? rest : layerQuantity;
            setQuantity(t, entry, layerQuantity, layerQuantity - taken);
            m_drawing.bind({{QStringLiteral("D"), drawing}, {QStringLiteral("PART"), part}, {QStringLiteral("E"), entry},
                            {QStringLiteral("Q"), QVariant::fromValue(taken)}});
            m_drawing.execute(t);
            cost += Money::fromRaw(held.numbers[1][n]).multipliedBy(taken);
            rest -= taken;
        }
        if (rest > Money())
            qFatal("Part %lld has too little stock", part);
        return cost;
    }

    // A layer's quantity from old to now by a guarded update.
    void setQuantity(ITransaction* t, qint64 entry, Money old, Money now)
    {
        m_write.bind({{QStringLiteral("Q"), QVariant::fromValue(now)}, {QStringLiteral("E"), entry},
                    {QStringLiteral("OLD"), QVariant::fromValue(old)}});
        m_write.execute(t);
        if (m_write.changed() != 1)
            qFatal("Layer %lld changed under the draw", entry);
    }

private:
    RawStatement m_write;
    RawStatement m_layers;
    RawStatement m_drawing;
};

}

using BenchRaw::RawLayerDraw;
