/*
 * Turns one stored bank transfer into payables vouchers, one for each vendor on its lines.
 * PostBankTransfer hands three steps to RunDocumentPosting: the checks (readHeader, then setUp),
 * the writing (post) and the clean-up after an undone posting (dropMadeRows). The steps share one
 * TTransfer: the checks fill it and post works from it without reading the payment's lines again.
 * The checks must come first, because post relies on the vendors' lines, the currency and the
 * categories they leave there. An account made for a card's foreign currency is noted there too,
 * so that the report lookup can be updated once the posting went through.
 */
#include "banking/TransferPosting.h"

#include "banking/VendorPayment.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/PartServices.h"
#include "ledger/RecordKinds.h"
#include "ledger/Shared.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "sales/DocumentVoucher.h"
#include "sales/InvoiceComposer.h"
#include "sales/PostingServices.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/SettlementSave.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <algorithm>

namespace TransferVoucher {
using InvoiceVoucher::refuse;
using namespace VendorPayment;

// The lines of one vendor, in the order of his first line.
struct TVendorPart {
    QString Name;
    TPayment Payment;
};

// The state handed from the checks to the transaction. Numbers stay 0 until a step sets them, and
// later steps read that 0 as "not set", so a new field needs a default that means the same.
struct TTransfer {
    qint64 Id = 0;
    bool CardPaid = false;
    // Set for a card payment only. It pays directly when the invoices are in the company currency;
    // otherwise it is the model for the card's account of that currency.
    qint64 CardAccount = 0;
    QDate Period;
    int FiscalYear = 0;
    int BrDep = 0;
    // The link group the payment already belongs to, as its row holds it; post() extends it with
    // every voucher.
    qint64 RelatedRef = 0;
    // The user who posts. He becomes the originator of the vouchers, while Common.Originator keeps
    // the one stored on the payment.
    int Employee = 0;
    // Stays 0 for a card payment, which has no bank currency to compare.
    int BankCurrency = 0;
    // What every vendor's payment shares: paying account, currency and its
    // categories and rate, branch and originator.
    TPayment Common;
    // One entry per vendor. The order decides the order in which the vouchers are written.
    QList<TVendorPart> Vendors;
    // The card's account of a foreign currency made by this posting.
    qint64 MadeAccount = 0;
};

int companyCurrency()
{
    return dmMis->cdsCompany->fieldByName(QStringLiteral("CURRENCY_ID")).asInteger();
}

// ---- Reading and checks, before the transaction ----

void readHeader(TTransfer& t, qint64 id)
{
    // The bank and the card are outer joined, so a payment whose bank or card is gone still gives
    // a row. FOUND_BANK and FOUND_CARD are then null, which lets each case have its own message.
    const QVariantMap row = ReadDocumentRow(
        QStringLiteral("SELECT T.*, B.BANK_ID AS FOUND_BANK, B.CURRENCY_ID AS BANK_CURRENCY, B.GLACCOUNT_ID AS BANK_ACCOUNT,"
                       " C.CARD_ID AS FOUND_CARD, C.ACCOUNT_ID AS CARD_ACCOUNT FROM BANK_TRANSFERS T"
                       " LEFT JOIN BANKS B ON B.BANK_ID = T.BANK_ID LEFT JOIN CREDIT_CARDS C ON C.CARD_ID = T.CARD_ID"
                       " WHERE T.TRANSFER_ID = :ID"),
        id);
    if (row.isEmpty())
        refuse("bank transfer not found");
    // An early answer for the user. It does not replace the taking of the document in post(),
    // since another workstation can post between the two.
    if (row.value(QStringLiteral("POSTED")).toInt() == 1)
        refuse("Already posted");
    t.Id = id;
    t.CardPaid = row.value(QStringLiteral("CARD_PAID")).toInt() == 1;
    t.Period = row.value(QStringLiteral("PERIOD")).toDate();
    t.FiscalYear = row.value(QStringLiteral("FISCAL_YEAR")).toInt();
    t.BrDep = row.value(QStringLiteral("BR_DEP_ID")).toInt();
    t.RelatedRef = row.value(QStringLiteral("RELEATED_REC_REF")).toLongLong();
    t.Employee = CurEmpInt("EMPLOYEE_ID");
    t.Common.Branch = row.value(QStringLiteral("BRANCH_ID")).toInt();
    t.Common.Originator = row.value(QStringLiteral("ORIGINATOR")).toInt();
    ConfirmDocumentFiscalYear(t.FiscalYear);
    if (t.CardPaid) {
        if (row.value(QStringLiteral("FOUND_CARD")).isNull())
            refuse("Credit card was not found");
        t.CardAccount = row.value(QStringLiteral("CARD_ACCOUNT")).toLongLong();
        if (t.CardAccount <= 0)
            refuse("Vendor Account payable or Cash Account was not found");
        // A card payment leaves Common.PayingAccount unset here: which account pays depends on the
        // invoices' currency, known only after readLines.
        return;
    }
    if (row.value(QStringLiteral("FOUND_BANK")).isNull())
        refuse("The bank was not found, You have to enter it");
    // A null currency or account converts to 0, so the test below catches missing values as well
    // as wrong ones.
    t.BankCurrency = row.value(QStringLiteral("BANK_CURRENCY")).toInt();
    t.Common.PayingAccount = row.value(QStringLiteral("BANK_ACCOUNT")).toLongLong();
    if (t.BankCurrency <= 0 || t.Common.PayingAccount <= 0)
        refuse("You must enter the currency and the General Ledger Bank Account");
}

// The lines with their vendors and invoices, in one read, grouped by
// vendor. The first line whose invoice is missing, of another branch,
// unposted, or of another currency than its vendor's or the other lines'
// is told, then the posting refused. Answers the invoices' currency.
int readLines(TTransfer& t)
{
    // The columns are read by position: 0 to 3 come from the line, 4 to 6 from the vendor, 7 to 12
    // from the invoice. Columns 4 and 7 are the joined keys and are null when the vendor or
    // invoice does not exist, even though the line names one. A column added in the middle shifts
    // every number below.
    DbQuery lines(dmMis->sqlConn,
                  QStringLiteral("SELECT L.VENDOR_ID, L.INVOICE_ID, L.PAYMENT_AMOUNT, L.CASH_DISCOUNT, V.VENDOR_ID, V.NAME,"
                                 " V.CURRENCY_ID, I.INVOICE_ID, I.BRANCH_ID, I.BR_DEP_ID, I.POSTED, I.CURRENCY_ID, I.DEBIT_MEMO_ID"
                                 " FROM BANK_TRANS_ITEMS L LEFT JOIN VENDORS V ON V.VENDOR_ID = L.VENDOR_ID"
                                 " LEFT JOIN VENDOR_INVOICES I ON I.INVOICE_ID = L.INVOICE_ID"
                                 " WHERE L.TRANSFER_ID = :ID ORDER BY L.ITEM_NO"));
    lines.setParam(QStringLiteral("ID"), t.Id);
    QString refusal;
    // -1 means that no line has been read yet, so the first line's branch is accepted whatever it
    // is, 0 included.
    int branch = -1;
    int currency = 0;
    for (lines.open(); !lines.eof() && refusal.isEmpty(); lines.next()) {
        if (lines.value(4).isNull())
            refuse("Vendor was not found, You have to enter it");
        const int vendor = lines.value(0).toInt();
        const qint64 invoice = lines.value(1).toLongLong();
        // An invoice without a currency counts as one in the company currency. With company
        // currency 1, a null CURRENCY_ID becomes 1 and the line passes if its vendor's currency is
        // 1 too.
        const int invoiceCurrency = lines.value(11).toInt() > 0 ? lines.value(11).toInt() : companyCurrency();
        // The missing invoice is tested first, because the later tests read invoice columns that
        // would all be null.
        if (lines.value(7).isNull())
            refusal = tr("vendor invoice no: ") + QString::number(invoice) + tr("was not found");
        else if (branch >= 0 && lines.value(8).toInt() != branch)
            refusal = tr("vendor invoice no: ") + QString::number(invoice) + tr(" was not found") + u'\n'
                      + tr("Some of the invoices belongs to another branch. Make sure all invoices belongs to one branch before posting");
        else if (lines.value(10).toInt() != 1)
            refusal = tr("All invoices should be posted before posting the check");
        else if (lines.value(6).toInt() <= 0)
            refusal = tr("Invoice vendor was not set");
        else if (lines.value(6).toInt() != invoiceCurrency || (currency != 0 && invoiceCurrency != currency))
            refusal = tr("All invoices should be have the same currency");
        // Comparing with the line before is enough: the loop ends at the first difference, so
        // every accepted line equals the first one.
        branch = lines.value(8).toInt();
        currency = invoiceCurrency;
        // Lines of one vendor need not follow each other. Lines for vendors 7, 9, 7 give two
        // parts: vendor 7 with two lines, then vendor 9 with one.
        auto part = std::find_if(t.Vendors.begin(), t.Vendors.end(),
                                 [vendor](const TVendorPart& p) { return p.Payment.Vendor == vendor; });
        if (part == t.Vendors.end()) {
            t.Vendors.append({lines.value(5).toString(), {}});
            part = std::prev(t.Vendors.end());
            part->Payment.Vendor = vendor;
        }
        part->Payment.Lines.append({invoice, moneyOf(lines.value(2)), moneyOf(lines.value(3))});
        // Keyed by invoice, so an invoice on two lines is held once here while both lines stay in
        // Lines.
        part->Payment.Invoices.insert(invoice, {lines.value(8).toInt(), lines.value(9).toInt(), lines.value(12).toLongLong()});
    }
    // The exact reason is shown as a message of its own before the general refusal ends the
    // checks.
    if (!refusal.isEmpty()) {
        Dialogs::instance().showMessage(DialogKind::Message, {}, refusal);
        refuse("The branch and or the originator of invoices are not the same for all invoice");
    }
    if (t.Vendors.isEmpty())
        refuse("The check has no lines");
    return currency;
}

void setUp(TTransfer& t)
{
    // The invoices decide the payment's currency, so this comes before the bank comparison and
    // SetUpCurrency.
    t.Common.Currency = readLines(t);
    if (!t.CardPaid && t.BankCurrency != t.Common.Currency)
        refuse("Vendor currency is not the same as bank currency");
    SetUpCurrency(t.Common, "The payment currency gain/loss account is not set");
    // For a card payment in a foreign currency the paying account is left at 0, which tells post()
    // to find or make the card's account of that currency. That may write, so it waits for the
    // transaction.
    if (t.CardPaid && t.Common.Currency == companyCurrency())
        t.Common.PayingAccount = t.CardAccount;
    for (TVendorPart& part : t.Vendors) {
        TPayment& payment = part.Payment;
        const int vendor = payment.Vendor;
        // The assignment of Common below replaces the whole payment, so what belongs to this
        // vendor alone is copied out first and put back after.
        const QList<TLine> lines = payment.Lines;
        const QHash<qint64, TInvoiceRow> invoices = payment.Invoices;
        payment = t.Common;
        payment.Vendor = vendor;
        payment.Lines = lines;
        payment.Invoices = invoices;
        AskDiscountCategory(payment);
        // Carried back to Common so that the next vendor starts with the category already chosen.
        t.Common.DiscountCategory = payment.DiscountCategory;
        ReadItems(payment);
    }
}

// ---- The transaction ----

void post(TTransfer& t, int transaction)
{
    // The payment is taken for this posting: another workstation's posting
    // of it waits, and finds it posted.
    TakeDocumentForPosting("BANK_TRANSFERS", "TRANSFER_ID", t.Id, transaction);
    // 0 is the sign left by setUp for a card payment in a foreign currency.
    qint64 paying = t.Common.PayingAccount;
    if (paying == 0) {
        bool made = false;
        paying = GetCardCurrencyAccount(t.CardAccount, t.Common.Currency, transaction, &made);
        if (made)
            t.MadeAccount = paying;
    }
    TGuardedAddition invoices(QStringLiteral("VENDOR_INVOICES"), QStringLiteral("INVOICE_ID"),
                              {QStringLiteral("PAYMENT"), QStringLiteral("DISCOUNT")}, "The invoice payment was not updated");
    // Each link call returns the group to pass to the next one, so the vouchers of all vendors end
    // up together; the last value is stored on the payment.
    qint64 entry = t.RelatedRef;
    for (TVendorPart& part : t.Vendors) {
        part.Payment.PayingAccount = paying;
        // The staging is shared by the vendors. Without the clearing, a second vendor's voucher
        // would also hold the first one's lines.
        ClearPostingStaging();
        StagePayment(part.Payment);
        TDocumentVoucherHeader header;
        header.SourceKey = t.Id;
        header.LedgerId = 2;
        header.SubLedger = t.CardPaid ? 208 : 207;
        header.ClassId = RecordKind::BankTransfer;
        header.Description = tr("AP Electronic transfer (") + QString::number(t.Id) + tr(") for ") + part.Name + u' ' + tr("Vendor(")
                             + QString::number(part.Payment.Vendor) + u')';
        header.Period = t.Period;
        header.FiscalYear = t.FiscalYear;
        header.Originator = t.Employee;
        // A payment without a branch department gets accounting department 0 and no conversion is
        // tried.
        header.AccDep = t.BrDep > 0 ? dmMain->ConvertBranchDepToAccountDep(t.BrDep) : 0;
        header.Exact = true;
        const qint64 voucher = WriteDocumentVoucher(header, transaction);
        // One link group for every voucher of the payment.
        entry = dmMain->InsertRecordRelatedRecords(entry, RecordKind::Voucher, voucher, t.Id, RecordKind::BankTransfer);
        // The history names the voucher, so it can be written only after the voucher has its
        // number.
        WriteVendorHistory(part.Payment, RecordKind::BankTransfer, t.Id, voucher, t.FiscalYear, t.Period);
        for (const TLine& line : part.Payment.Lines)
            invoices.add(line.Invoice, {line.Payment, line.Discount});
    }
    // Comes after the loop because it stores the final link group.
    MarkDocumentPosted("BANK_TRANSFERS", "TRANSFER_ID", t.Id, entry, t.Employee, transaction);
}

// A posting undone: the account and cost component it made are not kept
// pending in their lists.
void dropMadeRows()
{
    // These lists hold their rows in memory, where undoing the database transaction does not reach
    // them.
    for (ClientDataSet* made : {dmMain->cdsAccounts, dmMain->cdsCardCosts})
        if (made->active() && made->changeCount() > 0)
            made->cancelUpdates();
}
}

// Searches before it creates, within the caller's transaction. Made is written only when an
// account is created, so the caller sets it to false beforehand.
qint64 GetCardCurrencyAccount(qint64 CardAccount, int Currency, int Transaction, bool* Made)
{
    const int iso = GetCurrencyIsoId(Currency);
    if (iso <= 0 || iso > 1000)
        fail("The currency has no ISO number");
    // If several accounts match, the one with the lowest ACCOUNT_ID is taken, so repeated payments
    // use the same account.
    DbQuery found(dmMis->sqlConn, QStringLiteral("SELECT FIRST 1 ACCOUNT_ID FROM ACCOUNTS WHERE FINANCIAL_ID = :CATEGORY"
                                                 " AND COST_ID = :ISO ORDER BY ACCOUNT_ID"));
    found.setTransaction(Transaction);
    found.setParam(QStringLiteral("CATEGORY"), dmMain->GetAccFinanComp(CardAccount));
    found.setParam(QStringLiteral("ISO"), iso);
    found.open();
    if (!found.eof())
        return found.value(0).toLongLong();
    const qint64 made = dmMain->CreateExactAccount(CardAccount);
    if (made <= 0)
        fail("I was not able to create a new account to handle this currency balance");
    ClientDataSet& costs = dmMain->cdsCardCosts->opened();
    // Another card may already have brought in this currency's component; it is then reused.
    if (!costs.locate(QStringLiteral("COST_ID"), iso)) {
        dmMain->cdsCurrency->locate(QStringLiteral("CURRENCY_ID"), Currency);
        CreateNewCrdtCrdAccCostComp(iso);
    }
    ClientDataSet& accounts = dmMain->cdsAccounts->opened();
    if (!accounts.locate(QStringLiteral("ACCOUNT_ID"), made))
        fail("I was not able to create a new account to handle this currency balance");
    accounts.edit();
    // This pair of category and cost component is what the search above looks for, so the next
    // payment finds the account.
    F(accounts, "COST_ID").setAsInteger(iso);
    // A copy named 2100 for ISO number 840 becomes 2100840.
    F(accounts, "ACCOUNT_NAME").setAsString(F(accounts, "ACCOUNT_NAME").asString() + QString::number(iso));
    accounts.post();
    // A count above 0 means the database refused the row; raising here ends the posting instead of
    // using an account that was not stored.
    if (accounts.applyUpdates(0) > 0)
        fail("I was not able to create a new account to handle this currency balance");
    if (Made)
        *Made = true;
    return made;
}

TInvoicePostOutcome PostBankTransfer(qint64 TransferId)
{
    namespace T = TransferVoucher;
    T::TTransfer transfer;
    const TInvoicePostOutcome outcome = RunDocumentPosting(
        [&] {
            T::readHeader(transfer, TransferId);
            T::setUp(transfer);
        },
        [&](int transaction) { T::post(transfer, transaction); }, T::dropMadeRows);
    if (outcome != TInvoicePostOutcome::Posted)
        return outcome;
    // Nonzero only when this posting made the account. The lookup is updated after the outcome is
    // known, so it never shows an account that was undone.
    if (transfer.MadeAccount != 0 && dmReport)
        dmReport->UpdateGlAccountLookup(transfer.MadeAccount);
    // The list shows the posted mark the book now holds.
    if (dmSales && dmSales->cdsBankTrans->active())
        refreshRecordOf(*dmSales->cdsBankTrans, QStringLiteral("TRANSFER_ID"), TransferId);
    return outcome;
}
