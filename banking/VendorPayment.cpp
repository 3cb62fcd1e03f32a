/*
 * Turns one vendor's payment into staged journal rows, vendor history entries and a movement of
 * his period balance. One TPayment carries the state: the caller supplies lines, invoices and
 * accounts, SetUpCurrency adds categories and rate, AskDiscountCategory fills in a missing
 * discount category, and ReadItems loads the item accounts that discounts are booked against.
 * StagePayment and WriteVendorHistory then only read it. AskDiscountCategory has to follow
 * SetUpCurrency, which overwrites DiscountCategory.
 */
#include "banking/VendorPayment.h"

#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/RecordKinds.h"
#include "ledger/Shared.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "sales/DocumentVoucher.h"
#include "sales/InvoiceComposer.h"
#include "sales/PostingServices.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"

#include <algorithm>

namespace VendorPayment {
namespace {
using InvoiceVoucher::refuse;

int companyColumn(const char* column)
{
    return dmMis->cdsCompany->fieldByName(QString::fromLatin1(column)).asInteger();
}

bool hasDiscounts(const TPayment& payment)
{
    return std::any_of(payment.Lines.begin(), payment.Lines.end(), [](const TLine& l) { return !l.Discount.isZero(); });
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
        // A voucher line on an account the invoice does not have is passed over, so the list does
        // not grow. With two items on one account the first takes the memo's amount. An item of
        // 500 and a voucher line of -100 leave 400.
        const auto item = std::find_if(items.begin(), items.end(), [account](const TItem& i) { return i.Account == account; });
        if (item != items.end())
            item->Amount += moneyOf(lines.value(1));
    }
}

qint64 similarAccount(qint64 account, int category)
{
    const qint64 similar = dmMain->GetSimillarAccount(account, category);
    if (similar <= 0)
        fail("No account was found. An account needs to be created!");
    return similar;
}

qint64 payableAccount(const TPayment& payment, const TInvoiceRow& invoice)
{
    // Without a payable category the lookup is skipped, and the 0 ends in the same failure as an
    // account not found. The department comes from the invoice, the branch from the payment.
    const qint64 account =
        payment.PayableCategory > 0
            ? dmMain->ConvertFinancialToAnAccount(payment.PayableCategory, payment.Originator, payment.Branch,
                                                  dmMain->ConvertBranchDepToAccountDep(invoice.BrDep), -1, -1, -1, -1)
            : 0;
    if (account <= 0)
        fail("Vendor Account payable or Cash Account was not found");
    return account;
}

// A discount on its account: in a foreign currency at the rate, the
// difference on the gain/loss account alongside; amounts in another
// department than the payable account's are offered for a transfer.
void stageDiscount(const TPayment& payment, qint64 account, Money discount, qint64 payable)
{
    const auto qualify = [payable](qint64 on, Money amount) {
        RequiredService(PostingLedgerServices().AddQualifiedAdminTranAmount, "AddQualifiedAdminTranAmount")(on, payable, amount);
    };
    // Discount 100 at rate 3.75: the gain/loss account gets 2.75 * 100 = 275 and, with 100
    // converted to 375, the discount account gets -375. Together they make -100, which matches the
    // unconverted 100 that StagePayment counts into the payable total. In the company currency
    // GainLossCategory is 0 and the discount is booked as it stands.
    Money booked = discount;
    if (payment.GainLossCategory != 0) {
        booked = TdmMain::ToCompanyCurrency(discount, payment.Rate);
        const Money difference = (payment.Rate - Money::fromInt(1)).multipliedBy(discount);
        const qint64 gainLoss = similarAccount(account, payment.GainLossCategory);
        dmMain->InsertIntDepJorRow(gainLoss, difference, false);
        qualify(gainLoss, difference);
    }
    dmMain->InsertIntDepJorRow(account, -booked, false);
    qualify(account, -booked);
}

// A discounted line: on the discount account alongside the invoice's
// inventory account, or spread over its items' accounts.
void stageDiscountedLine(const TPayment& payment, const TLine& line, qint64 payable)
{
    const QList<TItem>& items = payment.Items.value(line.Invoice);
    const int inventory = companyColumn("VEND_PART_INVENTORY_ACC");
    // The test on inventory keeps an unset company account category (0) from matching items whose
    // own category is 0.
    const auto stock = std::find_if(items.begin(), items.end(),
                                    [inventory](const TItem& i) { return inventory > 0 && i.Category == inventory; });
    if (stock != items.end()) {
        stageDiscount(payment, similarAccount(stock->Account, payment.DiscountCategory), line.Discount, payable);
        return;
    }
    QList<Money> weights;
    for (const TItem& item : items)
        weights.append(item.Amount);
    // The item amounts, debit memo included, are the weights: a discount of 10 over items of 600
    // and 400 gives 6 and 4. The shares run parallel to items, which the loop below relies on for
    // its index.
    const QList<Money> shares = SpreadByLargestRemainder(line.Discount, weights);
    if (shares.isEmpty())
        fail("Error: getting accounts");
    for (qsizetype i = 0; i < items.size(); ++i)
        if (!shares[i].isZero())
            stageDiscount(payment, similarAccount(items[i].Account, payment.DiscountCategory), shares[i], payable);
}
}

void SetUpCurrency(TPayment& Payment, const char* MissingGainLoss)
{
    ClientDataSet& currencies = *dmMain->cdsCurrency;
    if (!currencies.active() || !currencies.locate(QStringLiteral("CURRENCY_ID"), Payment.Currency))
        refuse("The or currency is not specified, You have to reedit the or information");
    Payment.PayableCategory = F(currencies, "ACC_PAY_ACCOUNT_ID").asInteger();
    Payment.DiscountCategory = F(currencies, "ACC_PAY_DIS_ACC_ID").asInteger();
    // The company's own currency leaves here with the rate 1 and gain/loss category 0 that
    // TPayment starts with; stageDiscount reads that 0 as "no exchange difference".
    if (Payment.Currency == companyColumn("CURRENCY_ID"))
        return;
    // The call also sets GainLossCategory. The rate is tested after rounding, so 0.00004 becomes 0
    // and is refused.
    Payment.Rate = GetRateAndGainLossAccount(Payment.Currency, Payment.GainLossCategory).rounded(4);
    if (Payment.GainLossCategory == 0 || Payment.Rate.isZero())
        refuse(MissingGainLoss);
}

void AskDiscountCategory(TPayment& Payment)
{
    // A payment without discounts passes even when the currency has no discount category, because
    // nothing will be booked on it.
    if (!hasDiscounts(Payment) || Payment.DiscountCategory > 0)
        return;
    if (!Dialogs::instance().askYesNo({}, tr("Account receivable discount Account is missing. Do you want to select one?")))
        refuse("Account receivable discount Account was not found, Order can not be posted");
    Payment.DiscountCategory = dmMain->SelectFinancialCategory(tr("Select account receivable discount category"));
    if (Payment.DiscountCategory <= 0)
        refuse("Account receivable discount Account was not found, Order can not be posted");
}

void ReadItems(TPayment& Payment)
{
    // The left join keeps an item whose account has no ACCOUNTS row; its category then reads as 0.
    DbQuery items(dmMis->sqlConn, QStringLiteral("SELECT I.ACCOUNT_ID, I.AMOUNT, A.FINANCIAL_ID FROM VENDOR_INVOICE_ITEMS I"
                                                 " LEFT JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                                                 " WHERE I.INVOICE_ID = :ID ORDER BY I.ITEM_NO"));
    for (const TLine& line : Payment.Lines) {
        // Lines without a discount need no items, and an invoice on several lines is read once, so
        // its debit memo is not added twice.
        if (line.Discount.isZero() || Payment.Items.contains(line.Invoice))
            continue;
        QList<TItem> rows;
        items.setParam(QStringLiteral("ID"), line.Invoice);
        for (items.open(); !items.eof(); items.next())
            rows.append({items.value(0).toLongLong(), moneyOf(items.value(1)), items.value(2).toInt()});
        items.close();
        if (const qint64 memo = Payment.Invoices.value(line.Invoice).DebitMemo; memo != 0)
            addDebitMemoLines(rows, memo);
        Payment.Items.insert(line.Invoice, rows);
    }
}

Money StagePayment(const TPayment& Payment)
{
    // Needs at least one line, since first() must not be called on an empty list.
    const qint64 payable = payableAccount(Payment, Payment.Invoices.value(Payment.Lines.first().Invoice));
    Money total;
    for (const TLine& line : Payment.Lines) {
        // The total goes to the payable account as a single row, so an invoice that resolves to
        // another account has to stop the posting.
        if (payableAccount(Payment, Payment.Invoices.value(line.Invoice)) != payable)
            fail("Different invoice Account Payable accounts");
        total += line.Payment + line.Discount;
        if (!line.Payment.isZero())
            dmMain->InsertIntDepJorRow(Payment.PayingAccount, -line.Payment, false);
        if (!line.Discount.isZero())
            stageDiscountedLine(Payment, line, payable);
    }
    // In the company currency, lines of 900 with discount 100 and 500 without give -900 and -500
    // on the paying account, -100 on discount accounts and 1500 here, so the rows balance.
    dmMain->InsertIntDepJorRow(payable, total, true);
    StageDepartmentTransfers(payable, Payment.Rate);
    return total;
}

void WriteVendorHistory(const TPayment& Payment, int SourceType, qint64 SourceId, qint64 Voucher, int FiscalYear,
                        const QDate& Period)
{
    // A line of 900 with discount 100 writes two history entries, while the balance is moved once,
    // by the sum of 1000. The amounts are passed on unconverted.
    Money total;
    for (const TLine& line : Payment.Lines)
        for (const Money amount : {line.Payment, line.Discount})
            if (!amount.isZero()) {
                dmSales->InsertVendHistoryEntry(Payment.Vendor, amount, SourceType, SourceId, Voucher, FiscalYear, Period);
                total += amount;
            }
    dmSales->UpdateApAccountBalance(Payment.Vendor, FiscalYear, Period, total);
}

}
