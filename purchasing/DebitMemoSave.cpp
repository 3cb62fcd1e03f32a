/*
 * Keeps the on-hand stock of an order's store in step with the goods a memo sends back, and
 * proposes, limits and totals the memo's items. A save object copies the order and the items when
 * it is made, so edits have to be in the datasets before that, while a deletion makes it before
 * the rows go. Saving refreshes the totals, checks the copy against what may still be returned,
 * then runs the master/detail save. During that save the header callback settles the old and new
 * order and moves the unchanged items, and the item callback moves the changed ones using the same
 * two orders.
 */
#include "purchasing/DebitMemoSave.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "purchasing/ReceiptStock.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"

#include <QHash>
#include <QList>
#include <QScopeGuard>
#include <QSet>

namespace {
// One item as it stood when the save object was made; the copy still answers after the dataset
// rows have been deleted.
struct StoredMemoItem {
    int itemNo = 0;
    qint64 part = 0;
    Money quantity;
};

// Tells a part without an order line from one with nothing left, since both give 0 in
// DebitMemoLeftToReturn. COUNT returns a row even without a match, so the value is read without an
// eof test.
bool partOnOrder(qint64 order, qint64 part)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = :O AND PART_ID = :P"));
    query.setParams({{QStringLiteral("O"), order}, {QStringLiteral("P"), part}});
    query.open();
    return query.value(0).toInt() > 0;
}
}

// State shared by the checks and both callbacks. The datasets are held by reference and must
// outlive the save object.
struct TDebitMemoSave::Private {
    Private(ClientDataSet& header, ClientDataSet& items)
        : header(header), items(items),
          orderQuery(dmMis->sqlConn, QStringLiteral("SELECT STORE_ID FROM PURCHASE_ORDERS WHERE ORDER_ID = :ORDER_ID"))
    {
    }

    // The order's store, read in the save's transaction.
    int store(qint64 orderId)
    {
        // Several items of one order need its store, so each order found is read once and
        // remembered for the life of the save.
        if (const auto found = stores.constFind(orderId); found != stores.cend())
            return *found;
        // Set on each read rather than in the constructor, because the save's transaction may not
        // exist yet when the object is made.
        orderQuery.setTransaction(dmMain->CallerTransaction());
        orderQuery.setParam(QStringLiteral("ORDER_ID"), orderId);
        orderQuery.open();
        // Closes the query on the throw below as well, so it can be opened again for another
        // order.
        const auto close = qScopeGuard([&] { orderQuery.close(); });
        if (orderQuery.eof())
            throw AppError(tr("Material receipt was not found"));
        const int result = orderQuery.value(0).toInt();
        stores.insert(orderId, result);
        return result;
    }

    ClientDataSet& header;
    ClientDataSet& items;
    // Stays 0 when the header has no row; Check then skips the posted test.
    qint64 memo = 0;
    // Stock is given back to the store of this order.
    qint64 oldOrder = 0;
    // Stock is taken from the store of this order; it differs from oldOrder only when the memo was
    // moved.
    qint64 newOrder = 0;
    QList<StoredMemoItem> asTheyStand;
    DbQuery orderQuery;
    QHash<qint64, int> stores;
};

TDebitMemoSave::TDebitMemoSave(ClientDataSet& Header, ClientDataSet& Items) : d(std::make_unique<Private>(Header, Items))
{
    // A header still being inserted may count as empty, so its state is tested too.
    if (Header.active() && (!Header.isEmpty() || Header.state() == DataSetState::Insert)) {
        d->memo = F(Header, "MEMO_ID").asLargeInt();
        d->oldOrder = d->newOrder = F(Header, "ORDER_ID").asLargeInt();
    }
    if (!Items.active())
        return;
    // Posts a pending item first so that the copy includes it.
    if (Items.editing())
        Items.post();
    // The walk moves the cursor; the row is restored afterwards, unless there was no current one.
    const int at = Items.recNo();
    for (Items.first(); !Items.eof(); Items.next())
        d->asTheyStand.append(
            {F(Items, "ITEM_NO").asInteger(), F(Items, "PART_ID").asLargeInt(), F(Items, "QUANTITY").asMoney()});
    if (at > 0)
        Items.setRecNo(at);
}

TDebitMemoSave::~TDebitMemoSave() = default;

// Works on the copy from the constructor, not on the live items, so later edits to the dataset are
// not covered.
void TDebitMemoSave::Check()
{
    // A posted memo took its parts out of the cost layers and settled with
    // the vendor: its quantities stay as posted.
    if (d->memo != 0) {
        // The mark is read from the database, not from the loaded header, so a posting made since
        // loading is noticed. A memo not stored yet finds no row and passes.
        DbQuery stored(dmMis->sqlConn, QStringLiteral("SELECT POSTED FROM DEBIT_MEMOS WHERE MEMO_ID = :ID"));
        stored.setParam(QStringLiteral("ID"), d->memo);
        stored.open();
        if (!stored.eof() && stored.value(0).toInt() == 1)
            throw AppError(tr("This debit memo can not be modified, Changes will be revert"));
    }
    // A deletion only gives quantities back, so it needs neither an order nor a limit.
    if (dmMis->Deleting)
        return;
    const qint64 order = d->header.active() ? F(d->header, "ORDER_ID").asLargeInt() : 0;
    if (order == 0)
        throw AppError(tr("Can not save since no purchase order no was entered"));
    // Quantities are summed per part before comparing: with 5 left, items of 3 and 4 would each
    // pass alone, but their sum of 7 is refused.
    QHash<qint64, Money> returned;
    // Keeps the parts in item order, which the hash does not, so the first offending part is the
    // one reported.
    QList<qint64> parts;
    for (const StoredMemoItem& item : d->asTheyStand) {
        if (!returned.contains(item.part))
            parts.append(item.part);
        returned[item.part] += item.quantity;
    }
    const QHash<qint64, Money> left = DebitMemoLeftToReturnByPart(order, d->memo);
    for (qint64 part : parts) {
        // The map has an entry for each part on the order, even at 0, so a missing key means the
        // part has no line there.
        if (!left.contains(part))
            throw AppError(tr("The Part number is not included in the order; Re-edit this item"));
        if (returned.value(part) > left.value(part))
            throw AppError(tr("The returned quantity is more than what is left to return of part no: ") + QString::number(part));
    }
}

bool TDebitMemoSave::Save()
{
    if (d->items.editing())
        d->items.post();
    // Totals come after the items are posted and before the header is, because they may put the
    // header in edit. A deletion has no row left to total.
    if (!dmMis->Deleting && d->header.active() && !d->header.isEmpty())
        SetDebitMemoTotals(d->header, d->items);
    if (d->header.editing())
        d->header.post();
    Check();
    return SaveMasterDetail(d->header, d->items, [this] { ParentDeltaCallback(); }, [this] { ChildDeltaCallback(); });
}

void TDebitMemoSave::UpdateStorePartStock(Money q, qint64 OrderId, qint64 PartId)
{
    // Tested before the store lookup, so these cases do not fail on an order that cannot be found.
    if (PartId == 0 || q.isZero() || PartKeepsNoStock(PartId))
        return;
    dmMain->AddStorePartOnHand(PartId, d->store(OrderId), q);
}

void TDebitMemoSave::ParentDeltaCallback()
{
    // The items the change log does not name move from the old order's
    // store to the new one's.
    const QSet<int> changed = HeaderDeltaOrders(d->oldOrder, d->newOrder);
    if (d->oldOrder == d->newOrder)
        return;
    for (const StoredMemoItem& item : d->asTheyStand) {
        // Items named in the change log are moved by ChildDeltaCallback; moving them here too
        // would count them twice.
        if (changed.contains(item.itemNo))
            continue;
        // An item of 5 moved from order A to order B adds 5 at A's store and takes 5 from B's.
        UpdateStorePartStock(item.quantity, d->oldOrder, item.part);
        UpdateStorePartStock(-item.quantity, d->newOrder, item.part);
    }
}

// A changed item arrives as two rows, the old values and then the new: 5 changed to 8 gives back 5
// and takes 8, a net 3 out of stock.
void TDebitMemoSave::ChildDeltaCallback()
{
    ClientDataSet& delta = *dmMis->cdsChildDelta;
    if (!delta.active())
        return;
    const Field& partField = delta.fieldByName(QStringLiteral("PART_ID"));
    const Field& quantityField = delta.fieldByName(QStringLiteral("QUANTITY"));
    // Declared outside the loop because a Modified row carries only the fields that changed; the
    // others keep the values of the Unmodified row before it.
    qint64 part = 0;
    Money quantity;
    const auto takeAll = [&] {
        part = partField.asLargeInt();
        quantity = moneyOf(quantityField.value());
    };
    for (delta.first(); !delta.eof(); delta.next()) {
        switch (delta.updateStatus()) {
        case UpdateStatus::Unmodified: // the values before a change: given back
        case UpdateStatus::Deleted:
            takeAll();
            UpdateStorePartStock(quantity, d->oldOrder, part);
            break;
        case UpdateStatus::Modified:
            if (partField.changed() && !partField.isNull())
                part = partField.asLargeInt();
            if (quantityField.changed() && !quantityField.isNull())
                quantity = quantityField.asMoney();
            UpdateStorePartStock(-quantity, d->newOrder, part);
            break;
        case UpdateStatus::Inserted:
            takeAll();
            UpdateStorePartStock(-quantity, d->newOrder, part);
            break;
        }
    }
}

// Received 10 with 4 on other memos leaves 6; with 12 on other memos the result is 0, not -2.
QHash<qint64, Money> DebitMemoLeftToReturnByPart(qint64 OrderId, qint64 MemoId)
{
    const std::optional<int> transaction = dmMain->CallerTransaction();
    DbQuery received(dmMis->sqlConn, QStringLiteral("SELECT PART_ID, SUM(RECIEVED) FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = :O"
                                                    " GROUP BY PART_ID"));
    received.setTransaction(transaction);
    received.setParam(QStringLiteral("O"), OrderId);
    QHash<qint64, Money> left;
    for (received.open(); !received.eof(); received.next())
        left.insert(received.value(0).toLongLong(), moneyOf(received.value(1)));
    received.close();
    // The memo itself is left out, so saving it again does not count against it. Memos with
    // ORDER_REDUCED set have already lowered RECIEVED: 10 received less 3 stands as 7, and
    // subtracting the 3 again would give 4.
    DbQuery returned(dmMis->sqlConn, QStringLiteral("SELECT I.PART_ID, SUM(I.QUANTITY) FROM DEBIT_MEMOS M"
                                                    " JOIN DEBIT_MEMO_ITEMS I ON I.DEBIT_MEMO_ID = M.MEMO_ID WHERE M.ORDER_ID = :O"
                                                    " AND M.MEMO_ID <> :M AND COALESCE(M.ORDER_REDUCED, 0) = 0 GROUP BY I.PART_ID"));
    returned.setTransaction(transaction);
    returned.setParams({{QStringLiteral("O"), OrderId}, {QStringLiteral("M"), MemoId}});
    // Uses find, not the index operator, which would add parts without an order line and defeat
    // the contains test in Check.
    for (returned.open(); !returned.eof(); returned.next())
        if (const auto line = left.find(returned.value(0).toLongLong()); line != left.end())
            *line -= moneyOf(returned.value(1));
    for (Money& quantity : left)
        if (quantity < Money())
            quantity = Money();
    return left;
}

Money DebitMemoLeftToReturn(qint64 OrderId, qint64 PartId, qint64 MemoId)
{
    return DebitMemoLeftToReturnByPart(OrderId, MemoId).value(PartId);
}

// Looks at the current item alone. Two items of 5 with 5 left both pass here, and Check refuses
// their sum of 10.
bool CapDebitMemoQuantity(ClientDataSet& Items, qint64 OrderId, qint64 MemoId)
{
    const qint64 part = F(Items, "PART_ID").asLargeInt();
    if (!partOnOrder(OrderId, part))
        throw AppError(tr("The Part number is not included in the order; Re-edit this item"));
    const Money left = DebitMemoLeftToReturn(OrderId, part, MemoId);
    if (F(Items, "QUANTITY").asMoney() <= left)
        return false;
    ShowTranslatedMessage(QStringLiteral("The quantity is more than the order quantity, it will be changed"));
    // Only sets the field; posting the item is left to the caller.
    F(Items, "QUANTITY").setAsMoney(left);
    return true;
}

bool FillDebitMemoFromOrder(ClientDataSet& Header, ClientDataSet& Items, qint64 OrderId)
{
    if (Header.state() == DataSetState::Browse)
        Header.edit();
    F(Header, "ORDER_ID").setAsLargeInt(OrderId);
    const qint64 memo = F(Header, "MEMO_ID").asLargeInt();
    DbQuery lines(dmMis->sqlConn, QStringLiteral("SELECT PART_ID, COST FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = :ORDER_ID"
                                                 " ORDER BY ITEM_NO"));
    lines.setParam(QStringLiteral("ORDER_ID"), OrderId);
    struct Line {
        qint64 part;
        QVariant cost;
    };
    QList<Line> order;
    for (lines.open(); !lines.eof(); lines.next())
        order.append({lines.value(0).toLongLong(), lines.value(1)});
    lines.close();
    // A part on several lines is proposed once, with all that is left of it.
    QSet<qint64> present;
    // Parts already on the memo are skipped below, so their quantities and costs stay as entered.
    if (Items.active())
        for (Items.first(); !Items.eof(); Items.next())
            present.insert(F(Items, "PART_ID").asLargeInt());
    const QHash<qint64, Money> leftByPart = DebitMemoLeftToReturnByPart(OrderId, memo);
    int added = 0;
    for (const Line& line : order) {
        if (present.contains(line.part))
            continue;
        // Marked even when nothing is left. For lines of 4 at cost 10 and 6 at cost 12, one item
        // of 10 is added at the first line's cost, 10.
        present.insert(line.part);
        const Money left = leftByPart.value(line.part);
        if (left <= Money())
            continue;
        Items.append();
        F(Items, "PART_ID").setAsLargeInt(line.part);
        F(Items, "QUANTITY").setAsMoney(left);
        F(Items, "COST").setValue(line.cost);
        Items.post();
        ++added;
    }
    // A memo that already has items returns true even if nothing was added. On false, ORDER_ID has
    // already been set on the header.
    if (added == 0 && (!Items.active() || Items.isEmpty())) {
        ShowTranslatedMessage(QStringLiteral("This Order items is fully covered, Select another order"));
        return false;
    }
    return true;
}

void SetDebitMemoTotals(ClientDataSet& Header, ClientDataSet& Items)
{
    Money amount;
    Money discount;
    if (Items.active()) {
        const int at = Items.recNo();
        for (Items.first(); !Items.eof(); Items.next()) {
            // Each line is rounded before it is added: 1.3333 x 0.25 = 0.333325 counts as 0.3333.
            amount += F(Items, "COST").asMoney().multipliedBy(F(Items, "QUANTITY").asMoney()).rounded(4);
            discount += F(Items, "DISCOUNT").asMoney();
        }
        if (at > 0)
            Items.setRecNo(at);
    }
    // Equal totals leave the header out of edit, so no change is recorded. A null AMOUNT is still
    // written, so a memo without items gets an explicit 0.
    if (F(Header, "AMOUNT").asMoney() == amount && F(Header, "DISCOUNT").asMoney() == discount && !F(Header, "AMOUNT").isNull())
        return;
    if (Header.state() == DataSetState::Browse)
        Header.edit();
    F(Header, "AMOUNT").setAsMoney(amount);
    F(Header, "DISCOUNT").setAsMoney(discount);
}

void DeleteDebitMemo(ClientDataSet& Header, ClientDataSet& Items)
{
    const bool wasDeleting = dmMis->Deleting;
    // The flag makes Check stop after the posted test and Save skip the totals; the guard puts the
    // former value back on an exception too.
    dmMis->Deleting = true;
    const auto restore = qScopeGuard([&] { dmMis->Deleting = wasDeleting; });
    // Made on the memo's row: its key and order, before the rows go.
    TDebitMemoSave deletion(Header, Items);
    // Checked before any row is removed, so a refusal leaves both datasets as they were. Save
    // checks again.
    deletion.Check();
    Items.first();
    while (!Items.isEmpty())
        Items.deleteRecord();
    Header.deleteRecord();
    if (!deletion.Save())
        throw AppError(tr("Could not complete deleting"));
}
