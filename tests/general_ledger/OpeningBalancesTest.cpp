// The customers' and vendors' opening balances of the new year: each
// carries its closing balance of the year closed (periods 1 to 13 on its
// opening), only the company's run (branch 0) moves them, and a second run
// gives the same balances.

#include "general_ledger/YearClosing.h"
#include "platform/db/DbConnection.h"
#include "tests/general_ledger/ClosingBook.h"

#include <gtest/gtest.h>

namespace {
constexpr int Year2020 = 43831;

class PartyOpeningBalances : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The closing vouchers' accounts: income summary, retained
        // earnings, drawings, and a year's revenue to close.
        for (int category : {5100, 5200, 5300})
            c.book.addAccount(category, 0);
        c.setCell(c.book.addAccount(3100, 0), 5, "-1000");
        c.book.addCalendarYear(2020);
        for (int branch = 0; branch <= 2; ++branch)
            c.book.shutPeriods(branch, QDate(2019, 12, 31));
        c.create();
    }

    // A totals row straight in the book: its opening and two period cells.
    void addTotals(const char* table, const char* key, int owner, int year, const QString& cells)
    {
        c.book.conn().execute(QStringLiteral("INSERT INTO %1 (%2, FISCAL_YEAR_START, %3) VALUES (%4, %5, %6)")
                                  .arg(QString::fromLatin1(table), QString::fromLatin1(key), cells.section(u'=', 0, 0))
                                  .arg(owner)
                                  .arg(year)
                                  .arg(cells.section(u'=', 1)));
    }
    // Every row of the table, "owner/year: open, period 1", in key order.
    std::string rows(const char* table, const char* key)
    {
        return c.value(QStringLiteral("SELECT LIST(R, ' ') FROM (SELECT %2 || '/' || FISCAL_YEAR_START || ':' ||"
                                      " COALESCE(OPEN_BALANCE, 0) || ',' || COALESCE(PERIOD1_BALANCE, 0) AS R FROM %1"
                                      " ORDER BY %2, FISCAL_YEAR_START)")
                           .arg(QString::fromLatin1(table), QString::fromLatin1(key)))
            .toString()
            .toStdString();
    }

    ClosingBook c;
};
}

TEST_F(PartyOpeningBalances, EachCarriesItsClosingBalanceIntoTheNewYear)
{
    const struct {
        const char* table;
        const char* key;
        int owner;
        int year;
        const char* cells;
    } totals[] = {
        // Opening 100, period 1 50, period 13 -20: 130 carried, into the
        // row the new year already has, whose period 1 stays.
        {"CUST_ACC_TOTALS", "CUSTOMER_ID", 1, ClosingBook::Year2019, "OPEN_BALANCE, PERIOD1_BALANCE, PERIOD13_BALANCE=100, 50, -20"},
        {"CUST_ACC_TOTALS", "CUSTOMER_ID", 1, Year2020, "OPEN_BALANCE, PERIOD1_BALANCE=5, 70"},
        // Period 12 only: a new row of the new year.
        {"CUST_ACC_TOTALS", "CUSTOMER_ID", 2, ClosingBook::Year2019, "PERIOD12_BALANCE=-40"},
        // Customer 3 has only a row of the new year: left as it is.
        {"CUST_ACC_TOTALS", "CUSTOMER_ID", 3, Year2020, "PERIOD1_BALANCE=9"},
        {"VEND_ACC_TOTALS", "VENDOR_ID", 1, ClosingBook::Year2019, "OPEN_BALANCE, PERIOD5_BALANCE=-300, 100"},
    };
    for (const auto& t : totals)
        addTotals(t.table, t.key, t.owner, t.year, QString::fromLatin1(t.cells));
    const std::string customersBefore = rows("CUST_ACC_TOTALS", "CUSTOMER_ID");
    const std::string vendorsBefore = rows("VEND_ACC_TOTALS", "VENDOR_ID");

    TYearClosing state = PrepareYearClosing();
    ASSERT_TRUE(GenerateClosingVouchers(state, 0));
    // A branch's run leaves customers and vendors alone.
    SetOpeningBalances(state, 1);
    EXPECT_EQ(rows("CUST_ACC_TOTALS", "CUSTOMER_ID"), customersBefore);
    EXPECT_EQ(rows("VEND_ACC_TOTALS", "VENDOR_ID"), vendorsBefore);

    for (int run = 1; run <= 2; ++run) {
        SetOpeningBalances(state, 0);
        EXPECT_EQ(rows("CUST_ACC_TOTALS", "CUSTOMER_ID"),
                  "1/43466:100.0000,50.0000 1/43831:130.0000,70.0000 2/43466:0.0000,0.0000 2/43831:-40.0000,0.0000"
                  " 3/43831:0.0000,9.0000")
            << "run " << run;
        EXPECT_EQ(rows("VEND_ACC_TOTALS", "VENDOR_ID"), "1/43466:-300.0000,0.0000 1/43831:-200.0000,0.0000") << "run " << run;
    }
    EXPECT_TRUE(state.Log.contains(QStringLiteral("Moving account balance of customer: ")));
    EXPECT_TRUE(state.Log.contains(QStringLiteral("Moving account balance of vendor: ")));
}
