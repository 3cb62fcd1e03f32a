/*
 * Turns the saving of a material receipt into stock and order movements, and prefills or caps a
 * receipt from its order. TReceiptSave copies the items when it is made, then hands
 * SaveMasterDetail two callbacks: the header one carries unchanged lines to another order, the
 * item one handles the lines in the change log. Both express a change as signed quantities and
 * pass them first to the stock update, then to the order line update, which may also price the
 * part. The old and new order found by the header callback are what the item callback books
 * against. The free functions work on the datasets they are given and on dmMain's lists.
 */
#include "purchasing/ReceiptStock.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/CounterUpdate.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "ledger/Prices.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "purchasing/PurOrderRules.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QScopeGuard>

namespace {
// Chooses what identifies an order line: ITEM_NO when an order may repeat a part, otherwise
// PART_ID. The counter's key columns, the keys passed to it and the query of the owed quantity
// must all follow this one choice.
bool byItemNumber()
{
    return Globals::PrefRec.AccRec.AllowRowEntryWithTheSamePartNo;
}

// A receipt line as it stood when the save object was made. The header callback needs it because
// an untouched line has no row in the item change log.
struct StoredItem {
    int itemNo = 0;
    qint64 part = 0;
    Money quantity;
    Money cost;
};

// The company currency's rate is 1; another's its recorded rate (0 when
// none is recorded).
Money rateOfCurrency(const QVariant& currency)
{
    const QVariant company = CompanyCurrencyId();
    // A null, zero or negative currency counts as the company's. When no company currency is
    // known, a positive id still goes to the rate lookup.
    if (currency.isNull() || currency.toInt() <= 0 || (company.isValid() && currency.toInt() == company.toInt()))
        return Money::fromInt(1);
    return GetExchangeRate(currency.toInt());
}
}

bool PartKeepsNoStock(qint64 part)
{
    // The lookup also positions cdsInvParts, and the group is read from its current row, so a
    // caller must not count on that list staying where it was.
    if (!dmMain->LocateInvPart(part))
        return false;
    return dmMain->cdsInvParts->fieldByName(QStringLiteral("PART_GROUP")).asInteger() > 2;
}

struct TReceiptSave::Private {
    // The counter's second key column is fixed here, so the keys given to read and add later must
    // be chosen by the same preference.
    Private(ClientDataSet& header, ClientDataSet& items)
        : header(header), items(items),
          orderQuery(dmMis->sqlConn,
                     QStringLiteral("SELECT STORE_ID, CURRENCY_ID FROM PURCHASE_ORDERS WHERE ORDER_ID = :ORDER_ID")),
          received(dmMis->sqlConn, QStringLiteral("PURCHASE_ORDER_ITEMS"),
                   QStringList{QStringLiteral("ORDER_ID"), byItemNumber() ? QStringLiteral("ITEM_NO") : QStringLiteral("PART_ID")},
                   QStringLiteral("RECIEVED"),
                   {QStringLiteral("Could not find the record in PUR ORD ITEMS TABLE, ("),
                    QStringLiteral("Tried 3 times to apply this SQL Statement with no success, (")})
    {
    }

    struct Order {
        int store = 0;
        QVariant currency;
    };
    // The order's store and currency, read in the save's transaction.
    Order order(qint64 orderId)
    {
        // Each order is read once per save and then answered from the hash. A receipt moved from
        // order 10 to order 12 needs at most two reads, however many lines it has.
        if (const auto found = orders.constFind(orderId); found != orders.cend())
            return *found;
        orderQuery.setTransaction(dmMain->CallerTransaction());
        orderQuery.setParam(QStringLiteral("ORDER_ID"), orderId);
        orderQuery.open();
        // Closes the query on the throwing path too, so the one prepared statement can be opened
        // again for another order.
        const auto close = qScopeGuard([&] { orderQuery.close(); });
        if (orderQuery.eof())
            throw AppError(TranslateMessageText(QStringLiteral("Could not find order no: ")) + QString::number(orderId));
        const Order result{orderQuery.value(0).toInt(), orderQuery.value(1)};
        orders.insert(orderId, result);
        return result;
    }

    ClientDataSet& header;
    ClientDataSet& items;
    // Quantities are taken back from oldOrder and put on newOrder. They are equal unless the
    // header's order was changed.
    qint64 oldOrder = 0;
    qint64 newOrder = 0;
    // The part and unit cost handled (the save context).
    qint64 part = 0;
    Money unitCost;
    // Holds current values, unsaved edits included. Lines with such edits are named in the item
    // change log and skipped by the header callback.
    QList<StoredItem> asTheyStand;
    DbQuery orderQuery;
    QHash<qint64, Order> orders;
    TCounterUpdate received;
};

TReceiptSave::TReceiptSave(ClientDataSet& Header, ClientDataSet& Items) : d(std::make_unique<Private>(Header, Items))
{
    // Both start from the header's current order. For an edited header the former order becomes
    // known only when ParentDeltaCallback reads the change log.
    d->oldOrder = d->newOrder = F(Header, "ORDER_ID").asLargeInt();
    if (!Items.active())
        return;
    // An item still being edited is posted first, so that the copy below holds its values and the
    // walk does not start from an open edit.
    if (Items.editing())
        Items.post();
    // The walk moves the current row, so the position is kept and put back afterwards.
    const int at = Items.recNo();
    for (Items.first(); !Items.eof(); Items.next())
        d->asTheyStand.append({F(Items, "ITEM_NO").asInteger(), F(Items, "PART_ID").asLargeInt(), F(Items, "QUANTITY").asMoney(),
                               F(Items, "COST").asMoney()});
    if (at > 0)
        Items.setRecNo(at);
}

TReceiptSave::~TReceiptSave() = default;

bool TReceiptSave::Save()
{
    // A deletion passes this check even when ORDER_ID reads 0.
    if (!dmMis->Deleting && F(d->header, "ORDER_ID").asLargeInt() == 0) {
        ShowTranslatedMessage(QStringLiteral("Can not save since no order no was entered"));
        // Items are undone before the header they belong to, and in each dataset an open edit is
        // cancelled before the logged changes are dropped.
        for (ClientDataSet* dataSet : {&d->items, &d->header}) {
            if (dataSet->editing())
                dataSet->cancel();
            dataSet->cancelUpdates();
        }
        return false;
    }
    // The callbacks capture this object and use its copied items and prepared statements, so it
    // must live until the save returns.
    return SaveMasterDetail(d->header, d->items, [this] { ParentDeltaCallback(); }, [this] { ChildDeltaCallback(); });
}

void TReceiptSave::UpdateStorePartStock(Money q, qint64 OrderId, qint64 PartId)
{
    if (PartId == 0 || q.isZero() || PartKeepsNoStock(PartId))
        return;
    // The store is the order's own, not the STORE_ID of the receipt header.
    const int store = d->order(OrderId).store;
    // Receiving 5 lowers the quantity on order by 5 and raises the one on hand by 5; taking back,
    // with q = -5, does the reverse. The two calls take store, part and quantity in different
    // orders.
    dmMain->AddStorePartOnOrder(store, -q, PartId);
    dmMain->AddStorePartOnHand(PartId, store, q);
}

void TReceiptSave::UpdatePurOrderItemReceived(Money q, qint64 OrderId, qint64 Key)
{
    if (Key == 0 || q.isZero())
        return;
    // The line must exist before anything is added to it. A missing one throws out of the callback
    // instead of being passed over.
    if (!d->received.read(dmMain->CallerTransaction(), {OrderId, Key}))
        throw AppError(TranslateMessageText(QStringLiteral("Could not find the record in PUR ORD ITEMS TABLE, (")) +
                       QStringLiteral("PURCHASE_ORDER_ITEMS %1/%2)").arg(OrderId).arg(Key));
    // The counter answers the quantity before the addition, and 0 marks a first receipt. If the
    // only receipt of a line is edited from 5 to 8, the 5 is taken back first and the 8 then meets
    // a 0, so the part is priced again from the new cost. The part and cost come from d->part and
    // d->unitCost, which the caller must have set.
    const Money before = d->received.add(dmMain->CallerTransaction(), {OrderId, Key}, q);
    if (before.isZero())
        SetPartPriceOnFirstReceipt(d->part, d->unitCost, rateOfCurrency(d->order(OrderId).currency));
}

QSet<int> HeaderDeltaOrders(qint64& Old, qint64& New)
{
    ClientDataSet& delta = *dmMis->cdsParentDelta;
    // A change is logged as two rows, the values before it (Unmodified) and then the changed ones.
    // Moving a receipt from order 10 to 12 gives Old = 10 from the first row and New = 12 from the
    // second. An inserted or deleted header has one order for both, so it never counts as moved.
    for (delta.first(); !delta.eof(); delta.next()) {
        const Field& order = delta.fieldByName(QStringLiteral("ORDER_ID"));
        const UpdateStatus status = delta.updateStatus();
        if (status == UpdateStatus::Inserted || status == UpdateStatus::Deleted) {
            Old = New = order.asLargeInt();
            break;
        }
        if (status == UpdateStatus::Unmodified)
            Old = order.asLargeInt();
        else if (order.changed())
            New = order.asLargeInt();
    }
    QSet<int> changed;
    // The set is empty here, but it can also be empty for a moved receipt without logged items.
    // Callers must compare Old and New to learn whether the order changed.
    if (Old == New)
        return changed;
    ClientDataSet& items = *dmMis->cdsChildDelta;
    if (items.active())
        for (items.first(); !items.eof(); items.next())
            changed.insert(items.fieldByName(QStringLiteral("ITEM_NO")).asInteger());
    return changed;
}

void TReceiptSave::ParentDeltaCallback()
{
    const QSet<int> changed = HeaderDeltaOrders(d->oldOrder, d->newOrder);
    if (d->oldOrder == d->newOrder)
        return;
    for (const StoredItem& item : d->asTheyStand) {
        // A logged line is left to ChildDeltaCallback, which takes its old quantity from oldOrder
        // and puts the new one on newOrder. Handling it here as well would count it twice.
        if (changed.contains(item.itemNo))
            continue;
        d->part = item.part;
        d->unitCost = item.cost;
        const qint64 key = byItemNumber() ? item.itemNo : item.part;
        // The whole quantity leaves the old order before it goes on the new one: a line of 5 gives
        // -5 on order 10 and +5 on order 12, for stock and for the order line alike.
        UpdateStorePartStock(-item.quantity, d->oldOrder, item.part);
        UpdatePurOrderItemReceived(-item.quantity, d->oldOrder, key);
        UpdateStorePartStock(item.quantity, d->newOrder, item.part);
        UpdatePurOrderItemReceived(item.quantity, d->newOrder, key);
    }
}

void TReceiptSave::ChildDeltaCallback()
{
    ClientDataSet& delta = *dmMis->cdsChildDelta;
    if (!delta.active())
        return;
    const Field& partField = delta.fieldByName(QStringLiteral("PART_ID"));
    const Field& quantityField = delta.fieldByName(QStringLiteral("QUANTITY"));
    const Field& costField = delta.fieldByName(QStringLiteral("COST"));
    const Field& itemField = delta.fieldByName(QStringLiteral("ITEM_NO"));
    // These live outside the loop because a Modified row is trusted only for its changed fields;
    // the others keep the values taken from the Unmodified row before it.
    qint64 part = 0;
    Money quantity;
    Money cost;
    int itemNo = 0;
    const auto takeAll = [&] {
        part = partField.asLargeInt();
        quantity = moneyOf(quantityField.value());
        cost = moneyOf(costField.value());
        itemNo = itemField.asInteger();
    };
    for (delta.first(); !delta.eof(); delta.next()) {
        Money signedQuantity;
        qint64 order = d->newOrder;
        switch (delta.updateStatus()) {
        // An edit is booked as taking back the old values and then adding the new: a quantity
        // changed from 5 to 8 moves -5 and +8, net +3. With the part changed instead, the 5 leaves
        // the old part and goes to the new one.
        case UpdateStatus::Unmodified: // the values before a change
            takeAll();
            signedQuantity = -quantity;
            order = d->oldOrder;
            break;
        case UpdateStatus::Modified:
            if (partField.changed() && !partField.isNull())
                part = partField.asLargeInt();
            if (quantityField.changed() && !quantityField.isNull())
                quantity = quantityField.asMoney();
            if (costField.changed() && !costField.isNull())
                cost = costField.asMoney();
            if (itemField.changed() && !itemField.isNull())
                itemNo = itemField.asInteger();
            signedQuantity = quantity;
            break;
        case UpdateStatus::Inserted:
            takeAll();
            signedQuantity = quantity;
            break;
        // A line deleted while the receipt moves to another order was booked on the old order, so
        // it is given back there.
        case UpdateStatus::Deleted:
            takeAll();
            signedQuantity = -quantity;
            order = d->oldOrder;
            break;
        }
        // Must precede the two updates, since the pricing on a first receipt reads the part and
        // cost from here.
        d->part = part;
        d->unitCost = cost;
        UpdateStorePartStock(signedQuantity, order, part);
        UpdatePurOrderItemReceived(signedQuantity, order, byItemNumber() ? itemNo : part);
    }
}

Money ListPriceByFactor(Money CompanyCost, const QVariant& Factor)
{
    // A cost of 12.34 with a factor of 1.5 gives 18.51. A null factor would count as 0, which is
    // why the caller tests for it first.
    return RoundedPrice(CompanyCost.multipliedBy(Money::fromDouble(Factor.toDouble())));
}

void SetPartPriceOnFirstReceipt(qint64 PartId, Money UnitCost, Money Rate)
{
    if (PartId == 0 || !dmMain->LocateInvPart(PartId))
        return;
    ClientDataSet& parts = *dmMain->cdsInvParts;
    if (parts.fieldByName(QStringLiteral("SOLD")).asInteger() != 1)
        return;
    const int method = parts.fieldByName(QStringLiteral("PRICING_METHOD")).asInteger();
    if (method == 0)
        return;
    // Prices and costs of parts are kept in the company currency.
    const Money cost = TdmMain::ToCompanyCurrency(UnitCost, Rate).rounded(4);
    Money price;
    // The report module may be absent or its factor table closed. The factor then stays null, as
    // for a method without an entry, and the user gets the same message.
    ClientDataSet* factors = dmReport ? dmReport->cdsPricingPct : nullptr;
    const QVariant factor = factors && factors->active()
                                ? factors->lookup(QStringLiteral("CODE"), method, QStringLiteral("PERCENTAGE"))
                                : QVariant();
    if (factor.isNull())
        ShowTranslatedMessage(QStringLiteral(
            "The pricing method was not implemented. Go to part record and set the part price manually"));
    else
        price = ListPriceByFactor(cost, factor);
    // Also ends the path of the missing factor, where price still has its initial 0.
    if (price <= Money())
        return;
    const auto failed = [PartId] {
        Dialogs::instance().showMessage(DialogKind::Warning, {},
                                        TranslateMessageText(QStringLiteral("Could not update the list price and last cost of Part: "))
                                            + QString::number(PartId));
    };
    try {
        DbQuery read(dmMis->sqlConn, QStringLiteral("SELECT LIST_PRICE, LAST_COST FROM PARTS WHERE PART_ID = :PART_ID"));
        // The update succeeds only while both values are still the ones just read. IS NOT DISTINCT
        // FROM lets a null match a null, which = would not.
        DbQuery write(dmMis->sqlConn,
                      QStringLiteral("UPDATE PARTS SET LIST_PRICE = :PRICE, LAST_COST = :COST WHERE PART_ID = :PART_ID"
                                     " AND LIST_PRICE IS NOT DISTINCT FROM :OLD_PRICE AND LAST_COST IS NOT DISTINCT FROM :OLD_COST"));
        // Both statements join the save's transaction, so a rollback of the receipt takes the new
        // price back too.
        const std::optional<int> transaction = dmMain->CallerTransaction();
        read.setTransaction(transaction);
        write.setTransaction(transaction);
        // No row updated means the values no longer matched, so they are read afresh, up to three
        // times. A part that is not found leaves the loop at once; both ways end in the warning.
        for (int attempt = 0; attempt < 3; ++attempt) {
            read.setParam(QStringLiteral("PART_ID"), PartId);
            read.open();
            if (read.eof()) {
                read.close();
                break;
            }
            const QVariant oldPrice = read.value(0);
            const QVariant oldCost = read.value(1);
            read.close();
            write.setParams({{QStringLiteral("PRICE"), QVariant::fromValue(price)},
                             {QStringLiteral("COST"), QVariant::fromValue(cost)},
                             {QStringLiteral("PART_ID"), PartId},
                             {QStringLiteral("OLD_PRICE"), oldPrice},
                             {QStringLiteral("OLD_COST"), oldCost}});
            write.execute();
            if (write.rowsAffected() > 0)
                return;
        }
        failed();
    } catch (const AppError&) {
        // The price is a convenience of the receipt: the save goes on, and
        // the user is told to set it by hand.
        failed();
    }
}

Money ReceiptLineOwing(ClientDataSet& Items, qint64 OrderId)
{
    const bool byItem = byItemNumber();
    // Without item numbers the sum runs over every line of the order with this part. For 10
    // ordered and 7 received, 4 of them by this receipt, it gives 3, and the saved 4 added below
    // makes 7 the most this receipt may hold.
    DbQuery query(dmMis->sqlConn,
                  byItem ? QStringLiteral("SELECT SUM(COALESCE(QUANTITY, 0) - COALESCE(RECIEVED, 0)) FROM PURCHASE_ORDER_ITEMS"
                                          " WHERE ORDER_ID = :ORDER_ID AND ITEM_NO = :KEY")
                         : QStringLiteral("SELECT SUM(COALESCE(QUANTITY, 0) - COALESCE(RECIEVED, 0)) FROM PURCHASE_ORDER_ITEMS"
                                          " WHERE ORDER_ID = :ORDER_ID AND PART_ID = :KEY"));
    query.setParam(QStringLiteral("ORDER_ID"), OrderId);
    query.setParam(QStringLiteral("KEY"), byItem ? F(Items, "ITEM_NO").value() : F(Items, "PART_ID").value());
    query.open();
    const Money open = query.eof() ? Money() : moneyOf(query.value(0));
    query.close();
    // What this receipt saved of the line counts as received already.
    return open + moneyOf(F(Items, "QUANTITY").oldValue());
}

bool CapReceiptQuantity(ClientDataSet& Items, qint64 OrderId)
{
    const Money owing = ReceiptLineOwing(Items, OrderId);
    if (F(Items, "QUANTITY").asMoney() <= owing)
        return false;
    ShowTranslatedMessage(owing.isZero() ? QStringLiteral("This line should be removed completely")
                                         : QStringLiteral("The quantity is more than the order quantity, it will be changed"));
    // With 7 owed, an entered 9 becomes 7 and an entered 6 is left alone. With nothing owed the
    // line stays with quantity 0, and removing it is up to the user.
    F(Items, "QUANTITY").setAsMoney(owing);
    return true;
}

QString ReceiptReference(const QString& OrderRef, qint64 ReceiptId)
{
    return OrderRef + u'-' + PurOrderRules::KeyLast3Digits(ReceiptId);
}

bool FillReceiptFromOrder(ClientDataSet& Header, ClientDataSet& Items, qint64 OrderId)
{
    DbQuery order(dmMis->sqlConn, QStringLiteral("SELECT STORE_ID, BR_DEP_ID, BR_DIV_ID, ORIGINATOR, INTERNAL_REF"
                                                 " FROM PURCHASE_ORDERS WHERE ORDER_ID = :ORDER_ID"));
    order.setParam(QStringLiteral("ORDER_ID"), OrderId);
    order.open();
    if (order.eof())
        throw AppError(TranslateMessageText(QStringLiteral("Purchase order was not found")));
    const QVariantList values{order.value(0), order.value(1), order.value(2), order.value(3), order.value(4)};
    order.close();
    if (Header.state() == DataSetState::Browse)
        Header.edit();
    F(Header, "ORDER_ID").setAsLargeInt(OrderId);
    F(Header, "STORE_ID").setValue(values[0]);
    F(Header, "BR_DEP_ID").setValue(values[1]);
    F(Header, "BR_DIV_ID").setValue(values[2]);
    // An order without an originator leaves the one the receipt already has.
    if (!values[3].isNull())
        F(Header, "ORIGINATOR").setValue(values[3]);
    DbQuery lines(dmMis->sqlConn, QStringLiteral("SELECT PART_ID, QUANTITY, RECIEVED, COST, COMPLETED FROM PURCHASE_ORDER_ITEMS"
                                                 " WHERE ORDER_ID = :ORDER_ID ORDER BY ITEM_NO"));
    lines.setParam(QStringLiteral("ORDER_ID"), OrderId);
    struct Open {
        QVariant part;
        Money quantity;
        QVariant cost;
    };
    // The lines are gathered first, so the query is closed before the items are appended and
    // posted.
    QList<Open> open;
    for (lines.open(); !lines.eof(); lines.next()) {
        // An order line of 10 with 4 received yields a receipt line of 6. Lines fully or over
        // received give 0 or less and are left out, as are completed ones.
        const Money remaining = moneyOf(lines.value(1)) - moneyOf(lines.value(2));
        if (remaining > Money() && lines.value(4).toInt() != 1)
            open.append({lines.value(0), remaining, lines.value(3)});
    }
    lines.close();
    for (const Open& line : open) {
        Items.append();
        F(Items, "PART_ID").setValue(line.part);
        F(Items, "QUANTITY").setAsMoney(line.quantity);
        F(Items, "COST").setValue(line.cost);
        Items.post();
    }
    // The order's header values are already in the receipt at this point; only the reference is
    // not yet set.
    if (open.isEmpty()) {
        ShowTranslatedMessage(QStringLiteral("This Order items is fully covered, Select another order"));
        return false;
    }
    // The header is put into edit again if it is back in Browse after the items were posted.
    // RECEIPT_ID must hold the key by now, as the reference ends with its digits.
    if (Header.state() == DataSetState::Browse)
        Header.edit();
    F(Header, "INTERNAL_REF").setAsString(ReceiptReference(values[4].toString(), F(Header, "RECEIPT_ID").asLargeInt()));
    return true;
}

void ReceiptFiscalYearChosen(ClientDataSet& Receipt)
{
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    const QVariant chosen = F(Receipt, "FISCAL_YEAR").value();
    // A year that is already the list's current row changes nothing, so the period chosen for it
    // is kept.
    if (chosen.isNull() || !years.active() || F(years, "FISCAL_YEAR_START").value() == chosen)
        return;
    years.locate(QStringLiteral("FISCAL_YEAR_START"), chosen);
    if (Receipt.state() == DataSetState::Browse)
        Receipt.edit();
    F(Receipt, "PERIOD").clear();
}
