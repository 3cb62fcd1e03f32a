// A clerk of level 2 with his own server login who makes a posting by hand in
// plain SQL: what the book keeps whoever writes the posting. A document's
// history lines name its own party, carry its voucher's period, never fall
// in a shut period and live only while the document is posted; a party's
// period totals move cell by cell with them. No cell of a shut period
// moves, and a posted voucher's header totals are its items'. Each try is
// refused with the book's reason and leaves the book as it was; a hand-made
// posting that keeps these rules is still taken.

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/CustInvoicePosting.h"
#include "sales/SalesDm.h"
#include "startup/GenDBUtil.h"
#include "tests/sales/ClerkLogin.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

struct HandTry {
    const char* what;
    QString sql;
    const char* said; // how the book's refusal begins
};

// Runs each try on the connection; each must be refused as said.
void expectHandTriesRefused(DbConnection& connection, const std::vector<HandTry>& tries)
{
    for (const HandTry& attempt : tries) {
        try {
            connection.execute(attempt.sql);
            ADD_FAILURE() << attempt.what << " was let through";
        } catch (const DbError& error) {
            EXPECT_TRUE(error.message().startsWith(QString::fromUtf8(attempt.said)))
                << attempt.what << ": " << error.message().toStdString();
        }
    }
}

// What the tries must leave as it was, read by the administrator.
QStringList handPostingWatched(SalesBook& book)
{
    auto admin = book.fixture.db().connect();
    QStringList values;
    for (const char* sql : {
             "SELECT LIST(PAYMENT_ID || ':' || POSTED) FROM PAYMENTS",
             "SELECT LIST(INVOICE_ID || ':' || POSTED) FROM CUST_INVOICES",
             "SELECT LIST(VOUCHER_ID || ':' || POSTED || ':' || PERIOD) FROM JOURNAL_VOUCHERS",
             "SELECT LIST(VOUCHER_ID || '/' || ITEM_NO || ':' || AMOUNT) FROM JOURNAL_VOUCHER_ITEMS",
             "SELECT LIST(CUSTOMER_ID || ':' || AMOUNT || ':' || PERIOD) FROM CUST_TRANS_HISTORY",
             "SELECT LIST(CUSTOMER_ID || ':' || COALESCE(PERIOD1_BALANCE, 0) || '/' || COALESCE(PERIOD2_BALANCE, 0) || '/'"
             " || COALESCE(PERIOD3_BALANCE, 0)) FROM CUST_ACC_TOTALS",
             "SELECT LIST(ACCOUNT_ID || ':' || COALESCE(PERIOD1_BALANCE, 0) || '/' || COALESCE(PERIOD2_BALANCE, 0))"
             " FROM GL_ACC_BALANCES"})
        values << readValue(*admin, QString::fromLatin1(sql)).toString();
    return values;
}

class ClerkHandPosting : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORBLEK_SKIP_WITHOUT_TEST_SERVER();
        book.emplace(TestDatabase::Where::Server);
        const auto accounts = book->addOrderInvoice();
        receivable = accounts.first;
        sales = accounts.second;
        book->addCustomer(2, QStringLiteral("Other customer"));
        const int year = QDate::currentDate().year();
        january = QStringLiteral("'%1-01-31'").arg(year);
        february = QStringLiteral("'%1-02-%2'").arg(year).arg(QDate(year, 2, 1).daysInMonth());
        march = QStringLiteral("'%1-03-31'").arg(year);
        yearStart = QString::number(book->yearStart());
    }

    // An unposted payment of customer 1 of 5.00 in the period given.
    void addPayment(int id, const QString& period)
    {
        book->conn().execute(QStringLiteral("INSERT INTO PAYMENTS (PAYMENT_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR,"
                                            " BRANCH_ID, AMOUNT, DISCOUNT_AMOUNT, WRITE_OFF_AMOUNT, PAYMENT_METHOD, POSTED)"
                                            " VALUES (%1, 1, %2, %2, %3, 1, 5, 0, 0, 1, 0)")
                                 .arg(id)
                                 .arg(period, yearStart));
    }

    // Invoice 540 posted by the program: its voucher, the customer's
    // history line and his totals of January.
    void postInvoice()
    {
        book->createSales();
        ClientDataSet& invoices = *book->sales().cdsCustInvoices;
        invoices.active() ? invoices.refresh() : invoices.open();
        ASSERT_TRUE(invoices.locate(QStringLiteral("INVOICE_ID"), 540));
        ScopedDialogScript none;
        ASSERT_EQ(PostCustomerInvoice(), TInvoicePostOutcome::Posted) << LastErrorText.toStdString();
        none->verifyFinished();
    }

    // The clerk's posting of payment 626 by hand: taken, a voucher of his
    // own of the period given (kind 30 unless told), then the rest.
    QString handPosting(const QString& voucherPeriod, const QString& rest, int voucherKind = 30) const
    {
        return QStringLiteral("EXECUTE BLOCK AS BEGIN"
                              " UPDATE PAYMENTS SET POSTED = 0 WHERE PAYMENT_ID = 626;"
                              " INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, SOURCE_KEY, CLASS_ID,"
                              " POSTED) VALUES (9911, %1, %2, 1, 626, %3, 0);"
                              " INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (9911, 1, %4, 5);"
                              " INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (9911, 2, %5, -5);"
                              " %6 END")
            .arg(voucherPeriod, yearStart)
            .arg(voucherKind)
            .arg(sales)
            .arg(receivable)
            .arg(rest);
    }

    QString history(int customer, const char* amount, const QString& period) const
    {
        return QStringLiteral(" EXECUTE PROCEDURE INSERT_CUST_HISTORY (%1, %2, 30, 626, %3, %4, 9911);")
            .arg(customer)
            .arg(QLatin1String(amount), yearStart, period);
    }

    std::optional<SalesBook> book;
    qint64 receivable = 0;
    qint64 sales = 0;
    QString january, february, march, yearStart;
};

TEST_F(ClerkHandPosting, AHandMadePostingKeepsTheHistoryRules)
{
    postInvoice();
    addPayment(625, january);
    addPayment(626, february);
    book->shutPeriods(1, QDate(QDate::currentDate().year(), 1, 31));
    ClerkLogin clerk(*book, 2, {});
    const QStringList before = handPostingWatched(*book);
    const QString totalsOfFebruary = QStringLiteral(" UPDATE CUST_ACC_TOTALS SET PERIOD2_BALANCE = COALESCE(PERIOD2_BALANCE, 0) - 5"
                                                    " WHERE CUSTOMER_ID = 1;");
    const QString postedMark = QStringLiteral(" UPDATE PAYMENTS SET POSTED = 1 WHERE PAYMENT_ID = 626;");
    expectHandTriesRefused(
        book->mis().sqlConn,
        {
            {"a payment of 5.00 with a history line of -50,000 on another customer",
             handPosting(february, history(2, "-50000", february)), "A document's history line is written only for its own party"},
            {"its history and totals kept while the payment is left unposted",
             handPosting(february, history(1, "-5", february) + totalsOfFebruary),
             "A party's history line is committed only with its document posted"},
            {"the customer's totals shifted from February to March",
             handPosting(february, history(1, "-5", february)
                                       + QStringLiteral(" UPDATE CUST_ACC_TOTALS SET PERIOD2_BALANCE = COALESCE(PERIOD2_BALANCE, 0) - 1005,"
                                                        " PERIOD3_BALANCE = COALESCE(PERIOD3_BALANCE, 0) + 1000 WHERE CUSTOMER_ID = 1;")
                                       + postedMark),
             "A party's period totals move only with its history"},
            {"a history line dated in another period than its voucher", handPosting(february, history(1, "-5", march)),
             "A document's history line is dated in the period of its voucher"},
            {"a history line on a voucher of another kind of document", handPosting(february, history(1, "-5", february), 23),
             "A party's history line is written only by the posting of its document"},
            {"a history line in a shut January",
             QStringLiteral("EXECUTE BLOCK AS BEGIN"
                            " UPDATE PAYMENTS SET POSTED = 0 WHERE PAYMENT_ID = 625;"
                            " INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, SOURCE_KEY, CLASS_ID, POSTED)"
                            " VALUES (9912, %1, %2, 1, 625, 30, 0);"
                            " EXECUTE PROCEDURE INSERT_CUST_HISTORY (1, -5, 30, 625, %2, %1, 9912); END")
                 .arg(january, yearStart),
             "Can not save to a closed period"},
        });
    // A manager who unposts the posted invoice keeps its history lines only
    // by deleting them with it.
    expectHandTriesRefused(*book->fixture.db().connect(), {{"a posted invoice unposted with its history left",
                                  QStringLiteral("UPDATE CUST_INVOICES SET POSTED = 0 WHERE INVOICE_ID = 540"),
                                  "A document is unposted only with its history lines removed"}});
    EXPECT_EQ(handPostingWatched(*book).join(u'\n').toStdString(), before.join(u'\n').toStdString());

    // What a hand-made posting that keeps the rules still does: the payment
    // posted with a voucher, a history line and totals of the clerk's own.
    book->mis().sqlConn.execute(handPosting(february, history(1, "-5", february) + totalsOfFebruary + postedMark));
    EXPECT_EQ(readValue(book->conn(), QStringLiteral("SELECT POSTED FROM PAYMENTS WHERE PAYMENT_ID = 626")).toInt(), 1);
    EXPECT_EQ(readValue(book->conn(), QStringLiteral("SELECT SUM(AMOUNT) FROM CUST_TRANS_HISTORY WHERE SOURCE_ID = 626")).value<Money>(),
              money("-5"));
}

TEST_F(ClerkHandPosting, NoCellOfAShutPeriodMovesAndPostedTotalsAreTheItems)
{
    DbConnection& admin = book->conn();
    const auto exec = [&](const QString& sql) { admin.execute(sql); };
    const QString voucher = QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, SOURCE_KEY,"
                                           " CLASS_ID, DEBIT_AMOUNT, CREDIT_AMOUNT, POSTED) VALUES (%1, %2, %3, 1, %4, %5, 5000,"
                                           " -5000, 0)");
    const QString items = QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                         " VALUES (%1, 1, %2, 5000); INSERT INTO JOURNAL_VOUCHER_ITEMS"
                                         " (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (%1, 2, %3, -5000);");
    const auto balanced = [&](int id, const QString& period, int source, int kind) {
        exec(voucher.arg(id).arg(period, yearStart).arg(source).arg(kind));
        for (const QString& item : items.arg(id).arg(receivable).arg(sales).split(u';', Qt::SkipEmptyParts))
            exec(item);
    };
    // January's: a posted voucher, and a payment's voucher not posted yet;
    // February's: a voucher of the entry screen. Then January is shut.
    balanced(9931, january, 0, 25);
    exec(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 1 WHERE VOUCHER_ID = 9931"));
    addPayment(625, january);
    balanced(9932, january, 625, 30);
    balanced(9933, february, 0, 25);
    book->shutPeriods(1, QDate(QDate::currentDate().year(), 1, 31));
    ClerkLogin clerk(*book, 2, {});
    const QStringList before = handPostingWatched(*book);
    const QString insertInJanuary = QStringLiteral("EXECUTE BLOCK AS BEGIN ") + voucher.arg(9934).arg(january, yearStart).arg(0).arg(25)
                                    + u';' + items.arg(9934).arg(receivable).arg(sales);
    expectHandTriesRefused(
        book->mis().sqlConn,
        {
            {"a balanced voucher of 5,000 in a shut January, its items moving the cells",
             insertInJanuary + QStringLiteral(" END"), "Can not save to a closed period"},
            {"a voucher of February moved into the shut January",
             QStringLiteral("UPDATE JOURNAL_VOUCHERS SET PERIOD = %1 WHERE VOUCHER_ID = 9933").arg(january),
             "Can not save to a closed period"},
            {"a document's voucher of the shut January posted", QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 1 WHERE VOUCHER_ID = 9932"),
             "Can not save to a closed period"},
            {"a voucher written posted with totals its items do not have",
             QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, DEBIT_AMOUNT, CREDIT_AMOUNT, POSTED)"
                            " VALUES (9935, %1, %2, 1, 5000, -5000, 1)")
                 .arg(february, yearStart),
             "The voucher's totals differ from its items"},
            {"a balanced voucher of February posted with header totals of 0/0",
             QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = 0, CREDIT_AMOUNT = 0, POSTED = 1 WHERE VOUCHER_ID = 9933"),
             "The voucher's totals differ from its items"},
        });
    // A manager reopens the period first: he changes no item of January's
    // voucher, nor a posted voucher's totals.
    expectHandTriesRefused(*book->fixture.db().connect(), {{"an item of January's voucher changed by a manager who unposts it",
                           QStringLiteral("EXECUTE BLOCK AS BEGIN UPDATE JOURNAL_VOUCHERS SET POSTED = 0 WHERE VOUCHER_ID = 9931;"
                                          " UPDATE JOURNAL_VOUCHER_ITEMS SET AMOUNT = 1 WHERE VOUCHER_ID = 9931 AND ITEM_NO = 1; END"),
                           "Can not save to a closed period"},
                          {"a posted voucher's totals changed by a manager",
                           QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = 1 WHERE VOUCHER_ID = 9931"),
                           "The voucher's totals differ from its items"}});
    EXPECT_EQ(handPostingWatched(*book).join(u'\n').toStdString(), before.join(u'\n').toStdString());
    EXPECT_TRUE(book->balanceDifferences().isEmpty()) << book->balanceDifferences().join(u'\n').toStdString();

    // February's voucher posted with its items' totals.
    book->mis().sqlConn.execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 1 WHERE VOUCHER_ID = 9933"));
    EXPECT_EQ(readValue(admin, QStringLiteral("SELECT POSTED FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = 9933")).toInt(), 1);
}

}
