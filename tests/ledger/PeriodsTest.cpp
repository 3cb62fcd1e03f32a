// Fiscal periods and period state: the period of a date, the number of a
// period, the year of a date, the working year, and whether a branch's
// period accepts postings.

#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

namespace {
// Checks how dates, period ends, period numbers and fiscal years are turned into one another, and
// which branch periods are open for postings. A period is named by its end date and a fiscal year
// by the day number of its first day, so most expectations are one of these two. The years, and
// any shut periods, are put into the book before createLedger(), which loads them and picks the
// working year; rows changed later need a refresh of the dataset concerned. The tests that need
// other years build a book of their own.
class Periods : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The second argument marks 2018 as closed, which leaves 2019 as the working year.
        book.addCalendarYear(2018, 1);
        book.addCalendarYear(2019);
    }
    LedgerBook book;
};
}

TEST_F(Periods, TheCalendarYear2019)
{
    book.createLedger();
    TdmMain& dm = book.dm();
    ASSERT_EQ(dm.GetCurFiscalYear(), Year2019);
    // A date gives the end of the month it lies in. One past the end of the year, such as 15
    // January 2020, gives the last period, while one before the year's start is an error.
    const struct {
        QDate date;
        QDate period;
    } ofDate[] = {{QDate(2019, 3, 15), QDate(2019, 3, 31)},
                  {QDate(2019, 1, 1), QDate(2019, 1, 31)},
                  {QDate(2019, 12, 31), QDate(2019, 12, 31)},
                  {QDate(2020, 1, 15), QDate(2019, 12, 31)}};
    for (const auto& c : ofDate)
        EXPECT_EQ(dm.GetPeriodOfAdate(c.date), c.period) << c.date.toString().toStdString();
    EXPECT_EQ(thrownMessage([&] { dm.GetPeriodOfAdate(QDate(2018, 12, 31)); }),
              QStringLiteral("The period date is less than the current year start day"));
    // With a year's start passed in, the search leaves the working year, so a date in closed 2018
    // is found too.
    EXPECT_EQ(dm.GetPeriodOfAdate(QDate(2018, 6, 3), toDayNumber(QDate(2018, 1, 1))), QDate(2018, 6, 30));

    EXPECT_EQ(dm.GetFiscalYearFromPeriod(QDate(2019, 1, 31)), Year2019);
    // Only an exact period end is matched: 1 January lies inside a period but ends none, so the
    // answer is 0, as it is for a year not in the book.
    EXPECT_EQ(dm.GetFiscalYearFromPeriod(QDate(2019, 1, 1)), 0);
    EXPECT_EQ(dm.GetFiscalYearFromPeriod(QDate(2018, 5, 31)), toDayNumber(QDate(2018, 1, 1)));
    EXPECT_EQ(dm.GetFiscalYearFromPeriod(QDate(2025, 5, 31)), 0);

    EXPECT_EQ(dm.GetPeriodNumber(QDate(2019, 4, 30), Year2019), 4);
    EXPECT_EQ(dm.GetPeriodNumber(QDate(2019, 12, 31)), 12);
    // A date after the year's last period is numbered 13 instead of being refused. 15 April,
    // inside the year but not a period end, raises the error below.
    EXPECT_EQ(dm.GetPeriodNumber(QDate(2020, 1, 1), Year2019), 13);
    EXPECT_EQ(thrownMessage([&] { dm.GetPeriodNumber(QDate(2019, 4, 15), Year2019); }),
              QStringLiteral("The period was not found in the fiscal year"));
    EXPECT_EQ(thrownMessage([&] { dm.GetPeriodNumber(QDate(2019, 4, 30), 12345); }), QStringLiteral("Fiscal year was not found"));
    EXPECT_EQ(dm.GetPeriodDate(3), QDate(2019, 3, 31));
    EXPECT_FALSE(dm.GetPeriodDate(13).isValid());

    QString end, description, used;
    ASSERT_TRUE(dm.GetfiscalYearPeriodFeeldNames(QDate(2019, 2, 28), end, description, used));
    EXPECT_EQ(end, QStringLiteral("PERIOD2_END_DATE"));
    EXPECT_EQ(used, QStringLiteral("PERIOD2_CONTAINS_TRANSACTIONS"));
    EXPECT_FALSE(dm.GetfiscalYearPeriodFeeldNames(QDate(2019, 2, 27), end, description, used));
    // Balances have a thirteenth column, although GetPeriodDate(13) above has no date to give.
    // From 14 on the name is empty.
    EXPECT_EQ(TdmMain::GetPeriodBalanceFieldName(13), QStringLiteral("PERIOD13_BALANCE"));
    EXPECT_EQ(TdmMain::GetPeriodBalanceFieldName(14), QString());
}

TEST_F(Periods, TheMonthsAfterAPeriod)
{
    // The result is the last day of the month reached, not the same day moved on: 15 January plus
    // 1 gives 28 February. The other rows cover the step into a new year, a step of 0 and the leap
    // year's 29 February.
    const struct {
        QDate period;
        int nextBy;
        QDate result;
    } cases[] = {{QDate(2019, 3, 31), 1, QDate(2019, 4, 30)},
                 {QDate(2019, 1, 15), 1, QDate(2019, 2, 28)},
                 {QDate(2019, 12, 31), 1, QDate(2020, 1, 31)},
                 {QDate(2019, 3, 31), 0, QDate(2019, 3, 31)},
                 {QDate(2020, 1, 31), 1, QDate(2020, 2, 29)}};
    for (const auto& c : cases)
        EXPECT_EQ(TdmMain::GetPeriodDateNextToThisPeriod(c.period, c.nextBy), c.result);
}

// With branch 1 shut up to March, April is its active period. May is refused as well, though
// nobody shut it, because its turn has not come. PeriodIsClosed asks the narrower question of a
// named branch, and the global form stays false while another branch has February open.
TEST_F(Periods, OnlyTheBranchsActivePeriodAcceptsPostings)
{
    book.shutPeriods(1, QDate(2019, 3, 31));
    book.createLedger();
    TdmMain& dm = book.dm();
    EXPECT_TRUE(dm.PeriodIsNotClosed(QDate(2019, 4, 30)));
    EXPECT_FALSE(dm.PeriodIsNotClosed(QDate(2019, 3, 31)));
    EXPECT_FALSE(dm.PeriodIsNotClosed(QDate(2019, 5, 31)));
    EXPECT_TRUE(dm.PeriodIsClosed(1, QDate(2019, 2, 28)));
    EXPECT_FALSE(dm.PeriodIsClosed(2, QDate(2019, 2, 28)));
    EXPECT_FALSE(dm.PeriodIsClosed(7, QDate(2019, 2, 28)));
    EXPECT_FALSE(dm.PeriodIsClosedGlobaly(QDate(2019, 2, 28)));
}

TEST_F(Periods, ABranchIsClosedWhenAllItsPeriodsAreShutAndItHasSome)
{
    book.shutPeriods(0, QDate(2019, 12, 31));
    book.shutPeriods(1, QDate(2019, 12, 31));
    book.createLedger();
    TdmMain& dm = book.dm();
    EXPECT_TRUE(dm.BranchPeriodsAreClosed(0));
    EXPECT_FALSE(dm.BranchPeriodsAreClosed(2));
    EXPECT_FALSE(dm.AllBranchesPeriodsAreClosed());
    book.shutPeriods(2, QDate(2019, 12, 31));
    // The periods were loaded by createLedger(), so the change just made in the database is not
    // seen until they are read again.
    dm.cdsBranchPeriodsByYear->refresh();
    EXPECT_TRUE(dm.AllBranchesPeriodsAreClosed());
    // A branch without periods in the year is never taken for closed.
    EXPECT_FALSE(dm.BranchPeriodsAreClosed(9));
    // Once branch 9 exists, its lack of periods counts as not closed, and that alone turns the
    // answer for all branches back to false.
    book.conn().execute(QStringLiteral("INSERT INTO BRANCHES (BRANCH_ID, NAME) VALUES (9, 'Dammam')"));
    book.mis().cdsBranches->refresh();
    EXPECT_FALSE(dm.AllBranchesPeriodsAreClosed());
}

// 2019 is closed and both later years are open, so 2020 is chosen, not the newest. The fiscal year
// dataset must also stand on that year's row, and the period dataset hold its 12 periods.
TEST(WorkingYear, IsTheOldestYearNotClosed)
{
    LedgerBook book;
    book.addCalendarYear(2019, 1);
    book.addCalendarYear(2020);
    book.addCalendarYear(2021);
    book.createLedger();
    EXPECT_EQ(book.dm().GetCurFiscalYear(), toDayNumber(QDate(2020, 1, 1)));
    EXPECT_EQ(book.dm().cdsFiscalYears->fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger(),
              toDayNumber(QDate(2020, 1, 1)));
    EXPECT_EQ(book.dm().cdsPeriods->recordCount(), 12);
    // The three newest years' periods for look-up lists.
    EXPECT_EQ(book.dm().cdsPeriodLu->recordCount(), 36);
    // A working period the user chose counts above day 33333 only.
    Globals::PrefRec.Acc.ActivePostingPeriod = toDayNumber(QDate(2020, 5, 31));
    EXPECT_EQ(book.dm().GetCurFiscalPeriod(), QDate(2020, 5, 31));
    // Too small to be taken for a day number, so the setting is ignored and the month of today's
    // date is used. That can be checked only when the test runs in 2020, the working year.
    Globals::PrefRec.Acc.ActivePostingPeriod = 6;
    const QDate today = QDate::currentDate();
    if (today.year() == 2020) {
        EXPECT_EQ(book.dm().GetCurFiscalPeriod(), QDate(2020, today.month(), today.daysInMonth()));
    }
    // The preferences are global and outlive the book, so the value is put back for the tests that
    // follow.
    Globals::PrefRec.Acc.ActivePostingPeriod = 0;
}

// An open 2019 is followed by a 2020 whose state is -1, and createLedger() itself refuses to go
// on.
TEST(WorkingYear, AYearAfterAnOpenOneMustBeOpen)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    book.addCalendarYear(2020, -1);
    EXPECT_EQ(thrownMessage([&] { book.createLedger(); }), QStringLiteral("Fiscal years data are not correct"));
}

TEST(WorkingYear, WrongPeriodDatesOpenThePeriodSetUp)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    // Period 4 now ends on 15 March, before period 3 ends on 31 March, so the dates no longer
    // ascend.
    book.conn().execute(QStringLiteral("UPDATE FISCAL_YEAR_PERIODS SET PERIOD4_END_DATE = '2019-03-15'"));
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Try to fix the fiscal year periods")},
                               {DialogKind::Message, QStringLiteral("Check period dates")}});
    int shown = 0;
    // The check runs while the ledger is being created, so the hook has to be set from inside
    // createLedger(); afterwards would be too late.
    book.createLedger([&](TdmMain& dm) { dm.ShowPeriodConfig = [&] { ++shown; }; });
    EXPECT_EQ(shown, 1);
    script->verifyFinished();
}

TEST(WorkingYear, TheFiscalYearOfACalendarYear)
{
    LedgerBook book;
    book.addCalendarYear(2018, 1);
    book.addCalendarYear(2019);
    // This year starts in April, so it reaches into the next calendar year: 2021 is answered with
    // the year that began on 1 April 2020.
    book.addYear(QDate(2020, 4, 1));
    book.createLedger();
    TdmMain& dm = book.dm();
    EXPECT_EQ(dm.ConvertFromCalanderFiscalYear(2019), Year2019);
    EXPECT_EQ(dm.ConvertFromCalanderFiscalYear(2021), toDayNumber(QDate(2020, 4, 1)));
    // Before the first year, or after the last: the working year.
    EXPECT_EQ(dm.ConvertFromCalanderFiscalYear(2010), Year2019);
    EXPECT_EQ(dm.ConvertFromCalanderFiscalYear(2030), Year2019);
    // A closed year: a manager is asked, a user of level 1 refused.
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("The selected fiscal year is closed"), DialogAnswer::Yes},
                               {DialogKind::YesNoCancel, QStringLiteral("The selected fiscal year is closed"), DialogAnswer::No}});
    EXPECT_EQ(dm.ConvertFromCalanderFiscalYear(2018), toDayNumber(QDate(2018, 1, 1)));
    EXPECT_EQ(thrownMessage([&] { dm.ConvertFromCalanderFiscalYear(2018); }), QStringLiteral("change discarded"));
    script->verifyFinished();
    // The script is used up by now: this user gets the refusal at once, without a question. Only
    // the start of the message is compared.
    book.logIn(2);
    EXPECT_TRUE(thrownMessage([&] { dm.ConvertFromCalanderFiscalYear(2018); })
                    .startsWith(QStringLiteral("The selected fiscal year is closed, and you do not have the privileges")));
}
