#include "sales/CustInvoiceStock.h"

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "ledger/CounterUpdate.h"
#include "sales/SaveContext.h"
#include "startup/MisDm.h"

#include <QList>
#include <QSet>

namespace {
struct StoredItem {
    int itemNo = 0;
    qint64 part = 0;
    Money quantity;
};

// What the save's callbacks know of the invoice before the save.
struct SaveState {
    bool standAlone = false;
    QList<StoredItem> before;
};
SaveState& state()
{
    static SaveState s;
    return s;
}

bool hasValue(const Field* field)
{
    return field && !field->isNull() && !field->asString().trimmed().isEmpty() && field->asString() != QStringLiteral("0");
}

// The header's changes name a sale order or a project.
bool deltaNamesOrderOrProject()
{
    ClientDataSet& delta = *dmMis->cdsParentDelta;
    if (!delta.active())
        return false;
    for (delta.first(); !delta.eof(); delta.next())
        if (hasValue(delta.findField(QStringLiteral("ORDER_ID"))) || hasValue(delta.findField(QStringLiteral("PROJECT_ID"))))
            return true;
    return false;
}
}

void UpdateStorePartOnHand(qint64 PartId, const QVariant& StoreId, Money Quantity)
{
    if (PartId == 0 || Quantity.isZero() || StoreId.isNull())
        return;
    const QVariant group = dmMain->cdsInvParts->lookup(QStringLiteral("PART_ID"), PartId, QStringLiteral("PART_GROUP"));
    if (group.toInt() > 2)
        return;
    const std::optional<int> transaction = dmMain->CallerTransaction();
    UseKeptCounter(dmMis->sqlConn, transaction, QStringLiteral("STORE_PARTS"), {QStringLiteral("STORE_ID"), QStringLiteral("PART_ID")},
                   QStringLiteral("ON_HAND"), StockCounterMessages(),
                   [&](TCounterUpdate& onHand) { onHand.add(transaction, {StoreId, PartId}, -Quantity); });
}

void PrepareInvoiceStockSave(ClientDataSet& Header)
{
    SaveState& s = state();
    s = {};
    const QVariant store = Header.fieldByName(QStringLiteral("STORE_ID")).value();
    DocumentSaveContext.OldStore = store;
    DocumentSaveContext.NewStore = store;
    s.standAlone = Header.fieldByName(QStringLiteral("ORDER_ID")).asLargeInt() == 0
                   && Header.fieldByName(QStringLiteral("PROJECT_ID")).asLargeInt() == 0;
    DbQuery items(dmMis->sqlConn, QStringLiteral("SELECT ITEM_NO, PART_ID, QUANTITY FROM CUST_INV_ITEMS WHERE INVOICE_ID = :ID"));
    items.setParam(QStringLiteral("ID"), Header.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt());
    for (items.open(); !items.eof(); items.next()) {
        const QVariant quantity = items.value(2);
        s.before.append({items.value(0).toInt(), items.value(1).toLongLong(),
                         quantity.isNull() ? Money() : quantity.value<Money>()});
    }
}

void InvoiceStockHeaderCallback()
{
    if (!state().standAlone || deltaNamesOrderOrProject())
        return;
    ClientDataSet& delta = *dmMis->cdsParentDelta;
    QVariant oldStore = DocumentSaveContext.OldStore;
    QVariant newStore = DocumentSaveContext.NewStore;
    for (delta.first(); !delta.eof(); delta.next()) {
        const Field& store = delta.fieldByName(QStringLiteral("STORE_ID"));
        const UpdateStatus status = delta.updateStatus();
        if (status == UpdateStatus::Inserted || status == UpdateStatus::Deleted) {
            oldStore = newStore = store.value();
            break;
        }
        if (status == UpdateStatus::Unmodified)
            oldStore = store.value();
        else if (store.changed())
            newStore = store.value();
    }
    DocumentSaveContext.OldStore = oldStore;
    DocumentSaveContext.NewStore = newStore;
    if (oldStore == newStore)
        return;
    QSet<int> changed;
    ClientDataSet& items = *dmMis->cdsChildDelta;
    if (items.active())
        for (items.first(); !items.eof(); items.next())
            changed.insert(items.fieldByName(QStringLiteral("ITEM_NO")).asInteger());
    for (const StoredItem& item : state().before) {
        if (changed.contains(item.itemNo))
            continue;
        UpdateStorePartOnHand(item.part, oldStore, -item.quantity);
        UpdateStorePartOnHand(item.part, newStore, item.quantity);
    }
}

void InvoiceStockItemCallback()
{
    if (!state().standAlone || deltaNamesOrderOrProject())
        return;
    MoveItemDeltaStock(false);
}

void MoveItemDeltaStock(bool Returning)
{
    ClientDataSet& delta = *dmMis->cdsChildDelta;
    if (!delta.active())
        return;
    const Field& part = delta.fieldByName(QStringLiteral("PART_ID"));
    const Field& quantity = delta.fieldByName(QStringLiteral("QUANTITY"));
    // A return puts back what a sale takes.
    const auto sign = [Returning](Money quantity) { return Returning ? -quantity : quantity; };
    qint64 oldPart = 0;
    Money oldQuantity;
    for (delta.first(); !delta.eof(); delta.next()) {
        switch (delta.updateStatus()) {
        case UpdateStatus::Unmodified:
            oldPart = part.asLargeInt();
            oldQuantity = quantity.asMoney();
            UpdateStorePartOnHand(oldPart, DocumentSaveContext.OldStore, sign(-oldQuantity));
            break;
        case UpdateStatus::Modified:
            UpdateStorePartOnHand(part.changed() ? part.asLargeInt() : oldPart,
                                  DocumentSaveContext.NewStore, sign(quantity.changed() ? quantity.asMoney() : oldQuantity));
            break;
        case UpdateStatus::Inserted:
            UpdateStorePartOnHand(part.asLargeInt(), DocumentSaveContext.NewStore, sign(quantity.asMoney()));
            break;
        case UpdateStatus::Deleted:
            UpdateStorePartOnHand(part.asLargeInt(), DocumentSaveContext.OldStore, sign(-quantity.asMoney()));
            break;
        }
    }
}
