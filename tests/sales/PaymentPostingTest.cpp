// The posting of customer payments: one receipt voucher per payment (the
// pay account, the shares of discount, write-off and card fee on the
// accounts of each invoice's sales lines, the exchange difference of a
// foreign card payment, the receivable), the customer's history and
// balance, the link and the posted mark; refusals that write nothing and
// failures that leave nothing behind. The invoices are posted by the
// invoice posting; the payments are rows as the payment's save leaves
// them (their invoices already settled).

#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/CustInvoicePosting.h"
#include "sales/CustomerPaymentPosting.h"
#include "sales/DocumentVoucher.h"
#include "sales/PostingServices.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "tests/startup/MisDmOnDatabase.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <string>

// Names of their own: the file is compiled together with others that
// use the same names for their helpers.
namespace payment_posting_test {

namespace {
enum Category {
    Cash = 1010,
    Bank = 1020,
    Receivable = 1100,
    ReceivableEur = 1101,
    Sales = 4000,
    OtherSales = 4100,
    GainLoss = 4800,
    Discounts = 5200,
    WriteOffs = 5300,
    CardFees = 5100,
};

struct Line {
    qint64 invoice;
    const char* payment;
    const char* discount;
    const char* writeOff;
};

class PaymentPosting : public ::testing::Test {
protected:
    void SetUp() override
    {
        january = QDate(QDate::currentDate().year(), 1, 31);
        const struct {
            int id;
            const char* name;
            int cls;
        } categories[] = {{Cash, "Cash", 1},          {Bank, "Bank", 1},          {Receivable, "Receivable", 1},
                          {ReceivableEur, "Receivable EUR", 1}, {Sales, "Sales", 3}, {OtherSales, "Other", 3},
                          {GainLoss, "Gain/loss", 4}, {Discounts, "Discounts", 4}, {WriteOffs, "Write-offs", 4},
                          {CardFees, "Card fees", 4}};
        for (const auto& c : categories)
            book.addCategory(c.id, QString::fromLatin1(c.name), c.cls);
        for (int category : {Cash, Bank, Receivable, ReceivableEur, OtherSales, GainLoss, CardFees})
            accounts.insert(category, book.addAccount(category, 1, 3));
        // Every account of department 3; three sales lines told apart by
        // division, each with its discount and write-off account.
        for (int division : {1, 2, 3}) {
            sales.append(book.addAccount(Sales, 1, 3, division));
            discounts.append(book.addAccount(Discounts, 1, 3, division));
            writeOffs.append(book.addAccount(WriteOffs, 1, 3, division));
        }
        exec("UPDATE COMPANY SET VEND_PART_SALE_ACC = 4000");
        exec("UPDATE CURRENCY SET ACC_REC_ACCOUNT_ID = 1100, CASH_ACCOUNT_ID = 1010, EXCHANGE_GAIN_LOSE_ACC_ID = 4800,"
             " ACC_REC_DIS_ACC_ID = 5200, DEF_ACC_REC_WRITE_OFFS = 5300 WHERE CURRENCY_ID = 1");
        exec("UPDATE CURRENCY SET ACC_REC_ACCOUNT_ID = 1101, CASH_ACCOUNT_ID = 1010, EXCHANGE_GAIN_LOSE_ACC_ID = 4800,"
             " ACC_REC_DIS_ACC_ID = 5200, DEF_ACC_REC_WRITE_OFFS = 5300 WHERE CURRENCY_ID = 2");
        exec("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)");
        exec("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (978, 2, 3.75)");
        exec("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID, GLACCOUNT_ID) VALUES (1, 'Card bank', '1', 1, :A)",
             {{QStringLiteral("A"), account(Bank)}});
        exec("INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, CARD_TYPE, ACCOUNT_ID, FEE_RATE, BANK_ID)"
             " VALUES (1, 'Visa', 0, :A, 2.5, 1)",
             {{QStringLiteral("A"), account(CardFees)}});
        book.addCustomer(1, QStringLiteral("Local customer"));
        book.addCustomer(2, QStringLiteral("Euro customer"), 1, 2);
        for (qint64 part : {1, 2, 3, 4})
            book.addPart(part, QStringLiteral("P%1").arg(part), {}, 3);
        // A payment of 1077 fails at its last history call, the balance's.
        book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_LAST_CALL 'refused at the last history call'"));
        book.conn().executeDirect(QStringLiteral(
            "CREATE TRIGGER TEST_LAST_CALL FOR CUST_ACC_TOTALS BEFORE UPDATE AS BEGIN"
            " IF (OLD.PERIOD1_BALANCE - NEW.PERIOD1_BALANCE = 1077) THEN EXCEPTION TEST_LAST_CALL; END"));
        book.createSales();
        book.mis().cdsCompany->refresh();
        book.dm().cdsXchngRates->refresh();
        book.dm().cdsCurrency->refresh();
        // Parts 1 to 3 sell on the three sales lines, part 4 on an account
        // outside the sales categories.
        saleAccount = {{1, sales[0]}, {2, sales[1]}, {3, sales[2]}, {4, account(OtherSales)}};
        TPostingLedgerServices& services = PostingLedgerServices();
        services.PartSaleAccount = [this](qint64 part, int, int, int, int) { return saleAccount.value(part); };
        services.DrawSoldPartsFromCostLayers = [](const QString&, const QString&, ClientDataSet&, const QString&, qint64*) {
            return true;
        };
        services.CalcPartLineTaxes = [](TLineTaxes&, qint64, Money) { return true; };
    }
    void TearDown() override { PostingLedgerServices() = LedgerPostingServices(); }

    void exec(const char* sql, const QVariantMap& params = {}) { book.conn().execute(QString::fromLatin1(sql), params); }
    qint64 account(int category) const { return accounts.value(category); }
    Money sum(const QString& sql)
    {
        const QVariant v = book.value(sql);
        return v.isNull() ? Money() : v.value<Money>();
    }
    int count(const QString& sql) { return book.value(sql).toInt(); }

    // An invoice of branch 1 in January, one item of price per part,
    // posted by the invoice posting.
    void postInvoice(qint64 id, int customer, const QList<std::pair<qint64, const char*>>& items)
    {
        exec("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID, CURRENCY_ID,"
             " ORIGINATOR, POSTED, VOID, CASH, PAYMENT, ONTIME_PAY_DISCOUNT, WRITE_OFF)"
             " VALUES (:ID, :C, :D, :P, :Y, 1, :C, 1, 0, 0, 0, 0, 0, 0)",
             {{QStringLiteral("ID"), id},
              {QStringLiteral("C"), customer},
              {QStringLiteral("D"), january.addDays(-20)},
              {QStringLiteral("P"), january},
              {QStringLiteral("Y"), book.yearStart()}});
        Money amount;
        int itemNo = 0;
        for (const auto& [part, price] : items) {
            exec("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT)"
                 " VALUES (:ID, :NO, :PART, 1, :PRICE, 0)",
                 {{QStringLiteral("ID"), id},
                  {QStringLiteral("NO"), ++itemNo},
                  {QStringLiteral("PART"), part},
                  {QStringLiteral("PRICE"), QVariant::fromValue(money(price))}});
            amount += money(price);
        }
        exec("UPDATE CUST_INVOICES SET AMOUNT = :A WHERE INVOICE_ID = :ID",
             {{QStringLiteral("A"), QVariant::fromValue(amount)}, {QStringLiteral("ID"), id}});
        for (ClientDataSet* set : {book.sales().cdsCustomers, book.sales().cdsCustInvoices})
            set->active() ? set->refresh() : set->open();
        ASSERT_TRUE(book.sales().cdsCustInvoices->locate(QStringLiteral("INVOICE_ID"), id));
        ASSERT_EQ(PostCustomerInvoice(), TInvoicePostOutcome::Posted);
    }

    // A payment of January as its save leaves it: header, lines, and its
    // invoices settled by the lines.
    void addPayment(qint64 id, int customer, int method, qint64 payAccount, const QList<Line>& lines,
                    const QVariantMap& columns = {})
    {
        Money amount, discount, writeOff;
        int itemNo = 0;
        for (const Line& line : lines) {
            amount += money(line.payment);
            discount += money(line.discount);
            writeOff += money(line.writeOff);
        }
        QVariantMap values{{QStringLiteral("PAYMENT_ID"), id},
                           {QStringLiteral("CUSTOMER_ID"), customer},
                           {QStringLiteral("ENTRY_DATE"), january},
                           {QStringLiteral("PERIOD"), january},
                           {QStringLiteral("FISCAL_YEAR"), book.yearStart()},
                           {QStringLiteral("AMOUNT"), QVariant::fromValue(amount)},
                           {QStringLiteral("DISCOUNT_AMOUNT"), QVariant::fromValue(discount)},
                           {QStringLiteral("WRITE_OFF_AMOUNT"), QVariant::fromValue(writeOff)},
                           {QStringLiteral("POSTED"), 0},
                           {QStringLiteral("PAYMENT_METHOD"), method},
                           {QStringLiteral("EMPLOYEE_ID"), 1},
                           {QStringLiteral("ORIGINATOR"), 1},
                           {QStringLiteral("BRANCH_ID"), 1},
                           {QStringLiteral("RELEATED_REC_REF"), 0},
                           {QStringLiteral("PAY_ACC_ID"), payAccount}};
        for (auto it = columns.begin(); it != columns.end(); ++it)
            values.insert(it.key(), it.value());
        QStringList names, params;
        for (auto it = values.begin(); it != values.end(); ++it) {
            names << it.key();
            params << u':' + it.key();
        }
        book.conn().execute(QStringLiteral("INSERT INTO PAYMENTS (%1) VALUES (%2)").arg(names.join(u','), params.join(u',')), values);
        for (const Line& line : lines) {
            const QVariantMap row{{QStringLiteral("ID"), id},
                                  {QStringLiteral("NO"), ++itemNo},
                                  {QStringLiteral("INV"), line.invoice},
                                  {QStringLiteral("P"), QVariant::fromValue(money(line.payment))},
                                  {QStringLiteral("D"), QVariant::fromValue(money(line.discount))},
                                  {QStringLiteral("W"), QVariant::fromValue(money(line.writeOff))}};
            exec("INSERT INTO PAYMENT_ITEMS (PAYMENT_ID, ITEM_NO, INVOICE_ID, PAYMENT, DISCOUNT, WRITE_OFF_AMOUNT)"
                 " VALUES (:ID, :NO, :INV, :P, :D, :W)",
                 row);
            QVariantMap applied = row;
            applied.remove(QStringLiteral("ID"));
            applied.remove(QStringLiteral("NO"));
            exec("UPDATE CUST_INVOICES SET PAYMENT = PAYMENT + :P, ONTIME_PAY_DISCOUNT = ONTIME_PAY_DISCOUNT + :D,"
                 " WRITE_OFF = WRITE_OFF + :W WHERE INVOICE_ID = :INV",
                 applied);
        }
    }

    qint64 voucherOf(qint64 payment)
    {
        return book.value(QStringLiteral("SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS WHERE SOURCE_KEY = %1 AND CLASS_ID = 30").arg(payment))
            .toLongLong();
    }
    // The voucher's items: account to amount.
    QHash<qint64, Money> itemsOf(qint64 voucher)
    {
        QHash<qint64, Money> items;
        DbQuery query(book.conn(), QStringLiteral("SELECT ACCOUNT_ID, AMOUNT FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = :V"));
        query.setParam(QStringLiteral("V"), voucher);
        for (query.open(); !query.eof(); query.next())
            items[query.value(0).toLongLong()] += query.value(1).value<Money>();
        return items;
    }
    Money balance(int customer)
    {
        return sum(QStringLiteral("SELECT PERIOD1_BALANCE FROM CUST_ACC_TOTALS WHERE CUSTOMER_ID = %1").arg(customer));
    }
    // Nothing of the payment's posting in the book.
    void expectNothingPosted(qint64 payment, int customer, Money balanceBefore)
    {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE CLASS_ID = 30")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_TRANS_HISTORY WHERE SOURCE_TYPE = 30")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = 30")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM PAYMENTS WHERE PAYMENT_ID = %1").arg(payment)), 0);
        EXPECT_EQ(balance(customer), balanceBefore);
    }

    ScopedDialogScript dialogs;
    SalesBook book;
    QDate january;
    QHash<int, qint64> accounts;
    QList<qint64> sales, discounts, writeOffs;
    QHash<qint64, qint64> saleAccount;
};
}

// A cash payment of two invoices: the cash account debited and the
// receivable credited with the sum, the history and balance of kind 30,
// the link and the mark; the invoices as the save left them. A second
// posting is refused.
TEST_F(PaymentPosting, CashPaymentWritesTheReceiptHistoryBalanceLinkAndMark)
{
    postInvoice(101, 1, {{1, "1000"}});
    postInvoice(102, 1, {{2, "500"}});
    addPayment(900, 1, 1, account(Cash), {{101, "300", "0", "0"}, {102, "200", "0", "0"}});
    const auto invoices = [this] {
        return book.value(QStringLiteral("SELECT LIST(INVOICE_ID || ':' || AMOUNT || ':' || PAYMENT || ':' || ONTIME_PAY_DISCOUNT"
                                         " || ':' || WRITE_OFF || ':' || POSTED, ',') FROM CUST_INVOICES"))
            .toString();
    };
    const QString invoicesBefore = invoices();
    const Money before = balance(1);

    ASSERT_EQ(PostCustomerPayment(900), TInvoicePostOutcome::Posted);
    const qint64 voucher = voucherOf(900);
    ASSERT_NE(voucher, 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT LEDGER_ID || '/' || SUB_LEDGER || '/' || CLASS_ID || '/' || DESCRIPTION"
                                        " FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1")
                             .arg(voucher))
                  .toString(),
              QStringLiteral("3/306/30/AR PAYMENT (900) for Local customer Customer(1)"));
    const QHash<qint64, Money> expected{{account(Cash), money("500")}, {account(Receivable), money("-500")}};
    EXPECT_EQ(itemsOf(voucher), expected);
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(AMOUNT, ',') FROM (SELECT AMOUNT FROM CUST_TRANS_HISTORY"
                                        " WHERE SOURCE_TYPE = 30 AND SOURCE_ID = 900 AND JOR_VOUCH_ID = %1 ORDER BY AMOUNT)")
                             .arg(voucher))
                  .toString(),
              QStringLiteral("-300.0000,-200.0000"));
    EXPECT_EQ(balance(1), before - money("500"));
    const qint64 entry = book.value(QStringLiteral("SELECT RELEATED_REC_REF FROM PAYMENTS WHERE PAYMENT_ID = 900")).toLongLong();
    EXPECT_NE(entry, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = 30 AND MY_REC_ID = 900"
                                   " AND RELEATED_TBL = 25 AND RELEATED_REC = %1 AND ENTRY_ID = %2")
                        .arg(voucher)
                        .arg(entry)),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM PAYMENTS WHERE PAYMENT_ID = 900")), 1);
    EXPECT_EQ(invoices(), invoicesBefore);

    {
        ScopedDialogScript again({{DialogKind::Message, QStringLiteral("Already posted")}});
        EXPECT_EQ(PostCustomerPayment(900), TInvoicePostOutcome::Refused);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE CLASS_ID = 30")), 1);
    EXPECT_EQ(balance(1), before - money("500"));
}

// A card payment in the customer's foreign currency (3.75) with the card's
// fee of 2.5 %: the fee on the account of the sales line's components in
// the card's category, the card bank's account with the rest, both
// converted, the difference on the gain/loss account, the receivable
// unconverted. An older payment keeps the card's category and fee in its
// card number's code, read with a point whatever the locale.
TEST_F(PaymentPosting, ForeignCardPaymentBooksTheFeeAndTheExchangeDifference)
{
    postInvoice(201, 2, {{1, "200"}});
    const struct {
        qint64 id;
        QVariant card;
        const char* number;
    } cases[] = {{910, 1, "00"}, {911, QVariant(), "00/5100.0250"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        addPayment(c.id, 2, 4, account(Bank), {{201, "100", "0", "0"}},
                   {{QStringLiteral("BANK_ID"), 1},
                    {QStringLiteral("CARD_ID"), c.card},
                    {QStringLiteral("PAYMENT_CARD_NO"), QString::fromLatin1(c.number)}});
        ASSERT_EQ(PostCustomerPayment(c.id), TInvoicePostOutcome::Posted);
        const QHash<qint64, Money> expected{{account(CardFees), money("9.375")},
                                            {account(Bank), money("365.625")},
                                            {account(GainLoss), money("-275")},
                                            {account(ReceivableEur), money("-100")}};
        EXPECT_EQ(itemsOf(voucherOf(c.id)), expected);
        EXPECT_EQ(book.value(QStringLiteral("SELECT PAYMENT_CARD_NO FROM PAYMENTS WHERE PAYMENT_ID = %1").arg(c.id)).toString(),
                  QString::fromLatin1(c.number));
    }
}

// A discount and a write-off spread over three equal sales lines: the
// shares add up exactly, the last taking what is left.
TEST_F(PaymentPosting, DiscountAndWriteOffAreSpreadOverTheSalesLinesExactly)
{
    postInvoice(301, 1, {{1, "100"}, {2, "100"}, {3, "100"}});
    addPayment(920, 1, 1, account(Cash), {{301, "250", "10", "40"}});
    ASSERT_EQ(PostCustomerPayment(920), TInvoicePostOutcome::Posted);
    const QHash<qint64, Money> items = itemsOf(voucherOf(920));
    const char* discountShares[] = {"3.3333", "3.3333", "3.3334"};
    const char* writeOffShares[] = {"13.3333", "13.3333", "13.3334"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items.value(discounts[i]), money(discountShares[i])) << i;
        EXPECT_EQ(items.value(writeOffs[i]), money(writeOffShares[i])) << i;
    }
    EXPECT_EQ(items.value(account(Cash)), money("250"));
    EXPECT_EQ(items.value(account(Receivable)), money("-300"));
    EXPECT_EQ(items.size(), 8);
    // The history has the three amounts of the line.
    EXPECT_EQ(sum(QStringLiteral("SELECT SUM(AMOUNT) FROM CUST_TRANS_HISTORY WHERE SOURCE_TYPE = 30")), money("-300"));
}

// Shares by largest remainder: zero, negative and mixed weights, rounding
// edges; they always add up to the amount.
TEST(PaymentSpread, SharesAddUpToTheAmount)
{
    const struct {
        const char* amount;
        QList<const char*> weights;
        QList<const char*> shares;
    } cases[] = {
        {"10", {"-100", "-100", "-100"}, {"3.3333", "3.3333", "3.3334"}},
        {"40", {"300", "100"}, {"30", "10"}},
        {"0", {"1", "2"}, {"0", "0"}},
        {"-10", {"-100", "-100", "-100"}, {"-3.3334", "-3.3333", "-3.3333"}},
        {"0.0002", {"1", "1", "1"}, {"0", "0.0001", "0.0001"}},
        {"100", {"-50", "150"}, {"-50", "150"}},
        {"1", {"2", "1"}, {"0.6667", "0.3333"}},
        {"5", {"1", "-1"}, {}},
    };
    for (const auto& c : cases) {
        QList<Money> weights, expected;
        for (const char* w : c.weights)
            weights.append(money(w));
        for (const char* s : c.shares)
            expected.append(money(s));
        EXPECT_EQ(SpreadByLargestRemainder(money(c.amount), weights), expected) << c.amount;
    }
}

// Refused before anything is written: a discount on an invoice whose
// voucher has no sales lines (named), and a line whose invoice is not
// posted.
TEST_F(PaymentPosting, RefusalsWriteNothing)
{
    postInvoice(401, 1, {{4, "100"}});
    const Money before = balance(1);
    addPayment(930, 1, 1, account(Cash), {{401, "90", "10", "0"}});
    {
        ScopedDialogScript refused({{DialogKind::Message, QStringLiteral("has no sales lines to carry the discount, write-off or"
                                                                         " card fee: invoice 401")}});
        EXPECT_EQ(PostCustomerPayment(930), TInvoicePostOutcome::Refused);
    }
    expectNothingPosted(930, 1, before);

    // A discount without the currency's discount category asks for one;
    // declined, nothing is written.
    postInvoice(402, 1, {{1, "100"}});
    exec("UPDATE CURRENCY SET ACC_REC_DIS_ACC_ID = NULL WHERE CURRENCY_ID = 1");
    book.dm().cdsCurrency->refresh();
    addPayment(932, 1, 1, account(Cash), {{402, "95", "5", "0"}});
    const Money beforeDiscount = balance(1);
    {
        ScopedDialogScript declined(
            {{DialogKind::YesNo, QStringLiteral("Account receivable discount Account is missing"), DialogAnswer::No},
             {DialogKind::Message, QStringLiteral("Account receivable discount Account was not found, Order can not be posted")}});
        EXPECT_EQ(PostCustomerPayment(932), TInvoicePostOutcome::Refused);
    }
    expectNothingPosted(932, 1, beforeDiscount);

    // A payment without discount on the invoice without sales lines needs
    // none.
    addPayment(931, 1, 1, account(Cash), {{401, "10", "0", "0"}});
    EXPECT_EQ(PostCustomerPayment(931), TInvoicePostOutcome::Posted);
}

// The invoices are checked as the payment's lines read them: one not posted
// yet, or one of another branch, refuses the payment and nothing is written.
TEST_F(PaymentPosting, AnUnpostedInvoiceOrOneOfAnotherBranchRefusesThePayment)
{
    postInvoice(404, 1, {{1, "100"}});
    for (const auto& [invoice, branch] : {std::pair(406, 1), std::pair(407, 2)})
        exec("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID, CURRENCY_ID,"
             " ORIGINATOR, POSTED, VOID, CASH, AMOUNT, PAYMENT, ONTIME_PAY_DISCOUNT, WRITE_OFF)"
             " VALUES (:ID, 1, :P, :P, :Y, :B, 1, 1, 0, 0, 0, 100, 0, 0, 0)",
             {{QStringLiteral("ID"), invoice},
              {QStringLiteral("P"), january},
              {QStringLiteral("Y"), book.yearStart()},
              {QStringLiteral("B"), branch}});
    const Money before = balance(1);
    const struct {
        qint64 payment;
        qint64 invoice;
        const char* check;
    } cases[] = {{940, 406, "All invoices should be posted before posting the check"},
                 {941, 407, "Some of the invoices belongs to another branch"}};
    for (const auto& c : cases) {
        addPayment(c.payment, 1, 1, account(Cash), {{404, "10", "0", "0"}, {c.invoice, "10", "0", "0"}});
        ScopedDialogScript refused({{DialogKind::Information, QString::fromLatin1(c.check)},
                                    {DialogKind::Message, QStringLiteral("The branch and or the originator of invoices are not the same")}});
        EXPECT_EQ(PostCustomerPayment(c.payment), TInvoicePostOutcome::Refused) << c.check;
        refused->verifyFinished();
        expectNothingPosted(c.payment, 1, before);
    }
}

// The voucher of an exact posting is never settled: staged rows that do
// not balance fail the posting naming the difference, and nothing stays.
TEST_F(PaymentPosting, AnUnbalancedExactVoucherFailsNamingTheDifference)
{
    ClearPostingStaging();
    dmMain->InsertIntDepJorRow(account(Cash), money("100"), false);
    dmMain->InsertIntDepJorRow(account(Receivable), money("-99.9999"), true);
    TDocumentVoucherHeader header;
    header.SourceKey = 1;
    header.LedgerId = 3;
    header.SubLedger = 306;
    header.ClassId = 30;
    header.Period = january;
    header.FiscalYear = book.yearStart();
    header.Originator = 1;
    header.Exact = true;
    try {
        TPostingTransaction transaction;
        WriteDocumentVoucher(header, transaction.id());
        ADD_FAILURE() << "written";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("does not balance, its items differ by 0.0001")))
            << error.message().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE CLASS_ID = 30")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS")), 0);
}

// A failure at the last history call leaves no voucher, link, history or
// balance change, and the payment unposted.
TEST_F(PaymentPosting, FailureAtTheLastHistoryCallLeavesNothing)
{
    postInvoice(501, 1, {{1, "1000"}});
    postInvoice(502, 1, {{2, "1000"}});
    addPayment(940, 1, 1, account(Cash), {{501, "300", "0", "0"}, {502, "777", "0", "0"}});
    const Money before = balance(1);
    try {
        PostCustomerPayment(940);
        ADD_FAILURE() << "posted";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("refused at the last history call"))) << error.message().toStdString();
    }
    expectNothingPosted(940, 1, before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS I JOIN JOURNAL_VOUCHERS V"
                                   " ON V.VOUCHER_ID = I.VOUCHER_ID WHERE V.CLASS_ID = 30")),
              0);
}

namespace {
const char* const PaymentBookVariable = "ORBLEK_PAYMENT_BOOK";
const QString PaymentLine = QStringLiteral("payment workstation\t");

// In a workstation's run: opens the book, says "ready", waits for "go",
// posts payment 950 and says how it ended.
void postPaymentAsWorkstation()
{
    ScopedDialogScript none; // a question ends the posting with its text
    SalesBook book(qEnvironmentVariable(PaymentBookVariable));
    book.createSales();
    const auto say = [](const QString& text) { std::cout << (PaymentLine + text).toStdString() << std::endl; };
    say(QStringLiteral("ready"));
    std::string go;
    std::getline(std::cin, go);
    QString outcome;
    try {
        outcome = PostCustomerPayment(950) == TInvoicePostOutcome::Posted ? QStringLiteral("posted") : QStringLiteral("refused");
    } catch (const AppError& error) {
        outcome = error.message();
    }
    say(outcome);
}
}

// Two workstations post one payment at the same moment on the test server,
// while a third holds the payment's row until both have started: one posts,
// the other is told "Already posted"; one voucher, one history line.
TEST(PaymentPostingServer, TwoWorkstationsPostingOnePaymentPostItOnce)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    if (qEnvironmentVariableIsSet(PaymentBookVariable)) {
        postPaymentAsWorkstation();
        return;
    }
    SalesBook book(TestDatabase::Where::Server);
    DbConnection& admin = book.conn();
    const auto exec = [&](const QString& sql, const QVariantMap& params = {}) { admin.execute(sql, params); };
    book.addCategory(Cash, QStringLiteral("Cash"), 1);
    book.addCategory(Receivable, QStringLiteral("Receivable"), 1);
    const qint64 cash = book.addAccount(Cash, 1);
    book.addAccount(Receivable, 1);
    exec(QStringLiteral("UPDATE CURRENCY SET ACC_REC_ACCOUNT_ID = 1100 WHERE CURRENCY_ID = 1"));
    exec(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)"));
    book.addCustomer(1, QStringLiteral("Shared customer"));
    const QDate period(QDate::currentDate().year(), 1, 31);
    // A posted invoice as its posting leaves it, settled by the payment's
    // save.
    exec(QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID,"
                        " CURRENCY_ID, ORIGINATOR, POSTED, VOID, CASH, AMOUNT, PAYMENT) VALUES (601, 1, :P, :P, :Y, 1, 1, 1, 1, 0, 0, 100, 100)"),
         {{QStringLiteral("P"), period}, {QStringLiteral("Y"), book.yearStart()}});
    exec(QStringLiteral("INSERT INTO PAYMENTS (PAYMENT_ID, CUSTOMER_ID, PERIOD, FISCAL_YEAR, AMOUNT, DISCOUNT_AMOUNT,"
                        " WRITE_OFF_AMOUNT, POSTED, PAYMENT_METHOD, BRANCH_ID, RELEATED_REC_REF, PAY_ACC_ID)"
                        " VALUES (950, 1, :P, :Y, 100, 0, 0, 0, 1, 1, 0, :A)"),
         {{QStringLiteral("P"), period}, {QStringLiteral("Y"), book.yearStart()}, {QStringLiteral("A"), cash}});
    exec(QStringLiteral("INSERT INTO PAYMENT_ITEMS (PAYMENT_ID, ITEM_NO, INVOICE_ID, PAYMENT, DISCOUNT, WRITE_OFF_AMOUNT)"
                        " VALUES (950, 1, 601, 100, 0, 0)"));
    book.createSales();

    std::vector<std::unique_ptr<QProcess>> runs;
    for (int w = 0; w < 2; ++w) {
        auto run = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(PaymentBookVariable), book.fixture.db().file());
        run->setProcessEnvironment(environment);
        run->setProcessChannelMode(QProcess::MergedChannels);
        run->start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=PaymentPostingServer.TwoWorkstationsPostingOnePaymentPostItOnce")});
        runs.push_back(std::move(run));
    }
    QList<QString> outputs(2);
    for (int w = 0; w < 2; ++w) {
        while (!outputs[w].contains(PaymentLine + QStringLiteral("ready")) && runs[w]->state() != QProcess::NotRunning) {
            runs[w]->waitForReadyRead(1000);
            outputs[w] += QString::fromUtf8(runs[w]->readAll());
        }
        ASSERT_TRUE(outputs[w].contains(PaymentLine + QStringLiteral("ready"))) << outputs[w].toStdString();
    }
    // A third connection holds the payment's row: both postings pass
    // their checks and wait at the payment inside their transactions.
    std::unique_ptr<DbConnection> holder = book.fixture.db().connect();
    const int held = 1;
    holder->startTransaction(held);
    holder->execute(QStringLiteral("UPDATE PAYMENTS SET REFERENCE = 'held' WHERE PAYMENT_ID = 950"), {}, held);
    for (auto& run : runs) {
        run->write("go\n");
        run->waitForBytesWritten(5000);
    }
    QThread::msleep(1500);
    holder->rollback(held);

    QStringList outcomes;
    for (int w = 0; w < 2; ++w) {
        ASSERT_TRUE(runs[w]->waitForFinished(120000)) << "workstation " << w << " did not end";
        outputs[w] += QString::fromUtf8(runs[w]->readAll());
        for (const QString& line : outputs[w].split(u'\n'))
            if (line.startsWith(PaymentLine) && !line.contains(QStringLiteral("\tready")))
                outcomes << line.mid(PaymentLine.size()).trimmed();
    }
    ASSERT_EQ(outcomes.size(), 2) << outputs.join(u'\n').toStdString();
    EXPECT_EQ(outcomes.count(QStringLiteral("posted")), 1) << outcomes.join(u'|').toStdString();
    EXPECT_TRUE(outcomes.first().contains(QStringLiteral("Already posted")) || outcomes.last().contains(QStringLiteral("Already posted")))
        << outcomes.join(u'|').toStdString();
    const auto value = [&](const QString& sql) { return readValue(*book.fixture.db().connect(), sql); };
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE CLASS_ID = 30 AND SOURCE_KEY = 950")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CUST_TRANS_HISTORY WHERE SOURCE_TYPE = 30")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT POSTED FROM PAYMENTS WHERE PAYMENT_ID = 950")).toInt(), 1);
}

} // namespace payment_posting_test
