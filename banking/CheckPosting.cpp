#include "banking/CheckPosting.h"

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

#include <QHash>
#include <algorithm>

namespace CheckVoucher {
using InvoiceVoucher::refuse;

struct TLine {
    qint64 Invoice = 0;
    Money Payment;
    Money Discount;
};

struct TInvoiceRow {
    int Branch = 0;
    int BrDep = 0;
    qint64 DebitMemo = 0;
};

// An account of an invoice's items with its amount (the debit memo's
// voucher lines added) and its financial category.
struct TItem {
    qint64 Account = 0;
    Money Amount;
    int Category = 0;
};

struct TCheck {
    qint64 Id = 0;
    int Vendor = 0;
    QString VendorName;
    qint64 BankAccount = 0;
    int Currency = 0;
    QDate Period;
    int FiscalYear = 0;
    int Branch = 0;
    int BrDep = 0;
    int Originator = 0;
    qint64 RelatedRef = 0;
    int Employee = 0;
    QList<TLine> Lines;
    QHash<qint64, TInvoiceRow> Invoices;
    QHash<qint64, QList<TItem>> Items;
    Money Rate = Money::fromInt(1);
    int GainLossCategory = 0;
    int PayableCategory = 0;
    int DiscountCategory = 0;
};

int companyValue(const char* column)
{
    return dmMis->cdsCompany->fieldByName(QString::fromLatin1(column)).asInteger();
}

bool hasDiscounts(const TCheck& check)
{
    return std::any_of(check.Lines.begin(), check.Lines.end(), [](const TLine& l) { return !l.Discount.isZero(); });
}

// ---- Reading and checks, before the transaction ----

void readHeader(TCheck& check, qint64 id)
{
    const QVariantMap row = ReadDocumentRow(
        QStringLiteral("SELECT C.*, V.NAME AS VENDOR_NAME, V.CURRENCY_ID AS VENDOR_CURRENCY, V.VENDOR_ID AS FOUND_VENDOR,"
                       " B.BANK_ID AS FOUND_BANK, B.CURRENCY_ID AS BANK_CURRENCY, B.GLACCOUNT_ID AS BANK_ACCOUNT"
                       " FROM CHECKS C LEFT JOIN VENDORS V ON V.VENDOR_ID = C.VENDOR_ID LEFT JOIN BANKS B ON B.BANK_ID = C.BANK_ID"
                       " WHERE C.CHECK_ID = :ID"),
        id);
    if (row.isEmpty())
        refuse("check was not found");
    if (row.value(QStringLiteral("POSTED")).toInt() == 1)
        refuse("Already posted");
    check.Id = id;
    check.Vendor = row.value(QStringLiteral("VENDOR_ID")).toInt();
    check.VendorName = row.value(QStringLiteral("VENDOR_NAME")).toString();
    check.Period = row.value(QStringLiteral("PERIOD")).toDate();
    check.FiscalYear = row.value(QStringLiteral("FISCAL_YEAR")).toInt();
    check.Branch = row.value(QStringLiteral("BRANCH_ID")).toInt();
    check.BrDep = row.value(QStringLiteral("BR_DEP_ID")).toInt();
    check.Originator = row.value(QStringLiteral("ORIGINATOR")).toInt();
    check.RelatedRef = row.value(QStringLiteral("RELEATED_REC_REF")).toLongLong();
    check.Employee = CurEmpInt("EMPLOYEE_ID");
    ConfirmDocumentFiscalYear(check.FiscalYear);
    if (row.value(QStringLiteral("FOUND_VENDOR")).isNull())
        refuse("The check owner was not found, You have to enter it");
    if (row.value(QStringLiteral("FOUND_BANK")).isNull())
        refuse("The bank was not found, You have to enter it");
    check.Currency = row.value(QStringLiteral("BANK_CURRENCY")).toInt();
    check.BankAccount = row.value(QStringLiteral("BANK_ACCOUNT")).toLongLong();
    if (check.Currency <= 0 || check.BankAccount <= 0)
        refuse("You must enter the currency and the General Ledger Bank Account");
    // The bank's currency is the posting's; the user says whether a vendor
    // of another currency is meant.
    if (row.value(QStringLiteral("VENDOR_CURRENCY")).toInt() != check.Currency
        && !Dialogs::instance().askYesNo({}, tr("The Bank and Customer Currency are not the same, One of them will be used")
                                                   + QStringLiteral("\n\r") + tr("Would you like to use Bank Currency,?"))
        && !GenUtil::ConfirmYesNoCancel(tr("Currency changed!! the reason should be an invoice amount recorded in the selected currency. "
                                  "If not the currency account receivable journal will not balance. Sure you want to continue?")))
        throw TPostingRefused{};
}

void setUpCurrency(TCheck& check)
{
    ClientDataSet& currencies = *dmMain->cdsCurrency;
    if (!currencies.active() || !currencies.locate(QStringLiteral("CURRENCY_ID"), check.Currency))
        refuse("The or currency is not specified, You have to reedit the or information");
    check.PayableCategory = F(currencies, "ACC_PAY_ACCOUNT_ID").asInteger();
    check.DiscountCategory = F(currencies, "ACC_PAY_DIS_ACC_ID").asInteger();
    if (check.Currency == companyValue("CURRENCY_ID"))
        return;
    check.Rate = GetRateAndGainLossAccount(check.Currency, check.GainLossCategory).rounded(4);
    if (check.GainLossCategory == 0 || check.Rate.isZero())
        refuse("Account was not found, Have the accounts set for this currency");
}

// The lines with their invoices, in one read; the first invoice that is
// missing, of another branch, unposted or of another currency is told,
// then the posting refused.
void readLines(TCheck& check)
{
    DbQuery lines(dmMis->sqlConn,
                  QStringLiteral("SELECT L.INVOICE_ID, L.PAYMENT_AMOUNT, L.CASH_DISCOUNT, I.INVOICE_ID, I.BRANCH_ID, I.BR_DEP_ID,"
                                 " I.POSTED, I.CURRENCY_ID, I.DEBIT_MEMO_ID FROM CHECK_ITEMS L"
                                 " LEFT JOIN VENDOR_INVOICES I ON I.INVOICE_ID = L.INVOICE_ID"
                                 " WHERE L.CHECK_ID = :ID ORDER BY L.ITEM_NO"));
    lines.setParam(QStringLiteral("ID"), check.Id);
    const int companyCurrency = companyValue("CURRENCY_ID");
    QString refusal;
    int branch = -1;
    for (lines.open(); !lines.eof() && refusal.isEmpty(); lines.next()) {
        const qint64 invoice = lines.value(0).toLongLong();
        check.Lines.append({invoice, moneyOf(lines.value(1)), moneyOf(lines.value(2))});
        const int currency = lines.value(7).toInt() > 0 ? lines.value(7).toInt() : companyCurrency;
        if (lines.value(3).isNull())
            refusal = tr("vendor invoice no: ") + QString::number(invoice) + tr("was not found");
        else if (branch >= 0 && lines.value(4).toInt() != branch)
            refusal = tr("Some of the invoices belongs to another branch. Make sure all invoices belongs to one branch before posting");
        else if (lines.value(6).toInt() != 1)
            refusal = tr("All invoices should be posted before posting the check");
        else if (currency != check.Currency)
            refusal = tr("Invoice currency is not the same as bank currency");
        branch = lines.value(4).toInt();
        check.Invoices.insert(invoice, {lines.value(4).toInt(), lines.value(5).toInt(), lines.value(8).toLongLong()});
    }
    if (!refusal.isEmpty()) {
        Dialogs::instance().showMessage(DialogKind::Message, {}, refusal);
        refuse("The branch and or the originator of invoices are not the same for all invoice");
    }
    if (check.Lines.isEmpty())
        refuse("The check has no lines");
}

void askDiscountCategory(TCheck& check)
{
    if (!hasDiscounts(check) || check.DiscountCategory > 0)
        return;
    if (!Dialogs::instance().askYesNo({}, tr("Account receivable discount Account is missing. Do you want to select one?")))
        refuse("Account receivable discount Account was not found, Order can not be posted");
    check.DiscountCategory = dmMain->SelectFinancialCategory(tr("Select account receivable discount category"));
    if (check.DiscountCategory <= 0)
        refuse("Account receivable discount Account was not found, Order can not be posted");
}

// The debit memo's voucher lines, added by account to the invoice's items.
void addDebitMemoLines(QList<TItem>& items, qint64 memo)
{
    DbQuery link(dmMis->sqlConn, QStringLiteral("SELECT RELEATED_REC FROM RECORDS_RELEATED_TO_ME"
                                                " WHERE I_AM_TBL = :KIND AND MY_REC_ID = :ID AND RELEATED_TBL = :VOUCHER"));
    link.setParam(QStringLiteral("KIND"), RecordKind::DebitMemo);
    link.setParam(QStringLiteral("ID"), memo);
    link.setParam(QStringLiteral("VOUCHER"), RecordKind::Voucher);
    link.open();
    if (link.eof())
        refuse("Was unable to find the journal voucher items");
    const qint64 voucher = link.value(0).toLongLong();
    DbQuery lines(dmMis->sqlConn, QStringLiteral("SELECT ACCOUNT_ID, AMOUNT FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = :ID"));
    lines.setParam(QStringLiteral("ID"), voucher);
    lines.open();
    if (lines.eof())
        refuse("I was not able to find the journal voucher items");
    for (; !lines.eof(); lines.next()) {
        const qint64 account = lines.value(0).toLongLong();
        const auto item = std::find_if(items.begin(), items.end(), [account](const TItem& i) { return i.Account == account; });
        if (item != items.end())
            item->Amount += moneyOf(lines.value(1));
    }
}

// The items of every invoice a discount is given on, read by the
// invoice's key.
void readItems(TCheck& check)
{
    DbQuery items(dmMis->sqlConn, QStringLiteral("SELECT I.ACCOUNT_ID, I.AMOUNT, A.FINANCIAL_ID FROM VENDOR_INVOICE_ITEMS I"
                                                 " LEFT JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                                                 " WHERE I.INVOICE_ID = :ID ORDER BY I.ITEM_NO"));
    for (const TLine& line : check.Lines) {
        if (line.Discount.isZero() || check.Items.contains(line.Invoice))
            continue;
        QList<TItem> rows;
        items.setParam(QStringLiteral("ID"), line.Invoice);
        for (items.open(); !items.eof(); items.next())
            rows.append({items.value(0).toLongLong(), moneyOf(items.value(1)), items.value(2).toInt()});
        items.close();
        if (const qint64 memo = check.Invoices.value(line.Invoice).DebitMemo; memo != 0)
            addDebitMemoLines(rows, memo);
        check.Items.insert(line.Invoice, rows);
    }
}

// ---- The transaction ----

qint64 similarAccount(qint64 account, int category)
{
    const qint64 similar = dmMain->GetSimillarAccount(account, category);
    if (similar <= 0)
        fail("No account was found. An account needs to be created!");
    return similar;
}

qint64 payableAccount(const TCheck& check, const TInvoiceRow& invoice)
{
    const qint64 account =
        check.PayableCategory > 0
            ? dmMain->ConvertFinancialToAnAccount(check.PayableCategory, check.Originator, check.Branch,
                                                  dmMain->ConvertBranchDepToAccountDep(invoice.BrDep), -1, -1, -1, -1)
            : 0;
    if (account <= 0)
        fail("Vendor Account payable or Cash Account was not found");
    return account;
}

// A discount on its account: in a foreign currency at the rate, the
// difference on the gain/loss account alongside; amounts in another
// department than the payable account's are offered for a transfer.
void stageDiscount(const TCheck& check, qint64 account, Money discount, qint64 payable)
{
    const auto qualify = [payable](qint64 on, Money amount) {
        RequiredService(PostingLedgerServices().AddQualifiedAdminTranAmount, "AddQualifiedAdminTranAmount")(on, payable, amount);
    };
    Money booked = discount;
    if (check.GainLossCategory != 0) {
        booked = TdmMain::ToCompanyCurrency(discount, check.Rate);
        const Money difference = (check.Rate - Money::fromInt(1)).multipliedBy(discount);
        const qint64 gainLoss = similarAccount(account, check.GainLossCategory);
        dmMain->InsertIntDepJorRow(gainLoss, difference, false);
        qualify(gainLoss, difference);
    }
    dmMain->InsertIntDepJorRow(account, -booked, false);
    qualify(account, -booked);
}

// A discounted line: on the discount account alongside the invoice's
// inventory account, or spread over its items' accounts.
void stageDiscountedLine(const TCheck& check, const TLine& line, qint64 payable)
{
    const QList<TItem>& items = check.Items.value(line.Invoice);
    const int inventory = companyValue("VEND_PART_INVENTORY_ACC");
    const auto stock = std::find_if(items.begin(), items.end(),
                                    [inventory](const TItem& i) { return inventory > 0 && i.Category == inventory; });
    if (stock != items.end()) {
        stageDiscount(check, similarAccount(stock->Account, check.DiscountCategory), line.Discount, payable);
        return;
    }
    QList<Money> weights;
    for (const TItem& item : items)
        weights.append(item.Amount);
    const QList<Money> shares = SpreadByLargestRemainder(line.Discount, weights);
    if (shares.isEmpty())
        fail("Error: getting accounts");
    for (qsizetype i = 0; i < items.size(); ++i)
        if (!shares[i].isZero())
            stageDiscount(check, similarAccount(items[i].Account, check.DiscountCategory), shares[i], payable);
}

void post(const TCheck& check, int transaction)
{
    // The check is taken for this posting: another workstation's posting
    // of it waits, and finds it posted.
    TakeDocumentForPosting("CHECKS", "CHECK_ID", check.Id, transaction);
    ClearPostingStaging();

    const qint64 payable = payableAccount(check, check.Invoices.value(check.Lines.first().Invoice));
    Money total;
    for (const TLine& line : check.Lines) {
        if (payableAccount(check, check.Invoices.value(line.Invoice)) != payable)
            fail("Different invoice Account Payable accounts");
        total += line.Payment + line.Discount;
        if (!line.Payment.isZero())
            dmMain->InsertIntDepJorRow(check.BankAccount, -line.Payment, false);
        if (!line.Discount.isZero())
            stageDiscountedLine(check, line, payable);
    }
    dmMain->InsertIntDepJorRow(payable, total, true);
    StageDepartmentTransfers(payable, check.Rate);

    TDocumentVoucherHeader header;
    header.SourceKey = check.Id;
    header.LedgerId = 2;
    header.SubLedger = 206;
    header.ClassId = RecordKind::VendorCheck;
    header.Description = tr("AP CHECK (") + QString::number(check.Id) + tr(") for ") + check.VendorName + tr("Vendor(")
                         + QString::number(check.Vendor) + u')';
    header.Period = check.Period;
    header.FiscalYear = check.FiscalYear;
    header.Originator = check.Employee;
    header.AccDep = check.BrDep > 0 ? dmMain->ConvertBranchDepToAccountDep(check.BrDep) : 0;
    header.Exact = true;
    const qint64 voucher = WriteDocumentVoucher(header, transaction);

    const qint64 entry =
        dmMain->InsertRecordRelatedRecords(check.RelatedRef, RecordKind::Voucher, voucher, check.Id, RecordKind::VendorCheck);
    MarkDocumentPosted("CHECKS", "CHECK_ID", check.Id, entry, check.Employee, transaction);
    // A history line for each payment and discount, the check as their
    // source; the balance moves by their sum.
    for (const TLine& line : check.Lines)
        for (const Money amount : {line.Payment, line.Discount})
            if (!amount.isZero())
                dmSales->InsertVendHistoryEntry(check.Vendor, amount, RecordKind::VendorCheck, check.Id, voucher, check.FiscalYear,
                                                check.Period);
    dmSales->UpdateApAccountBalance(check.Vendor, check.FiscalYear, check.Period, total);
}
}

TInvoicePostOutcome PostVendorCheck(qint64 CheckId)
{
    namespace C = CheckVoucher;
    C::TCheck check;
    const TInvoicePostOutcome outcome = RunDocumentPosting(
        [&] {
            C::readHeader(check, CheckId);
            C::setUpCurrency(check);
            C::readLines(check);
            C::askDiscountCategory(check);
            C::readItems(check);
        },
        [&](int transaction) { C::post(check, transaction); });
    // The check list shows the posted mark the book now holds.
    if (outcome == TInvoicePostOutcome::Posted && dmSales && dmSales->cdsChecks->active())
        refreshRecordOf(*dmSales->cdsChecks, QStringLiteral("CHECK_ID"), CheckId);
    return outcome;
}
