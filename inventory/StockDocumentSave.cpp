#include "inventory/StockDocumentSave.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "startup/MisDm.h"

#include <QSet>
#include <QVariant>

namespace {
Money quantityOf(const Field& field)
{
    return field.isNull() ? Money() : field.asMoney();
}

// A part of a group above 2 (services and customer-paid costs) keeps no
// stock.
bool keepsNoStock(qint64 part)
{
    return !dmMain->LocateInvPart(part) || dmMain->cdsInvParts->fieldByName(QStringLiteral("PART_GROUP")).asInteger() > 2;
}

struct TLine {
    int itemNo = 0;
    qint64 part = 0;
    Money quantity;
};
}

struct TStockDocumentSave::Private {
    Private(ClientDataSet& header, ClientDataSet& items, QList<TStoreColumn> stores)
        : header(header), items(items), stores(std::move(stores))
    {
    }

    // Quantity q of the part into the store (a negative q takes out).
    static void move(int store, qint64 part, Money q)
    {
        if (store == 0 || part == 0 || q.isZero() || keepsNoStock(part))
            return;
        dmMain->AddStorePartOnHand(part, store, q);
    }
    // A line's quantity into the stores of the header, oldStores or new
    // ones; sign -1 takes it back.
    void moveLine(qint64 part, Money q, bool oldStores, int sign)
    {
        for (int i = 0; i < stores.size(); ++i)
            move(oldStores ? oldStore[i] : newStore[i], part, q.multipliedBy(std::int64_t(stores[i].sign * sign)));
    }

    ClientDataSet& header;
    ClientDataSet& items;
    QList<TStoreColumn> stores;
    QList<int> oldStore;
    QList<int> newStore;
    QList<TLine> asTheyStand;
};

TStockDocumentSave::TStockDocumentSave(ClientDataSet& Header, ClientDataSet& Items, QList<TStoreColumn> Stores)
    : d(std::make_unique<Private>(Header, Items, std::move(Stores)))
{
    for (const TStoreColumn& store : d->stores)
        d->oldStore << Header.fieldByName(store.column).asInteger();
    d->newStore = d->oldStore;
    if (!Items.active())
        return;
    if (Items.state() == DataSetState::Edit || Items.state() == DataSetState::Insert)
        Items.post();
    const int at = Items.recNo();
    for (Items.first(); !Items.eof(); Items.next())
        d->asTheyStand.append({Items.fieldByName(QStringLiteral("ITEM_NO")).asInteger(),
                               Items.fieldByName(QStringLiteral("PART_ID")).asLargeInt(),
                               quantityOf(Items.fieldByName(QStringLiteral("QUANTITY")))});
    if (at > 0)
        Items.setRecNo(at);
}

TStockDocumentSave::~TStockDocumentSave() = default;

QList<TStockDocumentSave::TStoreColumn> TStockDocumentSave::MovementStores()
{
    return {{QStringLiteral("FROM_STORE"), -1}, {QStringLiteral("TO_STORE"), 1}};
}

QList<TStockDocumentSave::TStoreColumn> TStockDocumentSave::AdjustmentStores()
{
    return {{QStringLiteral("STORE_ID"), 1}};
}

bool TStockDocumentSave::QuantitiesAreValid() const
{
    if (dmMis->Deleting)
        return true;
    for (const TLine& line : d->asTheyStand)
        if (line.quantity.isZero()) {
            ShowTranslatedMessage(QStringLiteral("Quantity can not be 0"));
            return false;
        }
    return true;
}

bool TStockDocumentSave::Save()
{
    if (!QuantitiesAreValid())
        return false;
    return SaveMasterDetail(d->header, d->items, [this] { ParentDeltaCallback(); }, [this] { ChildDeltaCallback(); });
}

void TStockDocumentSave::ParentDeltaCallback()
{
    ClientDataSet& delta = *dmMis->cdsParentDelta;
    for (delta.first(); !delta.eof(); delta.next()) {
        const UpdateStatus status = delta.updateStatus();
        for (int i = 0; i < d->stores.size(); ++i) {
            const Field& store = delta.fieldByName(d->stores[i].column);
            if (status == UpdateStatus::Inserted || status == UpdateStatus::Deleted)
                d->oldStore[i] = d->newStore[i] = store.asInteger();
            else if (status == UpdateStatus::Unmodified)
                d->oldStore[i] = store.asInteger();
            else if (store.changed() && !store.isNull())
                d->newStore[i] = store.asInteger();
        }
        if (status == UpdateStatus::Inserted || status == UpdateStatus::Deleted)
            return;
    }
    if (d->oldStore == d->newStore)
        return;
    // The lines the item change log names move by the items' callback.
    QSet<int> changed;
    ClientDataSet& items = *dmMis->cdsChildDelta;
    if (items.active())
        for (items.first(); !items.eof(); items.next())
            changed.insert(items.fieldByName(QStringLiteral("ITEM_NO")).asInteger());
    for (int i = 0; i < d->stores.size(); ++i) {
        if (d->oldStore[i] == d->newStore[i])
            continue;
        for (const TLine& line : d->asTheyStand) {
            if (changed.contains(line.itemNo))
                continue;
            const Money q = line.quantity.multipliedBy(std::int64_t(d->stores[i].sign));
            Private::move(d->oldStore[i], line.part, -q);
            Private::move(d->newStore[i], line.part, q);
        }
    }
}

void TStockDocumentSave::ChildDeltaCallback()
{
    ClientDataSet& delta = *dmMis->cdsChildDelta;
    if (!delta.active())
        return;
    const Field& partField = delta.fieldByName(QStringLiteral("PART_ID"));
    const Field& quantityField = delta.fieldByName(QStringLiteral("QUANTITY"));
    qint64 part = 0;
    Money quantity;
    for (delta.first(); !delta.eof(); delta.next()) {
        switch (delta.updateStatus()) {
        case UpdateStatus::Unmodified: // the values before a change
        case UpdateStatus::Deleted:
            part = partField.asLargeInt();
            quantity = quantityOf(quantityField);
            d->moveLine(part, quantity, true, -1);
            break;
        case UpdateStatus::Modified:
            if (partField.changed() && !partField.isNull())
                part = partField.asLargeInt();
            if (quantityField.changed() && !quantityField.isNull())
                quantity = quantityField.asMoney();
            d->moveLine(part, quantity, false, 1);
            break;
        case UpdateStatus::Inserted:
            part = partField.asLargeInt();
            quantity = quantityOf(quantityField);
            d->moveLine(part, quantity, false, 1);
            break;
        }
    }
}
