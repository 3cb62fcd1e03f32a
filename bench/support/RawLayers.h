#pragma once

// First-in, first-out layers at the raw client API, for the raw paths of the
// benchmarks that draw stock.

#include "bench/support/RawStatement.h"

namespace BenchRaw {

// The statements of a draw, prepared once by the caller:
//   layers  SELECT ENTRY_ID, COST, QUANTITY ... WHERE PART_ID = :PART AND
//           INVENTORY_ID = :ACC AND QUANTITY > 0 ORDER BY ENTRY_ID
//   write   UPDATE ... SET QUANTITY = :Q WHERE ENTRY_ID = :E AND QUANTITY = :OLD
//   drawing INSERT ... (ENTRY_ID, PART_ID, COST_ENTRY_ID, QUANTITY) VALUES (:D, :PART, :E, :Q)
struct RawLayerStatements {
    RawStatement& layers;
    RawStatement& write;
    RawStatement& drawing;
};

// The quantity drawn from the part's layers in the account, oldest first,
// each layer lowered by a guarded update and the drawing written; its cost.
// Stops the benchmark when the layers hold too little or a layer changed.
inline Money DrawRawLayers(const RawLayerStatements& s, ITransaction* t, qint64 draw, qint64 part, qint64 account, Money quantity)
{
    s.layers.bind({{QStringLiteral("PART"), part}, {QStringLiteral("ACC"), account}});
    RawStatement::Columns held;
    s.layers.fetch(t, held);
    Money rest = quantity;
    Money cost;
    for (size_t n = 0; n < held.numbers[0].size() && rest > Money(); ++n) {
        const qint64 entry = held.numbers[0][n];
        const Money layerQuantity = Money::fromRaw(held.numbers[2][n]);
        const Money taken = rest < layerQuantity ? rest : layerQuantity;
        s.write.bind({{QStringLiteral("Q"), QVariant::fromValue(layerQuantity - taken)}, {QStringLiteral("E"), entry},
                      {QStringLiteral("OLD"), QVariant::fromValue(layerQuantity)}});
        s.write.execute(t);
        if (s.write.changed() != 1)
            qFatal("Layer %lld changed under the draw", entry);
        s.drawing.bind({{QStringLiteral("D"), draw}, {QStringLiteral("PART"), part}, {QStringLiteral("E"), entry},
                        {QStringLiteral("Q"), QVariant::fromValue(taken)}});
        s.drawing.execute(t);
        cost += Money::fromRaw(held.numbers[1][n]).multipliedBy(taken);
        rest -= taken;
    }
    if (rest > Money())
        qFatal("Part %lld has too little stock", part);
    return cost;
}

}

using BenchRaw::DrawRawLayers;
using BenchRaw::RawLayerStatements;
