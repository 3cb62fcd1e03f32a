/*
 * Turns the header and item changes of an invoice save into signed stock moves and applies them to
 * STORE_PARTS.ON_HAND. PrepareInvoiceStockSave has to run first, because it fills the shared state
 * and the DocumentSaveContext stores that both callbacks read. The header callback must come
 * before the item callback, since it settles the old and new store the item moves use. Both end in
 * UpdateStorePartsOnHand, which drops what is not stocked, reads the counters and moves them.
 */
#include "sales/CustInvoiceStock.h"

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "ledger/CounterUpdate.h"
#include "sales/SaveContext.h"
#include "startup/MisDm.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <optional>
#include <utility>

namespace {
// An item as the table held it before the save; itemNo is what the header callback matches against
// the item delta.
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
// There is one state for the whole program, so it describes the invoice prepared last; preparing
// another before the callbacks have run would replace it.
SaveState& state()
{
    static SaveState s;
    return s;
}

using StockKey = std::pair<int, qint64>; // store, part

// A blank or "0" key counts as no link, the same as null.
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
    // One linked row is enough, the row of old values included, so an invoice whose link is being
    // removed moves no stock here either.
    for (delta.first(); !delta.eof(); delta.next())
        if (hasValue(delta.findField(QStringLiteral("ORDER_ID"))) || hasValue(delta.findField(QStringLiteral("PROJECT_ID"))))
            return true;
    return false;
}

bool isStocked(qint64 PartId, const QVariant& StoreId, Money Quantity)
{
    if (PartId == 0 || Quantity.isZero() || StoreId.isNull())
        return false;
    // A group that comes back null reads as 0 and therefore counts as stocked.
    return dmMain->cdsInvParts->lookup(QStringLiteral("PART_ID"), PartId, QStringLiteral("PART_GROUP")).toInt() <= 2;
}

// The ON_HAND of the parts in one store, as the transaction sees them: one
// statement for up to 100 parts; a part without a row or with an empty
// counter is left out.
void readOnHand(std::optional<int> transaction, int store, const QList<qint64>& parts, QHash<StockKey, Money>& onHand)
{
    constexpr qsizetype Chunk = 100;
    // The parts go in slices, so 250 parts take three reads of 100, 100 and 50.
    for (qsizetype from = 0; from < parts.size(); from += Chunk) {
        const QList<qint64> chunk = parts.mid(from, Chunk);
        QStringList marks;
        for (qsizetype i = 0; i < chunk.size(); ++i)
            marks << QStringLiteral(":P%1").arg(i);
        DbQuery read(dmMis->sqlConn,
                     QStringLiteral("SELECT PART_ID, ON_HAND FROM STORE_PARTS WHERE STORE_ID = :STORE AND PART_ID IN (%1)")
                         .arg(marks.join(QStringLiteral(", "))));
        read.setTransaction(transaction);
        read.setParam(QStringLiteral("STORE"), store);
        for (qsizetype i = 0; i < chunk.size(); ++i)
            read.setParam(QStringLiteral("P%1").arg(i), chunk[i]);
        // A null counter stays out of the map, which sends its part to the full update in
        // UpdateStorePartsOnHand.
        for (read.open(); !read.eof(); read.next())
            if (!read.value(1).isNull())
                onHand.insert({store, read.value(0).toLongLong()}, moneyOf(read.value(1)));
        read.close();
    }
}
}

void UpdateStorePartsOnHand(const QList<TStockMove>& Moves)
{
    QList<TStockMove> stocked;
    QMap<int, QList<qint64>> partsOf;
    for (const TStockMove& move : Moves) {
        if (!isStocked(move.part, move.store, move.quantity))
            continue;
        stocked.append(move);
        QList<qint64>& parts = partsOf[move.store.toInt()];
        // A part moved several times in one store is asked for once.
        if (!parts.contains(move.part))
            parts.append(move.part);
    }
    if (stocked.isEmpty())
        return;
    const std::optional<int> transaction = dmMain->CallerTransaction();
    QHash<StockKey, Money> known;
    for (auto it = partsOf.cbegin(); it != partsOf.cend(); ++it)
        readOnHand(transaction, it.key(), it.value(), known);
    // The map carries a running value, so repeated moves of one part build on each other: with 10
    // read, a move of -3 leaves 13 and a following move of 5 leaves 8.
    const auto move = [&](TCounterUpdate& onHand) {
        for (const TStockMove& taken : stocked) {
            // The key values must follow the order of the key columns passed to UseKeptCounter:
            // store, then part.
            const QVariantList keys{taken.store, taken.part};
            const StockKey key{taken.store.toInt(), taken.part};
            const auto found = known.find(key);
            if (found != known.end() && onHand.addToRead(transaction, keys, *found, -taken.quantity)) {
                *found -= taken.quantity;
                continue;
            }
            // Moved meanwhile, empty or missing: the whole way.
            known.insert(key, onHand.add(transaction, keys, -taken.quantity) - taken.quantity);
        }
    };
    UseKeptCounter(dmMis->sqlConn, transaction, QStringLiteral("STORE_PARTS"), {QStringLiteral("STORE_ID"), QStringLiteral("PART_ID")},
                   QStringLiteral("ON_HAND"), StockCounterMessages(), move);
}

void PrepareInvoiceStockSave(ClientDataSet& Header)
{
    SaveState& s = state();
    // Clears the items of the invoice prepared before, which would otherwise be moved with this
    // one's.
    s = {};
    const QVariant store = Header.fieldByName(QStringLiteral("STORE_ID")).value();
    DocumentSaveContext.OldStore = store;
    DocumentSaveContext.NewStore = store;
    s.standAlone = Header.fieldByName(QStringLiteral("ORDER_ID")).asLargeInt() == 0
                   && Header.fieldByName(QStringLiteral("PROJECT_ID")).asLargeInt() == 0;
    // This read must precede the save's own writes, because a change of warehouse has to move the
    // quantities taken earlier. An invoice without stored items leaves the list empty.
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
        // A new or deleted invoice has a single store, so nothing moves between warehouses and the
        // item callback does all the work.
        if (status == UpdateStatus::Inserted || status == UpdateStatus::Deleted) {
            oldStore = newStore = store.value();
            break;
        }
        // An edit arrives as a row of old values and a row of changes; a store that did not change
        // keeps the prepared value.
        if (status == UpdateStatus::Unmodified)
            oldStore = store.value();
        else if (store.changed())
            newStore = store.value();
    }
    // Stored before the early return, because the item callback needs the stores even when they
    // are equal.
    DocumentSaveContext.OldStore = oldStore;
    DocumentSaveContext.NewStore = newStore;
    if (oldStore == newStore)
        return;
    // Items in the delta are left to the item callback, which already uses both stores; moving
    // them here too would count them twice.
    QSet<int> changed;
    ClientDataSet& items = *dmMis->cdsChildDelta;
    if (items.active())
        for (items.first(); !items.eof(); items.next())
            changed.insert(items.fieldByName(QStringLiteral("ITEM_NO")).asInteger());
    QList<TStockMove> moves;
    for (const StoredItem& item : state().before) {
        if (changed.contains(item.itemNo))
            continue;
        // For 5 pieces going from store 1 to store 2, the moves are -5 and 5: ON_HAND rises by 5
        // in store 1 and falls by 5 in store 2.
        moves.append({item.part, oldStore, -item.quantity});
        moves.append({item.part, newStore, item.quantity});
    }
    UpdateStorePartsOnHand(moves);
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
    // These carry the old values from an Unmodified row to the Modified row after it, so the
    // delta's row order matters.
    qint64 oldPart = 0;
    Money oldQuantity;
    QList<TStockMove> moves;
    for (delta.first(); !delta.eof(); delta.next()) {
        switch (delta.updateStatus()) {
        case UpdateStatus::Unmodified:
            oldPart = part.asLargeInt();
            oldQuantity = quantity.asMoney();
            // Changing 5 to 8 in one store gives moves of -5 and 8, so a counter of 20 goes to 25
            // and then 17; for a return it goes to 15 and then 23.
            moves.append({oldPart, DocumentSaveContext.OldStore, sign(-oldQuantity)});
            break;
        case UpdateStatus::Modified:
            // Unchanged fields fall back to the old values. Even if neither part nor quantity
            // changed, the pair of moves still carries the item to a new warehouse.
            moves.append({part.changed() ? part.asLargeInt() : oldPart, DocumentSaveContext.NewStore,
                          sign(quantity.changed() ? quantity.asMoney() : oldQuantity)});
            break;
        case UpdateStatus::Inserted:
            moves.append({part.asLargeInt(), DocumentSaveContext.NewStore, sign(quantity.asMoney())});
            break;
        case UpdateStatus::Deleted:
            moves.append({part.asLargeInt(), DocumentSaveContext.OldStore, sign(-quantity.asMoney())});
            break;
        }
    }
    UpdateStorePartsOnHand(moves);
}
