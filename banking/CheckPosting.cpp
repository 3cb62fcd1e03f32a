/*
 * Posts a vendor check: it reads the check and its invoice lines, refuses what does not fit
 * together, and writes the voucher, its relation to the check, the posted mark and the vendor
 * history. PostVendorCheck hands RunDocumentPosting two callables, one that prepares and may ask
 * the user, and one that writes in the transaction it is given. A TCheck filled by the first
 * carries the data to the second, and its Payment part is what the VendorPayment routines work on.
 * The preparing steps build on each other, so their order matters.
 */
#include "banking/CheckPosting.h"

#include "banking/VendorPayment.h"

#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/RecordKinds.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "sales/CustomerPaymentPosting.h"
#include "sales/DocumentVoucher.h"
#include "sales/InvoiceComposer.h"
#include "sales/PostingServices.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"


namespace CheckVoucher {
using InvoiceVoucher::refuse;
using namespace VendorPayment;

// Filled while preparing and passed to post as const. Employee is the logged-in user who posts,
// while Payment.Originator is the one recorded on the check.
struct TCheck {
    qint64 Id = 0;
    QString VendorName;
    QDate Period;
    int FiscalYear = 0;
    int BrDep = 0;
    qint64 RelatedRef = 0;
    int Employee = 0;
    TPayment Payment;
};

int companyValue(const char* column)
{
    return dmMis->cdsCompany->fieldByName(QString::fromLatin1(column)).asInteger();
}

// ---- Reading and checks, before the transaction ----

void readHeader(TCheck& check, qint64 id)
{
    // The left joins keep the check's row when its vendor or bank is missing. FOUND_VENDOR or
    // FOUND_BANK is then null, which lets the refusals below name the missing one instead of
    // saying that the check was not found.
    const QVariantMap row = ReadDocumentRow(
        QStringLiteral("SELECT C.*, V.NAME AS VENDOR_NAME, V.CURRENCY_ID AS VENDOR_CURRENCY, V.VENDOR_ID AS FOUND_VENDOR,"
                       " B.BANK_ID AS FOUND_BANK, B.CURRENCY_ID AS BANK_CURRENCY, B.GLACCOUNT_ID AS BANK_ACCOUNT"
                       " FROM CHECKS C LEFT JOIN VENDORS V ON V.VENDOR_ID = C.VENDOR_ID LEFT JOIN BANKS B ON B.BANK_ID = C.BANK_ID"
                       " WHERE C.CHECK_ID = :ID"),
        id);
    if (row.isEmpty())
        refuse("check was not found");
    // Gives an early answer before the user is asked anything. Between two workstations posting
    // the same check, the taking of it in post decides.
    if (row.value(QStringLiteral("POSTED")).toInt() == 1)
        refuse("Already posted");
    TPayment& payment = check.Payment;
    check.Id = id;
    payment.Vendor = row.value(QStringLiteral("VENDOR_ID")).toInt();
    check.VendorName = row.value(QStringLiteral("VENDOR_NAME")).toString();
    check.Period = row.value(QStringLiteral("PERIOD")).toDate();
    check.FiscalYear = row.value(QStringLiteral("FISCAL_YEAR")).toInt();
    payment.Branch = row.value(QStringLiteral("BRANCH_ID")).toInt();
    check.BrDep = row.value(QStringLiteral("BR_DEP_ID")).toInt();
    payment.Originator = row.value(QStringLiteral("ORIGINATOR")).toInt();
    check.RelatedRef = row.value(QStringLiteral("RELEATED_REC_REF")).toLongLong();
    check.Employee = CurEmpInt("EMPLOYEE_ID");
    ConfirmDocumentFiscalYear(check.FiscalYear);
    if (row.value(QStringLiteral("FOUND_VENDOR")).isNull())
        refuse("The check owner was not found, You have to enter it");
    if (row.value(QStringLiteral("FOUND_BANK")).isNull())
        refuse("The bank was not found, You have to enter it");
    payment.Currency = row.value(QStringLiteral("BANK_CURRENCY")).toInt();
    payment.PayingAccount = row.value(QStringLiteral("BANK_ACCOUNT")).toLongLong();
    // A null converts to 0, so a bank without a currency or ledger account is refused together
    // with zero and negative numbers.
    if (payment.Currency <= 0 || payment.PayingAccount <= 0)
        refuse("You must enter the currency and the General Ledger Bank Account");
    // The bank's currency is the posting's; the user says whether a vendor
    // of another currency is meant.
    if (row.value(QStringLiteral("VENDOR_CURRENCY")).toInt() != payment.Currency
        && !Dialogs::instance().askYesNo({}, tr("The Bank and Customer Currency are not the same, One of them will be used")
                                                   + QStringLiteral("\n\r") + tr("Would you like to use Bank Currency,?"))
        && !GenUtil::ConfirmYesNoCancel(tr("Currency changed!! the reason should be an invoice amount recorded in the selected currency. "
                                  "If not the currency account receivable journal will not balance. Sure you want to continue?")))
        throw TPostingRefused{};
}

// The lines with their invoices, in one read; the first invoice that is
// missing, of another branch, unposted or of another currency is told,
// then the posting refused.
void readLines(TCheck& check)
{
    TPayment& payment = check.Payment;
    // The left join keeps a line whose invoice is missing, with null in columns 3 to 8. Column 0
    // comes from the check's own line and still supplies the number for the message.
    DbQuery lines(dmMis->sqlConn,
                  QStringLiteral("SELECT L.INVOICE_ID, L.PAYMENT_AMOUNT, L.CASH_DISCOUNT, I.INVOICE_ID, I.BRANCH_ID, I.BR_DEP_ID,"
                                 " I.POSTED, I.CURRENCY_ID, I.DEBIT_MEMO_ID FROM CHECK_ITEMS L"
                                 " LEFT JOIN VENDOR_INVOICES I ON I.INVOICE_ID = L.INVOICE_ID"
                                 " WHERE L.CHECK_ID = :ID ORDER BY L.ITEM_NO"));
    lines.setParam(QStringLiteral("ID"), check.Id);
    const int companyCurrency = companyValue("CURRENCY_ID");
    QString refusal;
    // The value -1 means that no line has been read yet, so the first invoice sets the branch.
    // Each later one is compared with the line before it, which amounts to comparing with the
    // first, since the loop stops at a difference.
    int branch = -1;
    for (lines.open(); !lines.eof() && refusal.isEmpty(); lines.next()) {
        const qint64 invoice = lines.value(0).toLongLong();
        payment.Lines.append({invoice, moneyOf(lines.value(1)), moneyOf(lines.value(2))});
        // An invoice without a currency counts as one in the company currency. With company
        // currency 1 and bank currency 2, such an invoice comes out as 1 and is refused.
        const int currency = lines.value(7).toInt() > 0 ? lines.value(7).toInt() : companyCurrency;
        // The missing invoice is tested first because its other columns are null and would lead to
        // a misleading message. For a line with several problems, the first matching test gives
        // the text.
        if (lines.value(3).isNull())
            refusal = tr("vendor invoice no: ") + QString::number(invoice) + tr("was not found");
        else if (branch >= 0 && lines.value(4).toInt() != branch)
            refusal = tr("Some of the invoices belongs to another branch. Make sure all invoices belongs to one branch before posting");
        else if (lines.value(6).toInt() != 1)
            refusal = tr("All invoices should be posted before posting the check");
        else if (currency != payment.Currency)
            refusal = tr("Invoice currency is not the same as bank currency");
        branch = lines.value(4).toInt();
        payment.Invoices.insert(invoice, {lines.value(4).toInt(), lines.value(5).toInt(), lines.value(8).toLongLong()});
    }
    if (!refusal.isEmpty()) {
        // The refusal that follows has the same text for every cause, so this message is the one
        // that tells the user what was actually wrong.
        Dialogs::instance().showMessage(DialogKind::Message, {}, refusal);
        refuse("The branch and or the originator of invoices are not the same for all invoice");
    }
    // A check without lines passes the loop with no refusal set, so it needs a test of its own.
    if (payment.Lines.isEmpty())
        refuse("The check has no lines");
}

// ---- The transaction ----

void post(const TCheck& check, int transaction)
{
    // The check is taken for this posting: another workstation's posting
    // of it waits, and finds it posted.
    TakeDocumentForPosting("CHECKS", "CHECK_ID", check.Id, transaction);
    // Lines left over from an earlier posting would otherwise end up in this voucher. The
    // clearing, the staging and the writing of the voucher have to stay in this order.
    ClearPostingStaging();
    StagePayment(check.Payment);

    TDocumentVoucherHeader header;
    header.SourceKey = check.Id;
    header.LedgerId = 2;
    header.SubLedger = 206;
    header.ClassId = RecordKind::VendorCheck;
    // For check 51 of vendor 7 the untranslated text starts with AP CHECK (51) for, then comes the
    // vendor's name, and it ends with Vendor(7).
    header.Description = tr("AP CHECK (") + QString::number(check.Id) + tr(") for ") + check.VendorName + u' ' + tr("Vendor(")
                         + QString::number(check.Payment.Vendor) + u')';
    header.Period = check.Period;
    header.FiscalYear = check.FiscalYear;
    header.Originator = check.Employee;
    // A check without a branch department passes 0 on and skips the conversion, which is asked
    // only for a positive number.
    header.AccDep = check.BrDep > 0 ? dmMain->ConvertBranchDepToAccountDep(check.BrDep) : 0;
    header.Exact = true;
    const qint64 voucher = WriteDocumentVoucher(header, transaction);

    // The voucher must be written first, since its number goes into the relation. The posted mark
    // is given the entry returned here, while the vendor history gets the voucher itself.
    const qint64 entry =
        dmMain->InsertRecordRelatedRecords(check.RelatedRef, RecordKind::Voucher, voucher, check.Id, RecordKind::VendorCheck);
    MarkDocumentPosted("CHECKS", "CHECK_ID", check.Id, entry, check.Employee, transaction);
    // A history line for each payment and discount, the check as their
    // source; the balance moves by their sum.
    WriteVendorHistory(check.Payment, RecordKind::VendorCheck, check.Id, voucher, check.FiscalYear, check.Period);
}
}

TInvoicePostOutcome PostVendorCheck(qint64 CheckId)
{
    namespace C = CheckVoucher;
    C::TCheck check;
    // The payment's currency is set by readHeader, so SetUpCurrency and readLines come after it,
    // and the discount category and the items follow once the lines are filled. The questions
    // belong in this first callable, so that an open dialog does not hold up the transaction of
    // the second.
    const TInvoicePostOutcome outcome = RunDocumentPosting(
        [&] {
            C::readHeader(check, CheckId);
            VendorPayment::SetUpCurrency(check.Payment, "Account was not found, Have the accounts set for this currency");
            C::readLines(check);
            VendorPayment::AskDiscountCategory(check.Payment);
            VendorPayment::ReadItems(check.Payment);
        },
        [&](int transaction) { C::post(check, transaction); });
    // The check list shows the posted mark the book now holds.
    if (outcome == TInvoicePostOutcome::Posted && dmSales && dmSales->cdsChecks->active())
        refreshRecordOf(*dmSales->cdsChecks, QStringLiteral("CHECK_ID"), CheckId);
    return outcome;
}
