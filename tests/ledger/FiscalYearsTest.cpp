// Fiscal year maintenance: the calendar periods of a year, the year after
// the working one, a calendar year made when missing, branch periods made
// and deleted all or nothing, and the fiscal-year list's own rules.

#include "foundation/ApplicData.h"
#include "ledger/GenShared.h"
#include "ledger/MainDm.h"
#include "sales/SalesDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbTransactionScope.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

namespace {
// Leaves the dataset past its last row, so a caller that wants to read a row afterwards must move
// to it first.
QList<QDate> periodEnds(ClientDataSet& periods)
{
    QList<QDate> ends;
    for (periods.first(); !periods.eof(); periods.next())
        ends << periods.fieldByName(QStringLiteral("END_DATE")).asDate();
    return ends;
}
}

TEST(FiscalYears, CalendarPeriodsEndOnTheLastDayOfEachMonth)
{
    LedgerBook book;
    book.createLedger();
    // 2100 is a century not divisible by 400 and so no leap year, while 2000 is one.
    for (const auto& [year, february] : {std::pair(2024, 29), std::pair(2023, 28), std::pair(2100, 28), std::pair(2000, 29)}) {
        // The same list is filled four times and must hold twelve rows each time, so every build
        // replaces the periods of the one before.
        BuildCalendarPeriods(year);
        const QList<QDate> ends = periodEnds(*book.dm().cdsPeriods);
        // Stops the test on a wrong size, because the lookups below would read outside the list.
        ASSERT_EQ(ends.size(), 12);
        EXPECT_EQ(ends.at(1), QDate(year, 2, february));
        EXPECT_EQ(ends.at(11), QDate(year, 12, 31));
    }
    // Collecting the dates has left the list at its end.
    book.dm().cdsPeriods->first();
    EXPECT_EQ(book.dm().cdsPeriods->fieldByName(QStringLiteral("DESCRIPTION")).asString(), QStringLiteral("January"));
}

// Asking for the next year's first period also makes that year when it is missing, which is why
// the tables are checked after the call.
TEST(FiscalYears, TheNextYearIsMadeOnceFromTheWorkingYear)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    book.createLedger();
    // The answer is the last day of the first period, not the first day of the year.
    EXPECT_EQ(GetNextFiscalYearFirstPeriod(), QDate(2020, 1, 31));
    // FISCAL_YEAR_START holds a day number and not a date, so the key has to be converted.
    const int year2020 = toDayNumber(QDate(2020, 1, 1));
    // 2020 is a leap year, so its February cannot be the 2019 one moved on by a year, which would
    // give the 28th.
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD2_END_DATE FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = %1").arg(year2020))
                  .toDate(),
              QDate(2020, 2, 29));
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD12_END_DATE FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = %1").arg(year2020))
                  .toDate(),
              QDate(2020, 12, 31));
    // A year of twelve periods leaves the column of the thirteenth null.
    EXPECT_TRUE(book.value(QStringLiteral("SELECT PERIOD13_END_DATE FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = %1").arg(year2020))
                    .isNull());
    // That makes three rows for each of the twelve periods.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = %1").arg(year2020)).toInt(), 36);
    // The working year stays the working year.
    EXPECT_EQ(book.dm().cdsFiscalYears->fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger(), Year2019);
    // The second call finds 2020 and gives the same date without adding a year, so the table still
    // holds just 2019 and 2020.
    EXPECT_EQ(GetNextFiscalYearFirstPeriod(), QDate(2020, 1, 31));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM FISCAL_YEAR_PERIODS")).toInt(), 2);
}

// The working year runs from March 2019 to 29 February 2020, the next one to 28 February 2021, so
// the last month's end has to be worked out for each year.
TEST(FiscalYears, AYearNotStartingInJanuaryKeepsMonthEnds)
{
    LedgerBook book;
    book.addYear(QDate(2019, 3, 1));
    book.createLedger();
    EXPECT_EQ(GetNextFiscalYearFirstPeriod(), QDate(2020, 3, 31));
    const int next = toDayNumber(QDate(2020, 3, 1));
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD12_END_DATE FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = %1").arg(next))
                  .toDate(),
              QDate(2021, 2, 28));
}

TEST(FiscalYears, ACalendarYearIsAddedNeverMadeFromAnother)
{
    LedgerBook book;
    // The year to be made is the one of today's date, so all dates in the test are counted from
    // it.
    const int year = QDate::currentDate().year();
    // This closed year ends before the calendar year begins. In 2024, for example, it would run
    // from 1 April 2022 to 31 March 2023, so nothing overlaps.
    book.addYear(QDate(year - 2, 4, 1), 1);
    book.createLedger();
    // The order matters: the year has to exist before its periods can be stored in its row, and
    // the branch periods are made for that year last.
    EnsureCalendarFiscalYear();
    StorePeriodsInFiscalYear();
    CreateBranchPeriods();
    const int start = toDayNumber(QDate(year, 1, 1));
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD_COUNT FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = %1").arg(start)).toInt(), 12);
    // The older year is still there under its own start and still closed, so the new one was not
    // made by changing it.
    EXPECT_EQ(book.value(QStringLiteral("SELECT YEAR_IS_CLOSED FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = %1")
                             .arg(toDayNumber(QDate(year - 2, 4, 1))))
                  .toInt(),
              1);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = %1").arg(start)).toInt(), 36);
    // Called again, it finds the year.
    EnsureCalendarFiscalYear();
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM FISCAL_YEAR_PERIODS")).toInt(), 2);
}

TEST(FiscalYears, ACalendarYearOverlappingAnotherYearIsRefused)
{
    LedgerBook book;
    const int year = QDate::currentDate().year();
    // A year from last April runs to the end of this March, so it shares January to March with the
    // calendar year.
    book.addYear(QDate(year - 1, 4, 1));
    book.createLedger();
    // Only the beginning is compared; what follows the colon depends on the year found.
    EXPECT_TRUE(thrownMessage([] { EnsureCalendarFiscalYear(); })
                    .startsWith(QStringLiteral("A fiscal year overlapping this calendar year exists already: ")));
    // The refusal leaves no half-made year in the list, neither as a row nor as a change waiting
    // to be saved.
    EXPECT_EQ(book.dm().cdsFiscalYears->recordCount(), 1);
    EXPECT_EQ(book.dm().cdsFiscalYears->changeCount(), 0);
}

TEST(FiscalYears, BranchPeriodsAreMadeAllOrNothing)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    book.createLedger();
    // Branch 2 already holds January: the whole insertion is refused.
    book.conn().execute(QStringLiteral("DELETE FROM BRANCH_PERIODS WHERE BRANCH_ID <> 2 OR END_DATE <> '2019-01-31'"));
    // The rows were deleted behind the dataset's back, so it must be read again before it matches
    // the database.
    book.dm().cdsBranchPeriodsByYear->refresh();
    const QString message = thrownMessage([] { CreateBranchPeriods(); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("The fiscal periods could not be saved: "))) << message.toStdString();
    // Only the January row that was there before remains; none of the rows for the other branches
    // or months got through.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS")).toInt(), 1);
    // The refused rows are dropped from the dataset too, so the next attempt starts clean.
    EXPECT_EQ(book.dm().cdsBranchPeriodsByYear->changeCount(), 0);
    // Deleting them goes as one too.
    book.conn().execute(QStringLiteral("DELETE FROM BRANCH_PERIODS"));
    book.dm().cdsBranchPeriodsByYear->refresh();
    CreateBranchPeriods();
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS")).toInt(), 36);
    DeleteBranchPeriods();
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS")).toInt(), 0);
}

// The steps share one list and one current row, so their order matters: each starts from the year
// the step before left current.
TEST(FiscalYears, TheListsRulesOnPostScrollAndUse)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    book.addCalendarYear(2018, 1);
    book.addCategory(1100, QStringLiteral("Cash"), 1);
    const qint64 cash = book.addAccount(1100, 1);
    book.createLedger();
    TdmMain& dm = book.dm();
    ClientDataSet& years = *dm.cdsFiscalYears;

    // An active period not after the start moves to the end of the first month.
    years.edit();
    years.fieldByName(QStringLiteral("ACTIVE_PERIOD")).setAsDate(QDate(2019, 1, 1));
    years.post();
    EXPECT_EQ(years.fieldByName(QStringLiteral("ACTIVE_PERIOD")).asDate(), QDate(2019, 1, 31));
    // Discards the edited period, so the moves below work on the years as stored.
    years.cancelUpdates();

    // While the program starts, moving the list leaves the periods alone.
    ApplicData::StartingUp = true;
    years.locate(QStringLiteral("FISCAL_YEAR_START"), toDayNumber(QDate(2018, 1, 1)));
    EXPECT_EQ(dm.cdsPeriods->fieldByName(QStringLiteral("END_DATE")).asDate().year(), 2019);
    // The flag is shared by the whole program, so leaving it set would change how the list behaves
    // in later tests.
    ApplicData::StartingUp = false;
    // The list already stands on 2018, and finding the same row again would be no move. Going to
    // 2019 first makes the next line a real change of year, which loads its periods.
    years.locate(QStringLiteral("FISCAL_YEAR_START"), Year2019);
    years.locate(QStringLiteral("FISCAL_YEAR_START"), toDayNumber(QDate(2018, 1, 1)));
    dm.cdsPeriods->first();
    EXPECT_EQ(dm.cdsPeriods->fieldByName(QStringLiteral("END_DATE")).asDate(), QDate(2018, 1, 31));

    // A year may be deleted until a voucher names it; the single voucher inserted next is enough
    // to turn the answer round.
    EXPECT_TRUE(dm.OkToDeleteFiscalYear(Year2019));
    book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, FISCAL_YEAR) VALUES (1, %1)").arg(Year2019));
    EXPECT_FALSE(dm.OkToDeleteFiscalYear(Year2019));
    // The flag becomes the opposite of the argument. The voucher is still there when true clears
    // it below, so the call does not look for vouchers itself.
    dm.SetFiscalYearStatus(false);
    EXPECT_TRUE(dm.CurFiscalYearIsUsed);
    dm.SetFiscalYearStatus(true);
    EXPECT_FALSE(dm.CurFiscalYearIsUsed);
    Q_UNUSED(cash);
}

TEST(FiscalYears, StoringNoPeriodsLeavesThePeriodColumns)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    book.createLedger();
    // Empties the list in memory only; the year's row in the database still holds its twelve
    // dates.
    book.dm().cdsPeriods->emptyDataSet();
    StorePeriodsInFiscalYear();
    // The count goes to 0 while the dates stay, so it is the count that tells how many of the
    // period columns are in use.
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD_COUNT FROM FISCAL_YEAR_PERIODS")).toInt(), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD3_END_DATE FROM FISCAL_YEAR_PERIODS")).toDate(), QDate(2019, 3, 31));
}

TEST(FiscalYears, TheYearlyTotalsOfCustomersAndVendorsFollowTheList)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    book.addCalendarYear(2018, 1);
    // This row belongs to 2019, and the one for customer 6 to 2018. Only the totals of the current
    // fiscal year should be listed.
    book.conn().execute(QStringLiteral("INSERT INTO CUST_ACC_TOTALS (CUSTOMER_ID, FISCAL_YEAR_START, OPEN_BALANCE, PERIOD1_BALANCE,"
                                       " PERIOD13_BALANCE) VALUES (5, 43466, 100, 20, 3)"));
    book.conn().execute(QStringLiteral("INSERT INTO CUST_ACC_TOTALS (CUSTOMER_ID, FISCAL_YEAR_START) VALUES (6, 43101)"));
    book.createLedger();
    TdmSales sales;
    ClientDataSet& customers = *sales.cdsCustAccTotals;
    customers.open();
    // Customer 6 is left out. The checks that follow read the current row, so they need exactly
    // this one.
    ASSERT_EQ(customers.recordCount(), 1);
    // The opening balance and the period balances added up: 100 + 20 + 3 = 123. The thirteenth
    // period counts, and periods without a value add nothing.
    EXPECT_EQ(customers.fieldByName(QStringLiteral("Closingbalance")).asMoney(), money("123"));
    // The inserted row holds no date; this one comes from the fiscal year it belongs to.
    EXPECT_EQ(customers.fieldByName(QStringLiteral("EndDate")).asDate(), QDate(2019, 12, 31));
    // Sets a filter so that there is one to be dropped when the years are closed.
    customers.setFilter(QStringLiteral("CUSTOMER_ID = 5"));
    customers.setFiltered(true);
    // Closing the fiscal years closes the totals, without their filters.
    book.dm().cdsFiscalYears->close();
    EXPECT_FALSE(customers.active());
    EXPECT_FALSE(customers.filtered());
    EXPECT_FALSE(sales.cdsVendAccTotals->active());
}
