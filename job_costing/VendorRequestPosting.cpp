/*
 * Keeps a vendor material request's totals in step with its items, saves it, and turns it into a
 * vendor invoice. Saving posts open edits, refuses posted or incomplete requests, works out the
 * totals and stores both datasets together. Posting has two stages: the checks collect everything
 * the invoice needs into one structure, and the writing stage then uses that structure inside the
 * posting transaction. The item figures come from the database, not from the screen, so a request
 * must be saved before it can be posted.
 */
#include "job_costing/VendorRequestPosting.h"

#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobAccounts.h"
#include "job_costing/JobDocuments.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "sales/DocumentVoucher.h"
#include "sales/SalesDmShared.h"
#include "sales/SettlementSave.h"
#include "startup/MisDm.h"

#include <QList>
#include <QVariantMap>

namespace {
using namespace JobDocuments;

// One saved item as the invoice will charge it; account stays 0 until prepareRequest has found the
// work-in-process account.
struct TVendorItem {
    qint64 part = 0;
    qint64 cost = 0;
    Money amount; // COST x QUANTITY_RECIEVED
    qint64 account = 0;
};

// What prepareRequest hands to writeInvoice, so the writing stage does not have to read the
// datasets of the request again.
struct TVendorRequest {
    qint64 id = 0;
    qint64 job = 0;
    qint64 vendor = 0;
    int originator = 0;
    int branch = 0;
    int department = 0;
    int division = 0;
    int currency = 0;
    QDate period;
    int fiscalYear = 0;
    int wipCategory = 0;
    QString reference;
    QList<TVendorItem> items;
};

// The saved items in item order; refused when one was not received as
// requested.
QList<TVendorItem> savedItems(qint64 request)
{
    DbQuery q(dmMis->sqlConn, QStringLiteral("SELECT PART_ID, COALESCE(COST_ID, 0), COALESCE(QUANTITY, 0),"
                                             " COALESCE(QUANTITY_RECIEVED, 0), COALESCE(COST, 0)"
                                             " FROM OS_MATERIAL_REQ_ITEMS WHERE REQUEST_ID = :ID ORDER BY ITEM_NO"));
    q.setParam(QStringLiteral("ID"), request);
    QList<TVendorItem> items;
    for (q.open(); !q.eof(); q.next()) {
        const Money received = moneyOf(q.value(3));
        // An item of 10 requested and 8 received stops the whole posting. With 10 and 10 at a COST
        // of 2.50, the item is carried as 25.00. Missing quantities count as 0.
        if (moneyOf(q.value(2)) != received)
            throw TPostingRefused{tr("Requested quantity and delivered should be the same")};
        items.append({q.value(0).toLongLong(), q.value(1).toLongLong(), moneyOf(q.value(4)).multipliedBy(received)});
    }
    return items;
}

// The currency of the branch when the book keeps it, else the company's.
int invoiceCurrency(int branch)
{
    // Leaves cdsBranches standing on this branch, which the tax calculation in writeInvoice
    // depends on. Moving that dataset between the two steps would apply another branch's taxes.
    ClientDataSet& branches = *dmMis->cdsBranches;
    if (!branches.active())
        branches.open();
    if (!branches.locate(QStringLiteral("BRANCH_ID"), branch))
        fail("Material request branch was not found");
    const QVariant currency = F(branches, "CURRENCY_ID").value();
    DbQuery known(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM CURRENCY WHERE CURRENCY_ID = :ID"));
    // A branch without a currency is looked up as -1, so that it finds no match and falls through
    // to the company's currency.
    known.setParam(QStringLiteral("ID"), currency.isNull() ? QVariant(-1) : currency);
    known.open();
    return known.value(0).toInt() > 0 ? currency.toInt() : CompanyCurrencyId().toInt();
}

// Runs its checks in order and writes nothing to the book. Conditions the user can put right are
// thrown as TPostingRefused, while a missing branch or employee goes through fail.
TVendorRequest prepareRequest(ClientDataSet& header, ClientDataSet& items)
{
    // A request without a vendor is refused with no message text.
    if (F(header, "VENDOR_ID").asLargeInt() < 1)
        throw TPostingRefused{};
    if (F(header, "POSTED").asInteger() == 1) {
        dropChanges(header, items);
        throw TPostingRefused{tr("Already posted")};
    }
    // The items are read from the table below, so unsaved changes would be left out of the invoice
    // without notice.
    if (hasPendingChanges(header) || hasPendingChanges(items))
        throw TPostingRefused{tr("Update or cancel changes before posting")};
    TVendorRequest request;
    request.id = F(header, "REQUEST_ID").asLargeInt();
    request.items = savedItems(request.id);
    Money total;
    for (const TVendorItem& item : request.items)
        total += item.amount;
    if (total != amountOf(header, "ITEMS_TOTAL") + amountOf(header, "SHIPING_HANDLING_COST"))
        throw TPostingRefused{tr("The invoice amount should match the items total")};
    request.job = F(header, "JOB_ID").asLargeInt();
    request.vendor = F(header, "VENDOR_ID").asLargeInt();
    request.originator = F(header, "EMPLOYEE_ID").asInteger();
    request.branch = F(header, "BRANCH_ID").asInteger();
    // The fallback to the user's own branch has to come before the currency and the accounts, as
    // both are chosen by branch.
    if (request.branch == 0)
        request.branch = CurEmpInt("BRANCH_ID");
    request.department = F(header, "BR_DEP_ID").asInteger();
    request.division = F(header, "BR_DIV_ID").asInteger();
    request.currency = invoiceCurrency(request.branch);
    request.period = F(header, "PERIOD").asDate();
    request.fiscalYear = F(header, "FISCAL_YEAR").asInteger();
    request.reference = F(header, "INTERNAL_REF").asString().left(30);
    request.wipCategory = PostingCategory("WORK_IN_PROCESS_ACC",
                                          "Work in process  account was not found,  Do you want to supply an account?",
                                          "Work in process  account was not found, Order can not be posted");
    // Every item's work-in-process account, before anything is written.
    for (TVendorItem& item : request.items) {
        // The account depends on the item's cost centre, so items of one request may be charged to
        // different accounts. A single item without an account refuses the whole request.
        item.account = JobAccountId(request.wipCategory, request.branch, request.job, item.cost);
        if (item.account == 0)
            throw TPostingRefused{tr("Job cost account was not found")};
    }
    if (!dmMis->cdsEmployees->opened().locate(QStringLiteral("EMPLOYEE_ID"), request.originator))
        fail("The employee who entered the purchase order was not found");
    return request;
}

// One invoice line per account, in the order each account first occurs.
void addLine(QList<std::pair<qint64, Money>>& lines, qint64 account, Money amount)
{
    for (auto& line : lines)
        if (line.first == account) {
            line.second += amount;
            return;
        }
    lines.append({account, amount});
}

// Writes the invoice, its lines and the mark on the request in the caller's transaction. Items of
// 100 and 50 on one account, with taxes of 5 and 2.50 on one tax account, give three lines (100,
// 50 and 7.50), an AMOUNT of 150 and a TOTAL_TAX of 7.50.
void writeInvoice(const TVendorRequest& request, int transaction)
{
    QList<std::pair<qint64, Money>> lines;
    QList<std::pair<qint64, Money>> taxLines;
    Money itemsTotal;
    Money taxTotal;
    for (const TVendorItem& item : request.items) {
        if (!dmMain->PostingPart(item.part))
            fail("Part was not found");
        // Each item keeps a line of its own even when two share an account; merging by account is
        // done for the taxes alone.
        lines.append({item.account, item.amount});
        itemsTotal += item.amount;
        // The branch's purchase taxes of the line (the branch row located
        // when the currency was chosen).
        TdmMain::TPartLineTaxes taxes;
        taxes.Kind = 2;
        dmMain->CalcPartLineTaxes(taxes, item.part, item.amount);
        const std::pair<int, Money> each[] = {
            {taxes.Tax1FinanId, taxes.Tax1Amount}, {taxes.Tax2FinanId, taxes.Tax2Amount}, {taxes.Tax3FinanId, taxes.Tax3Amount}};
        for (const auto& [category, amount] : each) {
            // A tax of zero is skipped before its account is looked up, so an unused tax needs no
            // account.
            if (amount.isZero())
                continue;
            const qint64 taxAccount = dmMain->ConvertFinancialToAnAccount(category, request.originator, request.branch,
                                                                          request.department, request.division, -1, -1, -1);
            if (taxAccount <= 0)
                fail("Account was not found");
            addLine(taxLines, taxAccount, amount);
            taxTotal += amount;
        }
    }
    // Added after the loop so that the tax lines follow all the item lines in the numbering.
    lines.append(taxLines);

    const qint64 invoice = dmMis->GetNextTableKey(QStringLiteral("VENDOR_INVOICES"));
    // The module's date is preferred; the computer's date serves when dmExtraSale does not exist.
    const QDate today = dmExtraSale ? dmExtraSale->Today() : QDate::currentDate();
    // DUE_DATE and DISCOUNT_D share one value, 20 days after today: an invoice entered on 1 March
    // gets 21 March for both. PERIOD and FISCAL_YEAR come from the request, not from today's date.
    // The invoice starts unposted, and AMOUNT leaves out the tax, which stands in TOTAL_TAX.
    dmMis->sqlConn.execute(
        QStringLiteral("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, BRANCH_ID, BR_DEP_ID, BR_DIV_ID, ENTRY_DATE, DUE_DATE,"
                       " DISCOUNT_D, PERIOD, FISCAL_YEAR, CURRENCY_ID, POSTED, ORIGINATOR, EMPLOYEE_ID, AMOUNT, TOTAL_TAX,"
                       " PAYMENT, DISCOUNT, INTERNAL_REF, CASH)"
                       " VALUES (:ID, :VENDOR, :BRANCH, :DEP, :DIV, :ENTERED, :DUE, :DUE, :PERIOD, :YEAR, :CURRENCY, 0,"
                       " :ORIGINATOR, :EMP, :AMOUNT, :TAX, 0, 0, :REF, 0)"),
        {{QStringLiteral("ID"), invoice},
         {QStringLiteral("VENDOR"), request.vendor},
         {QStringLiteral("BRANCH"), request.branch},
         {QStringLiteral("DEP"), request.department},
         {QStringLiteral("DIV"), request.division},
         {QStringLiteral("ENTERED"), today},
         {QStringLiteral("DUE"), today.addDays(20)},
         {QStringLiteral("PERIOD"), request.period},
         {QStringLiteral("YEAR"), request.fiscalYear},
         {QStringLiteral("CURRENCY"), request.currency},
         {QStringLiteral("ORIGINATOR"), request.originator},
         {QStringLiteral("EMP"), CurEmpInt("EMPLOYEE_ID")},
         {QStringLiteral("AMOUNT"), QVariant::fromValue(itemsTotal)},
         {QStringLiteral("TAX"), QVariant::fromValue(taxTotal)},
         {QStringLiteral("REF"), request.reference}},
        transaction);
    int itemNo = 0;
    for (const auto& [account, amount] : lines)
        dmMis->sqlConn.execute(
            QStringLiteral("INSERT INTO VENDOR_INVOICE_ITEMS (INVOICE_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:ID, :NO, :ACC, :AMOUNT)"),
            {{QStringLiteral("ID"), invoice},
             {QStringLiteral("NO"), ++itemNo},
             {QStringLiteral("ACC"), account},
             {QStringLiteral("AMOUNT"), QVariant::fromValue(amount)}},
            transaction);
    // Done in the same transaction as the inserts, so the request is not marked posted unless its
    // invoice is stored too.
    dmMis->sqlConn.execute(QStringLiteral("EXECUTE PROCEDURE MARK_VENDOR_REQUEST_POSTED(:ID, :INVOICE)"),
                           {{QStringLiteral("ID"), request.id}, {QStringLiteral("INVOICE"), invoice}}, transaction);
}
}

// Sums price times received quantity over the items, at cost and at the customer's price. Received
// quantities of 3 at COST 4 and 1 at COST 10 make ITEMS_TOTAL 22. Closed items give 0 for both
// totals.
void SetVendorRequestTotals(ClientDataSet& Header, ClientDataSet& Items)
{
    postPending(Items);
    Money cost;
    Money customer;
    if (Items.active()) {
        // The loop moves the current row, so its position is kept and restored; a position of 0 or
        // less means there is no row to go back to.
        const int at = Items.recNo();
        for (Items.first(); !Items.eof(); Items.next()) {
            const Money received = amountOf(Items, "QUANTITY_RECIEVED");
            cost += amountOf(Items, "COST").multipliedBy(received);
            customer += amountOf(Items, "CUST_COST").multipliedBy(received);
        }
        if (at > 0)
            Items.setRecNo(at);
    }
    const std::pair<const char*, Money> totals[] = {{"ITEMS_TOTAL", cost}, {"CUST_TOTAL", customer}};
    for (const auto& [column, value] : totals) {
        // An equal total is skipped so that the header is not put into edit for nothing, but a
        // null one is filled in even when the sum is 0.
        if (!F(Header, column).isNull() && amountOf(Header, column) == value)
            continue;
        if (Header.state() == DataSetState::Browse)
            Header.edit();
        F(Header, column).setAsMoney(value);
    }
}

void SetVendorRequestCustomerCost(ClientDataSet& Header, ClientDataSet& Items, Money Factor)
{
    // A zero factor leaves the customer prices as they are instead of clearing them.
    if (Factor.isZero())
        return;
    postPending(Items);
    for (Items.first(); !Items.eof(); Items.next()) {
        Items.edit();
        // Worked out from COST each time, not from the earlier CUST_COST, so repeated calls do not
        // compound: a COST of 80 with factor 1.25 gives 100 however often it is run.
        F(Items, "CUST_COST").setAsMoney(amountOf(Items, "COST").multipliedBy(Factor));
        Items.post();
    }
    SetVendorRequestTotals(Header, Items);
}

bool SaveVendorRequest(ClientDataSet& Header, ClientDataSet& Items)
{
    postPending(Items);
    postPending(Header);
    // The book is asked too, because the request may have been posted after this dataset was read.
    if (F(Header, "POSTED").asInteger() == 1 || PostedInBook(QStringLiteral("OS_MATERIAL_REQUSITIONS"), QStringLiteral("REQUEST_ID"),
                                                          F(Header, "REQUEST_ID").asLargeInt())) {
        ShowTranslatedMessage(QStringLiteral("This order can not be modified, Changes will be reverted"));
        // Changes to a posted request are thrown away, whereas the refusals below keep them so
        // that the user can correct and save again.
        dropChanges(Header, Items);
        return false;
    }
    if (F(Header, "VENDOR_ID").asLargeInt() < 1) {
        ShowTranslatedMessage(QStringLiteral("No vendor was selected"));
        return false;
    }
    if (AnyNegative(Items, {"QUANTITY", "QUANTITY_RECIEVED"})) {
        ShowTranslatedMessage(QStringLiteral("A quantity can not be negative"));
        return false;
    }
    SetVendorRequestTotals(Header, Items);
    // Working out the totals may have put the header back into edit, so it is posted a second time
    // before the save.
    postPending(Header);
    return SaveMasterDetail(Header, Items, {}, {});
}

TVendorRequestPostOutcome PostVendorRequest(ClientDataSet& Header, ClientDataSet& Items)
{
    // Both stages capture this variable by reference: the checks fill it and the writing stage
    // reads it, so the checks must have succeeded before anything is written.
    TVendorRequest request;
    const auto checks = [&] { request = prepareRequest(Header, Items); };
    const auto writing = [&](int transaction) { writeInvoice(request, transaction); };
    if (RunDocumentPosting(checks, writing) == TInvoicePostOutcome::Refused)
        return TVendorRequestPostOutcome::Refused;
    ShowTranslatedMessage(QStringLiteral("A vendor invoice was created and added to the system"));
    // The posted mark was set by a database procedure, so the header has to be read again to show
    // it.
    refreshRecord(Header);
    if (Items.active())
        Items.refresh();
    return TVendorRequestPostOutcome::Posted;
}
