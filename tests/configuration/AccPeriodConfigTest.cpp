// The fiscal-year and period set-up: years added and divided, renamed and
// deleted, the active period, and the start-up periods shut.

#include "configuration/AccPeriodConfig.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/ledger/LedgerBook.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
// Reads the year's PERIOD_COUNT first and then one PERIODn_END_DATE column per period, so columns
// past the count are never looked at and the list's size is the stored count. It goes to the table
// by SQL, not through the loaded datasets, and so shows what was really written.
QList<QDate> storedEnds(LedgerBook& book, const QDate& start)
{
    QList<QDate> ends;
    const int count = book.value(QStringLiteral("SELECT PERIOD_COUNT FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = %1")
                                     .arg(toDayNumber(start)))
                          .toInt();
    // Periods are numbered from 1 as in the column names, list places from 0: the end of period 2
    // is at(1).
    for (int n = 1; n <= count; ++n)
        ends << book.value(QStringLiteral("SELECT PERIOD%1_END_DATE FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = %2")
                               .arg(n)
                               .arg(toDayNumber(start)))
                    .toDate();
    return ends;
}

// Counts the rows of all branches, shut or open. With three branches, twelve months give 36 rows
// and four quarters give 12.
int branchPeriods(LedgerBook& book, const QDate& start)
{
    return book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = %1").arg(toDayNumber(start)))
        .toInt();
}

// Puts the fiscal-year cursor on the year that starts on the given day. DivideYear,
// DeleteFiscalYear and the like take no year and work on the row under this cursor, so tests call
// this before them. The helper returns void because ASSERT_TRUE needs it; a failed assertion
// leaves this helper only, not the calling test.
void select(LedgerBook& book, const QDate& start)
{
    ASSERT_TRUE(book.dm().cdsFiscalYears->locate(QStringLiteral("FISCAL_YEAR_START"), toDayNumber(start)));
}
}

TEST(AccPeriodConfig, ANewYearIsDividedIntoItsPeriods)
{
    LedgerBook book;
    book.createLedger();
    const QDate july(2026, 7, 1);
    AccPeriodConfig::AddFiscalYear(july);
    EXPECT_EQ(storedEnds(book, july).first(), QDate(2026, 7, 31));
    EXPECT_EQ(storedEnds(book, july).last(), QDate(2027, 6, 30));
    // Adding a year writes its own periods but no branch periods; those appear when the year is
    // divided, below.
    EXPECT_EQ(branchPeriods(book, july), 0);

    select(book, july);
    QStringList asked;
    // The callback notes every period it is asked to name, so the test can check that it is called
    // once per period, in order from 1.
    AccPeriodConfig::DivideYear(4, [&asked](int period) {
        asked << QString::number(period);
        return QStringLiteral("Quarter %1").arg(period);
    });
    // Four periods share twelve months, three each: July to September ends on 30 September, and
    // the last ends the day before the next 1 July.
    EXPECT_EQ(storedEnds(book, july),
              (QList<QDate>{QDate(2026, 9, 30), QDate(2026, 12, 31), QDate(2027, 3, 31), QDate(2027, 6, 30)}));
    EXPECT_EQ(asked, (QStringList{"1", "2", "3", "4"}));
    // The query names no year, so it relies on the book holding just the one added here.
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD2_DESCRIPTION FROM FISCAL_YEAR_PERIODS")).toString(), QStringLiteral("Quarter 2"));
    // Four periods for each of three branches.
    EXPECT_EQ(branchPeriods(book, july), 12);

    // A division can move the cursor to another year, so the year is chosen again before the next
    // call.
    select(book, july);
    // Five does not divide twelve months evenly. The error is expected before anything else about
    // the year matters, as it was divided without trouble a moment ago.
    EXPECT_EQ(thrownMessage([] { AccPeriodConfig::DivideYear(5); }),
              QStringLiteral("The period count must be one of 12, 6, 4, 3 or 2"));
}

// A new year is active in its first period, whatever month it starts in.
TEST(AccPeriodConfig, ANewYearIsActiveInItsFirstPeriod)
{
    // ACTIVE_PERIOD holds the end date of the active period, not its number: a year from 1 July
    // 2026 is active in the period ending 31 July 2026.
    const struct {
        QDate start;
        QDate active;
    } years[] = {
        {QDate(2026, 1, 1), QDate(2026, 1, 31)},
        {QDate(2026, 7, 1), QDate(2026, 7, 31)},
        {QDate(2027, 12, 1), QDate(2027, 12, 31)},
    };
    LedgerBook book;
    book.createLedger();
    // The years gather in one book, so each query has to name the start it means.
    for (const auto& year : years) {
        AccPeriodConfig::AddFiscalYear(year.start);
        EXPECT_EQ(book.value(QStringLiteral("SELECT ACTIVE_PERIOD FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = %1")
                                 .arg(toDayNumber(year.start)))
                      .toDate(),
                  year.active)
            << year.start.toString(Qt::ISODate).toStdString();
        // Ties the active period to the stored first period, so the two cannot drift apart
        // unnoticed.
        EXPECT_EQ(storedEnds(book, year.start).first(), year.active);
    }
}

TEST(AccPeriodConfig, MonthlyPeriodsFollowTheCalendar)
{
    LedgerBook book;
    book.createLedger();
    // 2024 is a leap year, which makes the end of the second period a test of the calendar: 29
    // February.
    AccPeriodConfig::AddFiscalYear(QDate(2024, 1, 1));
    select(book, QDate(2024, 1, 1));
    // No naming function is passed; with twelve periods the months give the names, hence
    // "February" below.
    AccPeriodConfig::DivideYear(12);
    EXPECT_EQ(storedEnds(book, QDate(2024, 1, 1)).at(1), QDate(2024, 2, 29));
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD2_DESCRIPTION FROM FISCAL_YEAR_PERIODS")).toString(), QStringLiteral("February"));

    // A year starting mid-month is moved to its first day.
    AccPeriodConfig::AddFiscalYear(QDate(2025, 3, 15));
    // The year is still found under 15 March, so adding it kept the day as given. It is
    // ResetYearToMonths that moves the start, and the checks after it read under 1 March.
    select(book, QDate(2025, 3, 15));
    AccPeriodConfig::ResetYearToMonths();
    EXPECT_EQ(storedEnds(book, QDate(2025, 3, 1)).first(), QDate(2025, 3, 31));
    // Twelve months for each of three branches.
    EXPECT_EQ(branchPeriods(book, QDate(2025, 3, 1)), 36);
}

TEST(AccPeriodConfig, AUsedOrClosedYearIsKept)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    // The second argument makes 2018 the closed year, as the refusals further down show.
    book.addCalendarYear(2018, 1);
    // The year is marked as used in two ways, by a flag on its second period and by a voucher
    // carrying its start, 43466 being the day number of 1 January 2019. Both are written before
    // createLedger, so the ledger starts with them in place.
    book.conn().execute(QStringLiteral("UPDATE FISCAL_YEAR_PERIODS SET PERIOD2_CONTAINS_TRANSACTIONS = 1 WHERE FISCAL_YEAR_START = 43466"));
    book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, FISCAL_YEAR) VALUES (1, 43466)"));
    book.createLedger();
    select(book, QDate(2019, 1, 1));
    EXPECT_EQ(thrownMessage([] { AccPeriodConfig::DivideYear(6); }), QStringLiteral("Year is already used"));
    // Deleting answers differently from dividing: a used year gives a message and a false result,
    // not an exception. The script has to be in place before the call that shows the message.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Fiscal Year can not be deleted")}});
    EXPECT_FALSE(AccPeriodConfig::DeleteFiscalYear());
    script->verifyFinished();
    select(book, QDate(2018, 1, 1));
    // 31 March is a real period end of 2018, so the refusal here comes from the closed year and
    // not from a period that cannot be found.
    EXPECT_EQ(thrownMessage([] { AccPeriodConfig::SetActivePeriod(QDate(2018, 3, 31)); }), QStringLiteral("Year is closed"));
    EXPECT_EQ(thrownMessage([] { AccPeriodConfig::RenamePeriod(QDate(2018, 3, 31), QStringLiteral("x")); }), QStringLiteral("Year is closed"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM FISCAL_YEAR_PERIODS")).toInt(), 2);
}

// The years and periods are changed by a manager or the database
// administrator only: a user of the view level is refused every change,
// in his language, before anything is asked, and the book keeps its year.
TEST(AccPeriodConfig, AUserBelowAManagerChangesNoYearAndNoPeriod)
{
    // Folds each year's start, period count, active period, second name and first end into one
    // string, so a single comparison before and after shows a change in any of them. COALESCE is
    // needed because one null name would turn the whole joined text into null and drop that year
    // from the list.
    const QString yearState = QStringLiteral(
        "SELECT LIST(FISCAL_YEAR_START || ':' || PERIOD_COUNT || ':' || ACTIVE_PERIOD || ':' || COALESCE(PERIOD2_DESCRIPTION, '') || ':' || PERIOD1_END_DATE)"
        " FROM FISCAL_YEAR_PERIODS");
    // The year string does not cover the branch periods, so shut ones are counted apart.
    const QString shutPeriods = QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE SHUT_DOWN = 1");
    // Every changing operation in one table, each with valid arguments except the division by 5.
    // That one must also be answered with the manager message, which shows that the right is
    // checked before the argument.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"add a year", [] { AccPeriodConfig::AddFiscalYear(QDate(2020, 1, 1)); }},
        {"divide", [] { AccPeriodConfig::DivideYear(4); }},
        {"divide into a count not allowed", [] { AccPeriodConfig::DivideYear(5); }},
        {"reset to months", [] { AccPeriodConfig::ResetYearToMonths(); }},
        {"redate", [] { AccPeriodConfig::RedateYear(QDate(2019, 2, 1), 12); }},
        {"move the start", [] { AccPeriodConfig::MoveYearStart(QDate(2019, 2, 1)); }},
        {"delete", [] { AccPeriodConfig::DeleteFiscalYear(); }},
        {"active period", [] { AccPeriodConfig::SetActivePeriod(QDate(2019, 3, 31)); }},
        {"rename", [] { AccPeriodConfig::RenamePeriod(QDate(2019, 2, 28), QStringLiteral("Feb.")); }},
        {"start-up periods", [] { AccPeriodConfig::CloseStartupPeriods(QDate(2019, 4, 30)); }},
    };
    LedgerBook book;
    book.addCalendarYear(2019);
    book.createLedger();
    const QString year = book.value(yearState).toString();
    // The book is built and its state read before the user changes, so the comparison starts from
    // an untouched year.
    book.logIn(2);
    EXPECT_FALSE(AccPeriodConfig::MayChangePeriods());
    for (const auto& [name, operation] : operations) {
        // Chosen anew each time, so every operation has a current year even if an earlier one
        // moved the cursor.
        select(book, QDate(2019, 1, 1));
        EXPECT_EQ(thrownMessage(operation), QStringLiteral("A manager is needed to modify this info")) << name;
    }
    EXPECT_EQ(book.value(yearState).toString(), year);
    EXPECT_EQ(book.value(shutPeriods).toInt(), 0);

    // The database administrator may, whatever his level.
    CurUserIsDbAdmin = true;
    EXPECT_TRUE(AccPeriodConfig::MayChangePeriods());
    select(book, QDate(2019, 1, 1));
    AccPeriodConfig::RenamePeriod(QDate(2019, 2, 28), QStringLiteral("Feb."));
    CurUserIsDbAdmin = false;
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD2_DESCRIPTION FROM FISCAL_YEAR_PERIODS")).toString(), QStringLiteral("Feb."));
}

TEST(AccPeriodConfig, AnUnusedYearIsDeletedWithItsBranchPeriods)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    book.addCalendarYear(2020);
    book.createLedger();
    select(book, QDate(2020, 1, 1));
    // The Yes answer is what lets the deletion go on; verifyFinished then checks that the question
    // was really asked.
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Are you sure you want to delete"), DialogAnswer::Yes}});
    EXPECT_TRUE(AccPeriodConfig::DeleteFiscalYear());
    script->verifyFinished();
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM FISCAL_YEAR_PERIODS")).toInt(), 1);
    // The deleted year's branch periods go with it, while 2019 keeps its own 36, twelve for each
    // of three branches.
    EXPECT_EQ(branchPeriods(book, QDate(2020, 1, 1)), 0);
    EXPECT_EQ(branchPeriods(book, QDate(2019, 1, 1)), 36);
}

TEST(AccPeriodConfig, PeriodNamesTheActivePeriodAndTheStartUpPeriods)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    book.createLedger();
    select(book, QDate(2019, 1, 1));
    AccPeriodConfig::RenamePeriod(QDate(2019, 2, 28), QStringLiteral("Feb."));
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD2_DESCRIPTION FROM FISCAL_YEAR_PERIODS")).toString(), QStringLiteral("Feb."));
    // The look-up list is checked as well as the table: it must show the new name without the test
    // refreshing it.
    ASSERT_TRUE(book.dm().cdsPeriodLu->locate(QStringLiteral("END_DATE"), QDate(2019, 2, 28)));
    EXPECT_EQ(book.dm().cdsPeriodLu->fieldByName(QStringLiteral("DESCRIPTION")).asString(), QStringLiteral("Feb."));
    // A period is found by its exact end date. 27 February lies inside the second period but is
    // not its end, so nothing matches.
    EXPECT_EQ(thrownMessage([] { AccPeriodConfig::RenamePeriod(QDate(2019, 2, 27), QStringLiteral("x")); }),
              QStringLiteral("Period was not found"));

    // The date names the first period to stay open; those ending before it are shut. For 30 April
    // these are January to March in three branches, 9 rows, the latest ending 31 March. April
    // becomes the active period and stays open.
    AccPeriodConfig::CloseStartupPeriods(QDate(2019, 4, 30));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE SHUT_DOWN = 1")).toInt(), 9);
    EXPECT_EQ(book.value(QStringLiteral("SELECT MAX(END_DATE) FROM BRANCH_PERIODS WHERE SHUT_DOWN = 1")).toDate(), QDate(2019, 3, 31));
    EXPECT_EQ(book.value(QStringLiteral("SELECT ACTIVE_PERIOD FROM FISCAL_YEAR_PERIODS")).toDate(), QDate(2019, 4, 30));
    EXPECT_TRUE(book.dm().PeriodIsNotClosed(QDate(2019, 4, 30)));
}

namespace {
// Reads the start of the working year as a day number. It comes from cdsCurFiscalYear, a different
// dataset from cdsFiscalYears, whose cursor select() moves.
int workingYear(LedgerBook& book)
{
    return book.dm().cdsCurFiscalYear->fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger();
}
}

TEST(AccPeriodConfig, DividedYearsEndTheirPeriodsAsTheCalendarSays)
{
    // One division and what to check of it: a few chosen periods with their ends, numbered from 1,
    // and one period with its stored name.
    struct Case {
        QDate start;
        int count;
        QList<std::pair<int, QDate>> ends; // period, its end
        std::pair<int, QString> named;
    };
    // With twelve periods the month names win over the naming function that is passed, so only the
    // quarters are called Q1 to Q4. The last case starts on 31 January: one month on is cut to 28
    // February, so period 1 ends on the 27th, yet period 2 ends on 30 March. Each end is thus
    // counted from the year's start; counting on from 28 February would give 27 March. Unlike
    // ResetYearToMonths, DivideYear leaves the start on the 31st.
    const QList<Case> cases{
        {QDate(2026, 7, 1), 4, {{1, QDate(2026, 9, 30)}, {2, QDate(2026, 12, 31)}, {3, QDate(2027, 3, 31)}, {4, QDate(2027, 6, 30)}}, {3, "Q3"}},
        {QDate(2024, 1, 1), 12, {{2, QDate(2024, 2, 29)}, {12, QDate(2024, 12, 31)}}, {2, "February"}},
        {QDate(2025, 1, 31), 12, {{1, QDate(2025, 2, 27)}, {2, QDate(2025, 3, 30)}}, {1, "January"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        // A fresh book for each case, since the branch-period counts below name no year and would
        // add up.
        LedgerBook book;
        // Two of the three branches remain, hence the factor 2 in the counts. The branch list is
        // refreshed before the ledger is created so that it no longer holds the deleted one.
        book.conn().execute(QStringLiteral("DELETE FROM BRANCHES WHERE BRANCH_ID = 2"));
        book.mis().cdsBranches->refresh();
        book.createLedger();
        AccPeriodConfig::AddFiscalYear(c.start);
        select(book, c.start);
        AccPeriodConfig::DivideYear(c.count, [](int period) { return QStringLiteral("Q%1").arg(period); });
        const QList<QDate> ends = storedEnds(book, c.start);
        // Stops the test here if the count is wrong, so that at() below cannot run past the list.
        ASSERT_EQ(ends.size(), c.count);
        for (const auto& [period, end] : c.ends)
            EXPECT_EQ(ends.at(period - 1), end) << period;
        EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD%1_DESCRIPTION FROM FISCAL_YEAR_PERIODS").arg(c.named.first)).toString(),
                  c.named.second);
        // One open branch period for every period and branch.
        EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE SHUT_DOWN = 0")).toInt(), 2 * c.count);
        // As many different pairs of end and branch as rows: four periods give 8 and 8. No pair is
        // doubled and so none is missing.
        EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(DISTINCT END_DATE || '/' || BRANCH_ID) FROM BRANCH_PERIODS")).toInt(),
                  2 * c.count);
    }
}

TEST(AccPeriodConfig, AYearIsDividedByItsOwnVouchersNotTheWorkingYears)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    book.addCalendarYear(2020);
    book.createLedger();
    // Picks whichever of the two years is not the working one, 43466 being 1 January 2019 and
    // 43831 1 January 2020, so the test does not depend on which year the ledger chose.
    const int other = workingYear(book) == 43466 ? 43831 : 43466;
    const QDate otherStart = fromDayNumber(other);
    // The working year holds a voucher: the other year may still be divided.
    book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, FISCAL_YEAR) VALUES (1, %1)").arg(workingYear(book)));
    // The voucher was written by SQL behind the ledger's back, so the ledger is loaded again
    // before the other year is divided.
    book.reloadLedger();
    select(book, otherStart);
    AccPeriodConfig::DivideYear(6);
    EXPECT_EQ(storedEnds(book, otherStart).size(), 6);

    // Once it holds one of its own, it is refused and kept.
    book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, FISCAL_YEAR) VALUES (2, %1)").arg(other));
    // There is no reload after this insert, so the refusals must take account of a voucher the
    // ledger was not told about.
    select(book, otherStart);
    EXPECT_EQ(thrownMessage([] { AccPeriodConfig::DivideYear(12); }), QStringLiteral("Year is already used"));
    EXPECT_EQ(thrownMessage([] { AccPeriodConfig::RedateYear(QDate(2021, 1, 1), 12); }), QStringLiteral("Year is already used"));
    // Still the six periods of the earlier division, not twelve.
    EXPECT_EQ(storedEnds(book, otherStart).size(), 6);
}

// After a year is divided the fiscal-year list goes back to the working
// year: the branch-period list shows the periods of the year under its
// cursor, read after the write, whichever year was divided.
TEST(AccPeriodConfig, TheBranchPeriodListFollowsTheWorkingYearAfterADivision)
{
    // Four quarters in three branches give 12 rows when the working year itself is divided. When
    // the other year is divided, the list goes back to the working year, which still has its 36.
    const struct {
        const char* what;
        bool working;
        int shown;  // branch periods listed: three branches
    } cases[] = {
        {"the working year", true, 12},
        {"the other year", false, 36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LedgerBook book;
        book.addCalendarYear(2019);
        book.addCalendarYear(2020);
        book.createLedger();
        const int working = workingYear(book);
        const int divided = c.working ? working : (working == 43466 ? 43831 : 43466);
        select(book, fromDayNumber(divided));
        ClientDataSet& periods = *book.dm().cdsBranchPeriodsByYear;
        // Before the division the list follows the year just selected, so it holds that year's
        // twelve months for three branches.
        ASSERT_EQ(periods.recordCount(), 36);
        AccPeriodConfig::DivideYear(4, [](int n) { return QStringLiteral("Q%1").arg(n); });
        EXPECT_EQ(book.dm().cdsFiscalYears->fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger(), working);
        EXPECT_EQ(periods.recordCount(), c.shown);
        // The row count alone does not say whose periods are listed, so every row's year is
        // checked too.
        for (periods.first(); !periods.eof(); periods.next())
            EXPECT_EQ(periods.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger(), working);
        // The divided year has its 12 rows in the table even when the list shows the other year.
        EXPECT_EQ(branchPeriods(book, fromDayNumber(divided)), 12);
    }
}

// Dividing and re-dating are one transaction each: the database refusing
// the last branch's last period keeps the year, its start and its periods.
TEST(AccPeriodConfig, AFailureAtTheLastBranchKeepsTheOldPeriods)
{
    // lastEnd is the end of the last period the operation would write: quarters of 2019 end on 31
    // December 2019, twelve months from 1 April 2019 on 31 March 2020.
    const struct {
        const char* what;
        QDate lastEnd;
        std::function<void()> operation;
    } cases[] = {
        {"divided", QDate(2019, 12, 31), [] { AccPeriodConfig::DivideYear(4, [](int n) { return QStringLiteral("Q%1").arg(n); }); }},
        {"re-dated", QDate(2020, 3, 31), [] { AccPeriodConfig::RedateYear(QDate(2019, 4, 1), 12); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LedgerBook book;
        book.addCalendarYear(2019);
        // Makes the database refuse one row only, branch 2's period with that end, so the failure
        // comes after other rows have been written and there is something to roll back.
        book.conn().execute(QStringLiteral("ALTER TABLE BRANCH_PERIODS ADD CONSTRAINT NO_LAST_PERIOD_AT_JEDDAH"
                                           " CHECK (NOT (BRANCH_ID = 2 AND END_DATE = '%1'))")
                                .arg(c.lastEnd.toString(Qt::ISODate)));
        book.createLedger();
        select(book, QDate(2019, 1, 1));
        // Only the fixed opening is compared; what follows the colon is left open.
        EXPECT_TRUE(thrownMessage(c.operation).startsWith(QStringLiteral("The fiscal periods could not be saved: ")));
        EXPECT_EQ(book.value(QStringLiteral("SELECT FISCAL_YEAR_START FROM FISCAL_YEAR_PERIODS")).toInt(),
                  toDayNumber(QDate(2019, 1, 1)));
        EXPECT_NE(book.value(QStringLiteral("SELECT ACTIVE_PERIOD FROM FISCAL_YEAR_PERIODS")).toDate(), QDate(2019, 4, 1));
        EXPECT_EQ(storedEnds(book, QDate(2019, 1, 1)).size(), 12);
        EXPECT_EQ(storedEnds(book, QDate(2019, 1, 1)).first(), QDate(2019, 1, 31));
        EXPECT_EQ(branchPeriods(book, QDate(2019, 1, 1)), 36);
        // The loaded datasets must be back at the old year as well, not just the tables: same
        // start, twelve periods and 36 branch periods.
        EXPECT_EQ(book.dm().cdsFiscalYears->fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger(),
                  toDayNumber(QDate(2019, 1, 1)));
        EXPECT_EQ(book.dm().cdsPeriods->recordCount(), 12);
        EXPECT_EQ(book.dm().cdsBranchPeriodsByYear->recordCount(), 36);
    }
}

TEST(AccPeriodConfig, AYearIsRedatedAndTheStartUpPeriodsWaitUntilShut)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    book.createLedger();
    select(book, QDate(2019, 1, 1));
    AccPeriodConfig::RedateYear(QDate(2019, 4, 1), 12);
    const QDate april(2019, 4, 1);
    EXPECT_EQ(storedEnds(book, april).first(), QDate(2019, 4, 30));
    EXPECT_EQ(storedEnds(book, april).last(), QDate(2020, 3, 31));
    EXPECT_EQ(branchPeriods(book, april), 36);
    // The same total without naming a year: the rows under the old start are gone, not left beside
    // the new ones.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS")).toInt(), 36);
    EXPECT_TRUE(AccPeriodConfig::StartupPeriodsPending());

    select(book, april);
    // The year now starts on 1 April, so the cursor was set to that start first. Closing up to
    // July is what ends the pending state.
    AccPeriodConfig::CloseStartupPeriods(QDate(2019, 7, 31));
    EXPECT_FALSE(AccPeriodConfig::StartupPeriodsPending());
}

TEST(AccPeriodConfig, AtStartUpOnlyTheYearsFirstDayMoves)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    book.createLedger();
    select(book, QDate(2019, 1, 1));
    AccPeriodConfig::MoveYearStart(QDate(2018, 12, 1));
    const QDate december(2018, 12, 1);
    // The periods stay; the branch periods follow the new start.
    EXPECT_EQ(storedEnds(book, december).first(), QDate(2019, 1, 31));
    EXPECT_EQ(storedEnds(book, december).size(), 12);
    EXPECT_EQ(branchPeriods(book, december), 36);

    // A year whose vouchers carry its start keeps it.
    book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, FISCAL_YEAR) VALUES (1, %1)").arg(toDayNumber(december)));
    select(book, december);
    EXPECT_EQ(thrownMessage([] { AccPeriodConfig::MoveYearStart(QDate(2019, 1, 1)); }), QStringLiteral("Year is already used"));
    // The refused move leaves the branch periods under the December start.
    EXPECT_EQ(branchPeriods(book, december), 36);
}
