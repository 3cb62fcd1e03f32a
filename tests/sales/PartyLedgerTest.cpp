// The customers' and vendors' subsidiary ledgers: period balances and their
// totals and budgets, history lines written in a posting's transaction,
// outstanding invoices and address blocks.

#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "ledger/PartyBalances.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "tests/sales/SalesBook.h"

#include <QDate>
#include <atomic>
#include <chrono>
#include <optional>
#include <gtest/gtest.h>
#include <thread>

namespace {
QDate monthEnd(int year, int month)
{
    return QDate(year, month, QDate(year, month, 1).daysInMonth());
}

class PartyLedger : public ::testing::Test {
protected:
    void SetUp() override
    {
        year = QDate::currentDate().year();
        book.conn().execute(QStringLiteral("INSERT INTO CUST_ACC_TOTALS (CUSTOMER_ID, FISCAL_YEAR_START, OPEN_BALANCE,"
                                           " PERIOD1_BALANCE, PERIOD2_BALANCE, PERIOD3_BALANCE, PERIOD1_BUDGET, PERIOD2_BUDGET,"
                                           " PERIOD13_BUDGET) VALUES (1, :F, 100, 50, -20, 30, 10, 20, 1000)"),
                            {{QStringLiteral("F"), book.yearStart()}});
        book.createSales();
    }
    Money cell(const char* table, const char* key, int party, int period)
    {
        const QVariant v = book.value(QStringLiteral("SELECT PERIOD%1_BALANCE FROM %2 WHERE %3 = %4")
                                          .arg(period).arg(QString::fromLatin1(table), QString::fromLatin1(key))
                                          .arg(party));
        return v.isNull() ? Money() : v.value<Money>();
    }

    SalesBook book;
    int year = 0;
};
}

// Opening balance 100, periods 1 to 3 of 50, -20 and 30: 130 at the end of
// period 2, that period alone -20; no row gives 0 and 0; an unknown year
// is refused.
TEST_F(PartyLedger, TotalsAddTheOpeningBalanceAndThePeriodsUpToThePeriod)
{
    TdmSales& sales = book.sales();
    Money period;
    EXPECT_EQ(sales.GetCustAccountTotals(period, 1, book.yearStart(), monthEnd(year, 2)), money("130"));
    EXPECT_EQ(period, money("-20"));
    EXPECT_EQ(sales.GetCustAccountTotals(period, 1, book.yearStart(), monthEnd(year, 3)), money("160"));
    EXPECT_EQ(period, money("30"));
    EXPECT_EQ(sales.GetCustAccountTotals(period, 2, book.yearStart(), monthEnd(year, 2)), Money());
    EXPECT_EQ(period, Money());
    EXPECT_THROW(sales.GetCustAccountTotals(period, 1, toDayNumber(QDate(year - 5, 1, 1)), monthEnd(year, 2)), AppError);
}

// Budgets sum the periods up to the period, each once.
TEST_F(PartyLedger, BudgetsCountEachPeriodOnce)
{
    Money period;
    EXPECT_EQ(book.sales().GetCustBudgetAmounts(period, 1, book.yearStart(), monthEnd(year, 2)), money("30"));
    EXPECT_EQ(period, money("20"));
    EXPECT_EQ(book.sales().GetCustBudgetAmounts(period, 1, book.yearStart(), QDate(year + 1, 1, 1)), money("1030"));
    EXPECT_EQ(period, money("1000"));
}

// A first posting of the year makes the party's row with both keys; the
// next adds to the cell; party 0 writes nothing; all of it in the caller's
// transaction, gone when it rolls back.
TEST_F(PartyLedger, BalancesAreAddedInThePostingsTransaction)
{
    TdmSales& sales = book.sales();
    {
        DbTransactionScope scope(book.conn());
        sales.UpdateArAccountBalance(2, book.yearStart(), monthEnd(year, 3), money("25"));
        sales.UpdateArAccountBalance(2, book.yearStart(), monthEnd(year, 3), money("0.5"));
        sales.UpdateArAccountBalance(0, book.yearStart(), monthEnd(year, 3), money("99"));
        sales.UpdateApAccountBalance(7, book.yearStart(), monthEnd(year, 1), money("-12.3456"));
        scope.commit();
    }
    EXPECT_EQ(cell("CUST_ACC_TOTALS", "CUSTOMER_ID", 2, 3), money("25.5"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM CUST_ACC_TOTALS")).toInt(), 2);
    EXPECT_EQ(cell("VEND_ACC_TOTALS", "VENDOR_ID", 7, 1), money("-12.3456"));
    {
        DbTransactionScope scope(book.conn());
        sales.UpdateArAccountBalance(2, book.yearStart(), monthEnd(year, 3), money("100"));
        sales.InsertCustHistoryEntry(money("100"), 2, 23, 55, 66, book.yearStart(), monthEnd(year, 3));
    }
    EXPECT_EQ(cell("CUST_ACC_TOTALS", "CUSTOMER_ID", 2, 3), money("25.5"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM CUST_TRANS_HISTORY")).toInt(), 0);
}

// Another workstation's change of a balance while a posting's transaction
// is open is kept: one committed meanwhile is added to, one still open
// makes the posting's addition fail as a conflict (its posting then runs
// again) instead of being written over.
TEST_F(PartyLedger, AnotherWorkstationsBalanceChangeIsKept)
{
    TdmSales& sales = book.sales();
    const QDate march = monthEnd(year, 3);
    const auto other = book.fixture.db().connect();
    const QString otherAdds =
        QStringLiteral("UPDATE CUST_ACC_TOTALS SET PERIOD3_BALANCE = PERIOD3_BALANCE + 5 WHERE CUSTOMER_ID = 1");
    {
        DbTransactionScope scope(book.conn());
        Money period;
        EXPECT_EQ(sales.GetCustAccountTotals(period, 1, book.yearStart(), march), money("160"));
        other->execute(otherAdds);
        sales.UpdateArAccountBalance(1, book.yearStart(), march, money("1"));
        scope.commit();
    }
    EXPECT_EQ(cell("CUST_ACC_TOTALS", "CUSTOMER_ID", 1, 3), money("36"));
    other->startTransaction(1);
    other->execute(otherAdds, {}, 1);
    book.conn().setLockTimeout(1);
    {
        DbTransactionScope scope(book.conn());
        try {
            sales.UpdateArAccountBalance(1, book.yearStart(), march, money("1"));
            ADD_FAILURE() << "a balance held by another workstation was written";
        } catch (const DbError& error) {
            EXPECT_EQ(error.kind(), DbError::Kind::LockConflict) << error.message().toStdString();
        }
    }
    other->commit(1);
    EXPECT_EQ(cell("CUST_ACC_TOTALS", "CUSTOMER_ID", 1, 3), money("41"));
}

// A fiscal year from July: a period in its second calendar year is that
// period's number of the year (February is period 8), written and read so.
TEST(PartyLedgerYears, AYearStartingInJulyKeepsItsSecondCalendarYear)
{
    SalesBook book;
    const int thisYear = QDate::currentDate().year();
    const QDate start(thisYear - 3, 7, 1);
    book.addYear(start);
    book.createSales();
    TdmSales& sales = book.sales();
    const int fy = toDayNumber(start);
    const QDate february = monthEnd(thisYear - 2, 2);
    DbTransactionScope scope(book.conn());
    sales.UpdateArAccountBalance(3, fy, monthEnd(thisYear - 3, 9), money("40"));
    sales.UpdateArAccountBalance(3, fy, february, money("60"));
    scope.commit();
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD8_BALANCE FROM CUST_ACC_TOTALS WHERE CUSTOMER_ID = 3")).value<Money>(),
              money("60"));
    Money period;
    EXPECT_EQ(sales.GetCustAccountTotals(period, 3, fy, february), money("100"));
    EXPECT_EQ(period, money("60"));
}

// History lines go through the procedures, in order, with the documents'
// keys; the party's history shows debits and credits.
TEST_F(PartyLedger, HistoryLinesRecordTheDocumentAndShowDebitAndCredit)
{
    TdmSales& sales = book.sales();
    {
        DbTransactionScope scope(book.conn());
        sales.InsertVendHistoryEntry(4, money("-50"), 20, 900, 901, book.yearStart(), monthEnd(year, 1));
        sales.InsertVendHistoryEntry(4, money("80"), 28, 902, 903, book.yearStart(), monthEnd(year, 1));
        scope.commit();
    }
    book.addVendor(4, QStringLiteral("Zeta"));
    sales.cdsVendors->refresh();
    ASSERT_TRUE(sales.cdsVendors->locate(QStringLiteral("VENDOR_ID"), 4));
    ClientDataSet& history = *sales.cdsVendHistory;
    history.refresh();
    ASSERT_EQ(history.recordCount(), 2);
    history.first();
    EXPECT_EQ(history.fieldByName(QStringLiteral("SOURCE_ID")).asLargeInt(), 900);
    EXPECT_EQ(history.fieldByName(QStringLiteral("JOR_VOUCH_ID")).asLargeInt(), 901);
    EXPECT_EQ(history.fieldByName(QStringLiteral("Debit")).asMoney(), Money());
    EXPECT_EQ(history.fieldByName(QStringLiteral("Credit")).asMoney(), money("-50"));
    history.next();
    EXPECT_EQ(history.fieldByName(QStringLiteral("Debit")).asMoney(), money("80"));
    EXPECT_EQ(history.fieldByName(QStringLiteral("Credit")).asMoney(), Money());
}

// Outstanding invoices: posted, not void, owing more than 0.009 (0.01 is
// listed, 0.009 not); a vendor invoice settled by a purchase return is not.
TEST_F(PartyLedger, OutstandingInvoicesOweMoreThanNineThousandths)
{
    const QDate today = QDate::currentDate();
    const auto invoice = [&](qint64 id, const char* amount, int posted, int isVoid) {
        book.addCustomerInvoice(id, 1, today, {{QStringLiteral("AMOUNT"), QVariant::fromValue(money(amount))}});
        book.conn().execute(QStringLiteral("UPDATE CUST_INVOICES SET POSTED = :P, VOID = :V WHERE INVOICE_ID = :ID"),
                            {{QStringLiteral("P"), posted}, {QStringLiteral("V"), isVoid}, {QStringLiteral("ID"), id}});
    };
    invoice(1, "0.009", 1, 0);
    invoice(2, "0.01", 1, 0);
    invoice(3, "500", 1, 1);
    invoice(4, "500", 0, 0);
    TdmSales& sales = book.sales();
    sales.GetOutStandingCustInv(1);
    ClientDataSet& open = *sales.cdsOutStandingInvoices;
    ASSERT_EQ(open.recordCount(), 1);
    EXPECT_EQ(open.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt(), 2);
    EXPECT_EQ(open.fieldByName(QStringLiteral("OWED")).asMoney(), money("0.01"));

    for (const auto& [id, returned] : {std::pair(7, "100"), std::pair(8, "99")})
        book.conn().execute(QStringLiteral("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, PERIOD, FISCAL_YEAR, CURRENCY_ID,"
                                           " POSTED, AMOUNT, TOTAL_TAX, PUR_RET_AMOUNT) VALUES (:ID, 4, :P, :F, 1, 1, 90, 10, :R)"),
                            {{QStringLiteral("ID"), id}, {QStringLiteral("P"), monthEnd(year, 1)},
                             {QStringLiteral("F"), book.yearStart()}, {QStringLiteral("R"), QVariant::fromValue(money(returned))}});
    sales.GetOutStandingVendInv(4);
    ASSERT_EQ(open.recordCount(), 1);
    EXPECT_EQ(open.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt(), 8);
    EXPECT_EQ(open.fieldByName(QStringLiteral("OWED")).asMoney(), money("1"));
}

TEST_F(PartyLedger, AddressBlocksJoinTheirPartsThatAreThere)
{
    const struct {
        const char* city;
        const char* state;
        const char* zip;
        QStringList lines;
    } cases[] = {
        {"Riyadh", "Central", "11564", {"Street 1", "Riyadh; Central", "Saudi Arabia; 11564"}},
        {"Riyadh", "", "", {"Street 1", "Riyadh", "Saudi Arabia"}},
        {"", "Central", "", {"Street 1", "Central", "Saudi Arabia"}},
    };
    book.addCustomer(9, QStringLiteral("Acme"));
    TdmSales& sales = book.sales();
    for (const auto& c : cases) {
        book.conn().execute(QStringLiteral("UPDATE CUSTOMERS SET ADDRESS1 = 'Street 1', CITY = :C, STATE = :S, ZIP = :Z,"
                                           " COUNTRY_CODE = 682 WHERE CUSTOMER_ID = 9"),
                            {{QStringLiteral("C"), QString::fromLatin1(c.city)},
                             {QStringLiteral("S"), QString::fromLatin1(c.state)},
                             {QStringLiteral("Z"), QString::fromLatin1(c.zip)}});
        sales.cdsCustomers->refresh();
        ASSERT_TRUE(sales.cdsCustomers->locate(QStringLiteral("CUSTOMER_ID"), 9));
        EXPECT_EQ(sales.CustomerAddressLines(), c.lines) << c.city << "/" << c.state;
    }
    EXPECT_EQ(sales.SiteAddressLines(404), (QStringList{QStringLiteral("....."), QStringLiteral(".....")}));
}

// Two workstations add to one customer's period balance at once, 300 times
// each, each addition in a transaction of its own. A conflict with the
// other's transaction, or a cell that moved under each of the three guarded
// updates, is raised and that addition rolled back; the cell ends at the
// sum of the committed additions.
TEST(PartyBalanceConcurrency, TwoConnectionsAddingToOneBalanceLoseNothing)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    SalesBook book(TestDatabase::Where::Server);
    book.createSales();
    const int fy = book.yearStart();
    std::atomic<qint64> committed{0};
    std::atomic<int> conflicts{0};
    const auto workstation = [&](int seed) {
        std::unique_ptr<DbConnection> connection = book.fixture.db().connect();
        connection->setLockTimeout(1);
        TPartyBalances balances(*connection, QStringLiteral("CUST_ACC_TOTALS"), QStringLiteral("CUSTOMER_ID"));
        for (int i = 1; i <= 300; ++i) {
            const qint64 units = (seed * 1000 + i) * 10000LL + 25;
            try {
                DbTransactionScope scope(*connection);
                balances.add(1, fy, 4, Money::fromRaw(units), scope.id());
                scope.commit();
                committed += units;
            } catch (const DbError& error) {
                ASSERT_EQ(error.kind(), DbError::Kind::LockConflict) << error.message().toStdString();
                ++conflicts;
            } catch (const AppError& error) {
                ASSERT_TRUE(error.message().startsWith(QStringLiteral("Tried 3 times"))) << error.message().toStdString();
                ++conflicts;
            }
        }
    };
    std::thread first(workstation, 1);
    std::thread second(workstation, 2);
    first.join();
    second.join();
    const QVariant cell = book.value(QStringLiteral("SELECT PERIOD4_BALANCE FROM CUST_ACC_TOTALS"));
    EXPECT_EQ(cell.value<Money>().raw(), committed.load()) << conflicts.load() << " conflicts";
    EXPECT_GT(committed.load(), 0);
}

// The first history lines of two workstations at the same moment: the
// history writers' lock row is made once, and the second writer, which
// waited for the first, takes it instead of failing.
TEST(PartyHistoryConcurrency, TwoFirstWritersMakeTheLockRowOnce)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    TestDatabase db(TestDatabase::Where::Server, TestDatabase::Content::Schema);
    const auto nextEntry = [](DbConnection& connection, int transaction) {
        DbQuery query(connection, QStringLiteral("SELECT ENTRY_DATE FROM NEXT_HISTORY_ENTRY_DATE('CUST_TRANS_HISTORY')"));
        query.setTransaction(transaction);
        query.open();
    };
    std::unique_ptr<DbConnection> first = db.connect();
    std::unique_ptr<DbConnection> second = db.connect();
    DbTransactionScope firstScope(*first);
    nextEntry(*first, firstScope.id());
    std::optional<QString> secondFailure;
    std::thread secondWriter([&] {
        try {
            DbTransactionScope scope(*second);
            nextEntry(*second, scope.id()); // waits for the first's row
            scope.commit();
        } catch (const AppError& error) {
            secondFailure = error.message();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    firstScope.commit();
    secondWriter.join();
    EXPECT_FALSE(secondFailure) << secondFailure.value_or(QString()).toStdString();
    EXPECT_EQ(readValue(db.connection(), QStringLiteral("SELECT COUNT(*) || ':' || MAX(LINES_WRITTEN) FROM PARTY_HISTORY_LOCKS")).toString(),
              QStringLiteral("1:2"));
}
