/*
 * Fills a shipment from a sale order, limits its lines to what the order still owes, keeps stock
 * and delivered quantities in step with each save, and posts the shipment. Save has PrepareSave
 * note the order and the stored lines in state(), then passes HeaderCallback and ItemsCallback to
 * the master-detail save. The callbacks read the change logs and book the differences through
 * ship, and ItemsCallback relies on the order numbers that HeaderCallback leaves in state(). Post
 * is a separate step on a saved shipment: it checks, writes in one transaction and offers another
 * try after an error.
 */
#include "sales/ShipmentRules.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/CounterUpdate.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "ledger/RecordKinds.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "sales/CustInvoicePosting.h"
#include "sales/DocumentVoucher.h"
#include "sales/PostingServices.h"
#include "sales/SaleOrderRules.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"

#include <QList>
#include <QSet>
#include <memory>

namespace ShipmentRules {

namespace {

ClientDataSet& header()
{
    return *dmSales->cdsShipments;
}

ClientDataSet& items()
{
    return *dmSales->cdsShipmentItems;
}

// A row already in insert or edit is left in that state, so values entered but not yet posted stay
// in the same edit.
void editRow(ClientDataSet& dataSet)
{
    if (dataSet.state() == DataSetState::Browse)
        dataSet.edit();
}

// When a part may stand on several rows, the part no longer tells which order line is meant, so
// lines are matched by ITEM_NO; otherwise PART_ID is the key. Filling, checking and delivering all
// ask here, and have to agree on the key.
bool byItemNumber()
{
    return Globals::PrefRec.AccRec.AllowRowEntryWithTheSamePartNo;
}

struct StoredItem {
    int itemNo = 0;
    qint64 part = 0;
    Money quantity;
};

// What the save's callbacks know: the order before and after the save and
// the lines as stored.
struct SaveState {
    // The two orders differ only when the save moves the shipment from one order to another.
    qint64 oldOrder = 0;
    qint64 newOrder = 0;
    QList<StoredItem> stored;
};
// One static object, because the callbacks take no arguments. It keeps its content between saves,
// so PrepareSave has to refill it before each one, and two saves can't overlap.
SaveState& state()
{
    static SaveState s;
    return s;
}

// The store of the order ("Order was not found or store is not set").
int GetOrderStore(qint64 order)
{
    const QVariant store =
        SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT STORE_ID FROM SALE_ORDERS WHERE ORDER_ID = :ID"),
                          {{QStringLiteral("ID"), order}}, dmMain->CallerTransaction());
    if (store.isNull())
        throw AppError(TranslateMessageText(QStringLiteral("Order was not found or store is not set")));
    return store.toInt();
}

// ALLOCATED and ON_HAND of the part in the store less q (stock parts only):
// both by one guarded update from one read, or each by its own when the row
// moved meanwhile, holds an empty counter or is missing.
void UpdateStorePartStock(int store, Money q, qint64 part)
{
    if (part == 0 || q.isZero())
        return;
    // An empty group converts to 0 and so counts as a stock part; groups from 3 up have no stock
    // to change.
    const QVariant group = dmMain->cdsInvParts->lookup(QStringLiteral("PART_ID"), part, QStringLiteral("PART_GROUP"));
    if (group.toInt() >= 3)
        return;
    Money onHand, onOrder, allocated, backOrdered;
    dmMain->GetStorePartQuantities(store, part, onHand, onOrder, allocated, backOrdered);
    // With 10 allocated, 40 on hand and q = 4, this sets 6 and 36 where the row still holds 10 and
    // 40. A negative q gives goods back: -4 sets 14 and 44. The plain = never matches a null
    // counter, which is why such a row goes on to the single updates below.
    DbQuery both(dmMis->sqlConn, QStringLiteral("UPDATE STORE_PARTS SET ALLOCATED = :ALLOCATED, ON_HAND = :ON_HAND"
                                                " WHERE STORE_ID = :STORE_ID AND PART_ID = :PART_ID"
                                                " AND ALLOCATED = :OLD_ALLOCATED AND ON_HAND = :OLD_ON_HAND"));
    both.setTransaction(dmMain->CallerTransaction());
    both.setParams({{QStringLiteral("ALLOCATED"), QVariant::fromValue(allocated - q)},
                    {QStringLiteral("ON_HAND"), QVariant::fromValue(onHand - q)},
                    {QStringLiteral("STORE_ID"), store},
                    {QStringLiteral("PART_ID"), part},
                    {QStringLiteral("OLD_ALLOCATED"), QVariant::fromValue(allocated)},
                    {QStringLiteral("OLD_ON_HAND"), QVariant::fromValue(onHand)}});
    both.execute();
    if (both.rowsAffected() > 0)
        return;
    const QStringList keys{QStringLiteral("STORE_ID"), QStringLiteral("PART_ID")};
    for (const QString& column : {QStringLiteral("ALLOCATED"), QStringLiteral("ON_HAND")}) {
        TCounterUpdate counter(dmMis->sqlConn, QStringLiteral("STORE_PARTS"), keys, column, StockCounterMessages());
        counter.add(dmMain->CallerTransaction(), {store, part}, -q);
    }
}

// DELIVERED of the order's line (by item number or by part) plus q.
void UpdateSaleOrderItemDelivered(Money q, qint64 order, qint64 part, int itemNo)
{
    // Without a key for the matching in use there is no order line to change, so the call does
    // nothing.
    const bool byNumber = byItemNumber();
    if ((byNumber ? itemNo == 0 : part == 0) || q.isZero())
        return;
    const QString column = byNumber ? QStringLiteral("ITEM_NO") : QStringLiteral("PART_ID");
    TCounterUpdate delivered(dmMis->sqlConn, QStringLiteral("SALE_ORDER_ITEMS"), {QStringLiteral("ORDER_ID"), column},
                             QStringLiteral("DELIVERED"), StockCounterMessages());
    const QVariantList keys{order, byNumber ? QVariant(itemNo) : QVariant(part)};
    // The value is read first so that a missing line can be told from one that changed meanwhile.
    // The first fails with a message, whose UPDATE text is only shown and never run; the second
    // makes addToRead return false, and add then applies q without the value read here.
    const std::optional<Money> before = delivered.read(dmMain->CallerTransaction(), keys);
    if (!before)
        throw AppError(TranslateMessageText(QStringLiteral("Could not find the record in Sale order items table, (")) +
                       QStringLiteral("UPDATE SALE_ORDER_ITEMS SET DELIVERED = DELIVERED + %1 WHERE ORDER_ID = %2 AND %3 = %4)")
                           .arg(q.toString(4)).arg(order).arg(column, keys[1].toString()));
    if (!delivered.addToRead(dmMain->CallerTransaction(), keys, *before, q))
        delivered.add(dmMain->CallerTransaction(), keys, q);
}

// A positive q ships and a negative one takes back: 5 lowers the store's two counters by 5 and
// raises DELIVERED by 5, and -5 undoes both. The store has to be the one of the same order, or the
// stock would return to a different place than it left.
void ship(qint64 order, int store, qint64 part, int itemNo, Money q)
{
    UpdateStorePartStock(store, q, part);
    UpdateSaleOrderItemDelivered(q, order, part, itemNo);
}

struct OrderLine {
    Money quantity;
    Money delivered;
    bool completed = false;
};
}

QString GeneratedReference(const QString& SourceRef, const QString& Prefix, qint64 Key)
{
    // Only the part up to the first slash is kept: "A/B/12" with prefix "DN " gives "A/DN" and
    // then the key's digits. Without a slash the reference starts with the prefix.
    const qsizetype slash = SourceRef.indexOf(u'/');
    return (slash >= 0 ? SourceRef.left(slash + 1) : QString()) + Prefix.trimmed() + TdmMain::GetTheKeyLast3Digit(Key);
}

// Copies the order's header values, posts the shipment's header and then appends a line for each
// order line still open. Returns the number of lines added; with 0 the user is told, but the
// header keeps the order's values.
int FillFromOrder(qint64 OrderId)
{
    ClientDataSet& orders = *dmSales->cdsSaleOrders;
    if (!orders.active())
        orders.open();
    if (!orders.locate(QStringLiteral("ORDER_ID"), OrderId))
        throw AppError(TranslateMessageText(QStringLiteral("Could not find the sale order")));
    // The order is read again only when its dataset holds no pending changes, so that unsaved
    // edits are left alone.
    if (orders.changeCount() == 0)
        refreshRecord(orders);
    // This has to follow the locate above: the loop below takes every row found here as a line of
    // the chosen order.
    ClientDataSet& orderItems = *dmSales->cdsSaleOrdItems;
    orderItems.active() ? orderItems.refresh() : orderItems.open();

    ClientDataSet& shipment = header();
    editRow(shipment);
    F(shipment, "ORDER_ID").setAsLargeInt(OrderId);
    // An empty carrier or store on the order leaves the shipment's own value, while SHIP_VIA and
    // the branch fields are copied even when empty. SHIP_TO is filled only if the shipment has
    // none yet.
    if (!F(orders, "CARIER").isNull())
        F(shipment, "CARIER").setValue(F(orders, "CARIER").value());
    F(shipment, "SHIP_VIA").setValue(F(orders, "SHIPING_METHOD").value());
    if (!F(orders, "STORE_ID").isNull())
        F(shipment, "STORE_ID").setValue(F(orders, "STORE_ID").value());
    if (F(shipment, "SHIP_TO").asInteger() == 0 && F(orders, "SHIP_TO_SITE").asInteger() != 0)
        F(shipment, "SHIP_TO").setValue(F(orders, "SHIP_TO_SITE").value());
    for (const char* name : {"BR_DEP_ID", "BR_DIV_ID", "ORIGINATOR"})
        F(shipment, name).setValue(F(orders, name).value());
    const QVariant prefix = dmMis->cdsBranches->lookup(QStringLiteral("BRANCH_ID"), F(shipment, "BRANCH_ID").value(),
                                                       QStringLiteral("DEL_NOTE_PREFIX"));
    F(shipment, "INTERNAL_REF").setAsString(GeneratedReference(F(orders, "INTERNAL_REF").asString(), prefix.toString(), OrderId));
    shipment.post();

    ClientDataSet& parts = *dmMain->cdsInvParts;
    int added = 0;
    for (orderItems.first(); !orderItems.eof(); orderItems.next()) {
        const qint64 part = F(orderItems, "PART_ID").asLargeInt();
        if (!parts.active() || !parts.locate(QStringLiteral("PART_ID"), part))
            throw AppError(TranslateMessageText(QStringLiteral("Creating part shipment record: Part was not found")));
        // With 10 ordered and 4 delivered the new line gets 6; a line delivered in full or beyond
        // gives 0 or less and is passed over. The part is looked up before these tests, so an
        // unknown part stops the filling even on a line that would be skipped.
        const Money remaining = F(orderItems, "QUANTITY").asMoney() - F(orderItems, "DELIVERED").asMoney();
        if (F(parts, "PART_GROUP").asInteger() >= 3 || F(orderItems, "COMPLETED").asInteger() == 1 || remaining <= Money())
            continue;
        items().append();
        F(items(), "PART_ID").setAsLargeInt(part);
        F(items(), "QUANTITY").setAsMoney(remaining);
        // The shipment line takes the order line's number, since DELIVERED is later updated by
        // that number.
        if (byItemNumber())
            F(items(), "ITEM_NO").setValue(F(orderItems, "ITEM_NO").value());
        items().post();
        ++added;
    }
    if (added == 0)
        ShowTranslatedMessage(QStringLiteral("This Order items is fully covered, Select another order"));
    return added;
}

Money ItemOwing(ClientDataSet& Items)
{
    const qint64 order = F(header(), "ORDER_ID").asLargeInt();
    const bool byNumber = byItemNumber();
    // Each column is coalesced before the subtraction: 10 ordered with a null DELIVERED counts as
    // 10, where a bare subtraction would give null and drop out of the sum. Matched by part, the
    // sum covers all the order's lines of that part.
    const QString sql = byNumber ? QStringLiteral("SELECT SUM(COALESCE(QUANTITY, 0) - COALESCE(DELIVERED, 0)) FROM SALE_ORDER_ITEMS"
                                                  " WHERE ORDER_ID = :ORDER_ID AND ITEM_NO = :KEY")
                                 : QStringLiteral("SELECT SUM(COALESCE(QUANTITY, 0) - COALESCE(DELIVERED, 0)) FROM SALE_ORDER_ITEMS"
                                                  " WHERE ORDER_ID = :ORDER_ID AND PART_ID = :KEY");
    const QVariant rest =
        SelectSingleValue(dmMis->sqlConn, sql,
                          {{QStringLiteral("ORDER_ID"), order},
                           {QStringLiteral("KEY"), byNumber ? F(Items, "ITEM_NO").value() : F(Items, "PART_ID").value()}});
    // The quantity this line took when it was saved is the line's own.
    Money saved;
    // DELIVERED already includes what this line shipped at its last save. With 10 ordered and 10
    // delivered, 6 of them by this line, the rest is 0 and the line may still hold 6. After a
    // change of part the old quantity belongs to the other part and is not added.
    if (Items.state() == DataSetState::Edit) {
        const Field& part = F(Items, "PART_ID");
        if (part.oldValue() == part.value())
            saved = moneyOf(F(Items, "QUANTITY").oldValue());
    }
    return moneyOf(rest) + saved;
}

// With 6 owing, an entry of 8 is cut to 6 and an entry of 6 passes. With nothing owing the
// quantity becomes 0; the line itself stays for the user to remove.
void CheckItemQuantity(ClientDataSet& Items)
{
    const Money owing = ItemOwing(Items);
    if (owing >= F(Items, "QUANTITY").asMoney())
        return;
    ShowTranslatedMessage(owing <= Money() ? QStringLiteral("This line should be removed completely")
                                           : QStringLiteral("The quantity is more than the order quantity, it will be changed"));
    F(Items, "QUANTITY").setAsMoney(owing > Money() ? owing : Money());
}

// Has to run before the save writes, because it reads the lines as the table still holds them.
// Both orders start as the header's present one; when that was changed, HeaderCallback puts the
// former order into oldOrder.
void PrepareSave(ClientDataSet& Header)
{
    SaveState& s = state();
    s.stored.clear();
    s.oldOrder = s.newOrder = F(Header, "ORDER_ID").asLargeInt();
    DbQuery stored(dmMis->sqlConn, QStringLiteral("SELECT ITEM_NO, PART_ID, QUANTITY FROM SHIPMENT_ITEMS WHERE SHIPMENT_ID = :ID"));
    stored.setParam(QStringLiteral("ID"), F(Header, "SHIPMENT_ID").asLargeInt());
    for (stored.open(); !stored.eof(); stored.next())
        s.stored.append({stored.value(0).toInt(), stored.value(1).toLongLong(), moneyOf(stored.value(2))});
}

void HeaderCallback()
{
    SaveState& s = state();
    ClientDataSet& delta = *dmMis->cdsParentDelta;
    for (delta.first(); !delta.eof(); delta.next()) {
        const Field& order = F(delta, "ORDER_ID");
        const UpdateStatus status = delta.updateStatus();
        // A new or deleted shipment has one order and its lines are all in the child log, so they
        // are left to ItemsCallback. The store is looked up just for its error, which stops the
        // save when the order has none.
        if (status == UpdateStatus::Inserted || status == UpdateStatus::Deleted) {
            s.oldOrder = s.newOrder = order.asLargeInt();
            GetOrderStore(s.newOrder);
            return;
        }
        // A changed header comes as an unmodified row with the former order, then a modified row,
        // which sets newOrder only if the order itself changed.
        if (status == UpdateStatus::Unmodified)
            s.oldOrder = s.newOrder = order.asLargeInt();
        else if (order.changed())
            s.newOrder = order.asLargeInt();
    }
    if (s.oldOrder == s.newOrder)
        return;
    // The lines the save leaves as they are move to the new order.
    QSet<int> changed;
    ClientDataSet& lines = *dmMis->cdsChildDelta;
    if (lines.active())
        for (lines.first(); !lines.eof(); lines.next())
            changed.insert(F(lines, "ITEM_NO").asInteger());
    const int oldStore = GetOrderStore(s.oldOrder);
    const int newStore = GetOrderStore(s.newOrder);
    for (const StoredItem& item : s.stored) {
        if (changed.contains(item.itemNo))
            continue;
        ship(s.oldOrder, oldStore, item.part, item.itemNo, -item.quantity);
        ship(s.newOrder, newStore, item.part, item.itemNo, item.quantity);
    }
}

void ItemsCallback()
{
    SaveState& s = state();
    ClientDataSet& delta = *dmMis->cdsChildDelta;
    const int oldStore = GetOrderStore(s.oldOrder);
    const int newStore = s.newOrder == s.oldOrder ? oldStore : GetOrderStore(s.newOrder);
    // These references are taken once and give the values of whichever row the loop has reached.
    const Field& part = F(delta, "PART_ID");
    const Field& itemNo = F(delta, "ITEM_NO");
    const Field& quantity = F(delta, "QUANTITY");
    StoredItem before;
    for (delta.first(); !delta.eof(); delta.next()) {
        switch (delta.updateStatus()) {
        case UpdateStatus::Unmodified:
            // The row as it was: its quantity goes back to the old order.
            before = {itemNo.asInteger(), part.asLargeInt(), quantity.asMoney()};
            ship(s.oldOrder, oldStore, before.part, before.itemNo, -before.quantity);
            break;
        case UpdateStatus::Modified:
            // The full quantity is shipped again, since the unmodified row before it has just
            // given back the old one: 5 changed to 8 books -5 and then 8. Columns not marked as
            // changed are taken from that earlier row.
            ship(s.newOrder, newStore, part.changed() ? part.asLargeInt() : before.part,
                 itemNo.changed() ? itemNo.asInteger() : before.itemNo, quantity.changed() ? quantity.asMoney() : before.quantity);
            break;
        case UpdateStatus::Inserted:
            ship(s.newOrder, newStore, part.asLargeInt(), itemNo.asInteger(), quantity.asMoney());
            break;
        case UpdateStatus::Deleted:
            // Back to the store and the order it was shipped for.
            ship(s.oldOrder, oldStore, part.asLargeInt(), itemNo.asInteger(), -quantity.asMoney());
            break;
        }
    }
}

void Save()
{
    ClientDataSet& shipment = header();
    // A deletion may go through without an order number; any other save needs one, as the
    // callbacks look up the order's store.
    if (!dmMis->Deleting && F(shipment, "ORDER_ID").asLargeInt() == 0)
        throw AppError(TranslateMessageText(QStringLiteral("Can not save since no order no was entered")));
    PrepareSave(shipment);
    SaveMasterDetailOrRaise(shipment, items(), &HeaderCallback, &ItemsCallback);
}

void UpdateOrderState(qint64 OrderId, int Transaction)
{
    DbConnection& conn = dmMis->sqlConn;
    DbQuery order(conn, QStringLiteral("SELECT STATUS, STORE_ID FROM SALE_ORDERS WHERE ORDER_ID = :ID"));
    order.setTransaction(Transaction);
    order.setParam(QStringLiteral("ID"), OrderId);
    order.open();
    if (order.eof())
        return;
    const int status = order.value(0).toInt();
    const int store = order.value(1).toInt();
    order.close();
    // An order at Completed or any higher status is left as it is, so posting a shipment never
    // moves it back.
    if (status >= SaleOrderRules::Completed)
        return;
    DbQuery lines(conn, QStringLiteral("SELECT QUANTITY, DELIVERED, COMPLETED FROM SALE_ORDER_ITEMS WHERE ORDER_ID = :ID"));
    lines.setTransaction(Transaction);
    lines.setParam(QStringLiteral("ID"), OrderId);
    // The lines are copied into a dataset in memory because StateFromItems works on a dataset with
    // these field names, and this way they are read inside the given transaction.
    ClientDataSet rows;
    rows.addField(QStringLiteral("QUANTITY"), FieldType::Money);
    rows.addField(QStringLiteral("DELIVERED"), FieldType::Money);
    rows.addField(QStringLiteral("COMPLETED"), FieldType::Integer);
    rows.createDataSet();
    for (lines.open(); !lines.eof(); lines.next())
        rows.appendRecord({QVariant::fromValue(moneyOf(lines.value(0))), QVariant::fromValue(moneyOf(lines.value(1))),
                           lines.value(2).toInt()});
    lines.close();
    const std::optional<int> reached = SaleOrderRules::StateFromItems(rows, true);
    // No state, or the one the order already has, ends it here, so the shortfall is released only
    // after a real change of status.
    if (!reached || *reached == status)
        return;
    conn.execute(QStringLiteral("UPDATE SALE_ORDERS SET STATUS = :STATUS WHERE ORDER_ID = :ID"),
                 {{QStringLiteral("STATUS"), *reached}, {QStringLiteral("ID"), OrderId}}, Transaction);
    SaleOrderRules::ReleaseOrderShortfall(OrderId, store);
}

namespace {
// The posting's writes in its transaction.
void writePosting(ClientDataSet& shipment, int transaction)
{
    const qint64 id = F(shipment, "SHIPMENT_ID").asLargeInt();
    const qint64 orderId = F(shipment, "ORDER_ID").asLargeInt();
    ClientDataSet& costs = *dmMain->cdsSoldPartCostInfo;
    if (!costs.active())
        costs.createDataSet();
    // Rows left by an earlier posting or try would otherwise be stored with this shipment's costs,
    // and would hide a draw that produced none from the test below.
    costs.emptyDataSet();
    const bool drawn = RequiredService(PostingLedgerServices().DrawSoldPartsFromCostLayers, "DrawSoldPartsFromCostLayers")(
        QStringLiteral("SHIPMENTS"), QStringLiteral("SHIPMENT_ITEMS"), shipment, QStringLiteral("QUANTITY"), nullptr);
    if (!drawn || costs.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("Error updating inventory quantity tables")));
    DbConnection& conn = dmMis->sqlConn;
    if (conn.execute(QStringLiteral("UPDATE SHIPMENTS SET SALE_COST_INVOICE_DATA = :DATA WHERE SHIPMENT_ID = :ID"),
                     {{QStringLiteral("DATA"), ShipmentCostOfSaleHandOver(costs)}, {QStringLiteral("ID"), id}}, transaction)
        != 1)
        throw AppError(TranslateMessageText(QStringLiteral("Error saving part sale cost")));
    UpdateOrderState(orderId, transaction);
    const QVariant orderRef =
        SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT RELEATED_REC_REF FROM SALE_ORDERS WHERE ORDER_ID = :ID"),
                          {{QStringLiteral("ID"), orderId}}, transaction);
    // An order without a link group passes 0 here. The returned group is written back to the order
    // only when it differs from the one read.
    const qint64 entry =
        dmMain->InsertRecordRelatedRecords(orderRef.toLongLong(), RecordKind::Shipment, id, orderId, RecordKind::SaleOrder);
    dmMain->SetRecordAsPosted(QStringLiteral("SHIPMENTS"), QStringLiteral("SHIPMENT_ID"), 0, id, CurEmpInt("EMPLOYEE_ID"));
    // The order learns its link group in the same transaction.
    if (entry != orderRef.toLongLong())
        conn.execute(QStringLiteral("UPDATE SALE_ORDERS SET RELEATED_REC_REF = :REF WHERE ORDER_ID = :ID"),
                     {{QStringLiteral("REF"), entry}, {QStringLiteral("ID"), orderId}}, transaction);
}

// Always throws, so the checks that call it go no further. The type differs from the AppError that
// writePosting throws, for which Post offers another try.
void refusal(const QString& text)
{
    throw TPostingRefused{TranslateMessageText(text)};
}

void checkBeforePosting(ClientDataSet& shipment)
{
    // Pending changes to a posted shipment are dropped before the refusal, so they can't be saved
    // afterwards.
    if (F(shipment, "POSTED").asInteger() == 1) {
        if (shipment.changeCount() > 0)
            shipment.cancelUpdates();
        refusal(QStringLiteral("Already posted"));
    }
    ClientDataSet& years = *dmMain->cdsCurFiscalYear;
    // The question is asked only when a current fiscal year is loaded and differs. Any answer but
    // Yes refuses without a text, since the user has just decided it.
    if (years.active() && !years.isEmpty() && F(years, "FISCAL_YEAR_START").asInteger() != F(shipment, "FISCAL_YEAR").asInteger()
        && Dialogs::instance().askYesNoCancel(
               {}, TranslateMessageText(QStringLiteral(
                       "The Fiscal year chosen is not equal to current fiscal year, Do you want to continue?")))
               != DialogAnswer::Yes)
        throw TPostingRefused{};
    // Posting works from the stored rows, so unsaved changes, or a row still in edit, would be
    // left out of the costs.
    if (shipment.changeCount() > 0 || items().changeCount() > 0 || shipment.state() != DataSetState::Browse
        || items().state() != DataSetState::Browse)
        refusal(QStringLiteral("Press update button first"));
    const QVariant customer =
        SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT CUSTOMER_ID FROM SALE_ORDERS WHERE ORDER_ID = :ID"),
                          {{QStringLiteral("ID"), F(shipment, "ORDER_ID").asLargeInt()}});
    ClientDataSet& customers = *dmSales->cdsCustomers;
    if (!customers.active())
        customers.open();
    // Besides checking, the locate leaves cdsCustomers on the order's customer.
    if (customer.isNull() || !customers.locate(QStringLiteral("CUSTOMER_ID"), customer))
        refusal(QStringLiteral("The order customer was not found, You have to enter it"));
}
}

TPostOutcome Post()
{
    ClientDataSet& shipment = header();
    // Each round runs the checks and the writes from the start. The loop ends when the shipment is
    // posted or refused, on an AbortError, which returns without a message, or when the user
    // declines another try.
    for (;;) {
        try {
            const TInvoicePostOutcome outcome = RunDocumentPosting(
                [&] { checkBeforePosting(shipment); }, [&](int transaction) { writePosting(shipment, transaction); },
                [] { dmMain->cdsSoldPartCostInfo->emptyDataSet(); });
            if (outcome == TInvoicePostOutcome::Refused)
                return TPostOutcome::Refused;
            dmMain->cdsSoldPartCostInfo->emptyDataSet();
            // The posting wrote to the tables directly, so header and lines are read again to show
            // the posted state.
            refreshRecord(shipment);
            items().refresh();
            return TPostOutcome::Posted;
        } catch (const AbortError&) {
            return TPostOutcome::Failed;
        } catch (const AppError& error) {
            ShowTranslatedMessage(error.message());
            if (Dialogs::instance().askYesNoCancel(
                    {}, TranslateMessageText(QStringLiteral("Try again to apply the updates, if not order has to be re-entered")))
                != DialogAnswer::Yes)
                return TPostOutcome::Failed;
        }
    }
}
}
