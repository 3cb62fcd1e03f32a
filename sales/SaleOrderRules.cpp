/*
 * Moves a sale order through its states and keeps the store's allocated and back-ordered counters
 * in step with its lines. ChangeStatus and CompleteCurrentItem save the user's own edits first,
 * then change header and item rows, collect the counter moves these imply, and pass them to
 * saveWithMoves so that rows and counters are stored together. The functions share the current
 * rows of dmSales->cdsSaleOrders and cdsSaleOrdItems, so the wanted order must be current before a
 * call. Other functions work out taxes and totals, fill order fields that follow from a chosen
 * customer, department or store, and supply texts and enabled states for the order form.
 */
#include "sales/SaleOrderRules.h"

#include "foundation/AcceptDefault.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/ReportDm.h"

#include <QDate>
#include <QList>

namespace SaleOrderRules {

namespace {
const QString UserConfig = QStringLiteral("USER_CONFIG");

ClientDataSet& header()
{
    return *dmSales->cdsSaleOrders;
}

ClientDataSet& items()
{
    return *dmSales->cdsSaleOrdItems;
}

// A row already being inserted or edited is left as it is, so callers may call this before each
// change without checking the state.
void editRow(ClientDataSet& dataSet)
{
    if (dataSet.state() == DataSetState::Browse)
        dataSet.edit();
}

// ratePercent per cent of base, rounded once, half to even.
Money percentOf(Money base, double ratePercent)
{
    const Money rate = Money::fromDouble(ratePercent);
    // Both raw values carry Scale, so their product carries it twice; dividing by Scale * 100
    // takes one out and applies the per cent. 200 at 5 per cent gives 10. The product is formed in
    // 128 bits because it can exceed 64.
    return Money::fromRaw(std::int64_t(Money::divideRounded(__int128(base.raw()) * rate.raw(), __int128(Money::Scale) * 100,
                                                            Rounding::HalfEven)));
}

// What is still to ship. It is negative when more was delivered than ordered.
Money rest(ClientDataSet& lines)
{
    return F(lines, "QUANTITY").asMoney() - F(lines, "DELIVERED").asMoney();
}

// The order's STATUS back to what it was, without a change left behind.
void putStatusBack(int old)
{
    ClientDataSet& order = header();
    // Leaving here avoids opening an edit on a row that already has the wanted status.
    if (F(order, "STATUS").asInteger() == old)
        return;
    editRow(order);
    F(order, "STATUS").setAsInteger(old);
    order.post();
    // A row left as it was read holds no change; the user's other edits of
    // the row stay.
    if (order.updateStatus() != UpdateStatus::Modified)
        return;
    // Only stored fields are compared. One that differs from the value read is an edit of the
    // user's, and then the row keeps its change.
    for (int i = 0; i < order.fieldCount(); ++i) {
        const Field& field = order.field(i);
        if (field.fieldKind() == FieldKind::Data && field.value() != field.oldValue())
            return;
    }
    // Without this the unchanged row would still count in changeCount, and saveOwnChanges would
    // save for nothing.
    order.revertRecord();
}

// One counter move of a line, run in the save's transaction.
struct Move {
    qint64 part;
    // Positive amounts are added to the store's counter and negative ones given back: placeOrder
    // sends the former, releaseLine the latter.
    Money allocated;
    Money backOrdered;
};

// Header and items saved with the moves in one transaction. A failure
// drops what the rule changed in the datasets (the user's own changes
// were saved before) and raises the reason.
void saveWithMoves(int store, const QList<Move>& moves)
{
    // The same callable is handed to both hooks of the save. The flag lets the first call do the
    // work and turns a second into nothing, so no counter moves twice.
    bool moved = false;
    const auto move = [&] {
        if (moved)
            return;
        moved = true;
        for (const Move& m : moves) {
            dmMain->AddStorePartAllocated(store, m.allocated, m.part);
            dmMain->AddStorePartBackOrdered(store, m.backOrdered, m.part);
        }
    };
    try {
        SaveMasterDetailOrRaise(header(), items(), move, move);
    } catch (const AppError&) {
        // Items are cancelled before their header, and only where changes are pending. The refresh
        // then rereads the lines, whose values the rule had altered.
        for (ClientDataSet* dataSet : {&items(), &header()})
            if (dataSet->changeCount() > 0)
                dataSet->cancelUpdates();
        items().refresh();
        throw;
    }
}

// The user's pending changes are saved first, on their own, so that a
// failing state change drops only its own edits.
void saveOwnChanges()
{
    // The states are tested besides the counts because a row still being edited has not been
    // posted and may not show in changeCount.
    if (header().changeCount() == 0 && items().changeCount() == 0 && header().state() == DataSetState::Browse
        && items().state() == DataSetState::Browse)
        return;
    Save();
}

int orderStore()
{
    return F(header(), "STORE_ID").asInteger();
}

bool confirmOrder()
{
    // The question comes up only for an order not yet printed. A yes means the user wants the
    // paper first, so the change stops here.
    if (F(header(), "PRINTED").asInteger() != 1
        && TfmAcceptDefault().SelectOrSetDefaultAction(
            TranslateMessageText(QStringLiteral("Do you want to have a hard copy before setting the status to \"On order\" ?")),
            QStringLiteral("ReConfirmSaleOnOrdrPrint"), UserConfig)) {
        ShowTranslatedMessage(TranslateMessageText(QStringLiteral("This OFFER need to be printed first")) + u'\n'
                              + TranslateMessageText(QStringLiteral("Print the OFFER then you can change the status")));
        return false;
    }
    // All quantities are checked before any price, so a zero quantity is reported first wherever
    // it stands. A refusal leaves the cursor on the offending line.
    for (items().first(); !items().eof(); items().next())
        if (F(items(), "QUANTITY").asMoney().isZero()) {
            ShowTranslatedMessage(QStringLiteral("At least one order item shows zero quantity. Old status will be kept"));
            return false;
        }
    for (items().first(); !items().eof(); items().next())
        if (F(items(), "PRICE").asMoney().isZero()) {
            ShowTranslatedMessage(QStringLiteral("At least one order item shows zero price. Old status will be kept"));
            return false;
        }
    const QString topic = TranslateMessageText(QStringLiteral("The Form will be changed from \"OFFER\" to \"ORDER\".")) + u' '
                          + TranslateMessageText(QStringLiteral("In case you did not create vendor RFQ automatically for parts"))
                          + u' ' + TranslateMessageText(QStringLiteral("not on hand , you will not be able to do so later"))
                          + u' ' + TranslateMessageText(QStringLiteral("Continue?"));
    return TfmAcceptDefault().SelectOrSetDefaultAction(topic, QStringLiteral("ReConfirmSaleStatusChnge"), UserConfig);
}

// Placing: each line reserves its quantity and keeps the quotation's
// shortfall; DELIVERED starts at 0.
void placeOrder()
{
    QList<Move> moves;
    for (items().first(); !items().eof(); items().next()) {
        // While the order is a quotation, DELIVERED holds the shortfall as a negative number, put
        // there by ComputeQuoteBackOrders. A line of 10 with -6 reserves 10, gets BACK_ORDERED 6
        // and DELIVERED 0. It must be read before the field is reset below.
        const Money held = F(items(), "DELIVERED").asMoney();
        const Money shortfall = held < Money() ? -held : Money();
        moves.append({F(items(), "PART_ID").asLargeInt(), F(items(), "QUANTITY").asMoney(), shortfall});
        editRow(items());
        F(items(), "BACK_ORDERED").setAsMoney(shortfall);
        F(items(), "DELIVERED").setAsMoney(Money());
        items().post();
    }
    editRow(header());
    // Posted before the save, so the new status and the reservations are stored together or not at
    // all.
    F(header(), "STATUS").setAsInteger(OnOrder);
    header().post();
    saveWithMoves(orderStore(), moves);
}

// The line's reservation and shortfall given back (the line edited).
Move releaseLine(ClientDataSet& lines)
{
    // Both amounts are taken before BACK_ORDERED is cleared. Quantity 10, delivered 4 and
    // back-ordered 3 give a move of -6 allocated and -3 back-ordered. A line delivered beyond its
    // quantity gives back no allocation.
    const Money unshipped = rest(lines);
    const Money shortfall = F(lines, "BACK_ORDERED").asMoney();
    editRow(lines);
    F(lines, "BACK_ORDERED").setAsMoney(Money());
    lines.post();
    return {F(lines, "PART_ID").asLargeInt(), unshipped > Money() ? -unshipped : Money(), -shortfall};
}

bool cancelOrder()
{
    // Runs over all lines before the question and before any edit, so a refused cancellation has
    // changed nothing.
    for (items().first(); !items().eof(); items().next())
        if (F(items(), "DELIVERED").asMoney() > Money()) {
            ShowTranslatedMessage(
                QStringLiteral("at least one order item shows received materials, Go to Receipts and edit before deleting"));
            ShowTranslatedMessage(QStringLiteral("Orders can not be canceled set it to completed"));
            return false;
        }
    // Both no and cancel keep the order as it is.
    if (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Sure you want to cancel this order?")))
        != DialogAnswer::Yes)
        return false;
    QList<Move> moves;
    for (items().first(); !items().eof(); items().next())
        moves.append(releaseLine(items()));
    editRow(header());
    F(header(), "STATUS").setAsInteger(Canceled);
    header().post();
    saveWithMoves(orderStore(), moves);
    return true;
}

// Opens the customers when needed and moves their current row, which OrderTaxes then reads. The
// lookups further down never open the dataset.
bool customerLocated(const QVariant& customer)
{
    ClientDataSet& customers = *dmSales->cdsCustomers;
    if (!customers.active())
        customers.open();
    return customers.locate(QStringLiteral("CUSTOMER_ID"), customer);
}
}

bool EditingIsAllowed(int Status, int OrderDepartment)
{
    // Database administrators and security level 2 or higher pass both limits below: the finished
    // state and the foreign department.
    if (CurUserIsDbAdmin || CurEmpInt("SECURITY_LEVEL") >= 2)
        return true;
    if (Status >= Completed)
        return false;
    return !OutsideOwnDepartment(OrderDepartment);
}

// Works on any dataset with PART_ID, QUANTITY and PRICE, which lets invoice creation pass its own
// group of lines. An unknown customer raises; an unknown part shows a message and gives no value,
// so a partial tax is never returned.
std::optional<Taxes> OrderTaxes(int CustomerId, ClientDataSet& Items)
{
    if (!customerLocated(CustomerId))
        throw AppError(TranslateMessageText(QStringLiteral("Customer was not found")));
    ClientDataSet& customer = *dmSales->cdsCustomers;
    ClientDataSet lines;
    lines.cloneCursor(Items, true);
    ClientDataSet& parts = *dmMain->cdsInvParts;
    ClientDataSet& taxes = *dmMain->cdsVatTaxes;
    // Each tax of the customer is paired with the field that exempts from it; any text in that
    // field switches the tax off.
    const struct {
        const char* taxId;
        const char* exemption;
    } customerTaxes[] = {{"TAX1_ID", "EXEMPTION1"}, {"TAX2_ID", "EXEMPTION2"}};
    Money totals[2];
    for (lines.first(); !lines.eof(); lines.next()) {
        const Money amount = F(lines, "QUANTITY").asMoney().multipliedBy(F(lines, "PRICE").asMoney());
        if (!parts.active() || !parts.locate(QStringLiteral("PART_ID"), F(lines, "PART_ID").value())) {
            ShowTranslatedMessage(QStringLiteral("Part was not found, Order can not be posted"));
            return std::nullopt;
        }
        // A part without tax codes adds nothing to either tax.
        const QString partTaxes = F(parts, "TAX_CODE").asString();
        if (partTaxes.isEmpty())
            continue;
        for (int t = 0; t < 2; ++t) {
            const int taxId = F(customer, customerTaxes[t].taxId).asInteger();
            if (taxId == 0 || !F(customer, customerTaxes[t].exemption).asString().isEmpty() || !taxes.active())
                continue;
            // Two fields are asked for, so the answer is a list: the code first, then the rate.
            const QVariant tax = taxes.lookup(QStringLiteral("ID"), taxId, QStringLiteral("CODE;RATE"));
            if (tax.isNull())
                continue;
            const QString code = tax.toList().value(0).toString().trimmed();
            // A tax applies when its code occurs in the part's TAX_CODE text, so a part with "GP"
            // takes both a tax "G" and a tax "P". The empty test is needed because contains
            // answers true for an empty string.
            if (code.isEmpty() || !partTaxes.contains(code))
                continue;
            // Rounded line by line and then added, so the sum can differ slightly from a tax on
            // the order's total.
            totals[t] += percentOf(amount, tax.toList().value(1).toDouble());
        }
    }
    return Taxes{totals[0], totals[1]};
}

void RecalculateTotals()
{
    ClientDataSet& order = header();
    // Computed before the row is edited, so an unknown customer raises without leaving the header
    // in edit.
    const std::optional<Taxes> taxes = OrderTaxes(F(order, "CUSTOMER_ID").asInteger(), items());
    Money total;
    // The aggregate is null when there is nothing to add up; the total then stays 0.
    for (Field* aggregate : items().aggregateFields())
        if (aggregate->fieldName() == QLatin1String("GrandTotal") && !aggregate->isNull())
            total = aggregate->asMoney();
    editRow(order);
    // When no taxes could be worked out, TAX1 and TAX2 keep their earlier values while ITEMS_TOTAL
    // is still set. The row is left in edit, and posting it is up to the caller.
    if (taxes) {
        F(order, "TAX1").setAsMoney(taxes->Tax1);
        F(order, "TAX2").setAsMoney(taxes->Tax2);
    }
    F(order, "ITEMS_TOTAL").setAsMoney(total);
}

void WarnOfNegativePrices(int Status, ClientDataSet& Items)
{
    if (Status == Quote)
        WarnOfLinesBelowZero(Items, "PRICE", "Check price for Part: ");
}

void ComputeQuoteBackOrders()
{
    // Availability is judged for the whole branch of the order's store, not for the store alone.
    const QVariant branch = dmMain->cdsStores->lookup(QStringLiteral("STORE_ID"), F(header(), "STORE_ID").value(),
                                                      QStringLiteral("BRANCH_ID"));
    if (branch.isNull())
        throw AppError(TranslateMessageText(QStringLiteral("Store was not found")));
    for (items().first(); !items().eof(); items().next()) {
        Money onHand, onOrder, allocated, backOrdered;
        const Money available = dmMain->GetBranchPartQuantities(branch.toInt(), F(items(), "PART_ID").asLargeInt(), onHand,
                                                                onOrder, allocated, backOrdered);
        const Money quantity = F(items(), "QUANTITY").asMoney();
        editRow(items());
        // A shortfall is kept as a negative DELIVERED until the order is placed: quantity 12 with
        // 5 available stores -7, while quantity 5 or less stores 0.
        F(items(), "DELIVERED").setAsMoney(quantity >= available ? available - quantity : Money());
        items().post();
    }
}

// Answers true only when the new status was stored. A refusal just leaves changed false, and the
// end of the function then restores the old status.
bool ChangeStatus(int NewStatus, int Old)
{
    if (NewStatus == Old)
        return false;
    bool changed = false;
    try {
        // The status only ever moves upwards here.
        if (NewStatus < Old) {
            ShowTranslatedMessage(QStringLiteral("The status can not be changed"));
        } else if (NewStatus == Quote) {
            saveOwnChanges();
            ComputeQuoteBackOrders();
            editRow(header());
            F(header(), "STATUS").setAsInteger(Quote);
            header().post();
            // A quotation reserves nothing, so there are no counters to move.
            saveWithMoves(orderStore(), {});
            changed = true;
        } else if (NewStatus == OnOrder) {
            // The row may already hold the status the user picked. It is put back first so that
            // saving the user's edits does not store On order before the checks have passed and
            // the stock is reserved.
            putStatusBack(Old);
            saveOwnChanges();
            if (confirmOrder()) {
                placeOrder();
                changed = true;
            }
        } else if (NewStatus == Completed) {
            ShowTranslatedMessage(QStringLiteral("Orders can not be set complete by the user"));
        } else if (NewStatus == Closed) {
            ShowTranslatedMessage(QStringLiteral("Orders can not be set closed except from the complete button"));
        } else if (NewStatus == Canceled) {
            // Only a placed order can be cancelled, since only there does cancelOrder have
            // reservations to give back.
            if (Old != OnOrder) {
                ShowTranslatedMessage(QStringLiteral("Delete order if not complete. If complete, it can not be canceled"));
            } else {
                putStatusBack(Old);
                saveOwnChanges();
                changed = cancelOrder();
            }
        }
    } catch (...) {
        // Whatever failed, the header must not go on showing a status that was not stored.
        putStatusBack(Old);
        throw;
    }
    // After a refusal the old status returns; after a change the record is reread, so the row
    // matches what the database now holds.
    if (!changed)
        putStatusBack(Old);
    else
        refreshRecord(header());
    return changed;
}

// Answers the state the lines lead to, or no value while the order must stay as it is. A clone is
// walked, so the caller's current line does not move.
std::optional<int> StateFromItems(ClientDataSet& Items, bool RequireDelivery)
{
    ClientDataSet lines;
    lines.cloneCursor(Items, true);
    if (lines.isEmpty())
        return std::nullopt;
    bool anyDelivered = false;
    bool allShipped = true;
    for (lines.first(); !lines.eof(); lines.next()) {
        if (!F(lines, "DELIVERED").asMoney().isZero())
            anyDelivered = true;
        // A rest below one unit counts as shipped.
        const bool shipped = rest(lines).raw() / Money::Scale == 0;
        // A line neither shipped nor marked COMPLETED keeps the order open. Of 10 ordered, 9.5
        // delivered counts as shipped because the rest of 0.5 divides to 0; 8 delivered needs the
        // mark, and then the order ends as Closed instead of Completed.
        if (!shipped && F(lines, "COMPLETED").asInteger() != 1)
            return std::nullopt;
        allShipped = allShipped && shipped;
    }
    // With RequireDelivery, an order whose lines were all ended without any delivery gets no
    // state.
    if (RequireDelivery && !anyDelivered)
        return std::nullopt;
    return allShipped ? Completed : Closed;
}

// Ends the current line and, if that was the last open one, the order as well. Answers false when
// there was nothing to do.
bool CompleteCurrentItem()
{
    ClientDataSet& lines = items();
    if (lines.isEmpty())
        return false;
    const qint64 part = F(lines, "PART_ID").asLargeInt();
    if (!dmMain->cdsInvParts->active() || !dmMain->cdsInvParts->locate(QStringLiteral("PART_ID"), part))
        throw AppError(TranslateMessageText(QStringLiteral("Part was not found, item can not be set as completed")));
    if (F(lines, "COMPLETED").asInteger() == 1)
        return false;
    // Done before the line is touched, so a failure further down drops only this function's
    // changes.
    saveOwnChanges();
    const int group = F(*dmMain->cdsInvParts, "PART_GROUP").asInteger();
    const int status = F(header(), "STATUS").asInteger();
    QList<Move> moves;
    // The part group decides how a line ends: group 3 asks for the quantity done, group 4 is set
    // to 1 delivered, and other groups are closed with whatever has been shipped.
    if (group == 3) {
        const QString typed = Dialogs::instance().inputText(
            TranslateMessageText(QStringLiteral("Amount completed")),
            TranslateMessageText(QStringLiteral("Enter the service completed quantity: ")),
            F(lines, "QUANTITY").asMoney().toString(4));
        Money done;
        // Text that is not a number raises before the line is edited, so nothing has to be undone.
        if (!Money::tryParse(typed.trimmed(), done))
            throw AppError(TranslateMessageText(QStringLiteral("The quantity is not a number")));
        editRow(lines);
        F(lines, "DELIVERED").setAsMoney(done);
        // A typed quantity that differs from the ordered one leaves a rest, so the mark is needed
        // to keep the line from holding the order open: 8 of 10 sets it, 10 of 10 does not.
        if (!rest(lines).isZero())
            F(lines, "COMPLETED").setAsInteger(1);
        lines.post();
    } else if (group == 4) {
        editRow(lines);
        F(lines, "DELIVERED").setAsMoney(Money::fromInt(1));
        lines.post();
    } else {
        if (rest(lines).isZero()) {
            ShowTranslatedMessage(QStringLiteral("This line items was shipped completely."));
            return false;
        }
        // Only a placed order holds a reservation to give back.
        if (status == OnOrder)
            moves.append(releaseLine(lines));
        // releaseLine has posted the row, so it must be put into edit again.
        editRow(lines);
        F(lines, "COMPLETED").setAsInteger(1);
        lines.post();
    }
    // Delivery is not required here, so an order can end as Closed with nothing shipped.
    if (const std::optional<int> state = StateFromItems(lines, false)) {
        // The order ends: what the other lines still hold short leaves too.
        if (status == OnOrder) {
            // The loop moves the shared items cursor; the key brings the user back to the line
            // just completed.
            const QVariant current = F(lines, "ITEM_NO").value();
            // The line released above now has BACK_ORDERED 0, so it is passed over and its
            // shortfall is not given back twice.
            for (lines.first(); !lines.eof(); lines.next())
                if (!F(lines, "BACK_ORDERED").asMoney().isZero())
                    moves.append(releaseLine(lines));
            lines.locate(QStringLiteral("ITEM_NO"), current);
        }
        editRow(header());
        F(header(), "STATUS").setAsInteger(*state);
        F(header(), "CLOSED_ON").setAsDate(QDate::currentDate());
        header().post();
    }
    // Line, header and counters go in one save, also when the order stays open and there may be no
    // moves.
    saveWithMoves(orderStore(), moves);
    return true;
}

void Save()
{
    // Status and store are read before the save and captured by value, so the hook does not depend
    // on the header row while the save runs.
    const int status = F(header(), "STATUS").asInteger();
    const int store = orderStore();
    // The stored state decides whether deleted lines held a reservation.
    SaveMasterDetailOrRaise(header(), items(), {}, [status, store] { ReleaseDeletedItems(status, store); });
}

void ReleaseDeletedItems(int Status, int Store)
{
    // Only a placed order has reserved stock for its lines; in other states a deleted line has
    // nothing to give back.
    if (Status != OnOrder)
        return;
    // Walks the change rows of the items being saved, so it has to run as part of that save.
    // Inserted and modified rows are passed over.
    ClientDataSet& delta = *dmMis->cdsChildDelta;
    for (delta.first(); !delta.eof(); delta.next()) {
        if (delta.updateStatus() != UpdateStatus::Deleted)
            continue;
        const qint64 part = F(delta, "PART_ID").asLargeInt();
        const Money unshipped = F(delta, "QUANTITY").asMoney() - F(delta, "DELIVERED").asMoney();
        // A deleted line of 10 with 4 delivered gives back 6. One delivered in full or beyond
        // gives back nothing.
        if (unshipped > Money())
            dmMain->AddStorePartAllocated(Store, -unshipped, part);
        // The change rows may lack this field; the back-ordered counter is then left alone.
        if (const Field* shortfall = delta.findField(QStringLiteral("BACK_ORDERED")))
            dmMain->AddStorePartBackOrdered(Store, -shortfall->asMoney(), part);
    }
}

void ReleaseOrderShortfall(qint64 OrderId, int Store)
{
    DbQuery lines(dmMis->sqlConn, QStringLiteral("SELECT PART_ID, BACK_ORDERED FROM SALE_ORDER_ITEMS"
                                                 " WHERE ORDER_ID = :ID AND BACK_ORDERED > 0"));
    // Reading in the caller's transaction shows the lines as that transaction has left them, and
    // the counter moves and the update stand or fall with it.
    lines.setTransaction(dmMain->CallerTransaction());
    lines.setParam(QStringLiteral("ID"), OrderId);
    // The rows are gathered and the query closed before the counters move, so no open cursor is
    // reading the lines while they are updated.
    QList<std::pair<qint64, Money>> held;
    for (lines.open(); !lines.eof(); lines.next())
        held.append({lines.value(0).toLongLong(), lines.value(1).value<Money>()});
    lines.close();
    for (const auto& [part, shortfall] : held)
        dmMain->AddStorePartBackOrdered(Store, -shortfall, part);
    // Clearing the column means that a second call finds no lines and gives nothing back again.
    if (!held.isEmpty())
        dmMis->sqlConn.execute(QStringLiteral("UPDATE SALE_ORDER_ITEMS SET BACK_ORDERED = 0 WHERE ORDER_ID = :ID AND BACK_ORDERED > 0"),
                               {{QStringLiteral("ID"), OrderId}}, dmMain->CallerTransaction());
}

void MarkPrinted()
{
    dmMis->sqlConn.execute(QStringLiteral("UPDATE SALE_ORDERS SET PRINTED = 1 WHERE ORDER_ID = :ID"),
                           {{QStringLiteral("ID"), F(header(), "ORDER_ID").asLargeInt()}});
    // The flag is written straight to the table, so the row is reread to show it, but only without
    // pending changes, which the reread could disturb.
    if (header().changeCount() == 0)
        refreshRecord(header());
}

QString CreateCaption(int Status)
{
    return TranslateMessageText(Status == Completed || Status == Closed ? QStringLiteral("Create Invoice")
                                                                        : QStringLiteral("Create RFQ"));
}

// A single relation row is enough for the order to count as invoiced.
bool InvoiceIssued(qint64 OrderId)
{
    DbQuery related(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = 22"
                                                   " AND MY_REC_ID = :ORDER_ID AND RELEATED_TBL = 23"));
    related.setParam(QStringLiteral("ORDER_ID"), OrderId);
    related.open();
    return related.value(0).toInt() > 0;
}

// Create is refused in one case only: an invoice exists and the customer's back-order value is not
// 0.
bool CreateIsEnabled(bool InvIssued, int CustomerBackOrder)
{
    return !InvIssued || CustomerBackOrder == 0;
}

namespace {
// A null answer can mean a missing customer, a closed dataset or an empty column; customerListed
// tells the first two from the last.
QVariant customerValue(const QVariant& CustomerId, const char* column)
{
    ClientDataSet& customers = *dmSales->cdsCustomers;
    if (CustomerId.isNull() || !customers.active())
        return {};
    return customers.lookup(QStringLiteral("CUSTOMER_ID"), CustomerId, QString::fromLatin1(column));
}

bool customerListed(const QVariant& CustomerId)
{
    ClientDataSet& customers = *dmSales->cdsCustomers;
    return !CustomerId.isNull() && customers.active()
           && !customers.lookup(QStringLiteral("CUSTOMER_ID"), CustomerId, QStringLiteral("CUSTOMER_ID")).isNull();
}
}

int CustomerBackOrder(const QVariant& CustomerId)
{
    // An unlisted customer answers 1, the value with which CreateIsEnabled refuses once an invoice
    // exists. A listed customer with an empty BACK_ORDER answers 0.
    if (!customerListed(CustomerId))
        return 1;
    return customerValue(CustomerId, "BACK_ORDER").toInt();
}

QString OrderTitle(qint64 OrderId, const QVariant& CustomerId)
{
    return TranslateMessageText(QStringLiteral("Order no: ")) + QString::number(OrderId)
           + TranslateMessageText(QStringLiteral(" for vendor: ")) + CustomerId.toString();
}

QString TermsText(const QVariant& CustomerId)
{
    if (!customerListed(CustomerId))
        return {};
    const QVariant discount = customerValue(CustomerId, "DISCOUNT");
    // The discount may arrive as Money or as a plain number; both are brought to Money, and an
    // empty one counts as 0.
    const Money rate = discount.isNull()                                       ? Money()
                       : discount.metaType() == QMetaType::fromType<Money>() ? discount.value<Money>()
                                                                             : Money::fromDouble(discount.toDouble());
    const int discountDays = customerValue(CustomerId, "DISCOUNT_DAYS").toInt();
    const int netDays = customerValue(CustomerId, "NET_DAYS").toInt();
    const int language = Globals::PrefRec.PrintJob.PrintingLanguage;
    // Printing language 1 is Arabic and 0 follows the program's own mode; any other value gives
    // the English word.
    const bool arabic = language == 1 || (language == 0 && ArabicMode);
    QString text;
    if (!rate.isZero())
        text = rate.toString(2) + QStringLiteral("% ");
    // Once one part has been written, the later ones follow even when they are 0: a discount with
    // no days set ends in "0 Net 0". Net days of 30 alone give " Net 30", with the leading blank.
    if (discountDays != 0 || !text.isEmpty())
        text += QString::number(discountDays);
    if (netDays != 0 || !text.isEmpty())
        text += (arabic ? QStringLiteral(" الصافي ") : QStringLiteral(" Net ")) + QString::number(netDays);
    return text;
}

void CustomerChosen()
{
    ClientDataSet& order = header();
    const QVariant customer = F(order, "CUSTOMER_ID").value();
    if (!customerListed(customer))
        return;
    editRow(order);
    QVariant currency = customerValue(customer, "CURRENCY_ID");
    // An empty currency and 0 both fall back to the currency of the order's branch, or of the
    // employee's branch while the order has none.
    if (currency.toInt() == 0) {
        const QVariant branch = F(order, "BRANCH_ID").isNull() ? CurEmpValue("BRANCH_ID") : F(order, "BRANCH_ID").value();
        currency =
            SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT CURRENCY_ID FROM BRANCHES WHERE BRANCH_ID = :BRANCH_ID"),
                              {{QStringLiteral("BRANCH_ID"), branch}});
    }
    // When the branch has no currency either, the order keeps the one it had.
    if (currency.toInt() != 0)
        F(order, "CURRENCY_ID").setAsInteger(currency.toInt());
    // A title that is already there is kept, so choosing another customer does not overwrite it.
    if (F(order, "TITLE").asString().trimmed().isEmpty())
        F(order, "TITLE").setAsString(OrderTitle(F(order, "ORDER_ID").asLargeInt(), customer));
}

void DepartmentChosen()
{
    ClientDataSet& order = header();
    const QVariant department = F(order, "BR_DEP_ID").value();
    // The originator stays as it is when there is no organisation chart, when no department is
    // chosen, or when it is the employee's own.
    if (dmMis->DepDivOrgChart.isEmpty() || department.isNull() || department.toInt() == CurEmpInt("DEPARTMENT_ID"))
        return;
    // Looked up before the row is edited, so a failure here leaves the order untouched.
    const QVariant originator = DepartmentOriginator(department);
    editRow(order);
    F(order, "ORIGINATOR").setValue(originator);
}

void StoreChosen()
{
    ClientDataSet& order = header();
    const QVariant store = F(order, "STORE_ID").value();
    if (store.isNull())
        return;
    const QVariant branch =
        SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT BRANCH_ID FROM STORES WHERE STORE_ID = :STORE_ID"),
                          {{QStringLiteral("STORE_ID"), store}});
    // Raised before the edit, so the order keeps its earlier BRANCH_ID. That field has to follow
    // the store because invoice creation uses it to find the sale accounts.
    if (branch.isNull())
        throw AppError(TranslateMessageText(QStringLiteral("Store branch was not found")));
    editRow(order);
    F(order, "BRANCH_ID").setValue(branch);
}
}
