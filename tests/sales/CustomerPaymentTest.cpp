// Customer payments: what a saved payment does to the invoices it settles
// (each column's change on its own, moved and deleted lines taken back, a
// failing save leaving every invoice as it was), the line check against
// what the invoice may still take, and the invoices the picker offers.

#include "ledger/DocumentImport.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "foundation/ui/GenGridForm.h"
#include "sales/CustInvoiceEntry.h"
#include "sales/OutstandingInvoices.h"
#include "sales/CustomerPaymentSave.h"
#include "foundation/ui/PosSelectForm.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/SalesDm.h"
#include "sales/ui/PaymentDetailFrame.h"
#include "sales/ui/PaymentFrame.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/sales/SalesBook.h"

#include <QApplication>
#include <algorithm>
#include <QDate>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QComboBox>
#include <QTest>
#include <QScreen>
#include <gtest/gtest.h>

namespace {
constexpr int PaymentCashCategory = 1010;
constexpr qint64 PaidInvoiceA = 501;
constexpr qint64 PaidInvoiceB = 502;

class CustomerPayments : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(PaymentCashCategory, QStringLiteral("Cash"), 1);
        cashAccount = book.addAccount(PaymentCashCategory, 1);
        book.conn().execute(QStringLiteral("UPDATE CURRENCY SET CASH_ACCOUNT_ID = 1010 WHERE CURRENCY_ID = 1"));
        book.addCustomer(1, QStringLiteral("Customer C"));
        addInvoice(PaidInvoiceA, "1000");
        addInvoice(PaidInvoiceB, "500");
        book.createSales();
        book.dm().cdsCurrency->refresh();
        for (ClientDataSet* set : {sales().cdsCustomers, sales().cdsCustInvoices, sales().cdsPayments, sales().cdsPayItems})
            set->active() ? set->refresh() : set->open();
    }

    TdmSales& sales() { return book.sales(); }
    ClientDataSet& payments() { return *sales().cdsPayments; }
    ClientDataSet& lines() { return *sales().cdsPayItems; }

    void addInvoice(qint64 id, const char* amount, const QVariantMap& more = {})
    {
        QVariantMap amounts{{QStringLiteral("AMOUNT"), QVariant::fromValue(money(amount))}};
        for (const char* zero : {"TAX1", "TAX2", "PAYMENT", "DISCOUNT", "ONTIME_PAY_DISCOUNT", "WRITE_OFF"})
            amounts.insert(QString::fromLatin1(zero), QVariant::fromValue(Money()));
        amounts.insert(more);
        book.addCustomerInvoice(id, 1, QDate(QDate::currentDate().year(), 1, 10), amounts);
    }

    // The invoice's settled columns as stored: PAYMENT, ONTIME_PAY_DISCOUNT,
    // WRITE_OFF.
    QList<Money> settled(qint64 invoice)
    {
        QList<Money> values;
        for (const char* column : {"PAYMENT", "ONTIME_PAY_DISCOUNT", "WRITE_OFF"}) {
            const QVariant v = book.value(
                QStringLiteral("SELECT %1 FROM CUST_INVOICES WHERE INVOICE_ID = %2").arg(QString::fromLatin1(column)).arg(invoice));
            values << (v.isNull() ? Money() : v.value<Money>());
        }
        return values;
    }
    Money paid(qint64 invoice) { return settled(invoice).value(0); }
    int count(const QString& sql) { return book.value(sql).toInt(); }

    // New in the list, the customer and cash chosen as in the frame.
    void newCashPayment()
    {
        payments().insert();
        payments().fieldByName(QStringLiteral("CUSTOMER_ID")).setAsInteger(1);
        payments().fieldByName(QStringLiteral("PAYMENT_METHOD")).setAsInteger(1);
        ASSERT_TRUE(CustPaymentMethodChosen());
    }

    // A line on the invoice picked from the customer's open invoices, then
    // the amounts typed (the line check run as the user leaves the column).
    void addLine(qint64 invoice, const char* payment, const char* discount = "0", const char* writeOff = "0")
    {
        lines().append();
        pickInvoice(invoice);
        type(payment, discount, writeOff);
    }
    void pickInvoice(qint64 invoice)
    {
        ASSERT_TRUE(LoadPaymentLineInvoices());
        ClientDataSet& open = *sales().cdsOutStandingInvoices;
        ASSERT_TRUE(open.locate(QStringLiteral("INVOICE_ID"), invoice));
        PaymentLineInvoiceChosen(invoice, open.fieldByName(QStringLiteral("OWED")).asMoney());
    }
    void type(const char* payment, const char* discount = "0", const char* writeOff = "0")
    {
        if (lines().state() == DataSetState::Browse)
            lines().edit();
        lines().fieldByName(QStringLiteral("PAYMENT")).setAsMoney(money(payment));
        lines().fieldByName(QStringLiteral("DISCOUNT")).setAsMoney(money(discount));
        lines().fieldByName(QStringLiteral("WRITE_OFF_AMOUNT")).setAsMoney(money(writeOff));
        PaymentLineAmountsAccepted();
        lines().post();
        CalcCustPaymentTotals();
    }
    qint64 paymentId() { return payments().fieldByName(QStringLiteral("PAYMENT_ID")).asLargeInt(); }
    Money header(const char* column)
    {
        const QVariant v = book.value(QStringLiteral("SELECT %1 FROM PAYMENTS WHERE PAYMENT_ID = %2")
                                          .arg(QString::fromLatin1(column))
                                          .arg(paymentId()));
        return v.isNull() ? Money() : v.value<Money>();
    }

    SalesBook book;
    qint64 cashAccount = 0;
};
}

// A payment applied at save: 300 on A, then the line moved to B with 200,
// then the payment deleted; the invoices follow each save and no voucher
// is written at any point.
TEST_F(CustomerPayments, ApplicationAtSaveFollowsTheLines)
{
    newCashPayment();
    EXPECT_EQ(payments().fieldByName(QStringLiteral("PAY_ACC_ID")).asLargeInt(), cashAccount);
    addLine(PaidInvoiceA, "300");
    SaveCustomerPayment();
    EXPECT_EQ(paid(PaidInvoiceA), money("300"));
    EXPECT_EQ(paid(PaidInvoiceB), Money());
    EXPECT_EQ(header("AMOUNT"), money("300"));

    ASSERT_TRUE(lines().locate(QStringLiteral("INVOICE_ID"), PaidInvoiceA));
    lines().edit();
    pickInvoice(PaidInvoiceB);
    type("200");
    SaveCustomerPayment();
    EXPECT_EQ(paid(PaidInvoiceA), Money());
    EXPECT_EQ(paid(PaidInvoiceB), money("200"));
    EXPECT_EQ(header("AMOUNT"), money("200"));

    DeleteCustomerPayment();
    EXPECT_EQ(paid(PaidInvoiceB), Money());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PAYMENTS")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PAYMENT_ITEMS")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
}

// The invoice of the last line vanished (another workstation): the save
// fails at that line's update and the first invoice keeps what it had;
// nothing of the payment is written.
TEST_F(CustomerPayments, ASaveFailingAtItsLastInvoiceLeavesEveryInvoiceAsBefore)
{
    newCashPayment();
    addLine(PaidInvoiceA, "300");
    addLine(PaidInvoiceB, "200");
    book.conn().execute(QStringLiteral("DELETE FROM CUST_INVOICES WHERE INVOICE_ID = 502"));
    try {
        SaveCustomerPayment();
        FAIL() << "the save went through";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Could not find the record in PUR ORD ITEMS TABLE, (")))
            << error.message().toStdString();
    }
    EXPECT_EQ(settled(PaidInvoiceA), (QList<Money>{Money(), Money(), Money()}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PAYMENTS")), 0);
    EXPECT_GT(lines().changeCount(), 0);
}

// Each column reaches the invoice on its own, also when the payment is 0,
// and goes back when the line is deleted.
TEST_F(CustomerPayments, EachColumnIsAppliedOnItsOwnAndTakenBack)
{
    const struct {
        const char* payment;
        const char* discount;
        const char* writeOff;
    } cases[] = {{"0", "5", "0"}, {"0", "0", "7"}, {"300", "5", "7"}, {"0.0001", "0", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(c.payment, c.discount, c.writeOff).toStdString());
        newCashPayment();
        addLine(PaidInvoiceA, c.payment, c.discount, c.writeOff);
        SaveCustomerPayment();
        EXPECT_EQ(settled(PaidInvoiceA), (QList<Money>{money(c.payment), money(c.discount), money(c.writeOff)}));
        EXPECT_EQ(header("DISCOUNT_AMOUNT"), money(c.discount));
        EXPECT_EQ(header("WRITE_OFF_AMOUNT"), money(c.writeOff));
        lines().first();
        lines().deleteRecord();
        CalcCustPaymentTotals();
        SaveCustomerPayment();
        EXPECT_EQ(settled(PaidInvoiceA), (QList<Money>{Money(), Money(), Money()}));
        DeleteCustomerPayment();
    }
}

// The line check: a saved line that settled its invoice keeps its payment
// when another column is touched; what goes beyond the invoice's owing
// (plus what the line itself applied) is cut back, the discount dropped.
TEST_F(CustomerPayments, TheLineCheckCountsWhatTheLineAppliedItself)
{
    newCashPayment();
    addLine(PaidInvoiceB, "500");
    SaveCustomerPayment();
    ASSERT_EQ(paid(PaidInvoiceB), money("500"));

    lines().first();
    lines().edit();
    lines().fieldByName(QStringLiteral("WRITE_OFF_AMOUNT")).setAsMoney(Money());
    EXPECT_TRUE(PaymentLineAmountsAccepted());
    EXPECT_EQ(lines().fieldByName(QStringLiteral("PAYMENT")).asMoney(), money("500"));
    lines().fieldByName(QStringLiteral("PAYMENT")).setAsMoney(money("490"));
    lines().fieldByName(QStringLiteral("DISCOUNT")).setAsMoney(money("10"));
    EXPECT_TRUE(PaymentLineAmountsAccepted());
    lines().fieldByName(QStringLiteral("DISCOUNT")).setAsMoney(money("10.0001"));
    EXPECT_FALSE(PaymentLineAmountsAccepted());
    EXPECT_EQ(lines().fieldByName(QStringLiteral("PAYMENT")).asMoney(), money("500"));
    EXPECT_EQ(lines().fieldByName(QStringLiteral("DISCOUNT")).asMoney(), Money());
    lines().post();

    // A new line on A: at most what A owes.
    lines().append();
    pickInvoice(PaidInvoiceA);
    lines().fieldByName(QStringLiteral("PAYMENT")).setAsMoney(money("1200"));
    EXPECT_FALSE(PaymentLineAmountsAccepted());
    EXPECT_EQ(lines().fieldByName(QStringLiteral("PAYMENT")).asMoney(), money("1000"));
    lines().post();
    SaveCustomerPayment();
    EXPECT_EQ(paid(PaidInvoiceA), money("1000"));
    EXPECT_EQ(paid(PaidInvoiceB), money("500"));
}

// Two lines on one invoice: the save is refused before anything is written.
TEST_F(CustomerPayments, ASaveRefusesTwoLinesOnOneInvoice)
{
    newCashPayment();
    addLine(PaidInvoiceA, "100");
    lines().append();
    lines().fieldByName(QStringLiteral("INVOICE_ID")).setAsLargeInt(PaidInvoiceA);
    type("50");
    try {
        SaveCustomerPayment();
        FAIL() << "the save went through";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The invoice is already on line 1"));
    }
    EXPECT_EQ(paid(PaidInvoiceA), Money());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PAYMENTS")), 0);
}

// The picker offers what the customer still owes by the one formula (a
// write-off settles too) and leaves out the invoices of the other lines.
TEST_F(CustomerPayments, ThePickerOffersOpenInvoicesNotOnOtherLines)
{
    addInvoice(503, "100",
               {{QStringLiteral("PAYMENT"), QVariant::fromValue(money("60"))},
                {QStringLiteral("WRITE_OFF"), QVariant::fromValue(money("40"))}});
    newCashPayment();
    const auto offered = [this] {
        QList<qint64> keys;
        if (!LoadPaymentLineInvoices())
            return keys;
        ClientDataSet& open = *sales().cdsOutStandingInvoices;
        for (open.first(); !open.eof(); open.next())
            keys << open.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt();
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    lines().append();
    EXPECT_EQ(offered(), (QList<qint64>{PaidInvoiceA, PaidInvoiceB}));
    pickInvoice(PaidInvoiceA);
    type("10");
    // The line's own invoice stays offered to it.
    EXPECT_EQ(offered(), (QList<qint64>{PaidInvoiceA, PaidInvoiceB}));
    lines().append();
    EXPECT_EQ(offered(), (QList<qint64>{PaidInvoiceB}));
    pickInvoice(PaidInvoiceB);
    type("10");
    lines().append();
    EXPECT_TRUE(offered().isEmpty());
}

// A card payment keeps only the last four digits of the number typed and
// names its card; the card's bank gives the paying account. A bank of
// another currency than the customer's is refused for a cheque.
TEST_F(CustomerPayments, ACardPaymentKeepsTheLastFourDigitsAndNamesItsCard)
{
    const qint64 bankAccount = book.addAccount(PaymentCashCategory, 0);
    book.conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID, GLACCOUNT_ID, LAST_CHECK_DIGIT,"
                                       " CHECK_NMBR_PREFIX) VALUES (3, 'Card bank', '300', 1, :A, 41, 'CH-')"),
                        {{QStringLiteral("A"), bankAccount}});
    book.conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID, GLACCOUNT_ID) VALUES (4,"
                                       " 'Dollar bank', '400', 2, :A)"),
                        {{QStringLiteral("A"), bankAccount}});
    book.conn().execute(QStringLiteral("INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, CARD_TYPE, BANK_ID, FEE_RATE)"
                                       " VALUES (7, 'Customer cards', 0, 3, 2.5)"));
    for (ClientDataSet* set : {book.dm().cdsBanks, book.dm().cdsCreditCards})
        set->active() ? set->refresh() : set->open();
    const struct {
        const char* typed;
        const char* kept;
    } numbers[] = {{"00", "00"}, {"4111 1111 1111 1234", "1234"}, {"12-345", "2345"}};
    for (const auto& number : numbers) {
        SCOPED_TRACE(number.typed);
        newCashPayment();
        payments().fieldByName(QStringLiteral("PAYMENT_METHOD")).setAsInteger(4);
        ASSERT_TRUE(CustPaymentMethodChosen());
        CustPaymentCardChosen(7, QString::fromLatin1(number.typed));
        EXPECT_EQ(payments().fieldByName(QStringLiteral("PAYMENT_CARD_NO")).asString(), QString::fromLatin1(number.kept));
        EXPECT_EQ(payments().fieldByName(QStringLiteral("CARD_ID")).asInteger(), 7);
        EXPECT_EQ(payments().fieldByName(QStringLiteral("BANK_ID")).asInteger(), 3);
        EXPECT_EQ(payments().fieldByName(QStringLiteral("PAY_ACC_ID")).asLargeInt(), bankAccount);
        payments().cancel();
    }

    newCashPayment();
    payments().fieldByName(QStringLiteral("PAYMENT_METHOD")).setAsInteger(2);
    ASSERT_TRUE(CustPaymentMethodChosen());
    EXPECT_EQ(payments().fieldByName(QStringLiteral("CHECK_NO")).asString(), QStringLiteral("XXX.XXX"));
    payments().fieldByName(QStringLiteral("BANK_ID")).setAsInteger(4);
    EXPECT_THROW(CustPaymentBankChosen(), AppError);
    EXPECT_TRUE(payments().fieldByName(QStringLiteral("BANK_ID")).isNull());
    payments().fieldByName(QStringLiteral("BANK_ID")).setAsInteger(3);
    CustPaymentBankChosen();
    EXPECT_EQ(payments().fieldByName(QStringLiteral("CHECK_NO")).asString(), QStringLiteral("CH-42"));
    EXPECT_EQ(payments().fieldByName(QStringLiteral("PAY_ACC_ID")).asLargeInt(), bankAccount);
    payments().cancel();
}

// Banks 3 and 5 serve the card services (5 twice), bank 4 none; a company
// purchase card names no bank.
void addCardBanks(SalesBook& book)
{
    const qint64 bankAccount = book.addAccount(PaymentCashCategory, 0);
    for (const char* row : {"3, 'Card bank', '300'", "4, 'Cheque bank', '400'", "5, 'Second card bank', '500'"})
        book.conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID, GLACCOUNT_ID) VALUES (%1, 1, :A)")
                                .arg(QString::fromLatin1(row)),
                            {{QStringLiteral("A"), bankAccount}});
    for (const char* row : {"7, 'Visa', 0, 3, 2.5", "8, 'Master', 0, 5, 2", "9, 'Debit', 0, 5, 1", "10, 'Company card', 1, NULL, NULL"})
        book.conn().execute(QStringLiteral("INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, CARD_TYPE, BANK_ID, FEE_RATE) VALUES (%1)")
                                .arg(QString::fromLatin1(row)));
    for (ClientDataSet* set : {book.dm().cdsBanks, book.dm().cdsCreditCards, book.report().cdsBankLu})
        set->active() ? set->refresh() : set->open();
}

QList<int> shownBanks(ClientDataSet& banks)
{
    QList<int> ids;
    for (banks.first(); !banks.eof(); banks.next())
        ids << banks.fieldByName(QStringLiteral("BANK_ID")).asInteger();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The box's list as the user sees it, in the list's order.
QStringList shownBanks(const QComboBox& box)
{
    QStringList names;
    for (int i = 0; i < box.count(); ++i)
        names << box.itemText(i);
    return names;
}

// "Outstanding": the branch's invoices that still owe more than 0.09, by
// the customer's name, each with what it owes; an invoice owing 0.09 or one
// of another branch is left out.
TEST_F(CustomerPayments, TheOutstandingInvoicesAreListedWithWhatTheyOwe)
{
    book.addCustomer(2, QStringLiteral("Able Co"));
    addInvoice(503, "100", {{QStringLiteral("PAYMENT"), QVariant::fromValue(money("99.91"))}});
    addInvoice(504, "100", {{QStringLiteral("PAYMENT"), QVariant::fromValue(money("99.90"))}});
    addInvoice(505, "300");
    addInvoice(506, "700");
    book.conn().execute(QStringLiteral("UPDATE CUST_INVOICES SET CUSTOMER_ID = 2 WHERE INVOICE_ID = 505"));
    book.conn().execute(QStringLiteral("UPDATE CUST_INVOICES SET BRANCH_ID = 2 WHERE INVOICE_ID = 506"));
    ClientDataSet rows;
    FillOutstandingInvoices(rows, TOutstandingParty::Customers);
    QStringList listed;
    for (rows.first(); !rows.eof(); rows.next())
        listed << QStringLiteral("%1 %2 %3").arg(rows.fieldByName(QStringLiteral("INVOICE_ID")).asString(),
                                                 rows.fieldByName(QStringLiteral("NAME")).asString(),
                                                 rows.fieldByName(QStringLiteral("OWED")).asMoney().toString(2));
    EXPECT_EQ(listed, (QStringList{"505 Able Co 300.00", "501 Customer C 1000.00", "502 Customer C 500.00", "504 Customer C 0.10"}));
    EXPECT_EQ(rows.fieldByName(QStringLiteral("OWED")).displayLabel(), QStringLiteral("Owing"));
}

// The bank list as the payment's bank box is entered: card methods the
// banks cards use; cheques, transfers and cash every bank (a card
// service's bank takes cheques too); clearing shows every bank again.
TEST_F(CustomerPayments, TheBankListFollowsThePaymentMethod)
{
    addCardBanks(book);
    ClientDataSet& banks = *book.report().cdsBankLu;
    const QList<int> all = shownBanks(banks);
    ASSERT_EQ(all, (QList<int>{3, 4, 5}));
    const struct {
        int method;
        QList<int> shown;
    } methods[] = {{1, all}, {2, all}, {3, all}, {4, {3, 5}}, {6, {3, 5}}, {8, {3, 5}}, {9, all}};
    for (const auto& m : methods) {
        SCOPED_TRACE(m.method);
        FilterPaymentBanks(m.method);
        EXPECT_EQ(shownBanks(banks), m.shown);
        ClearBankListFilter();
        EXPECT_EQ(shownBanks(banks), all);
    }
}

// Without a card on any bank the list stays as the caller left it.
TEST_F(CustomerPayments, WithoutCardBanksTheBankListStaysAsItWas)
{
    const qint64 bankAccount = book.addAccount(PaymentCashCategory, 0);
    book.conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID, GLACCOUNT_ID) VALUES (4, 'Cheque bank', '400', 1, :A)"),
                        {{QStringLiteral("A"), bankAccount}});
    ClientDataSet& banks = book.report().cdsBankLu->opened();
    banks.refresh();
    for (int method : {2, 4}) {
        FilterPaymentBanks(method);
        EXPECT_FALSE(banks.filtered());
        EXPECT_EQ(shownBanks(banks), QList<int>{4});
    }
}

// In the frame: a cheque payment's bank box entered shows every bank, the
// card services' too.
TEST_F(CustomerPayments, EnteringTheBankBoxOfAChequePaymentKeepsCardBanks)
{
    addCardBanks(book);
    ScopedDialogScript silent;
    TfrPayments list(nullptr);
    list.btnNewClick();
    TfrPaymentDetail frame(nullptr);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.dbluCustomer->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    payments().fieldByName(QStringLiteral("CUSTOMER_ID")).setAsInteger(1);
    frame.dbluCustomerClick();
    payments().fieldByName(QStringLiteral("PAYMENT_METHOD")).setAsInteger(2);
    frame.dbluPaymentMethodClick();
    ASSERT_TRUE(frame.dbluBank->isEnabled());
    QComboBox& bank = *frame.dbluBank;
    const QStringList all = shownBanks(bank);
    ASSERT_EQ(all.size(), 3);
    bank.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(bank.hasFocus());
    EXPECT_EQ(shownBanks(bank), all);
    frame.dbluCustomer->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(shownBanks(bank), all);
    payments().cancel();
}

// A payment posted earlier (its row as the posting leaves it): read-only in
// the frame for an employee of level 1; level 4 may open it for editing,
// but its save is refused and no invoice moves.
TEST_F(CustomerPayments, APostedPaymentIsReadOnlyForLevelOneAndItsSaveIsRefused)
{
    book.conn().execute(QStringLiteral("INSERT INTO PAYMENTS (PAYMENT_ID, CUSTOMER_ID, PERIOD, FISCAL_YEAR, AMOUNT,"
                                       " DISCOUNT_AMOUNT, WRITE_OFF_AMOUNT, PAYMENT_METHOD, POSTED, BRANCH_ID)"
                                       " VALUES (90, 1, :P, :Y, 100, 0, 0, 1, 1, 1)"),
                        {{QStringLiteral("P"), QDate(QDate::currentDate().year(), 1, 31)},
                         {QStringLiteral("Y"), book.yearStart()}});
    book.conn().execute(QStringLiteral("INSERT INTO PAYMENT_ITEMS (PAYMENT_ID, ITEM_NO, INVOICE_ID, PAYMENT, DISCOUNT,"
                                       " WRITE_OFF_AMOUNT) VALUES (90, 1, 502, 100, 0, 0)"));
    book.conn().execute(QStringLiteral("UPDATE CUST_INVOICES SET PAYMENT = 100 WHERE INVOICE_ID = 502"));
    const struct {
        int employee;
        bool editable;
    } employees[] = {{2, false}, {1, true}};
    for (const auto& e : employees) {
        SCOPED_TRACE(e.employee);
        book.logIn(e.employee);
        payments().refresh();
        ASSERT_TRUE(payments().locate(QStringLiteral("PAYMENT_ID"), 90));
        TfrPaymentDetail frame(nullptr);
        EXPECT_EQ(frame.EditingIsAllowed, e.editable);
        EXPECT_EQ(payments().readOnly(), !e.editable);
        EXPECT_EQ(lines().readOnly(), !e.editable);
        EXPECT_FALSE(frame.btnDelete->isEnabled());
        EXPECT_FALSE(frame.btnPost->isEnabled());
        // A posted payment prints; its one posted mark is the label.
        EXPECT_TRUE(frame.BtnPrint->isEnabled());
        EXPECT_TRUE(frame.lblStatus->isVisibleTo(&frame));
        EXPECT_FALSE(frame.imgStatus->isVisibleTo(&frame));
        if (!e.editable)
            continue;
        lines().first();
        lines().edit();
        lines().fieldByName(QStringLiteral("PAYMENT")).setAsMoney(money("50"));
        lines().post();
        EXPECT_FALSE(frame.btnUpdate->isEnabled());
        try {
            SaveCustomerPayment();
            ADD_FAILURE() << "the save went through";
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Already posted"));
        }
        EXPECT_EQ(paid(PaidInvoiceB), money("100"));
        lines().cancelUpdates();
    }
}

// "Outstanding" lists every branch invoice that still owes (a write-off
// settles too), one row an invoice, in a list window no taller than the
// screen; nothing is asked.
TEST_F(CustomerPayments, OutstandingListsTheInvoicesThatStillOweInAWindow)
{
    addInvoice(503, "100",
               {{QStringLiteral("PAYMENT"), QVariant::fromValue(money("60"))},
                {QStringLiteral("WRITE_OFF"), QVariant::fromValue(money("40"))}});
    TfrPaymentDetail frame(nullptr);
    ScopedDialogScript nothingAsked;
    QStringList invoices;
    bool fits = false;
    whenModal<TfmGenGrid>([&](TfmGenGrid& list) {
        ClientDataSet& rows = *list.DataSource1->dataSet();
        for (rows.first(); !rows.eof(); rows.next())
            invoices << rows.fieldByName(QStringLiteral("INVOICE_ID")).asString();
        fits = list.frameGeometry().height() <= list.screen()->availableGeometry().height();
        list.accept();
    });
    frame.BitBtn3->click();
    nothingAsked->verifyFinished();
    EXPECT_EQ(invoices, (QStringList{"501", "502"}));
    EXPECT_TRUE(fits);
}

// The road of a payment in the windows, English then Arabic: New in the
// list, the customer and cash chosen, a new line in the grid, a double
// click in its Invoice column opens the picker, Enter takes the invoice
// with what it owes, Update saves the payment and pays the invoice and
// offers Post.
TEST_F(CustomerPayments, APaymentIsEnteredInTheFramesInBothLanguages)
{
    const struct {
        bool arabic;
        qint64 invoice;
        const char* owingTitle;
        const char* cutTold;
    } languages[] = {{false, PaidInvoiceA, "Owing", "Amount was not accepted. It was changed."},
                     {true, PaidInvoiceB, "المستحق", "لم يُقبل المبلغ. تم تغييره."}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.arabic ? "Arabic" : "English");
        const ArabicInterface arabic(book, language.arabic);
        ScopedDialogScript silent;
        const Money owed = book.value(QStringLiteral("SELECT AMOUNT FROM CUST_INVOICES WHERE INVOICE_ID = %1").arg(language.invoice))
                               .value<Money>();
        TfrPayments list(nullptr);
        list.btnNewClick();
        ASSERT_EQ(payments().state(), DataSetState::Insert);
        TfrPaymentDetail frame(nullptr);
        frame.resize(900, 600);
        frame.show();
        EXPECT_EQ(frame.FormLanguageIsArabic, language.arabic);
        EXPECT_EQ(frame.layoutDirection(), language.arabic ? Qt::RightToLeft : Qt::LeftToRight);
        GridColumns& columns = frame.itemsGrid->columns();
        const int invoiceColumn = columns.indexOf(columns.find(QStringLiteral("INVOICE_ID")));
        EXPECT_EQ(columns.find(QStringLiteral("Owing"))->title(), QString::fromUtf8(language.owingTitle));
        // The boxes write the user's choices into the payment.
        payments().fieldByName(QStringLiteral("CUSTOMER_ID")).setAsInteger(1);
        frame.dbluCustomerClick();
        payments().fieldByName(QStringLiteral("PAYMENT_METHOD")).setAsInteger(1);
        frame.dbluPaymentMethodClick();
        EXPECT_EQ(payments().fieldByName(QStringLiteral("PAY_ACC_ID")).asLargeInt(), cashAccount);
        payments().fieldByName(QStringLiteral("PERIOD")).setAsDate(QDate(QDate::currentDate().year(), 1, 31));

        frame.itemsGrid->setFocus();
        QTest::keyClick(frame.itemsGrid, Qt::Key_Insert);
        ASSERT_EQ(lines().state(), DataSetState::Insert);
        QApplication::processEvents();
        whenModal<TfmPosSelect>([&language](TfmPosSelect& shown) {
            EXPECT_EQ(shown.DBGrid1->columns()[0].fieldName(), QStringLiteral("INVOICE_ID"));
            ASSERT_TRUE(shown.DataSource1->dataSet()->locate(QStringLiteral("INVOICE_ID"), language.invoice));
            QTest::keyClick(shown.DBGrid1, Qt::Key_Return);
        });
        const QRect cell = frame.itemsGrid->visualRect(frame.itemsGrid->model()->index(0, invoiceColumn));
        QTest::mouseDClick(frame.itemsGrid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(lines().fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt(), language.invoice);
        EXPECT_EQ(lines().fieldByName(QStringLiteral("PAYMENT")).asMoney(), owed);
        EXPECT_EQ(lines().fieldByName(QStringLiteral("Owing")).asMoney(), owed);
        // The picked line is posted and counted in the payment's amount.
        EXPECT_EQ(lines().state(), DataSetState::Browse);
        EXPECT_EQ(payments().fieldByName(QStringLiteral("AMOUNT")).asMoney(), owed);
        // More than the invoice owes, typed into Payment: cut back as the
        // user leaves the column, and again when Update is pressed at once.
        {
            lines().edit();
            ScopedDialogScript cut({{DialogKind::Message, QString::fromUtf8(language.cutTold)},
                                    {DialogKind::Message, QString::fromUtf8(language.cutTold)}});
            frame.itemsGrid->setSelectedIndex(columns.indexOf(columns.find(QStringLiteral("PAYMENT"))));
            lines().fieldByName(QStringLiteral("PAYMENT")).setAsMoney(owed + money("1"));
            frame.itemsGrid->setSelectedIndex(columns.indexOf(columns.find(QStringLiteral("DISCOUNT"))));
            EXPECT_EQ(lines().fieldByName(QStringLiteral("PAYMENT")).asMoney(), owed);
            lines().fieldByName(QStringLiteral("DISCOUNT")).setAsMoney(money("2"));
            ASSERT_TRUE(frame.btnUpdate->isEnabled());
            // Printed only once saved.
            EXPECT_FALSE(frame.BtnPrint->isEnabled());
            QTest::mouseClick(frame.btnUpdate, Qt::LeftButton);
            cut->verifyFinished();
        }
        EXPECT_EQ(paid(language.invoice), owed);
        EXPECT_EQ(header("AMOUNT"), owed);
        EXPECT_EQ(payments().changeCount(), 0);
        // The saved payment is offered for posting and printing.
        EXPECT_TRUE(frame.btnPost->isEnabled());
        EXPECT_TRUE(frame.BtnPrint->isEnabled());
        for (const DialogQuestion& asked : silent->asked())
            ADD_FAILURE() << asked.text.toStdString();
    }
}
