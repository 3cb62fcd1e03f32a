/*
 * Saves, deletes and receives material purchase orders and keeps the store's on-order quantities
 * in step with them. Save and DeleteOrder work on the client datasets and hand moveOnOrder to
 * PurOrderRules::SaveWithMoves as the stock part of the save. Post works from the database by
 * order number: prepare reads and checks the order, then write reads the open lines again inside
 * the transaction and receives them one by one. DeleteLine changes only the dataset and leaves the
 * stock to the next Save. The functions at the end look up vendor and receipt data and build the
 * printed payment terms.
 */
#include "job_costing/MatPurOrder.h"

#include "foundation/Translate.h"
#include "job_costing/JobDocuments.h"
#include "ledger/CounterUpdate.h"
#include "ledger/MainDm.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "purchasing/PurOrderRules.h"
#include "purchasing/ReceiptPosting.h"
#include "purchasing/ReceiptStock.h"
#include "sales/DocumentVoucher.h"
#include "sales/InvoiceComposer.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QScopeGuard>

using InvoiceVoucher::refuse;

namespace MatPurOrder {
namespace {

bool hasRow(const ClientDataSet& dataSet)
{
    return dataSet.active() && !dataSet.isEmpty();
}

void dropChanges(ClientDataSet& header, ClientDataSet& items)
{
    for (ClientDataSet* dataSet : {&items, &header}) {
        if (!dataSet->active())
            continue;
        // A row in edit is not yet among the logged changes, so it is cancelled on its own before
        // cancelUpdates drops the rest.
        if (dataSet->editing())
            dataSet->cancel();
        dataSet->cancelUpdates();
    }
}

// Gives the first column of the first row, or a null value when the query finds no row. Callers
// build on that: toInt or toLongLong of the null gives 0, which they read as "none". Pass the
// transaction when the read has to see what that transaction has already written.
QVariant scalar(const QString& sql, const QVariantMap& params, std::optional<int> transaction = {})
{
    DbQuery query(dmMis->sqlConn, sql);
    query.setTransaction(transaction);
    query.setParams(params);
    query.open();
    const QVariant value = query.eof() ? QVariant() : query.value(0);
    query.close();
    return value;
}

// What an order expects in its store: the open quantity by part.
using TExpected = QHash<qint64, Money>;

TExpected storedExpectation(qint64 orderId, std::optional<int> transaction)
{
    // Lines of the same part are added together. Two lines of one part, 10 ordered with 4 received
    // and 5 ordered with none received, give 6 + 5 = 11. A line received beyond its quantity
    // counts as negative.
    DbQuery lines(dmMis->sqlConn, QStringLiteral("SELECT PART_ID, QUANTITY, RECIEVED FROM PURCHASE_ORDER_ITEMS"
                                                 " WHERE ORDER_ID = :ORDER_ID"));
    lines.setTransaction(transaction);
    lines.setParam(QStringLiteral("ORDER_ID"), orderId);
    TExpected expected;
    for (lines.open(); !lines.eof(); lines.next())
        expected[lines.value(0).toLongLong()] += moneyOf(lines.value(1)) - moneyOf(lines.value(2));
    lines.close();
    return expected;
}

// The same sum as storedExpectation, but from the dataset's rows, so unsaved changes and deleted
// lines are already taken into account. The walk moves the cursor, which is put back afterwards
// because the user's current line depends on it.
TExpected shownExpectation(ClientDataSet& items)
{
    TExpected expected;
    if (!items.active())
        return expected;
    const int at = items.recNo();
    for (items.first(); !items.eof(); items.next())
        expected[F(items, "PART_ID").asLargeInt()] += F(items, "QUANTITY").asMoney() - F(items, "RECIEVED").asMoney();
    if (at > 0)
        items.setRecNo(at);
    return expected;
}

// Inside the save's transaction, before the rows are written: ON_ORDER
// goes from what the book holds of the order to what it will hold.
void moveOnOrder(qint64 orderId, int newStore, const TExpected& after)
{
    const std::optional<int> transaction = dmMain->CallerTransaction();
    // The store is read from the table, not from the dataset, since the user may have changed it.
    // A new order has no row yet, so this gives 0 and there is nothing to take back.
    const int oldStore = scalar(QStringLiteral("SELECT STORE_ID FROM PURCHASE_ORDERS WHERE ORDER_ID = :ORDER_ID"),
                                {{QStringLiteral("ORDER_ID"), orderId}}, transaction)
                             .toInt();
    const TExpected before = oldStore > 0 ? storedExpectation(orderId, transaction) : TExpected();
    // A changed part is taken out with its whole old quantity here and put in with its whole new
    // one below. A part going from 10 to 12 in the same store moves by -10 and then +12, so by 2
    // in the end; an unchanged one is skipped in both loops. A part no longer on the order has no
    // value in after, which reads as 0, so it is only taken out.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (oldStore != newStore || it.value() != after.value(it.key()))
            dmMain->AddStorePartOnOrder(oldStore, -it.value(), it.key());
    // Without a store there is nowhere to expect the goods. DeleteOrder passes 0 on purpose, so
    // that only the taking back above happens.
    if (newStore <= 0)
        return;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (oldStore != newStore || it.value() != before.value(it.key()))
            dmMain->AddStorePartOnOrder(newStore, it.value(), it.key());
}

bool saveWithMoves(ClientDataSet& header, ClientDataSet& items, qint64 orderId, int newStore, const TExpected& after)
{
    // The values are captured by copy, so the callback does not depend on the caller's variables
    // when SaveWithMoves runs it.
    return PurOrderRules::SaveWithMoves(header, items, [orderId, newStore, after] { moveOnOrder(orderId, newStore, after); });
}

void keepItemsTotal(ClientDataSet& header, ClientDataSet& items)
{
    Money total;
    const int at = items.recNo();
    for (items.first(); !items.eof(); items.next())
        total += F(items, "COST").asMoney().multipliedBy(F(items, "QUANTITY").asMoney());
    if (at > 0)
        items.setRecNo(at);
    // An equal total is not written, which keeps an unchanged header out of edit. A null one is
    // written even when the sum is 0.
    if (F(header, "ITEMS_TOTAL").asMoney() == total && !F(header, "ITEMS_TOTAL").isNull())
        return;
    // A header already in insert or edit is used as it is; edit is started only from browse. The
    // row is not posted here.
    if (header.state() == DataSetState::Browse)
        header.edit();
    F(header, "ITEMS_TOTAL").setAsMoney(total);
}

// Completed and every status above it count alike, so a status added above Completed would block
// saving and deleting too.
bool isPostedOrClosed(const ClientDataSet& header)
{
    return F(header, "STATUS").asInteger() >= PurOrderRules::Completed;
}

// ABS keeps a line with 5 received and another with -5 from adding up to 0 and passing as
// untouched. The question goes to the database, so receipts made after the order was loaded count
// as well.
bool anythingReceived(qint64 orderId)
{
    return !moneyOf(scalar(QStringLiteral("SELECT SUM(ABS(RECIEVED)) FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = :ORDER_ID"),
                           {{QStringLiteral("ORDER_ID"), orderId}}))
                .isZero();
}

// ---- Post ----

struct TLine {
    int itemNo = 0;
    qint64 part = 0;
    // Above 0 for each line that outstandingLines returns.
    Money outstanding;
    // In the order's currency; receiveLine converts it with TOrder::rate.
    Money cost;
};

// Carries one posting from check to write. Post sets id, fiscal year and period, prepare fills in
// the rest, and write only reads it.
struct TOrder {
    qint64 id = 0;
    int vendor = 0;
    int store = 0;
    // The status prepare has read; write completes the order only if the table still holds this
    // value.
    int status = 0;
    int originator = 0;
    int branch = 0;
    int department = 0;
    int division = 0;
    QString reference;
    QString prefix;
    // Used as 1 for an order without a currency or in the company's own, so that its costs need no
    // rate.
    Money rate = Money::fromInt(1);
    int fiscalYear = 0;
    QDate period;
    qint64 receiptId = 0;
};

QList<TLine> outstandingLines(qint64 orderId, std::optional<int> transaction)
{
    DbQuery lines(dmMis->sqlConn, QStringLiteral("SELECT ITEM_NO, PART_ID, QUANTITY, RECIEVED, COST, COMPLETED"
                                                 " FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = :ORDER_ID ORDER BY ITEM_NO"));
    lines.setTransaction(transaction);
    lines.setParam(QStringLiteral("ORDER_ID"), orderId);
    QList<TLine> open;
    for (lines.open(); !lines.eof(); lines.next()) {
        // With 10 ordered and 4 received the rest is 6. A line received in full or beyond gives 0
        // or less and is left out, as is one marked COMPLETED, whatever its rest.
        const Money rest = moneyOf(lines.value(2)) - moneyOf(lines.value(3));
        if (rest > Money() && lines.value(5).toInt() != 1)
            open.append({lines.value(0).toInt(), lines.value(1).toLongLong(), rest, moneyOf(lines.value(4))});
    }
    lines.close();
    return open;
}

// Reads and checks before anything is written.
void prepare(TOrder& o)
{
    DbQuery order(dmMis->sqlConn, QStringLiteral("SELECT VENDOR_ID, STORE_ID, STATUS, CURRENCY_ID, ORIGINATOR, BRANCH_ID,"
                                                 " BR_DEP_ID, BR_DIV_ID, INTERNAL_REF FROM PURCHASE_ORDERS"
                                                 " WHERE ORDER_ID = :ORDER_ID"));
    order.setParam(QStringLiteral("ORDER_ID"), o.id);
    order.open();
    if (order.eof()) {
        order.close();
        refuse("the Purchase order was not found");
    }
    o.vendor = order.value(0).toInt();
    o.store = order.value(1).toInt();
    o.status = order.value(2).toInt();
    const QVariant currency = order.value(3);
    o.originator = order.value(4).toInt();
    o.branch = order.value(5).toInt();
    o.department = order.value(6).toInt();
    o.division = order.value(7).toInt();
    o.reference = order.value(8).toString();
    order.close();
    if (o.status >= PurOrderRules::Completed)
        refuse("Already posted");
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM VENDORS WHERE VENDOR_ID = :V"), {{QStringLiteral("V"), o.vendor}}).toInt() == 0)
        refuse("The invoice vendor was not found, You have to enter it");
    const QVariant company = CompanyCurrencyId();
    if (!currency.isNull() && currency.toInt() > 0 && currency.toInt() != company.toInt()) {
        o.rate = GetExchangeRate(currency.toInt());
        // Without a rate every cost would enter the layers at 0.
        if (o.rate <= Money())
            throw TPostingRefused{TranslateMessageText(QStringLiteral("No exchange rate for currency "))
                                  + QString::number(currency.toInt())};
    }
    // Asked outside a transaction only to refuse early; write repeats the question inside its own.
    if (outstandingLines(o.id, {}).isEmpty())
        refuse("This Order items is fully covered, Select another order");
    o.prefix = scalar(QStringLiteral("SELECT PUR_ORD_PREFIX FROM BRANCHES WHERE BRANCH_ID = :B"), {{QStringLiteral("B"), o.branch}})
                   .toString();
    // The key is taken last, so an order refused above does not use one up.
    o.receiptId = dmMis->GetNextTableKey(QStringLiteral("RECEIPTS"));
}

void insertReceipt(const TOrder& o, int transaction)
{
    const QString reference = PurOrderRules::GeneratedReference(o.reference, o.prefix, o.id);
    // The receipt goes in with POSTED 0 and gets its posted mark from write once all lines are
    // received. EMP fills both EMPLOYEE_ID and ORIGINATOR, so the receipt's originator is the
    // employee who posts, not the originator of the order. The reference is cut to 30 characters.
    dmMis->sqlConn.execute(
        QStringLiteral("INSERT INTO RECEIPTS (RECEIPT_ID, ORDER_ID, STORE_ID, PERIOD, RECEIVED_ON, FISCAL_YEAR, POSTED,"
                       " INTERNAL_REF, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID, BR_DEP_ID, BR_DIV_ID)"
                       " VALUES (:ID, :ORDER_ID, :STORE, :PERIOD, CURRENT_DATE, :YEAR, 0, :REF, :EMP, :EMP, :BRANCH, :DEP, :DIV)"),
        {{QStringLiteral("ID"), o.receiptId},
         {QStringLiteral("ORDER_ID"), o.id},
         {QStringLiteral("STORE"), o.store},
         {QStringLiteral("PERIOD"), o.period},
         {QStringLiteral("YEAR"), o.fiscalYear},
         {QStringLiteral("REF"), reference.left(30)},
         {QStringLiteral("EMP"), CurEmpValue("EMPLOYEE_ID")},
         {QStringLiteral("BRANCH"), o.branch},
         {QStringLiteral("DEP"), o.department},
         {QStringLiteral("DIV"), o.division}},
        transaction);
}

// One line received: its receipt row (with the order line's number), the
// stock moved, RECIEVED of that line, the layers.
void receiveLine(const TOrder& o, const TLine& line, DbQuery& insertItem, int transaction)
{
    // The statement is shared by all lines of the receipt; only its parameters change from line to
    // line.
    insertItem.setParams({{QStringLiteral("ID"), o.receiptId},
                          {QStringLiteral("ITEM_NO"), line.itemNo},
                          {QStringLiteral("PART_ID"), line.part},
                          {QStringLiteral("QTY"), QVariant::fromValue(line.outstanding)},
                          {QStringLiteral("COST"), QVariant::fromValue(line.cost)}});
    insertItem.execute();
    // The same quantity leaves on order and enters on hand. Mind the argument order: the first
    // call takes store, quantity, part, the second part, store, quantity.
    dmMain->AddStorePartOnOrder(o.store, -line.outstanding, line.part);
    dmMain->AddStorePartOnHand(line.part, o.store, line.outstanding);
    // The key is order and ITEM_NO, not the part, so two lines of the same part each get their own
    // received quantity. The amount is added to the stored one instead of replacing it, which
    // keeps earlier receipts.
    UseKeptCounter(dmMis->sqlConn, transaction, QStringLiteral("PURCHASE_ORDER_ITEMS"),
                   {QStringLiteral("ORDER_ID"), QStringLiteral("ITEM_NO")}, QStringLiteral("RECIEVED"),
                   {QStringLiteral("Could not find the record in PUR ORD ITEMS TABLE, ("),
                    QStringLiteral("Tried 3 times to apply this SQL Statement with no success, (")},
                   [&](TCounterUpdate& received) { received.add(transaction, {o.id, line.itemNo}, line.outstanding); });
    // A service or other part that keeps no stock has no layers.
    if (PartKeepsNoStock(line.part))
        return;
    // The account is looked up with the order's originator, branch, department and division, not
    // with those of the employee who posts.
    const qint64 account = dmMain->GetPartInventoryAccount(line.part, o.originator, o.branch, o.department, o.division);
    // By now the receipt row and the quantities of this line are written, so the failure has to
    // end the whole transaction, not just skip the layers.
    if (account == 0)
        fail("Could not locate an inventory account");
    // Converted and rounded to 4 decimals once, so that the cost layers and the part's stock are
    // given the same unit cost.
    const Money unitCost = TdmMain::ToCompanyCurrency(line.cost, o.rate).rounded(4);
    dmMain->AddPartToCostLayers(unitCost, line.outstanding, line.part, account);
    IncreasePartStock(o.store, line.part, line.outstanding, unitCost);
}

void write(const TOrder& o, int transaction)
{
    // Another workstation may have received or posted it meanwhile.
    const QList<TLine> lines = outstandingLines(o.id, transaction);
    if (lines.isEmpty())
        fail("This Order items is fully covered, Select another order");
    // The receipt comes before its lines, which carry its RECEIPT_ID.
    insertReceipt(o, transaction);
    DbQuery insertItem(dmMis->sqlConn, QStringLiteral("INSERT INTO RECEIPT_ITEMS (RECEIPT_ID, ITEM_NO, PART_ID, QUANTITY, COST)"
                                                      " VALUES (:ID, :ITEM_NO, :PART_ID, :QTY, :COST)"));
    insertItem.setTransaction(transaction);
    for (const TLine& line : lines)
        receiveLine(o, line, insertItem, transaction);
    MarkDocumentPosted("RECEIPTS", "RECEIPT_ID", o.receiptId, 0, CurEmpInt("EMPLOYEE_ID"), transaction);
    // The status read by prepare is part of the condition. If another workstation has changed it
    // since, no row matches, the count is 0 instead of 1, and the failure takes back the receipt
    // and the stock moves made above. Without the condition the same order could be completed
    // twice.
    if (dmMis->sqlConn.execute(QStringLiteral("UPDATE PURCHASE_ORDERS SET STATUS = :DONE WHERE ORDER_ID = :ORDER_ID"
                                              " AND STATUS = :READ"),
                               {{QStringLiteral("DONE"), int(PurOrderRules::Completed)},
                                {QStringLiteral("ORDER_ID"), o.id},
                                {QStringLiteral("READ"), o.status}},
                               transaction)
        != 1)
        fail("Already posted");
}

}

bool Save(ClientDataSet& Header, ClientDataSet& Items)
{
    if (!hasRow(Header))
        return false;
    if (isPostedOrClosed(Header)) {
        ShowTranslatedMessage(QStringLiteral("This order can not be modified, Changes will be reverted"));
        dropChanges(Header, Items);
        return false;
    }
    // The line still in edit is posted first, so that the check, the total and the expected
    // quantities below see its new values.
    if (Items.active() && Items.editing())
        Items.post();
    // Here the entered changes stay, unlike for a posted order above, so the user can correct the
    // quantity and save again.
    if (JobDocuments::AnyNegative(Items, {"QUANTITY"})) {
        ShowTranslatedMessage(QStringLiteral("A quantity can not be negative"));
        return false;
    }
    keepItemsTotal(Header, Items);
    const qint64 orderId = F(Header, "ORDER_ID").asLargeInt();
    // The store passed is the one now in the header; moveOnOrder finds the former one in the table
    // and moves the quantities if they differ.
    return saveWithMoves(Header, Items, orderId, F(Header, "STORE_ID").asInteger(), shownExpectation(Items));
}

bool DeleteOrder(ClientDataSet& Header, ClientDataSet& Items)
{
    if (!hasRow(Header))
        return false;
    const qint64 orderId = F(Header, "ORDER_ID").asLargeInt();
    if (isPostedOrClosed(Header)) {
        ShowTranslatedMessage(QStringLiteral("This order can not be deleted or you are not authorized to delete"));
        return false;
    }
    if (anythingReceived(orderId)) {
        ShowTranslatedMessage(QStringLiteral("at least one order item shows received materials, Go to Receipts and edit before deleting"));
        return false;
    }
    const QString question = hasRow(Items) ? QStringLiteral("All items records will be deleted, Ok to delete them?")
                                           : QStringLiteral("Record will be deleted, Ok to delete them?");
    // Only Yes goes on; No and Cancel both leave the order untouched.
    if (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(question)) != DialogAnswer::Yes)
        return false;
    // The flag is shared through dmMis and has to cover both the deletes and the save. The guard
    // clears it on every way out, also when a delete or the save throws.
    dmMis->Deleting = true;
    const auto clear = qScopeGuard([] { dmMis->Deleting = false; });
    // The first row is deleted until none is left, since each delete shortens the list. The lines
    // go before their header.
    while (hasRow(Items)) {
        Items.first();
        Items.deleteRecord();
    }
    Header.deleteRecord();
    // Store 0 and an empty expectation make moveOnOrder give back what the stored lines still
    // expected and add nothing. The order number was read before the delete, as the header row is
    // gone by now.
    return saveWithMoves(Header, Items, orderId, 0, {});
}

bool DeleteLine(ClientDataSet& Header, ClientDataSet& Items)
{
    if (!hasRow(Header) || !hasRow(Items))
        return false;
    if (isPostedOrClosed(Header)) {
        ShowTranslatedMessage(QStringLiteral("This order can not be deleted or you are not authorized to delete"));
        return false;
    }
    // Tests for exactly zero, so a negative received quantity also keeps the line.
    if (!F(Items, "RECIEVED").asMoney().isZero()) {
        ShowTranslatedMessage(QStringLiteral("the item shows received materials, Go to Receipts and edit before deleting"));
        return false;
    }
    if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Record will be deleted, Ok to delete?"))))
        return false;
    // Removed only from the dataset. The next Save no longer finds the line in shownExpectation
    // and takes its quantity off ON_ORDER then; ITEMS_TOTAL follows there too.
    Items.deleteRecord();
    return true;
}

TPostOutcome Post(qint64 OrderId, int FiscalYear, const QDate& Period)
{
    TOrder o;
    o.id = OrderId;
    o.fiscalYear = FiscalYear;
    o.period = Period;
    // Repeats only when the user answers an AppError with yes. The order is then read and checked
    // again, as it may have changed since the failed attempt.
    for (;;) {
        try {
            if (RunDocumentPosting([&] { prepare(o); }, [&](int transaction) { write(o, transaction); })
                == TInvoicePostOutcome::Refused)
                return TPostOutcome::Refused;
            ShowTranslatedMessage(QStringLiteral("Part receipts were created successfully"));
            return TPostOutcome::Posted;
        } catch (const AbortError&) {
            // An abort ends as Refused, with no message from here and no question about trying
            // again.
            return TPostOutcome::Refused;
        } catch (const AppError& error) {
            ShowTranslatedMessage(error.message());
            if (!Dialogs::instance().askYesNo(
                    {}, TranslateMessageText(QStringLiteral("Try again to apply the updates, if not order has to be re-entered"))))
                return TPostOutcome::Failed;
        }
    }
}

QVariant VendorCurrency(int Vendor)
{
    return scalar(QStringLiteral("SELECT CURRENCY_ID FROM VENDORS WHERE VENDOR_ID = :V"), {{QStringLiteral("V"), Vendor}});
}

Money VendorCost(int Vendor, qint64 Part)
{
    return moneyOf(scalar(QStringLiteral("SELECT COST FROM PART_VENDORS WHERE VENDOR_ID = :V AND PART_ID = :P"),
                          {{QStringLiteral("V"), Vendor}, {QStringLiteral("P"), Part}}));
}

// The highest key counts when the order has several receipts. MAX over no rows is null, which
// becomes 0.
qint64 ReceiptOfOrder(qint64 OrderId)
{
    return scalar(QStringLiteral("SELECT MAX(RECEIPT_ID) FROM RECEIPTS WHERE ORDER_ID = :ORDER_ID"),
                  {{QStringLiteral("ORDER_ID"), OrderId}})
        .toLongLong();
}

TReceiptPeriod ReceiptPeriodOfOrder(qint64 OrderId)
{
    // Descending order puts the receipt with the highest key first, the same one ReceiptOfOrder
    // gives.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT FISCAL_YEAR, PERIOD FROM RECEIPTS WHERE ORDER_ID = :ORDER_ID"
                                                 " ORDER BY RECEIPT_ID DESC"));
    query.setParam(QStringLiteral("ORDER_ID"), OrderId);
    query.open();
    TReceiptPeriod result;
    // FISCAL_YEAR is stored as a day number and turned back into a date here, while PERIOD is a
    // date already.
    if (!query.eof())
        result = {fromDayNumber(query.value(0).toInt()), query.value(1).toDate()};
    query.close();
    return result;
}

// Once a part is printed, the later ones follow even when they are 0. With " Net " as Word,
// discount 2, 10 days and net 30 give "2.00% 10 Net 30"; discount 2 alone gives "2.00% 0 Net 0";
// net 30 alone gives " Net 30" with its leading blank. All zero gives an empty text.
QString PaymentTerms(Money Discount, int DiscountDays, int NetDays, const QString& Word)
{
    QString text;
    if (!Discount.isZero())
        text += Discount.toString(2) + QStringLiteral("% ");
    if (DiscountDays != 0 || !text.isEmpty())
        text += QString::number(DiscountDays);
    if (NetDays != 0 || !text.isEmpty())
        text += Word + QString::number(NetDays);
    return text;
}

// Equal flags pick one of the two Arabic words, differing flags give " Net ".
QString TermsWord(bool DatabaseText, bool ArabicReporting)
{
    if (DatabaseText && ArabicReporting)
        return QStringLiteral(" الشروط: ");
    if (!DatabaseText && !ArabicReporting)
        return QStringLiteral(" المدة ");
    return QStringLiteral(" Net ");
}

}
