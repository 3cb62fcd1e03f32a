/*
 * Posts a material receipt to stock, cost layers and vendor costs, then brings its purchase order
 * up to date. PostMaterialReceipt reads the header into a TReceipt, lets checkReceipt add the
 * order's data and stop unfit receipts, and runs writePosting inside one posting transaction. Only
 * after that succeeds does afterPosting update the order's status and the list prices, whose
 * failures no longer undo the posting. GetOrderReceiptState and GetNewOrderStatus derive that
 * status from the order's lines as stored in the database.
 */
#include "purchasing/ReceiptPosting.h"

#include "foundation/AcceptDefault.h"
#include "foundation/Translate.h"
#include "ledger/ConflictRetry.h"
#include "ledger/MainDm.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionGuard.h"
#include "platform/ui/DialogSeam.h"
#include "purchasing/ReceiptStock.h"
#include "sales/DocumentVoucher.h"
#include "sales/InvoiceComposer.h"
#include "sales/SalesDmShared.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QList>
#include <QScopeGuard>
#include <cmath>

using InvoiceVoucher::refuse;

namespace {
// One receipt line; cost is in the order's currency and is converted with the receipt's rate where
// it is used.
struct TReceiptItem {
    qint64 part = 0;
    Money quantity;
    Money cost;
};

// What the posting reads of the receipt and its order before it writes.
struct TReceipt {
    qint64 id = 0;
    qint64 orderId = 0;
    int fiscalYear = 0;
    int originator = 0;
    int branch = 0;
    int department = 0;
    int division = 0;
    int store = 0;
    int vendor = 0;
    QVariant currency;
    qint64 orderRelatedRef = 0;
    Money rate = Money::fromInt(1);
    QList<TReceiptItem> items;
};

// Takes only what the receipt row itself holds. Store, vendor, currency and rate are filled in by
// checkReceipt, the items by writePosting.
TReceipt readReceipt(ClientDataSet& header)
{
    TReceipt r;
    r.id = F(header, "RECEIPT_ID").asLargeInt();
    r.orderId = F(header, "ORDER_ID").asLargeInt();
    r.fiscalYear = F(header, "FISCAL_YEAR").asInteger();
    r.originator = F(header, "ORIGINATOR").asInteger();
    r.branch = F(header, "BRANCH_ID").asInteger();
    r.department = F(header, "BR_DEP_ID").asInteger();
    r.division = F(header, "BR_DIV_ID").asInteger();
    return r;
}

// Completes r while checking, so it has to run before writePosting. There are two ways to stop:
// TPostingRefused, which PostMaterialReceipt turns into Refused, and AppError, which passes on to
// its caller.
void checkReceipt(TReceipt& r, ClientDataSet& header, ClientDataSet& items)
{
    if (F(header, "POSTED").asInteger() == 1) {
        // A receipt that is already posted must not keep local changes: the open edit is cancelled
        // first, then the changes waiting to be written.
        if (header.state() != DataSetState::Browse)
            header.cancel();
        header.cancelUpdates();
        refuse("Already posted");
    }
    // The year is compared only when the current fiscal year is loaded. A no throws without a
    // text, so the user gets no second message about his own answer.
    ClientDataSet& curYear = *dmMain->cdsCurFiscalYear;
    if (curYear.active() && !curYear.isEmpty()
        && curYear.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger() != r.fiscalYear
        && !Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral(
                                                 "The Fiscal year chosen is not equal to current fiscal year, Do you want to continue?"))))
        throw TPostingRefused{};
    // Makes the receipt's own year the current row of the year list, when that list is open and
    // stands on another one.
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    if (years.active() && !years.isEmpty() && years.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger() != r.fiscalYear)
        years.locate(QStringLiteral("FISCAL_YEAR_START"), r.fiscalYear);

    // The store count comes along in the same query, so a missing order and a missing store can be
    // told apart and reported with different messages.
    DbQuery order(dmMis->sqlConn, QStringLiteral("SELECT O.VENDOR_ID, O.STORE_ID, O.CURRENCY_ID, O.RELEATED_REC_REF,"
                                                 " (SELECT COUNT(*) FROM STORES S WHERE S.STORE_ID = O.STORE_ID)"
                                                 " FROM PURCHASE_ORDERS O WHERE O.ORDER_ID = :ORDER_ID"));
    order.setParam(QStringLiteral("ORDER_ID"), r.orderId);
    order.open();
    if (order.eof())
        throw AppError(TranslateMessageText(QStringLiteral("Purchase order was not found")));
    r.vendor = order.value(0).toInt();
    r.store = order.value(1).toInt();
    r.currency = order.value(2);
    // The link may be stored with a minus sign; only its magnitude is passed on to the
    // related-records entry.
    r.orderRelatedRef = std::abs(order.value(3).toLongLong());
    const bool storeFound = order.value(4).toInt() > 0;
    order.close();
    if (!storeFound)
        throw AppError(TranslateMessageText(QStringLiteral("Could not find the purchase order branch")));

    // Null, zero or the company's own currency skips this block and leaves the rate at 1, so the
    // costs are taken as they are. Any other currency needs the user's consent, a row in the
    // currency list and a rate above zero.
    const QVariant company = CompanyCurrencyId();
    if (!r.currency.isNull() && r.currency.toInt() > 0 && r.currency.toInt() != company.toInt()) {
        TfmAcceptDefault confirm;
        const QString topic =
            TranslateMessageText(QStringLiteral("Cost in vendor currency. It will be changed to domestic currency when inventory cost JV "))
            + TranslateMessageText(QStringLiteral(" is created. Vendor currency exchange rate should be updated for accurate cost"
                                                  " calculation. Do you want to continue posting?"));
        if (!confirm.SelectOrSetDefaultAction(topic, QStringLiteral("wChangeInventoryCostToDeomstic"), QStringLiteral("USER_CONFIG")))
            throw TPostingRefused{};
        ClientDataSet& currencies = *dmMain->cdsCurrency;
        if (!currencies.active() || currencies.lookup(QStringLiteral("CURRENCY_ID"), r.currency, QStringLiteral("CURRENCY_ID")).isNull())
            throw AppError(TranslateMessageText(QStringLiteral("the currency was not found")));
        r.rate = GetExchangeRate(r.currency.toInt());
        // Without a rate every cost would be recorded as 0.
        if (r.rate <= Money())
            refuse("The exchange rate of the order's currency is missing. Enter the rate before posting the receipt");
    }
    // Posting reads the items from the database, not from these datasets, so unsaved changes would
    // be missed.
    if (header.hasPendingChanges() || items.hasPendingChanges())
        refuse("Press update button first");
    DbQuery vendor(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM VENDORS WHERE VENDOR_ID = :VENDOR_ID"));
    vendor.setParam(QStringLiteral("VENDOR_ID"), r.vendor);
    vendor.open();
    // COUNT returns one row even when nothing matches, so the value can be read without testing
    // for the end.
    const bool vendorFound = vendor.value(0).toInt() > 0;
    vendor.close();
    if (!vendorFound)
        refuse("The invoice vendor was not found, You have to enter it");
}

// The items as saved.
QList<TReceiptItem> readReceiptItems(qint64 receiptId, int transaction)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT PART_ID, QUANTITY, COST FROM RECEIPT_ITEMS WHERE RECEIPT_ID = :ID"
                                                 " ORDER BY ITEM_NO"));
    // Read inside the posting's transaction, so the items belong to the same view of the data as
    // the posted check made just before.
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("ID"), receiptId);
    QList<TReceiptItem> items;
    for (query.open(); !query.eof(); query.next())
        items.append({query.value(0).toLongLong(), moneyOf(query.value(1)), moneyOf(query.value(2))});
    query.close();
    return items;
}

// The statements of one posting, prepared once for all its items.
struct TPostingStatements {
    // Both statements join the posting's transaction here; the item loop then only sets parameters
    // and executes.
    explicit TPostingStatements(int transaction)
        : stock(dmMis->sqlConn, QStringLiteral("EXECUTE PROCEDURE INCREASE_PART_STOCK(:PARTID, :STOREID, :QTY, :LASTCOST, 1)")),
          vendorCost(dmMis->sqlConn, QStringLiteral("UPDATE PART_VENDORS SET COST = :COST WHERE PART_ID = :PART_ID"
                                                    " AND VENDOR_ID = :VENDOR_ID"))
    {
        // Without this the stock and vendor cost updates would not belong to the transaction that
        // marks the receipt as posted.
        stock.setTransaction(transaction);
        vendorCost.setTransaction(transaction);
    }
    DbQuery stock;
    DbQuery vendorCost;
};

// Writes everything that must succeed or fail together: stock, cost layers and vendor cost of each
// item, then the related-records entry and the posted mark. Returns the entry's number, which
// afterPosting also stores on the order.
qint64 writePosting(TReceipt& r, int transaction)
{
    // Another workstation may have posted it meanwhile.
    DbQuery posted(dmMis->sqlConn, QStringLiteral("SELECT POSTED FROM RECEIPTS WHERE RECEIPT_ID = :ID"));
    // The check is repeated inside the transaction because the one in checkReceipt looked at the
    // dataset, which may be out of date by now.
    posted.setTransaction(transaction);
    posted.setParam(QStringLiteral("ID"), r.id);
    posted.open();
    const bool already = !posted.eof() && posted.value(0).toInt() == 1;
    posted.close();
    if (already)
        throw AppError(TranslateMessageText(QStringLiteral("Already posted")));
    // Assigned, not appended: when the user tries again, the list is read afresh and no item is
    // posted twice. afterPosting later uses the same list.
    r.items = readReceiptItems(r.id, transaction);
    dmMain->KeepDocumentParts(QStringLiteral("RECEIPT_ITEMS"), QStringLiteral("RECEIPT_ID"), r.id);
    TPostingStatements statements(transaction);
    for (const TReceiptItem& item : r.items) {
        // Rounded to four decimals once, so cost layer, stock and vendor cost receive the same
        // figure.
        const Money unitCost = TdmMain::ToCompanyCurrency(item.cost, r.rate).rounded(4);
        const qint64 account = dmMain->GetPartInventoryAccount(item.part, r.originator, r.branch, r.department, r.division);
        // A part without an inventory account gets no cost layer, but its stock and vendor cost
        // are still updated.
        if (account > 0)
            dmMain->AddPartToCostLayers(unitCost, item.quantity, item.part, account);
        statements.stock.setParams({{QStringLiteral("PARTID"), item.part},
                                    {QStringLiteral("STOREID"), r.store},
                                    {QStringLiteral("QTY"), QVariant::fromValue(item.quantity)},
                                    {QStringLiteral("LASTCOST"), QVariant::fromValue(unitCost)}});
        statements.stock.execute();
        // An UPDATE changes existing rows only: if this vendor is not recorded for the part,
        // nothing is written and no error arises. The stored cost is in company currency.
        statements.vendorCost.setParams({{QStringLiteral("COST"), QVariant::fromValue(unitCost)},
                                         {QStringLiteral("PART_ID"), item.part},
                                         {QStringLiteral("VENDOR_ID"), r.vendor}});
        statements.vendorCost.execute();
    }
    // The entry must exist before the receipt is marked, because its number is written with the
    // mark.
    const qint64 entry = dmMain->InsertRecordRelatedRecords(r.orderRelatedRef, 31, r.id, r.orderId, 21);
    dmMain->SetRecordAsPosted(QStringLiteral("RECEIPTS"), QStringLiteral("RECEIPT_ID"), entry, r.id, CurEmpInt("EMPLOYEE_ID"));
    return entry;
}

// After the commit: the order's link and status, then the parts' list
// prices; their failures are shown and leave the receipt posted.
void afterPosting(const TReceipt& r, qint64 entry)
{
    try {
        // The status is worked out inside the retried block, so another attempt after a conflict
        // starts from the order's lines as they are then.
        RunRetryingUpdateConflicts([&] {
            const int status = GetNewOrderStatus(r.orderId);
            dmMis->sqlConn.execute(QStringLiteral("UPDATE PURCHASE_ORDERS SET RELEATED_REC_REF = :REF, STATUS = :STATUS"
                                                  " WHERE ORDER_ID = :ORDER_ID"),
                                   {{QStringLiteral("REF"), entry}, {QStringLiteral("STATUS"), status},
                                    {QStringLiteral("ORDER_ID"), r.orderId}});
        });
    } catch (const AppError& error) {
        // The receipt is already posted at this point, so the error is only shown and the list
        // prices are still attempted.
        ShowTranslatedMessage(error.message());
    }
    bool priceFailed = false;
    // Without the report module there are no pricing factors; each part is then skipped and keeps
    // its list price.
    ClientDataSet* factors = dmReport ? dmReport->cdsPricingPct : nullptr;
    for (const TReceiptItem& item : r.items) {
        const std::optional<TdmMain::TPostingPart> part = dmMain->PostingPart(item.part);
        if (!part)
            continue;
        // A part is repriced only if it has a pricing method above 0 and the open factor list has
        // a percentage for that method.
        const int method = part->PricingMethod;
        const QVariant factor = method > 0 && factors && factors->active()
                                    ? factors->lookup(QStringLiteral("CODE"), method, QStringLiteral("PERCENTAGE"))
                                    : QVariant();
        if (factor.isNull())
            continue;
        // List prices are company-currency prices.
        const Money unitCost = TdmMain::ToCompanyCurrency(item.cost, r.rate).rounded(4);
        // Starts from the same rounded company-currency cost that was posted for the item, so
        // price and recorded cost agree.
        const Money price = ListPriceByFactor(unitCost, factor);
        // Another workstation posting the same part meanwhile changes its
        // row too: the price is set again once that one is done.
        try {
            RunRetryingUpdateConflicts([&] {
                dmMis->sqlConn.execute(QStringLiteral("UPDATE PARTS SET LIST_PRICE = :PRICE WHERE PART_ID = :PART_ID"),
                                       {{QStringLiteral("PRICE"), QVariant::fromValue(price)}, {QStringLiteral("PART_ID"), item.part}});
            });
        } catch (const AppError&) {
            // Failures are only noted here, so one locked part does not keep the others from being
            // repriced, and the user sees a single message at the end.
            priceFailed = true;
        }
    }
    if (priceFailed)
        ShowTranslatedMessage(QStringLiteral("Failed to change the price of some of the parts"));
}

// Gives the first column of the first row, or an invalid QVariant when there is none; toInt on
// that yields 0.
QVariant scalar(const QString& sql, const QVariantMap& params)
{
    DbQuery query(dmMis->sqlConn, sql);
    query.setParams(params);
    query.open();
    const QVariant value = query.eof() ? QVariant() : query.value(0);
    query.close();
    return value;
}
}

// For callers that already run a transaction: the stock change joins it and is committed or undone
// with their other work. The result is the first value the procedure returns.
Money IncreasePartStock(int Store, qint64 Part, Money Quantity, Money UnitCost)
{
    DbQuery call(dmMis->sqlConn, QStringLiteral("EXECUTE PROCEDURE INCREASE_PART_STOCK(:PARTID, :STOREID, :QTY, :LASTCOST, 1)"));
    call.setTransaction(dmMain->CallerTransaction());
    call.setParams({{QStringLiteral("PARTID"), Part},
                    {QStringLiteral("STOREID"), Store},
                    {QStringLiteral("QTY"), QVariant::fromValue(Quantity)},
                    {QStringLiteral("LASTCOST"), QVariant::fromValue(UnitCost)}});
    call.execute();
    return moneyOf(call.value(0));
}

// Sums up the stored lines as one code: 0 for no lines or something still to come, 5 for nothing
// received, 3 for everything received, 4 when the remaining lines are short but marked complete.
int GetOrderReceiptState(qint64 OrderId)
{
    DbQuery lines(dmMis->sqlConn, QStringLiteral("SELECT QUANTITY, RECIEVED, COMPLETED FROM PURCHASE_ORDER_ITEMS"
                                                 " WHERE ORDER_ID = :ORDER_ID ORDER BY ITEM_NO"));
    lines.setParam(QStringLiteral("ORDER_ID"), OrderId);
    struct Line {
        Money quantity;
        Money received;
        bool completed;
    };
    QList<Line> all;
    for (lines.open(); !lines.eof(); lines.next())
        all.append({moneyOf(lines.value(0)), moneyOf(lines.value(1)), lines.value(2).toInt() == 1});
    lines.close();
    if (all.isEmpty())
        return 0;
    bool nothingReceived = true;
    for (const Line& line : all)
        if (!line.received.isZero())
            nothingReceived = false;
    // Tested before the completed marks, so an order whose lines are all marked complete without
    // any receipt still gives 5.
    if (nothingReceived)
        return 5;
    bool allReceived = true;
    for (const Line& line : all) {
        // Whole units still to come (toward zero).
        const Money remainder = (line.quantity - line.received).rounded(0, Rounding::TowardZero);
        // One open line settles the answer. With 10 ordered and 8 received, the 2 missing give 0
        // unless the line is marked complete; with 10.5 ordered and 10 received, the half unit is
        // cut to 0 and the line counts as received.
        if (!remainder.isZero() && !line.completed)
            return 0;
        if (!remainder.isZero())
            allReceived = false;
    }
    // For example, lines of 10/10 and 5/3 received, the second marked complete, give 4; with 5/5
    // instead they give 3.
    return allReceived ? 3 : 4;
}

// Moves an order to 3 or 4 and otherwise keeps its status.
int GetNewOrderStatus(qint64 OrderId)
{
    const int status = scalar(QStringLiteral("SELECT STATUS FROM PURCHASE_ORDERS WHERE ORDER_ID = :ORDER_ID"),
                              {{QStringLiteral("ORDER_ID"), OrderId}})
                           .toInt();
    // Completed, closed and canceled orders are final here and their lines are not read.
    if (status >= 3)
        return status;
    const int state = GetOrderReceiptState(OrderId);
    // State 5 means nothing received, while 5 as an order status means canceled, so it must not be
    // passed through. Status 2 with state 4 becomes 4; status 2 with state 0 or 5 stays 2.
    return (state == 3 || state == 4) && state != status ? state : status;
}

// Refused means nothing was written because of a rule or an answer, Failed that a write error
// ended with the user giving up, Posted that the transaction succeeded, even if the later order or
// price updates did not.
TReceiptPostOutcome PostMaterialReceipt(ClientDataSet& Header, ClientDataSet& Items)
{
    TReceipt r = readReceipt(Header);
    try {
        checkReceipt(r, Header, Items);
    } catch (const TPostingRefused& refusal) {
        // An empty text marks a question the user declined himself; only real refusals are shown.
        if (!refusal.text.isEmpty())
            Dialogs::instance().showMessage(DialogKind::Message, {}, refusal.text);
        return TReceiptPostOutcome::Refused;
    }
    qint64 entry = 0;
    // Each round repeats writePosting as a whole, including its posted check, but not
    // checkReceipt: rate, store and vendor stay as first read.
    for (;;) {
        try {
            RunDocumentPosting([] {}, [&](int transaction) { entry = writePosting(r, transaction); });
            break;
        } catch (const AbortError&) {
            // An abort ends the posting quietly, without a message or the offer to try again.
            return TReceiptPostOutcome::Refused;
        } catch (const AppError& error) {
            ShowTranslatedMessage(error.message());
            if (!Dialogs::instance().askYesNo(
                    {}, TranslateMessageText(QStringLiteral("Try again to apply the updates, if not order has to be re-entered"))))
                return TReceiptPostOutcome::Failed;
        }
    }
    // Reached only through the break after a successful posting, so entry holds the number of the
    // written record.
    afterPosting(r, entry);
    // The posting wrote by table and key, not through Header, so the row is read again to show its
    // new state.
    refreshRecord(Header);
    return TReceiptPostOutcome::Posted;
}
