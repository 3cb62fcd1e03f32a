/*
 * Fills in, checks and saves one customer payment, working on the current rows of the payment and
 * payment line datasets in dmSales. The header functions turn a chosen method, card or bank into
 * the pay account, bank and cheque fields of the payment row. The line functions find invoices
 * that are still open and hold a line to what its invoice can take. Save and delete both hand the
 * same callback to the master/detail save, and through it the line changes reach CUST_INVOICES. As
 * everything goes through those shared current rows, the caller must stand on the right payment
 * and line before each call.
 */
#include "sales/CustomerPaymentSave.h"

#include "foundation/Translate.h"
#include "ledger/DocumentImport.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "sales/OwedAmounts.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/SettlementSave.h"
#include "startup/MisDm.h"

#include <QHash>
#include <QStringList>

// Helpers of this file only, named so that no other file of its unit meets
// them.
namespace CustPaymentSave {
constexpr int Cash = 1;
constexpr int Cheque = 2;
constexpr int Transfer = 3;

ClientDataSet& payment()
{
    return *dmSales->cdsPayments;
}

ClientDataSet& lines()
{
    return *dmSales->cdsPayItems;
}

// Only a browsing row is switched to edit; a row already being inserted or edited keeps its state
// and its pending values.
void editRow(ClientDataSet& dataSet)
{
    if (dataSet.state() == DataSetState::Browse)
        dataSet.edit();
}

// The payment's customer's CURRENCY_ID ("Set the customer currency").
QVariant customerCurrency()
{
    const QVariant currency = dmSales->cdsCustomers->lookup(QStringLiteral("CUSTOMER_ID"), F(payment(), "CUSTOMER_ID").value(),
                                                            QStringLiteral("CURRENCY_ID"));
    // A customer that is not found gives null and one without a currency may hold 0; both end
    // here, so callers get a usable currency id or an exception.
    if (currency.isNull() || currency.toInt() == 0)
        fail("Set the customer currency");
    return currency;
}

// The account of a financial category for the payment's branch,
// department and division.
qint64 paymentAccount(int category)
{
    ClientDataSet& p = payment();
    // Accounts are keyed by the accounting department and division, so the payment's branch values
    // are converted first. An answer of 0 or less comes back as 0, which the callers store as "no
    // account".
    const qint64 account = dmMain->ConvertFinancialToAnAccount(
        category, CurEmpInt("EMPLOYEE_ID"), F(p, "BRANCH_ID").asInteger(),
        dmMain->ConvertBranchDepToAccountDep(F(p, "BR_DEP_ID").asInteger()),
        dmMain->ConvertBranchDivToAccountDiv(F(p, "BR_DIV_ID").asInteger()), -1, -1, -1);
    return account > 0 ? account : 0;
}

// Goes from the customer's currency to its cash category, and from that category to an account. A
// category picked by hand serves this payment only; it is not written back to the currency here.
void cashChosen()
{
    ClientDataSet& p = payment();
    const QVariant category =
        dmMain->cdsCurrency->lookup(QStringLiteral("CURRENCY_ID"), customerCurrency(), QStringLiteral("CASH_ACCOUNT_ID"));
    int chosen = category.toInt();
    if (category.isNull() || chosen <= 0) {
        if (!Dialogs::instance().askYesNo(
                {}, tr("The customer currency Cash Account category for this currency is missing. Do you want to select one?")))
            fail("The customer currency Cash Account category for customer not found");
        chosen = dmMain->SelectFinancialCategory(tr("Cash Account"));
    }
    // Leaving the selection without a category is no error: the account becomes 0 and the method
    // stays chosen.
    F(p, "PAY_ACC_ID").setAsLargeInt(chosen > 0 ? paymentAccount(chosen) : 0);
    F(p, "BANK_ID").clear();
}

Money moneyValue(const QVariant& value)
{
    return value.isNull() ? Money() : moneyOf(value);
}
}

using namespace CustPaymentSave;

bool CustPaymentMethodChosen()
{
    ClientDataSet& p = payment();
    if (F(p, "CUSTOMER_ID").asInteger() == 0) {
        tell("Select a customer");
        return false;
    }
    // Called for its check alone: it raises before the row is put into edit, so a customer without
    // a currency leaves the payment untouched.
    customerCurrency();
    editRow(p);
    const int method = F(p, "PAYMENT_METHOD").asInteger();
    // Cleared for every method, so that a change from card to cash or cheque leaves no card
    // behind. For a card method CustPaymentCardChosen fills both again.
    F(p, "CARD_ID").clear();
    F(p, "PAYMENT_CARD_NO").clear();
    if (method == Cash) {
        cashChosen();
    } else if (method == Cheque || method == Transfer) {
        // Both values are placeholders until CustPaymentBankChosen replaces them with the bank's
        // next cheque number and ledger account.
        F(p, "CHECK_NO").setAsString(QStringLiteral("XXX.XXX"));
        F(p, "PAY_ACC_ID").setAsLargeInt(0);
    } else if (!IsCardPaymentMethod(method)) {
        F(p, "PAY_ACC_ID").clear();
    }
    return true;
}

// Keeps the digits only and then takes the last four: "1234 5678-9012" gives "9012", and a short
// "12-3" gives "123".
QString CardNumberTail(const QString& CardNumber)
{
    QString digits;
    for (const QChar c : CardNumber)
        if (c.isDigit())
            digits += c;
    return digits.right(4);
}

void CustPaymentCardChosen(int CardId, const QString& CardNumber)
{
    ClientDataSet& p = payment();
    editRow(p);
    if (CardId == 0) {
        tell("No selection, cash account will be used");
        F(p, "PAY_ACC_ID").setAsLargeInt(0);
        return;
    }
    const QVariant bank = dmMain->cdsCreditCards->lookup(QStringLiteral("CARD_ID"), CardId, QStringLiteral("BANK_ID"));
    // The account is reached in two steps, card to bank and bank to ledger account. A gap at
    // either step leaves it null and fails below, before a field of the payment is written.
    const QVariant account = bank.isNull() ? QVariant()
                                           : dmMain->cdsBanks->lookup(QStringLiteral("BANK_ID"), bank,
                                                                      QStringLiteral("GLACCOUNT_ID"));
    if (account.isNull())
        fail("Bank was not found");
    F(p, "PAY_ACC_ID").setAsLargeInt(account.toLongLong());
    F(p, "BANK_ID").setValue(bank);
    F(p, "CARD_ID").setAsInteger(CardId);
    F(p, "PAYMENT_CARD_NO").setAsString(CardNumberTail(CardNumber));
}

void CustPaymentBankChosen()
{
    ClientDataSet& p = payment();
    ClientDataSet& banks = *dmMain->cdsBanks;
    const QVariant bank = F(p, "BANK_ID").value();
    if (bank.isNull())
        return;
    // The locate also moves cdsBanks to the chosen bank; the currency, cheque numbering and
    // account read below come from that row.
    if (!banks.active() || !banks.locate(QStringLiteral("BANK_ID"), bank))
        fail("Bank record was not found");
    editRow(p);
    if (F(p, "CUSTOMER_ID").asInteger() != 0 && F(banks, "CURRENCY_ID").asInteger() != customerCurrency().toInt()) {
        // The bank is cleared before the failure is raised, so the refused choice does not stay in
        // the payment. Without a customer there is no currency to compare and the check is
        // skipped.
        F(p, "BANK_ID").clear();
        fail("Customer and Bank currency have to be the same");
    }
    // With prefix "A", last number 41 and postfix "/B" the proposal is "A42/B". The bank's own
    // counter is only read here, not advanced.
    const QString number = F(banks, "CHECK_NMBR_PREFIX").asString().trimmed()
                           + QString::number(F(banks, "LAST_CHECK_DIGIT").asLargeInt() + 1)
                           + F(banks, "CHECK_NMBR_POSTFIX").asString().trimmed();
    F(p, "CHECK_NO").setAsString(number.left(30));
    if (F(p, "CUSTOMER_ID").asInteger() != 0)
        F(p, "PAY_ACC_ID").setValue(F(banks, "GLACCOUNT_ID").value());
}

bool LoadPaymentLineInvoices()
{
    dmSales->GetOutStandingCustInv(F(payment(), "CUSTOMER_ID").asInteger());
    ClientDataSet& open = *dmSales->cdsOutStandingInvoices;
    QStringList others;
    const int current = lines().hasRows() ? F(lines(), "ITEM_NO").asInteger() : 0;
    ClientDataSet all;
    // The loop walks a copy, because stepping through the real lines would move the row the user
    // is editing.
    all.setData(lines().data());
    for (all.first(); !all.eof(); all.next())
        if (F(all, "ITEM_NO").asInteger() != current && F(all, "INVOICE_ID").asLargeInt() != 0)
            others << QStringLiteral("INVOICE_ID <> %1").arg(F(all, "INVOICE_ID").asLargeInt());
    // With other lines on invoices 12 and 15 the filter reads "INVOICE_ID <> 12 AND INVOICE_ID <>
    // 15". When no other line names an invoice, filtering is switched off, so nothing is held back
    // by an earlier call's filter.
    open.setFilter(others.join(QStringLiteral(" AND ")));
    open.setFiltered(!others.isEmpty());
    open.first();
    return !open.isEmpty();
}

void PaymentLineInvoiceChosen(qint64 InvoiceId, Money Owed)
{
    ClientDataSet& items = lines();
    editRow(items);
    F(items, "INVOICE_ID").setAsLargeInt(InvoiceId);
    F(items, "PAYMENT").setAsMoney(Owed);
}

// If the line was saved with a payment of 30 and its invoice now owes 70, the line may hold 100.
// The saved amounts count only while the line still names the same invoice; after a change they
// belong to the old one. A null old invoice reads as 0 and adds nothing.
Money PaymentLineAvailable()
{
    const ClientDataSet& items = lines();
    const Field& invoice = F(items, "INVOICE_ID");
    if (invoice.asLargeInt() == 0)
        return {};
    DbQuery owed(dmMis->sqlConn, QStringLiteral("SELECT %1 FROM CUST_INVOICES WHERE INVOICE_ID = :ID")
                                     .arg(OwedAmount::CustomerInvoiceSql()));
    owed.setParam(QStringLiteral("ID"), invoice.asLargeInt());
    owed.open();
    Money available = owed.eof() ? Money() : moneyValue(owed.value(0));
    // What this line applied when it was saved is part of what it may hold.
    if (invoice.oldValue().toLongLong() == invoice.asLargeInt())
        for (const char* column : {"PAYMENT", "DISCOUNT", "WRITE_OFF_AMOUNT"})
            available += moneyValue(F(items, column).oldValue());
    return available;
}

// A missing row or a line without an invoice passes, as there is nothing to measure it against.
// With 100 available, a payment of 90 and a discount of 20 make 110, so the line becomes payment
// 100 and discount 0; exactly 100 is accepted unchanged.
bool PaymentLineAmountsAccepted()
{
    ClientDataSet& items = lines();
    if (!items.hasRows() || F(items, "INVOICE_ID").asLargeInt() == 0)
        return true;
    const Money available = PaymentLineAvailable();
    if (F(items, "PAYMENT").asMoney() + F(items, "DISCOUNT").asMoney() <= available)
        return true;
    editRow(items);
    F(items, "DISCOUNT").setAsMoney(Money());
    F(items, "PAYMENT").setAsMoney(available);
    return false;
}

void CalcCustPaymentTotals()
{
    const QHash<QString, const char*> totals{{QStringLiteral("GrandTotal"), "AMOUNT"},
                                             {QStringLiteral("GrandDiscount"), "DISCOUNT_AMOUNT"},
                                             {QStringLiteral("GrandWriteOff"), "WRITE_OFF_AMOUNT"}};
    ClientDataSet& p = payment();
    editRow(p);
    // Aggregates are matched by name and others are skipped. A null sum, as when the payment has
    // no lines, is stored as zero so that no old total remains.
    for (Field* aggregate : lines().aggregateFields())
        if (const char* column = totals.value(aggregate->fieldName()))
            F(p, column).setAsMoney(aggregate->isNull() ? Money() : aggregate->asMoney());
}

void CustPaymentItemsCallback()
{
    ClientDataSet& delta = *dmMis->cdsChildDelta;
    if (!delta.active())
        return;
    delta.first();
    // Both refusals come before the first invoice is touched. The payment id is read from the
    // first row of the change log.
    RefusePostedMeanwhile(QStringLiteral("PAYMENTS"), QStringLiteral("PAYMENT_ID"), F(delta, "PAYMENT_ID").asLargeInt());
    RefuseRepeatedInvoices(lines());
    // The invoice columns here and the line fields given to SettleLineChanges pair up by position:
    // DISCOUNT goes to ONTIME_PAY_DISCOUNT and WRITE_OFF_AMOUNT to WRITE_OFF. A change to one list
    // needs the same change in the other.
    TGuardedAddition settlements(QStringLiteral("CUST_INVOICES"), QStringLiteral("INVOICE_ID"),
                                 {QStringLiteral("PAYMENT"), QStringLiteral("ONTIME_PAY_DISCOUNT"), QStringLiteral("WRITE_OFF")},
                                 "Could not find the record in PUR ORD ITEMS TABLE, (");
    SettleLineChanges(delta, {QStringLiteral("PAYMENT"), QStringLiteral("DISCOUNT"), QStringLiteral("WRITE_OFF_AMOUNT")}, settlements);
}

void SaveCustomerPayment()
{
    SaveMasterDetailOrRaise(payment(), lines(), {}, CustPaymentItemsCallback);
}

// Uses the callback of the save: the deleted lines are in the change log too, and their amounts
// are taken back from the invoices.
void DeleteCustomerPayment()
{
    DeleteUnpostedDocument(payment(), lines(), {}, CustPaymentItemsCallback);
}

void FilterPaymentBanks(int Method)
{
    if (IsCardPaymentMethod(Method))
        FilterBanksUsedByCards();
}
