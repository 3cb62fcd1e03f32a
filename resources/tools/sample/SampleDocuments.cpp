/*
 * Enters the sample company's documents as a user would in the program's frames, through the
 * shared client datasets of dmSales and dmMain and, for jobs, a job-costing module opened for the
 * call. A typical function appends a header with its lines, runs the program's own save, makes the
 * saved document current again by its key and posts it. The returned keys link the steps: an
 * order's key leads to its receipt, invoice or return, an invoice's key to its payment or credit
 * note. The data modules, CurBranchId and LastErrorText are global state, so documents are entered
 * one after another, and a refused step throws AppError.
 */
#include "resources/tools/sample/SampleDocuments.h"

#include "resources/tools/sample/SampleJournal.h"
#include "banking/CheckPosting.h"
#include "banking/CheckSave.h"
#include "banking/TransferPosting.h"
#include "banking/TransferSave.h"
#include "inventory/StockDocumentSave.h"
#include "inventory/StockPosting.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/MatPurOrder.h"
#include "job_costing/MaterialRequest.h"
#include "job_costing/MaterialRequestPosting.h"
#include "job_costing/Production.h"
#include "job_costing/VendorRequestPosting.h"
#include "job_costing/ProjectInvoice.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "purchasing/DebitMemoPosting.h"
#include "purchasing/DebitMemoSave.h"
#include "purchasing/PurOrderRules.h"
#include "purchasing/ReceiptPosting.h"
#include "purchasing/ReceiptStock.h"
#include "purchasing/VendInvoiceOrderLines.h"
#include "purchasing/VendInvoicePosting.h"
#include "purchasing/VendInvoiceRules.h"
#include "sales/CreditNotePosting.h"
#include "sales/CustInvoiceEntry.h"
#include "sales/CustInvoicePosting.h"
#include "sales/CustInvoiceStock.h"
#include "sales/CustomerPaymentPosting.h"
#include "sales/CustomerPaymentSave.h"
#include "sales/DocumentVoucher.h"
#include "sales/SaleOrderRules.h"
#include "sales/SalesDm.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"


namespace {
using SampleJournal::F;

// A list the frame shows, read again from the book.
ClientDataSet& fresh(ClientDataSet* ds)
{
    // A dataset already open is refreshed so that it shows rows written by the documents entered
    // before; one still closed has nothing to refresh and is opened instead.
    ds->active() ? ds->refresh() : ds->open();
    return *ds;
}

// The job-costing module the sample's job documents are entered in, opened
// as the logged-in user's on the day (dmExtraSale while it lives).
class JobCostingModule {
public:
    // The module member is already constructed when this body runs, so its address can be
    // published at once. A default QDate is invalid and leaves the module's own day untouched.
    explicit JobCostingModule(const QDate& day = {})
    {
        // Set before the tables are opened, so that code reaching the module through the global
        // finds it during the opening too.
        dmExtraSale = &module;
        // A constructor that throws gets no destructor call, so the global is cleared here by
        // hand; otherwise it would point at a module already destroyed.
        try {
            if (day.isValid())
                module.SetToday(day);
            module.OpenCurUserTbls();
        } catch (...) {
            dmExtraSale = nullptr;
            throw;
        }
    }
    // The body runs before the module member is destroyed, so the global is null by the time the
    // module goes. It is set to null and not to an earlier value, so two of these must not be
    // alive at once.
    ~JobCostingModule() { dmExtraSale = nullptr; }
    // A copy would clear the global at its own end while the first module was still in use.
    JobCostingModule(const JobCostingModule&) = delete;
    JobCostingModule& operator=(const JobCostingModule&) = delete;

    // The project's job made current, as the user picks it.
    void onJob(qint64 project, qint64 job)
    {
        // The order counts: the project is made current first, and only then are the jobs read
        // again, so that they are the jobs of that project. If the project is not found, the jobs
        // are not read at all.
        if (!fresh(module.cdsProjects).locate(QStringLiteral("PROJECT_ID"), project)
            || !fresh(module.cdsJobsByProject).locate(QStringLiteral("JOB_ID"), job))
            throw AppError(QStringLiteral("The sample book has no job %1 of project %2").arg(job).arg(project));
    }

    // Held by value, so references taken to it or its datasets are good only while the wrapper
    // lives; the functions below keep the wrapper as a local for their whole length.
    TdmExtraSale module;
};

// Leaves a row that is already being edited or inserted as it is, and opens one for editing only
// from the browse state.
void editRow(ClientDataSet& ds)
{
    if (ds.state() == DataSetState::Browse)
        ds.edit();
}

// The bank of the logged-in employee's branch (the bank on the branch's
// account), as he picks it.
int branchBank()
{
    // With several banks on the branch's accounts the lowest BANK_ID wins, which keeps the choice
    // the same from build to build.
    DbQuery bank(dmMis->sqlConn, QStringLiteral("SELECT FIRST 1 B.BANK_ID FROM BANKS B JOIN ACCOUNTS A"
                                                " ON A.ACCOUNT_ID = B.GLACCOUNT_ID WHERE A.BRANCH_ID = :B ORDER BY B.BANK_ID"));
    bank.setParam(QStringLiteral("B"), CurBranchId);
    bank.open();
    // Checked before the value is read, since an empty result has no row to read from.
    if (bank.eof())
        throw AppError(QStringLiteral("The sample book has no bank of branch %1").arg(CurBranchId));
    return bank.value(0).toInt();
}

// The document's day, and the period and fiscal year holding it, as the
// user picks them in its frame.
void setDay(ClientDataSet& header, const char* dateField, const QDate& day)
{
    // Date, fiscal year and period are all derived from the one day, so they cannot disagree.
    // PERIOD holds the end date of the period, not a number.
    F(header, dateField).setAsDate(day);
    const SamplePeriod period = samplePeriodOf(day);
    F(header, "FISCAL_YEAR").setAsInteger(period.fiscalYear);
    F(header, "PERIOD").setAsDate(period.end);
}

// A new document in the frame's datasets: the header inserted with its
// defaults, the items shown for it.
ClientDataSet& newDocument(ClientDataSet* header, ClientDataSet* items)
{
    // The header list is refreshed before the append and the items after it, so that the items are
    // read for the new header and not for the document that was current before. The header is
    // returned still in insertion, ready for the caller's fields.
    fresh(header);
    // Both datasets are shared by the documents entered in turn, so the read-only flag an earlier
    // one may have left is lifted before anything is appended.
    header->setReadOnly(false);
    items->setReadOnly(false);
    header->append();
    fresh(items);
    return *header;
}

// Callers read the key before saving, while the new row is surely current, and use it afterwards
// to find the document again. This relies on the header having its key from the moment it is
// appended.
qint64 keyOf(ClientDataSet& header, const char* key)
{
    return F(header, key).asLargeInt();
}

// The document with the key current in its frame's list.
ClientDataSet& select(ClientDataSet* header, ClientDataSet* items, const char* key, qint64 id)
{
    // Lists are read again because the save has changed the book. The items follow only after the
    // header is located, so that they belong to it; several posting functions take no key and work
    // on whatever is current here.
    fresh(header);
    if (!header->locate(QString::fromLatin1(key), id))
        throw AppError(QStringLiteral("The sample document %1 %2 is not listed").arg(QString::fromLatin1(key)).arg(id));
    fresh(items);
    return *header;
}

// LastErrorText is global and tells of the latest failure, so the outcome has to be checked
// straight after the posting, before another call can overwrite the text.
void requirePosted(TInvoicePostOutcome outcome, const char* what, qint64 id)
{
    if (outcome != TInvoicePostOutcome::Posted)
        throw AppError(QStringLiteral("The sample %1 %2 was not posted: %3").arg(QString::fromLatin1(what)).arg(id).arg(LastErrorText));
}

// The keys of a kind of document saved and not posted, oldest first.
QList<qint64> unposted(const char* table, const char* key)
{
    // A POSTED of null counts as not posted, through COALESCE. Table and column names cannot be
    // bound as parameters, so they are put into the text; the callers pass literals. In the
    // pattern %1 is the table and %2 the key, used for both the column and the order.
    DbQuery rows(dmMis->sqlConn, QStringLiteral("SELECT %2 FROM %1 WHERE COALESCE(POSTED, 0) <> 1 ORDER BY %2")
                                     .arg(QString::fromLatin1(table), QString::fromLatin1(key)));
    // The keys are gathered in full before the caller posts anything, so no query is left reading
    // the rows whose POSTED flag the posting changes.
    QList<qint64> keys;
    for (rows.open(); !rows.eof(); rows.next())
        keys.append(rows.value(0).toLongLong());
    return keys;
}

// The line is left open and not posted, so that a caller can still add a cost, a price or a cost
// centre to it before posting it.
void appendLine(ClientDataSet& items, qint64 part, int quantity)
{
    items.append();
    F(items, "PART_ID").setAsLargeInt(part);
    F(items, "QUANTITY").setAsMoney(Money::fromInt(quantity));
}

// The lines of a document filled from another, cut to the lines given: a
// part not given leaves, a part given takes the quantity given.
void keepLines(ClientDataSet& items, const QList<SampleLine>& lines)
{
    for (items.first(); !items.eof();) {
        const qint64 part = F(items, "PART_ID").asLargeInt();
        // The search runs from the document's lines to the given ones, so a given part that the
        // document lacks is passed over silently, and a part standing on two lines gets the given
        // quantity on both.
        const auto line = std::find_if(lines.begin(), lines.end(), [part](const SampleLine& l) { return l.part == part; });
        if (line == lines.end()) {
            items.deleteRecord();
            continue;
        }
        items.edit();
        F(items, "QUANTITY").setAsMoney(Money::fromInt(line->quantity));
        items.post();
        items.next();
    }
}
}

// The fiscal year is looked up by the last day of the day's month, because periods are known by
// their end: 10 February 2024 asks for 29 February 2024. The day itself is then used to find the
// period within that year.
SamplePeriod samplePeriodOf(const QDate& day)
{
    const int year = dmMain->GetFiscalYearFromPeriod(QDate(day.year(), day.month(), day.daysInMonth()));
    // Zero means that no fiscal year was found; it must not reach the period lookup or a
    // document's header.
    if (year == 0)
        throw AppError(QStringLiteral("The sample book has no fiscal year holding %1").arg(day.toString(Qt::ISODate)));
    return {year, dmMain->GetPeriodOfAdate(day, year)};
}

namespace SampleDocuments {

// Leaves the order placed but not received: the goods come in with receivePurchaseOrder and the
// debt with invoicePurchaseOrder, both given the key returned here.
qint64 placePurchaseOrder(int vendor, int store, const QDate& day, const QList<SampleLine>& lines)
{
    ClientDataSet& items = *dmSales->cdsPurOrdItems;
    ClientDataSet& order = newDocument(dmSales->cdsPurOrders, &items);
    F(order, "VENDOR_ID").setAsInteger(vendor);
    F(order, "STORE_ID").setAsInteger(store);
    F(order, "ORDER_DATE").setAsDate(day);
    F(order, "SHIP_DATE").setAsDate(day.addDays(7));
    order.post();
    Money total;
    for (const SampleLine& line : lines) {
        appendLine(items, line.part, line.quantity);
        F(items, "COST").setAsMoney(line.cost);
        items.post();
        // The total is summed here, since it goes into the header by hand: 10 pieces at 5 and 2
        // pieces at 30 make 110.
        total += line.cost.multipliedBy(Money::fromInt(line.quantity));
    }
    // The header was posted before the lines were entered, so it is opened once more to take the
    // total that is known only now.
    order.edit();
    F(order, "ITEMS_TOTAL").setAsMoney(total);
    order.post();
    const qint64 id = keyOf(order, "ORDER_ID");
    SaveMasterDetailOrRaise(order, items, {}, {});
    // The status is changed on the order as the book now holds it, so the save has to come first
    // and the order has to be made current again.
    select(dmSales->cdsPurOrders, &items, "ORDER_ID", id);
    editRow(order);
    F(order, "STATUS").setAsInteger(PurOrderRules::OnOrder);
    // The arguments are the old status and then the new one, and the result is the status the
    // order ends up with; anything but OnOrder means that the change was refused.
    if (PurOrderRules::ChangeStatus(order, items, PurOrderRules::Rfq, PurOrderRules::OnOrder) != PurOrderRules::OnOrder)
        throw AppError(QStringLiteral("The sample purchase order %1 was not placed").arg(id));
    return id;
}

// The lines are not given by the caller: they are filled from the order, so the receipt follows
// whatever the order still has to deliver. An order with nothing to receive throws before anything
// is saved.
qint64 receivePurchaseOrder(qint64 order, const QDate& day)
{
    ClientDataSet& items = *dmSales->cdsReceiptItems;
    ClientDataSet& receipt = newDocument(dmSales->cdsReceipts, &items);
    setDay(receipt, "RECEIVED_ON", day);
    if (!FillReceiptFromOrder(receipt, items, order))
        throw AppError(QStringLiteral("The sample purchase order %1 has nothing to receive").arg(order));
    const qint64 id = keyOf(receipt, "RECEIPT_ID");
    if (!TReceiptSave(receipt, items).Save())
        throw AppError(QStringLiteral("The sample receipt of order %1 was not saved: %2").arg(order).arg(LastErrorText));
    select(dmSales->cdsReceipts, &items, "RECEIPT_ID", id);
    if (PostMaterialReceipt(receipt, items) != TReceiptPostOutcome::Posted)
        throw AppError(QStringLiteral("The sample receipt %1 was not posted: %2").arg(id).arg(LastErrorText));
    return id;
}

// The vendor comes from the order and the payment terms from the vendor's row, so the caller gives
// only the day and the way of paying.
qint64 invoicePurchaseOrder(qint64 order, const QDate& day, SamplePayment payment)
{
    const QVariant vendor =
        fresh(dmSales->cdsPurOrders).lookup(QStringLiteral("ORDER_ID"), order, QStringLiteral("VENDOR_ID"));
    ClientDataSet& vendors = fresh(dmSales->cdsVendors);
    // A null vendor means that the order was not found or carries none; a vendor missing from the
    // list would leave another vendor's row current and its terms would be used below.
    if (vendor.isNull() || !vendors.locate(QStringLiteral("VENDOR_ID"), vendor))
        throw AppError(QStringLiteral("The sample purchase order %1 has no vendor").arg(order));
    ClientDataSet& items = *dmSales->cdsVendInvItems;
    ClientDataSet& invoice = newDocument(dmSales->cdsVendInvoice, &items);
    F(invoice, "VENDOR_ID").setValue(vendor);
    setDay(invoice, "ENTRY_DATE", day);
    // Both dates count from the invoice's day: with 30 due days and 10 discount days, an invoice
    // of 10 March falls due on 9 April and keeps its discount until 20 March.
    F(invoice, "DUE_DATE").setAsDate(day.addDays(F(vendors, "DUE_DAYS").asInteger()));
    F(invoice, "DISCOUNT_D").setAsDate(day.addDays(F(vendors, "DISCOUNT_DAYS").asInteger()));
    VendInvoiceOrderLines::FillFromPurchaseOrder(invoice, items, order);
    // CASH is 1 for cash and for bank payment alike, and PAYMENT_METHOD tells them apart, 1 for
    // cash and 3 for the bank. The rule called next fills in the matching account, so the method
    // is set before it. On credit these fields keep their defaults.
    if (payment != SamplePayment::Credit) {
        F(invoice, "CASH").setAsInteger(1);
        F(invoice, "PAYMENT_METHOD").setAsInteger(payment == SamplePayment::Cash ? 1 : 3);
        if (payment == SamplePayment::Cash)
            VendInvoiceRules::CashAccountChosen(invoice);
        else
            VendInvoiceRules::BankChosen(invoice, branchBank());
    }
    // The amount is worked out after the lines are filled and the payment is completed after the
    // amount, since each step builds on the one before.
    VendInvoiceRules::RecalculateAmount(invoice, items);
    VendInvoiceRules::CompletePayment(invoice);
    const qint64 id = keyOf(invoice, "INVOICE_ID");
    SaveMasterDetailOrRaise(invoice, items, {}, {});
    select(dmSales->cdsVendInvoice, &items, "INVOICE_ID", id);
    // PostVendorInvoice takes no key and posts the current invoice, which is why the selection
    // just before it cannot be left out.
    requirePosted(PostVendorInvoice(), "vendor invoice", id);
    return id;
}

// The memo is first filled with everything the order allows to be returned and then cut down to
// the lines given, so the other values of each line come from the order.
qint64 returnToVendor(qint64 order, const QDate& day, const QList<SampleLine>& lines)
{
    ClientDataSet& items = *dmSales->cdsDebitMemoItems;
    ClientDataSet& memo = newDocument(dmSales->cdsDebitMemos, &items);
    setDay(memo, "ENTRY_DATE", day);
    if (!FillDebitMemoFromOrder(memo, items, order))
        throw AppError(QStringLiteral("The sample purchase order %1 has nothing to return").arg(order));
    keepLines(items, lines);
    // Totals are set after the cut; taken earlier they would still count the lines that have left.
    SetDebitMemoTotals(memo, items);
    const qint64 id = keyOf(memo, "MEMO_ID");
    if (!TDebitMemoSave(memo, items).Save())
        throw AppError(QStringLiteral("The sample debit memo of order %1 was not saved: %2").arg(order).arg(LastErrorText));
    select(dmSales->cdsDebitMemos, &items, "MEMO_ID", id);
    requirePosted(PostDebitMemo(), "debit memo", id);
    return id;
}

// The calls ending in Chosen or Changed do what the frame does after the user's input. Each
// follows the setting of its own field, since it works from the value just entered.
qint64 sellOnInvoice(int customer, int store, const QDate& day, const QList<SampleLine>& lines, SamplePayment payment)
{
    fresh(dmSales->cdsCustomers);
    ClientDataSet& items = *dmSales->cdsCustInvItems;
    ClientDataSet& invoice = newDocument(dmSales->cdsCustInvoices, &items);
    F(invoice, "CUSTOMER_ID").setAsInteger(customer);
    CustInvCustomerChosen();
    F(invoice, "STORE_ID").setAsInteger(store);
    setDay(invoice, "ENTRY_DATE", day);
    // The on-time discount runs for a fixed 20 days: an invoice of 5 March keeps it until 25
    // March.
    F(invoice, "ONTIME_PAY_DIS_DATE").setAsDate(day.addDays(20));
    if (payment != SamplePayment::Credit) {
        F(invoice, "CASH").setAsInteger(1);
        F(invoice, "PAYMENT_METHOD").setAsInteger(payment == SamplePayment::Cash ? 1 : 3);
        // A bank payment also needs a reference, made from the month and day: 5 March gives
        // TR-0305, so two bank sales of one day share it.
        if (payment == SamplePayment::Cash)
            CustInvCashAccountChosen();
        else
            CustInvBankChosen(branchBank(), QStringLiteral("TR-%1").arg(day.toString(QStringLiteral("MMdd"))));
    }
    invoice.post();
    for (const SampleLine& line : lines) {
        items.append();
        // The part is chosen before the quantity is entered, and each has its own follow-up call;
        // the line is posted only after both have run.
        F(items, "PART_ID").setAsLargeInt(line.part);
        CustInvItemPartChanged();
        F(items, "QUANTITY").setAsMoney(Money::fromInt(line.quantity));
        CustInvItemQuantityChanged();
        items.post();
    }
    dmSales->SetCustInvCalculateTotals();
    const qint64 id = keyOf(invoice, "INVOICE_ID");
    // Readies the state for the two stock callbacks handed to the save below, so it must run after
    // the lines are complete and before the save.
    PrepareInvoiceStockSave(invoice);
    SaveMasterDetailOrRaise(invoice, items, InvoiceStockHeaderCallback, InvoiceStockItemCallback);
    select(dmSales->cdsCustInvoices, &items, "INVOICE_ID", id);
    requirePosted(PostCustomerInvoice(), "customer invoice", id);
    return id;
}

// The pending changes of an unsaved document dropped, lines first.
void dropDocument(ClientDataSet& header, ClientDataSet& items)
{
    // A row still being edited is cancelled before the pending changes are dropped, so that no
    // half-entered row stays behind.
    for (ClientDataSet* dataSet : {&items, &header}) {
        if (dataSet->editing())
            dataSet->cancel();
        dataSet->cancelUpdates();
    }
}

// All or nothing: if one of the invoices is not open, the whole payment is dropped, with the lines
// already entered, and 0 is returned. Nothing has been saved by then, so the book is unchanged.
qint64 receivePaymentIfOpen(int customer, const QDate& day, const QList<qint64>& invoices, int card)
{
    fresh(dmSales->cdsCustomers);
    ClientDataSet& lines = *dmSales->cdsPayItems;
    ClientDataSet& payment = newDocument(dmSales->cdsPayments, &lines);
    F(payment, "CUSTOMER_ID").setAsInteger(customer);
    setDay(payment, "ENTRY_DATE", day);
    // Card 0 stands for no card and gives method 1; any other value is the card's key and gives
    // method 4, with the card chosen below.
    F(payment, "PAYMENT_METHOD").setAsInteger(card == 0 ? 1 : 4);
    if (!CustPaymentMethodChosen())
        throw AppError(QStringLiteral("The sample payment of customer %1 took no payment method").arg(customer));
    // The number's last group is 1000 plus the customer's key, so customer 7 gets 1007; it stays
    // at four digits for keys up to 8999.
    if (card != 0)
        CustPaymentCardChosen(card, QStringLiteral("4000 1234 5678 %1").arg(1000 + customer));
    for (const qint64 invoice : invoices) {
        lines.append();
        ClientDataSet& open = *dmSales->cdsOutStandingInvoices;
        // The open invoices are loaded anew for each line, and the search runs only if the loading
        // succeeded. The located row then supplies the amount owed, so each invoice is paid with
        // all that is still open on it.
        if (!LoadPaymentLineInvoices() || !open.locate(QStringLiteral("INVOICE_ID"), invoice)) {
            dropDocument(payment, lines);
            return 0;
        }
        PaymentLineInvoiceChosen(invoice, F(open, "OWED").asMoney());
        PaymentLineAmountsAccepted();
        lines.post();
    }
    // Totals come after the last line and before the save, so that the header is written with the
    // sum of all its lines.
    CalcCustPaymentTotals();
    const qint64 id = keyOf(payment, "PAYMENT_ID");
    SaveCustomerPayment();
    requirePosted(PostCustomerPayment(id), "customer payment", id);
    return id;
}

// For callers who expect the invoices to be open: the 0 that receivePaymentIfOpen returns as an
// ordinary answer becomes an error here.
qint64 receivePayment(int customer, const QDate& day, const QList<qint64>& invoices, int card)
{
    const qint64 id = receivePaymentIfOpen(customer, day, invoices, card);
    if (id == 0)
        throw AppError(QStringLiteral("The sample payment of customer %1 found an invoice not open").arg(customer));
    return id;
}

// Pays one vendor, named in the header, unlike payByTransfer, where the vendor stands on each
// line. No amounts are passed in: choosing an invoice fills its line.
qint64 payByCheck(int vendor, const QDate& day, const QList<qint64>& invoices)
{
    fresh(dmSales->cdsVendors);
    // Read again so that invoices posted just before are known when the lines choose them.
    fresh(dmSales->cdsVendInvoice);
    ClientDataSet& lines = *dmSales->cdsCheckItems;
    ClientDataSet& check = newDocument(dmSales->cdsChecks, &lines);
    F(check, "VENDOR_ID").setAsInteger(vendor);
    if (!CheckVendorChosen())
        throw AppError(QStringLiteral("The sample cheque of vendor %1 took no vendor").arg(vendor));
    F(check, "BANK_ID").setAsInteger(branchBank());
    CheckBankChosen();
    setDay(check, "CHECK_DATE", day);
    for (const qint64 invoice : invoices) {
        lines.append();
        CheckLineInvoiceChosen(invoice);
        // The amounts are checked first and the line as a whole after them; either refusal stops
        // the cheque before it is saved.
        if (!CheckLineAmountsAccepted() || !CheckLineAccepted())
            throw AppError(QStringLiteral("The sample invoice %1 is not open for a cheque").arg(invoice));
        lines.post();
    }
    CalcCheckTotals();
    const qint64 id = keyOf(check, "CHECK_ID");
    SaveCheck();
    requirePosted(PostVendorCheck(id), "vendor cheque", id);
    return id;
}

// One transfer can settle invoices of several vendors, so the input pairs each invoice with its
// vendor.
qint64 payByTransfer(const QDate& day, const QList<std::pair<int, qint64>>& vendorInvoices)
{
    fresh(dmSales->cdsVendors);
    fresh(dmSales->cdsVendInvoice);
    ClientDataSet& lines = *dmSales->cdsBankTransItems;
    ClientDataSet& transfer = newDocument(dmSales->cdsBankTrans, &lines);
    F(transfer, "BANK_ID").setAsInteger(branchBank());
    TransferBankChosen();
    setDay(transfer, "ENTRY_DATE", day);
    for (const auto& [vendor, invoice] : vendorInvoices) {
        lines.append();
        // Set before the open invoices are loaded, because the vendor of the line decides which
        // invoices are offered for it.
        F(lines, "VENDOR_ID").setAsInteger(vendor);
        ClientDataSet& open = *dmSales->cdsOutStandingInvoices;
        if (!LoadTransferLineInvoices() || !open.locate(QStringLiteral("INVOICE_ID"), invoice))
            throw AppError(QStringLiteral("The sample invoice %1 is not open for a transfer").arg(invoice));
        TransferLineInvoiceChosen(invoice, F(open, "OWED").asMoney());
        if (!TransferLineAmountsAccepted() || !TransferLineAccepted())
            throw AppError(QStringLiteral("The sample invoice %1 is not open for a transfer").arg(invoice));
        lines.post();
    }
    CalcTransferTotals();
    const qint64 id = keyOf(transfer, "TRANSFER_ID");
    SaveTransfer();
    requirePosted(PostBankTransfer(id), "bank transfer", id);
    return id;
}

// The order is saved as a request for quote and then raised to an order. No stock or invoice is
// entered here.
qint64 takeSaleOrder(int customer, int store, const QDate& day, const QList<SampleLine>& lines)
{
    fresh(dmSales->cdsCustomers);
    ClientDataSet& items = *dmSales->cdsSaleOrdItems;
    ClientDataSet& order = newDocument(dmSales->cdsSaleOrders, &items);
    F(order, "CUSTOMER_ID").setAsInteger(customer);
    SaleOrderRules::CustomerChosen();
    F(order, "STORE_ID").setAsInteger(store);
    F(order, "ORDER_DATE").setAsDate(day);
    // Fixed spans from the order's day: an order of 1 November closes on 11 November and is to be
    // delivered on 1 December.
    F(order, "CLOSING_DATE").setAsDate(day.addDays(10));
    F(order, "DELIVERY_ON").setAsDate(day.addDays(30));
    order.post();
    for (const SampleLine& line : lines) {
        appendLine(items, line.part, line.quantity);
        // Locating the part makes its row current in cdsInvParts, and the list price on the next
        // line is read from that row; without it the price would be that of another part.
        if (!dmMain->LocateInvPart(line.part))
            throw AppError(QStringLiteral("The sample part %1 is missing").arg(line.part));
        F(items, "PRICE").setAsMoney(dmMain->cdsInvParts->fieldByName(QStringLiteral("LIST_PRICE")).asMoney());
        items.post();
    }
    SaleOrderRules::RecalculateTotals();
    const qint64 id = keyOf(order, "ORDER_ID");
    SaleOrderRules::Save();
    select(dmSales->cdsSaleOrders, &items, "ORDER_ID", id);
    // Here the new status comes first and the old one second, the reverse of
    // PurOrderRules::ChangeStatus, and the result is a plain yes or no.
    if (!SaleOrderRules::ChangeStatus(SaleOrderRules::OnOrder, SaleOrderRules::RequestForQuote))
        throw AppError(QStringLiteral("The sample sale order %1 was not placed").arg(id));
    return id;
}

// Choosing the invoice fills the note with what can be returned, and the lines are then cut to the
// goods given. The totals are taken after the cut, for the same reason as in returnToVendor.
qint64 creditReturnedGoods(qint64 invoice, const QDate& day, const QList<SampleLine>& lines)
{
    ClientDataSet& items = *dmSales->cdsCreditNoteItems;
    ClientDataSet& note = newDocument(dmSales->cdsCreditNotes, &items);
    setDay(note, "ENTRY_DATE", day);
    if (!CreditNoteInvoiceChosen(invoice))
        throw AppError(QStringLiteral("The sample invoice %1 has nothing to return").arg(invoice));
    keepLines(items, lines);
    CalcCreditNoteTotals();
    const qint64 id = keyOf(note, "CREDIT_NOTE_ID");
    SaveCreditNote();
    select(dmSales->cdsCreditNotes, &items, "CREDIT_NOTE_ID", id);
    requirePosted(PostCreditNote(), "credit note", id);
    return id;
}

// Lines carry only part and quantity, with no cost entered; both stores stand in the header and so
// hold for the whole movement.
qint64 moveStock(int fromStore, int toStore, const QDate& day, const QList<SampleLine>& lines)
{
    ClientDataSet& items = *dmMain->cdsStockMovItems;
    ClientDataSet& movement = newDocument(dmMain->cdsStockMovements, &items);
    setDay(movement, "ENTRY_DATE", day);
    F(movement, "FROM_STORE").setAsInteger(fromStore);
    F(movement, "TO_STORE").setAsInteger(toStore);
    for (const SampleLine& line : lines)
        appendLine(items, line.part, line.quantity);
    const qint64 id = keyOf(movement, "MOVEMENT_ID");
    if (!TStockDocumentSave(movement, items, TStockDocumentSave::MovementStores()).Save())
        throw AppError(QStringLiteral("The sample stock movement %1 was not saved: %2").arg(id).arg(LastErrorText));
    select(dmMain->cdsStockMovements, &items, "MOVEMENT_ID", id);
    // Stock postings report through their own outcome type, so requirePosted cannot be used and
    // the check is written out, here and in adjustStock.
    if (PostStockMovement(movement, items) != TStockPostOutcome::Posted)
        throw AppError(QStringLiteral("The sample stock movement %1 was not posted: %2").arg(id).arg(LastErrorText));
    return id;
}

// The job has to be made current before the request is appended, because the requests are listed
// by job and the saved one is looked up in that same list.
qint64 requestMaterialForJob(qint64 project, qint64 job, int store, const QDate& day, const QString& description,
                             const QList<SampleJobLine>& lines)
{
    JobCostingModule opened(day);
    opened.onJob(project, job);
    TdmExtraSale& module = opened.module;
    ClientDataSet& items = *module.cdsMatReqItems;
    ClientDataSet& request = newDocument(module.cdsMatReqByJob, &items);
    F(request, "JOB_ID").setAsLargeInt(job);
    F(request, "STORE_ID").setAsInteger(store);
    F(request, "DESCRIPTION").setAsString(description);
    setDay(request, "REQUEST_DATE", day);
    request.post();
    for (const SampleJobLine& line : lines) {
        appendLine(items, line.part, line.quantity);
        F(items, "COST_ID").setAsLargeInt(line.cost);
        // The delivered quantity is given apart from the requested one, so a line can ask for 10
        // and record 6 as delivered.
        F(items, "DELIVERED").setAsMoney(Money::fromInt(line.delivered));
        // Makes the part current in cdsInvParts, or throws. The cost below is the average cost of
        // that moment, so purchases entered earlier affect what the job is charged.
        dmMain->LocatePartOrFail(line.part);
        F(items, "COST").setAsMoney(F(*dmMain->cdsInvParts, "AVRG_COST").asMoney());
        items.post();
    }
    const qint64 id = keyOf(request, "REQUEST_ID");
    if (!SaveMatRequest(request, items))
        throw AppError(QStringLiteral("The sample material request %1 was not saved: %2").arg(id).arg(LastErrorText));
    select(module.cdsMatReqByJob, &items, "REQUEST_ID", id);
    if (PostMatRequest(request, items) != TMatReqPostOutcome::Posted)
        throw AppError(QStringLiteral("The sample material request %1 was not posted: %2").arg(id).arg(LastErrorText));
    return id;
}

// Runs through MatPurOrder and not through the status change and separate receipt of an ordinary
// order, so the key returned is that of an order already posted.
qint64 buyMaterialForJobs(int vendor, int store, const QDate& day, const QList<SampleLine>& lines)
{
    ClientDataSet& items = *dmSales->cdsPurOrdItems;
    ClientDataSet& order = newDocument(dmSales->cdsPurOrders, &items);
    F(order, "VENDOR_ID").setAsInteger(vendor);
    F(order, "STORE_ID").setAsInteger(store);
    F(order, "ORDER_DATE").setAsDate(day);
    order.post();
    for (const SampleLine& line : lines) {
        appendLine(items, line.part, line.quantity);
        F(items, "COST").setAsMoney(line.cost);
        items.post();
    }
    const qint64 id = keyOf(order, "ORDER_ID");
    if (!MatPurOrder::Save(order, items))
        throw AppError(QStringLiteral("The sample material order %1 was not saved: %2").arg(id).arg(LastErrorText));
    // No period is set in this order's header, so fiscal year and period end are worked out from
    // the day and handed to the posting.
    const SamplePeriod period = samplePeriodOf(day);
    if (MatPurOrder::Post(id, period.fiscalYear, period.end) != MatPurOrder::TPostOutcome::Posted)
        throw AppError(QStringLiteral("The sample material order %1 was not posted: %2").arg(id).arg(LastErrorText));
    // The posting goes by key and needs no selection; this one comes after it, to leave the order
    // current as it stands once posted.
    select(dmSales->cdsPurOrders, &items, "ORDER_ID", id);
    return id;
}

// CreateProjectInvoice does the whole work, and its result is handed on unchanged.
qint64 invoiceProject(qint64 project, const QDate& day)
{
    return CreateProjectInvoice(project, day);
}

qint64 adjustStock(int store, const QDate& day, const QString& remarks, const QList<SampleLine>& lines)
{
    ClientDataSet& items = *dmMain->cdsInvAdjusItems;
    ClientDataSet& adjustment = newDocument(dmMain->cdsInvAdjustments, &items);
    setDay(adjustment, "ENTRY_DATE", day);
    F(adjustment, "STORE_ID").setAsInteger(store);
    F(adjustment, "DESCRIPTION").setAsString(remarks);
    // Both accounts of the adjustment are given by hand: branchAccount(1300) supplies the
    // inventory side and branchAccount(4100) the counter side.
    F(adjustment, "INVENTORY_ACC").setAsLargeInt(SampleJournal::branchAccount(1300));
    F(adjustment, "INVENT_COUNTER_ACC").setAsLargeInt(SampleJournal::branchAccount(4100));
    for (const SampleLine& line : lines)
        appendLine(items, line.part, line.quantity);
    // The key is spelled ADJUSMENT_ID in the dataset and in its table; the same spelling is needed
    // here, in the selection below and in postUnposted.
    const qint64 id = keyOf(adjustment, "ADJUSMENT_ID");
    if (!TStockDocumentSave(adjustment, items, TStockDocumentSave::AdjustmentStores()).Save())
        throw AppError(QStringLiteral("The sample adjustment %1 was not saved: %2").arg(id).arg(LastErrorText));
    select(dmMain->cdsInvAdjustments, &items, "ADJUSMENT_ID", id);
    if (PostInvAdjustment(adjustment, items) != TStockPostOutcome::Posted)
        throw AppError(QStringLiteral("The sample adjustment %1 was not posted: %2").arg(id).arg(LastErrorText));
    return id;
}


// The header counts units and the line counts items: 20 items of 12 units each give 240 units in
// the header. The product is formed in 64 bits, so large counts do not overflow an int before they
// become Money.
qint64 finishProducts(qint64 project, int store, const QDate& day, qint64 part, int quantity, int itemUnits)
{
    JobCostingModule opened(day);
    TdmExtraSale& module = opened.module;
    ClientDataSet& items = *module.cdsProductItems;
    ClientDataSet& production = newDocument(module.cdsProducts, &items);
    setDay(production, "RECEIVED_ON", day);
    ChooseProductionProject(production, project);
    // As many units as the items hold, at the project's cost per unit.
    F(production, "UNITS").setAsMoney(Money::fromInt(qint64(quantity) * itemUnits));
    F(production, "STORE_ID").setAsInteger(store);
    production.post();
    items.append();
    F(items, "PART_ID").setAsLargeInt(part);
    F(items, "QUANTITY").setAsMoney(Money::fromInt(quantity));
    F(items, "ITEM_UNITS").setAsMoney(Money::fromInt(itemUnits));
    items.post();
    const qint64 id = keyOf(production, "PRODUCTION_ID");
    if (!SaveProduction(production, items))
        throw AppError(QStringLiteral("The sample production %1 was not saved: %2").arg(id).arg(LastErrorText));
    select(module.cdsProducts, &items, "PRODUCTION_ID", id);
    if (PostProduction(production, items) != TProductionPostOutcome::Posted)
        throw AppError(QStringLiteral("The sample production %1 was not posted: %2").arg(id).arg(LastErrorText));
    return id;
}

// Posting the request also creates the vendor's invoice, and this function posts that invoice too.
// The key returned is the request's, not the invoice's.
qint64 requestFromVendor(qint64 project, qint64 job, int vendor, const QDate& day, const QString& description,
                         const QList<SampleVendorLine>& lines)
{
    JobCostingModule opened(day);
    opened.onJob(project, job);
    TdmExtraSale& module = opened.module;
    ClientDataSet& items = *module.cdsOsMatReqItems;
    ClientDataSet& request = newDocument(module.cdsOsMatReqByJob, &items);
    F(request, "JOB_ID").setAsLargeInt(job);
    F(request, "VENDOR_ID").setAsLargeInt(vendor);
    F(request, "DESCRIPTION").setAsString(description);
    setDay(request, "REQUEST_DATE", day);
    request.post();
    for (const SampleVendorLine& line : lines) {
        appendLine(items, line.part, line.quantity);
        F(items, "COST_ID").setAsLargeInt(line.cost);
        // The whole quantity is entered as received, so no part of the request stays outstanding.
        F(items, "QUANTITY_RECIEVED").setAsMoney(Money::fromInt(line.quantity));
        F(items, "COST").setAsMoney(line.unitCost);
        items.post();
    }
    const qint64 id = keyOf(request, "REQUEST_ID");
    if (!SaveVendorRequest(request, items))
        throw AppError(QStringLiteral("The sample vendor request %1 was not saved: %2").arg(id).arg(LastErrorText));
    select(module.cdsOsMatReqByJob, &items, "REQUEST_ID", id);
    if (PostVendorRequest(request, items) != TVendorRequestPostOutcome::Posted)
        throw AppError(QStringLiteral("The sample vendor request %1 was not posted: %2").arg(id).arg(LastErrorText));
    // Payables post the vendor's invoice as any other.
    const qint64 invoice = F(request, "INVOICE_ID").asLargeInt();
    // The invoice's key was read from the request's row after the posting that fills it in. The
    // list is refreshed here, since the invoice was created outside it.
    select(dmSales->cdsVendInvoice, dmSales->cdsVendInvItems, "INVOICE_ID", invoice);
    requirePosted(PostVendorInvoice(), "vendor invoice", invoice);
    return id;
}

// Posts what the book still holds unposted, kind by kind, and returns how many documents that was;
// 0 means there was nothing to do. Receipts go first and invoices before payments, cheques and
// transfers, so that those find the invoices they settle already posted. The first refusal throws
// and ends the run.
int postUnposted()
{
    int posted = 0;
    for (const qint64 id : unposted("RECEIPTS", "RECEIPT_ID")) {
        ClientDataSet& items = *dmSales->cdsReceiptItems;
        // The selection finishes before the posting starts, and the items are passed by reference,
        // so the posting sees the lines just read for this receipt.
        if (PostMaterialReceipt(select(dmSales->cdsReceipts, &items, "RECEIPT_ID", id), items) != TReceiptPostOutcome::Posted)
            throw AppError(QStringLiteral("The receipt %1 was not posted: %2").arg(id).arg(LastErrorText));
        ++posted;
    }
    // The kinds whose posting takes no argument and works on the current document; each entry
    // therefore names the datasets in which the document is made current first.
    const struct {
        const char* table;
        const char* key;
        ClientDataSet* header;
        ClientDataSet* items;
        TInvoicePostOutcome (*post)();
    } current[] = {
        {"CUST_INVOICES", "INVOICE_ID", dmSales->cdsCustInvoices, dmSales->cdsCustInvItems, PostCustomerInvoice},
        {"VENDOR_INVOICES", "INVOICE_ID", dmSales->cdsVendInvoice, dmSales->cdsVendInvItems, PostVendorInvoice},
        {"DEBIT_MEMOS", "MEMO_ID", dmSales->cdsDebitMemos, dmSales->cdsDebitMemoItems, PostDebitMemo},
        {"CREDIT_NOTES", "CREDIT_NOTE_ID", dmSales->cdsCreditNotes, dmSales->cdsCreditNoteItems, PostCreditNote},
    };
    // The unposted keys of a kind are asked for only when its turn comes, so documents left by the
    // postings of an earlier kind are included.
    for (const auto& kind : current)
        for (const qint64 id : unposted(kind.table, kind.key)) {
            select(kind.header, kind.items, kind.key, id);
            requirePosted(kind.post(), kind.table, id);
            ++posted;
        }
    // The kinds posted by key alone, which need no selection and so no datasets in their entries.
    const struct {
        const char* table;
        const char* key;
        TInvoicePostOutcome (*post)(qint64);
    } byKey[] = {
        {"PAYMENTS", "PAYMENT_ID", PostCustomerPayment},
        {"CHECKS", "CHECK_ID", PostVendorCheck},
        {"BANK_TRANSFERS", "TRANSFER_ID", PostBankTransfer},
    };
    for (const auto& kind : byKey)
        for (const qint64 id : unposted(kind.table, kind.key)) {
            requirePosted(kind.post(id), kind.table, id);
            ++posted;
        }
    // The stock kinds, whose posting is handed its header and items and reports through
    // TStockPostOutcome, which keeps them out of the first table.
    const struct {
        const char* table;
        const char* key;
        ClientDataSet* header;
        ClientDataSet* items;
        TStockPostOutcome (*post)(ClientDataSet&, ClientDataSet&);
    } stock[] = {
        {"STOCK_MOVEMENTS", "MOVEMENT_ID", dmMain->cdsStockMovements, dmMain->cdsStockMovItems, PostStockMovement},
        {"PART_ADJUSMENTS", "ADJUSMENT_ID", dmMain->cdsInvAdjustments, dmMain->cdsInvAdjusItems, PostInvAdjustment},
    };
    for (const auto& kind : stock)
        for (const qint64 id : unposted(kind.table, kind.key)) {
            if (kind.post(select(kind.header, kind.items, kind.key, id), *kind.items) != TStockPostOutcome::Posted)
                throw AppError(QStringLiteral("The %1 %2 was not posted: %3").arg(QString::fromLatin1(kind.table)).arg(id).arg(LastErrorText));
            ++posted;
        }
    const QList<qint64> requests = unposted("MATERIAL_REQUSITIONS", "REQUEST_ID");
    // The job-costing module is opened only if there is something to post in it.
    if (!requests.isEmpty()) {
        JobCostingModule opened;
        // Requests are listed for the current job, so this pass expects them all on job 1 of
        // project 1; one that is not in that list makes the selection below throw.
        opened.onJob(1, 1);
        TdmExtraSale& module = opened.module;
        for (const qint64 id : requests) {
            ClientDataSet& items = *module.cdsMatReqItems;
            if (PostMatRequest(select(module.cdsMatReqByJob, &items, "REQUEST_ID", id), items) != TMatReqPostOutcome::Posted)
                throw AppError(QStringLiteral("The material request %1 was not posted: %2").arg(id).arg(LastErrorText));
            ++posted;
        }
    }
    return posted;
}

}
