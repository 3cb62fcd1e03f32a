// General-ledger account balances: the cell of each posting, the guarded
// additions, the balance read at a period's end, and two workstations
// adding to one cell at once.

#include "ledger/GlBalances.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbError.h"
#include "platform/db/DbTransactionScope.h"
#include "tests/ledger/LedgerBook.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {
constexpr int Year2019 = 43466;

class Balances : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        account = book.addAccount(1100, 1);
        book.addCalendarYear(2019);
        book.addYear(QDate(2020, 4, 1));
        book.createLedger();
    }
    void add(const char* amount, const QDate& period, int year = Year2019)
    {
        DbTransactionScope scope(book.conn());
        book.dm().UpdateGlAccountBalance(account, money(amount), period, year);
        scope.commit();
    }
    LedgerBook book;
    qint64 account = 0;
};
}

TEST_F(Balances, PostingsAddUpInTheirPeriodsCell)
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
    // No account, nothing written; a date that ends no period is refused.
    book.dm().UpdateGlAccountBalance(0, money("5"), QDate(2019, 3, 31), Year2019);
    EXPECT_FALSE(thrownMessage([&] { add("1", QDate(2019, 3, 15)); }).isEmpty());
    EXPECT_EQ(book.cell(account, Year2019, 3), money("60"));
}

TEST_F(Balances, ResetAndRowCreation)
{
    TdmMain& dm = book.dm();
    EXPECT_TRUE(dm.CreateNoneExistingAccountTotals(account, Year2019));
    EXPECT_FALSE(dm.CreateNoneExistingAccountTotals(account, Year2019));
    EXPECT_FALSE(dm.CreateNoneExistingAccountTotals(0, Year2019));
    add("10", QDate(2019, 5, 31));
    dm.ResetGlAccountBalance(account, QDate(2019, 5, 31), Year2019, money("-2.25"));
    EXPECT_EQ(book.cell(account, Year2019, 5), money("-2.25"));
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

// Two workstations add to one cell at once, 500 times each, each addition
// in a transaction of its own. A conflict with the other's transaction, or
// a cell that moved under each of the three guarded updates, is raised and
// that addition rolled back; the cell ends at the sum of the committed
// additions.
TEST(BalanceConcurrency, TwoConnectionsAddingToOneCellLoseNothing)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    TestDatabase db(TestDatabase::Where::Server, TestDatabase::Content::Schema);
    db.connection().execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (1100, 'Cash', 1, 2)"));
    db.connection().execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE)"
                                           " VALUES (1, '1100-00', 1100, 0, '00000')"));
    std::atomic<qint64> committed{0};
    std::atomic<int> conflicts{0};
    const auto workstation = [&](int seed) {
        std::unique_ptr<DbConnection> connection = db.connect();
        connection->setLockTimeout(1);
        TGlBalanceWriter writer(*connection);
        for (int i = 1; i <= 500; ++i) {
            const qint64 units = (seed * 1000 + i) * 10000LL + 25;
            try {
                DbTransactionScope scope(*connection);
                writer.add(scope.id(), 1, Money::fromRaw(units), 3, Year2019);
                scope.commit();
                committed += units;
            } catch (const DbError& error) {
                ASSERT_EQ(error.kind(), DbError::Kind::LockConflict) << error.message().toStdString();
                ++conflicts;
            } catch (const AppError& error) {
                // The cell moved under each of the three guarded updates.
                ASSERT_TRUE(error.message().startsWith(QStringLiteral("Tried 3 times"))) << error.message().toStdString();
                ++conflicts;
            }
        }
    };
    std::thread first(workstation, 1);
    std::thread second(workstation, 2);
    first.join();
    second.join();
    const QVariant cell = readValue(db.connection(), QStringLiteral("SELECT PERIOD3_BALANCE FROM GL_ACC_BALANCES"));
    EXPECT_EQ(cell.value<Money>().raw(), committed.load()) << conflicts.load() << " conflicts";
    EXPECT_GT(committed.load(), 0);
}
