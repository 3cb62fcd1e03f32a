// General-ledger account balances: the database moves the cell of each item
// that counts (a voucher of the entry screen's, posted or not; a document's
// voucher once posted) in its voucher's period, follows items and vouchers
// that change, refuses what the books cannot hold, and loses nothing when
// two workstations move one cell at once; the balance read at a period's
// end.

#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbError.h"
#include "platform/db/DbTransactionScope.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {
// Statements on a book's connection, values bound.
void exec(DbConnection& connection, const QString& sql, const QVariantMap& values = {})
{
    connection.execute(sql, values);
}

// A voucher of the entry screen (no source document), unposted.
void addVoucher(DbConnection& connection, qint64 voucher, const QDate& period, int year, qint64 source = 0)
{
    exec(connection,
         QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, SOURCE_KEY)"
                        " VALUES (:V, :P, :Y, 1, :S)"),
         {{QStringLiteral("V"), voucher}, {QStringLiteral("P"), period}, {QStringLiteral("Y"), year}, {QStringLiteral("S"), source}});
}

void addItem(DbConnection& connection, qint64 voucher, int itemNo, qint64 account, const char* amount)
{
    exec(connection,
         QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:V, :N, :A, :M)"),
         {{QStringLiteral("V"), voucher},
          {QStringLiteral("N"), itemNo},
          {QStringLiteral("A"), account},
          {QStringLiteral("M"), QVariant::fromValue(money(amount))}});
}

class Balances : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addCategory(4100, QStringLiteral("Revenue"), 3);
        account = book.addAccount(1100, 1);
        revenue = book.addAccount(4100, 1);
        book.addCalendarYear(2019);
        book.addYear(QDate(2020, 4, 1));
        book.createLedger();
    }
    // One item of a voucher of its own.
    void add(const char* amount, const QDate& period, int year = Year2019)
    {
        addVoucher(book.conn(), ++voucher, period, year);
        addItem(book.conn(), voucher, 1, account, amount);
    }
    LedgerBook book;
    qint64 account = 0, revenue = 0, voucher = 0;
};
}

TEST_F(Balances, ItemsAddUpInTheirPeriodsCell)
{
    add("100", QDate(2019, 3, 31));
    add("-40", QDate(2019, 3, 31));
    EXPECT_EQ(book.cell(account, Year2019, 3), money("60"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM GL_ACC_BALANCES")).toInt(), 1);
    EXPECT_TRUE(book.value(QStringLiteral("SELECT PERIOD2_BALANCE FROM GL_ACC_BALANCES")).isNull());
    EXPECT_TRUE(book.value(QStringLiteral("SELECT OPEN_BALANCE FROM GL_ACC_BALANCES")).isNull());
    // The closing date of 2019 is its period 13.
    add("7.5", QDate(2020, 1, 1));
    EXPECT_EQ(book.cell(account, Year2019, 13), money("7.5"));
    // In a year from 1 April, the period ending 31 January is the tenth.
    const int april = toDayNumber(QDate(2020, 4, 1));
    add("3", QDate(2021, 1, 31), april);
    EXPECT_EQ(book.cell(account, april, 10), money("3"));
    // A date that ends no period is refused.
    EXPECT_TRUE(thrownMessage([&] { add("1", QDate(2019, 3, 15)); }).contains(QStringLiteral("The period was not found in the fiscal year")));
    EXPECT_EQ(book.cell(account, Year2019, 3), money("60"));
    EXPECT_EQ(book.balanceDifferences(), QStringList());
}

// Each change of an item or of its voucher takes the cells along; a
// document's voucher reaches them when posted, and leaves them unposted.
TEST_F(Balances, TheCellsFollowTheItemsAndTheirVoucher)
{
    DbConnection& c = book.conn();
    add("100", QDate(2019, 3, 31));
    addItem(c, voucher, 2, revenue, "-100");
    const struct {
        const char* change;
        QString sql;
        const char* cash3;
        const char* cash4;
        const char* revenue3;
    } steps[] = {
        {"an amount changed", QStringLiteral("UPDATE JOURNAL_VOUCHER_ITEMS SET AMOUNT = 120 WHERE ITEM_NO = 1"), "120", "0", "-100"},
        {"an item moved to another account",
         QStringLiteral("UPDATE JOURNAL_VOUCHER_ITEMS SET ACCOUNT_ID = %1 WHERE ITEM_NO = 1").arg(revenue), "0", "0", "20"},
        {"the item moved back", QStringLiteral("UPDATE JOURNAL_VOUCHER_ITEMS SET ACCOUNT_ID = %1, AMOUNT = 100 WHERE ITEM_NO = 1").arg(account),
         "100", "0", "-100"},
        {"the voucher moved to April", QStringLiteral("UPDATE JOURNAL_VOUCHERS SET PERIOD = '2019-04-30'"), "0", "100", "0"},
        {"given a source document", QStringLiteral("UPDATE JOURNAL_VOUCHERS SET SOURCE_KEY = 55"), "0", "0", "0"},
        {"the document's voucher posted",
         QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 1, DEBIT_AMOUNT = 100, CREDIT_AMOUNT = -100"), "0", "100", "0"},
        {"and unposted", QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 0"), "0", "0", "0"},
        {"its source taken away", QStringLiteral("UPDATE JOURNAL_VOUCHERS SET SOURCE_KEY = 0"), "0", "100", "0"},
        {"an item deleted", QStringLiteral("DELETE FROM JOURNAL_VOUCHER_ITEMS WHERE ITEM_NO = 1"), "0", "0", "0"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        exec(c, step.sql);
        EXPECT_EQ(book.cell(account, Year2019, 3), money(step.cash3));
        EXPECT_EQ(book.cell(account, Year2019, 4), money(step.cash4));
        EXPECT_EQ(book.cell(revenue, Year2019, 3), money(step.revenue3));
        EXPECT_EQ(book.balanceDifferences(), QStringList());
    }
}

// The cells hold what NUMERIC(18,4) holds in 18 digits
// (99,999,999,999,999.9999): an amount or a sum beyond it is refused,
// never wrapped, and the cell keeps what it held.
TEST_F(Balances, AnAmountOrSumBeyondTheBooksIsRefused)
{
    const struct {
        const char* amount;
        bool taken;
    } cases[] = {{"99999999999999.9999", true}, {"0.0001", false}, {"-600000000000000", false}, {"-99999999999999.9999", true}};
    Money expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        const QString refusal = thrownMessage([&] { add(c.amount, QDate(2019, 3, 31)); });
        if (c.taken) {
            EXPECT_EQ(refusal, QString());
            expected += money(c.amount);
        } else {
            EXPECT_TRUE(refusal.contains(QStringLiteral("The amount is beyond what the books can hold"))) << refusal.toStdString();
        }
        EXPECT_EQ(book.cell(account, Year2019, 3), expected);
    }
}

TEST_F(Balances, TheBalanceAtAPeriodsEnd)
{
    book.conn().execute(QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, OPEN_BALANCE, PERIOD1_BALANCE,"
                                       " PERIOD3_BALANCE, PERIOD4_BALANCE) VALUES (%1, %2, 10, 5, 2, 100)")
                            .arg(account)
                            .arg(Year2019));
    Money periodTotal;
    EXPECT_EQ(book.dm().GetGlAccountBalanceSum(periodTotal, account, QDate(2019, 3, 31), Year2019), money("17"));
    EXPECT_EQ(periodTotal, money("2"));
    EXPECT_EQ(book.dm().GetGlAccountBalanceSum(periodTotal, account, QDate(2019, 2, 28), Year2019), money("15"));
    EXPECT_EQ(periodTotal, Money());
    // An account without a row for the year.
    EXPECT_EQ(book.dm().GetGlAccountBalanceSum(periodTotal, 4242, QDate(2019, 2, 28), Year2019), Money());
}

// Two workstations write items on one account in one period at once, 300
// each, each item in a voucher and transaction of its own. A conflict with
// the other's transaction is raised and that voucher rolled back; the cell
// ends at the sum of the committed items.
TEST(BalanceConcurrency, TwoConnectionsMovingOneCellLoseNothing)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    TestDatabase db(TestDatabase::Where::Server, TestDatabase::Content::Schema);
    DbConnection& admin = db.connection();
    exec(admin, QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (1100, 'Cash', 1, 2)"));
    exec(admin, QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE)"
                               " VALUES (1, '1100-00', 1100, 0, '00000')"));
    QString columns = QStringLiteral("FISCAL_YEAR_START, ACTIVE_PERIOD, PERIOD_COUNT");
    QString values = QStringLiteral("%1, '2019-01-31', 12").arg(Year2019);
    for (int month = 1; month <= 12; ++month) {
        columns += QStringLiteral(", PERIOD%1_END_DATE").arg(month);
        values += QStringLiteral(", '%1'").arg(QDate(2019, month, 1).addMonths(1).addDays(-1).toString(Qt::ISODate));
    }
    exec(admin, QStringLiteral("INSERT INTO FISCAL_YEAR_PERIODS (%1) VALUES (%2)").arg(columns, values));
    exec(admin, QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START) VALUES (1, %1)").arg(Year2019));
    std::atomic<qint64> committed{0};
    std::atomic<int> conflicts{0};
    const auto workstation = [&](int seed) {
        std::unique_ptr<DbConnection> connection = db.connect();
        connection->setLockTimeout(1);
        for (int i = 1; i <= 300; ++i) {
            const qint64 units = (seed * 1000 + i) * 10000LL + 25;
            const qint64 voucher = seed * 1000 + i;
            try {
                DbTransactionScope scope(*connection);
                connection->execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR) VALUES (:V, '2019-03-31', :Y)"),
                                    {{QStringLiteral("V"), voucher}, {QStringLiteral("Y"), Year2019}}, scope.id());
                connection->execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                                   " VALUES (:V, 1, 1, :M)"),
                                    {{QStringLiteral("V"), voucher}, {QStringLiteral("M"), QVariant::fromValue(Money::fromRaw(units))}},
                                    scope.id());
                scope.commit();
                committed += units;
            } catch (const DbError& error) {
                ASSERT_EQ(error.kind(), DbError::Kind::LockConflict) << error.message().toStdString();
                ++conflicts;
            }
        }
    };
    std::thread first(workstation, 1);
    std::thread second(workstation, 2);
    first.join();
    second.join();
    const QVariant cell = readValue(admin, QStringLiteral("SELECT PERIOD3_BALANCE FROM GL_ACC_BALANCES"));
    EXPECT_EQ(cell.value<Money>().raw(), committed.load()) << conflicts.load() << " conflicts";
    EXPECT_EQ(readValue(admin, QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS")).value<Money>().raw(), committed.load());
    EXPECT_GT(committed.load(), 0);
}
