// One employee's month of time sheet: why a day is locked, the month laid
// out from his rows and the branch's defaults, and the calendar frame
// offscreen on fresh books: loading, typing day types, the hours question,
// Update and Cancel, the rights of a user without payroll authority.

#include "foundation/Globals.h"
#include "hr/ExtraDm.h"
#include "ledger/MainDm.h"
#include "payroll/MonthTimeSheet.h"
#include "payroll/TimeSheetEdits.h"
#include "payroll/ui/DetailedTimeEntryFrame.h"
#include "payroll/ui/EmpMonthHoursForm.h"
#include "payroll/ui/TimeSheetDetailForm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/startup/MisDmOnDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableWidget>
#include <QTimer>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

// Why a day is locked, and whether the lock holds for a user who may edit
// every day.
TEST(MonthTimeSheetRules, EachFactLocksTheDayForItsReason)
{
    struct Case {
        const char* what;
        DayLockFacts facts;
        unsigned locks;
        bool readOnlyForAll;
    };
    const auto facts = [](auto change) {
        DayLockFacts f;
        f.Period1Type = f.Period2Type = 1;
        change(f);
        return f;
    };
    const Case cases[] = {
        {"an ordinary day", facts([](DayLockFacts&) {}), DayFree, false},
        {"a weekend day", facts([](DayLockFacts& f) { f.Weekend = true; }), DayWeekend, false},
        {"a holiday", facts([](DayLockFacts& f) { f.Holiday = true; }), DayHoliday, false},
        {"a posted row", facts([](DayLockFacts& f) { f.RowPosted = true; }), DayPosted, true},
        {"salaries processed", facts([](DayLockFacts& f) { f.PeriodState = 2; }), DayFree, false},
        {"a posted period", facts([](DayLockFacts& f) { f.PeriodState = 3; }), DayPeriodClosed, true},
        {"payments posted", facts([](DayLockFacts& f) { f.PeriodState = 5; }), DayPeriodClosed, true},
        {"hours on jobs", facts([](DayLockFacts& f) { f.JobHours = true; }), DayJobHours, true},
        {"a vacation", facts([](DayLockFacts& f) { f.Period1Type = 11; }), DayLeaveTaken, true},
        {"a maternity leave", facts([](DayLockFacts& f) { f.Period1Type = 12; }), DayLeaveTaken, true},
        {"a vacation second half only", facts([](DayLockFacts& f) { f.Period2Type = 11; }), DayFree, false},
        {"a stored code 14", facts([](DayLockFacts& f) { f.Period2Type = 14; }), DayUnknownType, true},
        {"a stored code -1", facts([](DayLockFacts& f) { f.Period1Type = -1; }), DayUnknownType, true},
        {"outside the period", facts([](DayLockFacts& f) { f.InPeriod = false; }), DayOutsidePeriod, true},
        {"a posted weekend", facts([](DayLockFacts& f) { f.Weekend = f.RowPosted = true; }), DayWeekend | DayPosted, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned locks = DayLockReasons(c.facts);
        EXPECT_EQ(locks, c.locks);
        EXPECT_EQ(DayIsReadOnly(locks, true), c.readOnlyForAll);
        EXPECT_EQ(DayIsReadOnly(locks, false), c.locks != DayFree);
        EXPECT_EQ(DayLockText(locks).isEmpty(), c.locks == DayFree);
    }
    EXPECT_EQ(DayLockText(DayWeekend | DayPosted), QStringLiteral("The day was posted with its pay period"));
}

// A February of 28 days: 28 days from the 1st, the stored row as it is,
// the others the branch's times and the default type; a period from the
// 16th keeps the month's first half out of reach.
TEST(MonthTimeSheetRules, TheMonthOfThePeriodsStartIsLaidOutDayByDay)
{
    TimeSheetDay stored;
    stored.WorkedDate = toDayNumber(QDate(2019, 2, 5));
    stored.Period1Type = 1;
    stored.Period2Type = 6;
    stored.ReportTime1 = 9 * 60;
    const PayPeriod february{1, toDayNumber(QDate(2019, 2, 1)), toDayNumber(QDate(2019, 2, 28)), 1};
    const MonthDefaults defaults{7 * 60 + 30, 15 * 60 + 30, 4};
    MonthSheet month = LayMonthDays(2, february, {stored}, defaults, [](int) { return DayLockFacts{}; });
    ASSERT_EQ(month.Days.size(), 28u);
    EXPECT_EQ(month.First, QDate(2019, 2, 1));
    EXPECT_EQ(month.Days.back().Day.WorkedDate, toDayNumber(QDate(2019, 2, 28)));
    const MonthDay& fifth = *month.dayOf(stored.WorkedDate);
    EXPECT_TRUE(fifth.Stored);
    EXPECT_EQ(fifth.Day.Period2Type, 6);
    EXPECT_EQ(fifth.Day.ReportTime1, 9 * 60);
    const MonthDay& sixth = month.Days[5];
    EXPECT_FALSE(sixth.Stored);
    EXPECT_EQ(sixth.Day.ReportTime1, 7 * 60 + 30);
    EXPECT_EQ(sixth.Day.LeaveTime1, 15 * 60 + 30);
    EXPECT_EQ(sixth.Day.Period1Type, 4);
    EXPECT_EQ(sixth.Day.Period2Type, 4);
    EXPECT_FALSE(month.lastDayStored());
    EXPECT_EQ(month.dayOf(toDayNumber(QDate(2019, 3, 1))), nullptr);

    const PayPeriod fromThe16th{2, toDayNumber(QDate(2019, 4, 16)), toDayNumber(QDate(2019, 5, 15)), 1};
    month = LayMonthDays(2, fromThe16th, {}, defaults, [](int) { return DayLockFacts{}; });
    ASSERT_EQ(month.Days.size(), 30u);
    EXPECT_EQ(month.Days[14].Locks, unsigned(DayOutsidePeriod));
    EXPECT_EQ(month.Days[15].Locks, unsigned(DayFree));
}

// The totals under the calendar add the system's days and the hours.
TEST(MonthTimeSheetRules, TheTotalsAddTheSystemsDaysAndTheHours)
{
    SalaryDayCounts c;
    c.Regular = money("18.5");
    c.OnDuty = money("3");
    c.ExtraHours = money("2");
    c.Overtime = money("1.5");
    c.UnpaidLeave = money("1");
    c.Absence = money("0.5");
    c.Illness = money("1");
    c.EarnedLeave = money("2");
    c.Holidays = money("1");
    c.Vacation = money("2");
    c.MaternityLeave = money("0");
    c.Course = money("1");
    c.FamilyPaid = money("0.5");
    c.RelativePaid = money("0.5");
    const MonthTotals t = MonthTotalsOf(c);
    EXPECT_EQ(t.System, money("5"));
    EXPECT_EQ(t.Days, money("28"));
    EXPECT_EQ(t.Hours, money("6.5"));
}

// A stored day laid over the month hours by its two halves, under a branch
// of 7.5 daily hours: regular time, overtime, sickness and unpaid leave.
TEST(MonthTimeSheetRules, StoredDaysLayTheirHoursByTheSecondHalf)
{
    struct Case {
        int first, second;
        double total;
        double regular, overtime, sickness, unpaid;
    };
    const Case cases[] = {
        {1, 2, 3, 7.5, 0, 0, 0},    // on duty has no row: the day's other rows cleared
        {1, 9, 2, 7.5, 2, 0, 0},    // double time in its row, the day stays regular
        {1, 6, 4, 4, 0, 0, 0},      // a sick second half counts as regular hours
        {1, 4, 2, 5.5, 0, 0, 2},    // unpaid hours come off the daily hours
        {3, 3, 0, 0, 0, 0, 0},      // a weekend day without hours
        {6, 6, 7.5, 7.5, 0, 0, 0},  // a first half neither present nor weekend is skipped
        {1, 10, 7.5, 7.5, 0, 0, 0}, // a holiday second half changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.first).arg(c.second).toStdString());
        TimeSheetMatrix matrix(7.5, {1, 9, 6, 13, 4, 5}, 30);
        matrix.setHours(matrix.rowOf(6), 3, 1);  // a sick hour on the day before it is laid
        matrix.layMonthDay(3, c.first, c.second, c.total);
        EXPECT_EQ(matrix.hours(0, 3), c.regular);
        EXPECT_EQ(matrix.hours(matrix.rowOf(9), 3), c.overtime);
        EXPECT_EQ(matrix.hours(matrix.rowOf(4), 3), c.unpaid);
        // Only a day without a row of its own type, or of regular hours, clears the rest.
        const bool kept = (c.first != 1 && c.first != 3) || c.second == 10 || c.second == 9 || c.second == 4;
        EXPECT_EQ(matrix.hours(matrix.rowOf(6), 3), kept ? 1.0 : c.sickness);
    }
}

const QColor SkyBlue(166, 202, 240);

// Sara (1, level 4, the payroll authority) and Omar (2, level 1, none),
// both monthly in branch 1 of 8 daily hours (40 a week, 5 days from
// Monday); the open monthly period of February 2019.
class DetailedTimeEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        execute("UPDATE BRANCHES SET WEEKLY_HOURS = 40, WEEKLY_WORK_DAYS_COUNT = 5, FIRST_DAY_OF_THE_WEEK = 1,"
                " REPORT_TO_WORK_AT = NULL, REPORT_OFF_WORK_AT = NULL WHERE BRANCH_ID = 1");
        execute("UPDATE EMPLOYEES SET PAY_PERIOD = 1, PAYROLL_WAGE_TYPE = 1, SALARY = 3000");
        execute("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD, POSTED)"
                " VALUES (3, 1, 1, '2019-02-01', 43524, '2019-02-28', 0)");
        execute("INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('PersonalTimeSheet', 1, 0)");
        book.mis().cdsEmployees->refresh();
        book.mis().cdsBranches->refresh();
        book.addCalendarYear(2019);
        book.createLedger();
        book.mis().OpenApplicationLists();
        book.mis().UpdateEmployeeLookUp();
        book.logIn(1);
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
    }
    void TearDown() override
    {
        frame.reset();
        dmExtra = nullptr;
        extra.reset();
    }
    void execute(const char* sql) { book.conn().execute(QString::fromLatin1(sql)); }
    // The stored rows of an employee as "day:type1/type2:hours" from day 1.
    QStringList stored(int employee)
    {
        QStringList rows;
        DbQuery query(book.conn(), QStringLiteral("SELECT WORKED_DATE - 43496, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS"
                                                  " FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = :EMPLOYEE ORDER BY WORKED_DATE"));
        query.setParam(QStringLiteral("EMPLOYEE"), employee);
        for (query.open(); !query.eof(); query.next())
            rows << QStringLiteral("%1:%2/%3:%4")
                        .arg(query.value(0).toInt())
                        .arg(query.value(1).toInt())
                        .arg(query.value(2).toInt())
                        .arg(query.value(3).isNull() ? QString() : QString::number(query.value(3).toDouble()));
        return rows;
    }
    TfrDetailedTimeEntry& open()
    {
        frame = std::make_unique<TfrDetailedTimeEntry>(nullptr);
        frame->resize(1300, 850);
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        return *frame;
    }
    void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Types a letter into a day's type box, leaving the focus there.
    void typeInto(QComboBox* box, const QString& letter)
    {
        box->setFocus();
        QTest::keyClicks(box, letter);
    }
    TimeEntryDayCell& day(int n) { return frame->Days[n - 1]; }

    LedgerBook book;
    std::unique_ptr<TdmExtra> extra;
    std::unique_ptr<TfrDetailedTimeEntry> frame;
};

} // namespace

// "Refresh" without rows refuses; "Set timesheet to defaults" fills the
// month as it shows it (the weekends, every other day of the period
// present) and saves all of it, and once saved refuses to run again.
TEST_F(DetailedTimeEntry, RefreshNeedsRowsAndDefaultsNeedNone)
{
    TfrDetailedTimeEntry& f = open();
    {
        ScopedDialogScript script({{DialogKind::Error, QStringLiteral("Timesheet was not found")}});
        click(f.btnRefresh);
        script->verifyFinished();
    }
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("The operation will act on: "), DialogAnswer::Yes}});
        click(f.btnNewDefaultRec);
        script->verifyFinished();
    }
    EXPECT_TRUE(f.btnUpdate->isEnabled());
    EXPECT_EQ(day(2).Type1->currentText(), QStringLiteral("W"));  // Saturday 2 February
    click(f.btnUpdate);
    const QStringList rows = stored(1);
    ASSERT_EQ(rows.size(), 28);
    EXPECT_EQ(rows.filter(QStringLiteral(":3/3:")).size(), 8);  // the eight weekend days
    EXPECT_EQ(rows.first(), QStringLiteral("1:1/1:8"));        // Friday 1 February, present
    EXPECT_FALSE(f.btnUpdate->isEnabled());
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("The operation will act on: "), DialogAnswer::Yes},
                               {DialogKind::Error, QStringLiteral("Timesheet already exists")}});
    click(f.btnNewDefaultRec);
    script->verifyFinished();
}

// A day without a row shows the branch's times, 8:00 and 16:00 when the
// branch has none; with Friday the only weekend day every Friday is sky
// blue and closed, a Sunday open.
TEST_F(DetailedTimeEntry, DaysWithoutRowsShowTheBranchsTimesAndWeekendsAreSkyBlue)
{
    struct Case {
        const char* report;
        const char* leave;
        const char* shownReport;
        const char* shownLeave;
    };
    const Case cases[] = {{"NULL", "NULL", "08:00", "16:00"}, {"'07:30'", "'15:30'", "07:30", "15:30"}};
    // Six days a week from Saturday: Friday is the one weekend day.
    execute("UPDATE BRANCHES SET WEEKLY_WORK_DAYS_COUNT = 6, WEEKLY_HOURS = 48, FIRST_DAY_OF_THE_WEEK = 6 WHERE BRANCH_ID = 1");
    execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED)"
            " VALUES (1, 43524, 1, 1, 8, 0)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownReport);
        book.conn().execute(QStringLiteral("UPDATE BRANCHES SET REPORT_TO_WORK_AT = %1, REPORT_OFF_WORK_AT = %2 WHERE BRANCH_ID = 1")
                                .arg(QString::fromLatin1(c.report), QString::fromLatin1(c.leave)));
        dmMis->cdsBranches->refresh();
        TfrDetailedTimeEntry& f = open();
        ScopedDialogScript none;
        click(f.btnRefresh);
        none->verifyFinished();
        EXPECT_EQ(day(4).Report->text(), QString::fromLatin1(c.shownReport));
        EXPECT_EQ(day(4).Leave->text(), QString::fromLatin1(c.shownLeave));
        EXPECT_EQ(day(4).Type1->currentText(), QStringLiteral("P"));
        for (int n = 1; n <= 28; ++n) {
            const bool friday = QDate(2019, 2, n).dayOfWeek() == Qt::Friday;
            EXPECT_EQ(day(n).Panel->palette().color(QPalette::Window) == SkyBlue, friday) << n;
            EXPECT_EQ(day(n).Panel->isEnabled(), !friday) << n;
        }
        EXPECT_FALSE(day(29).Panel->isVisible());
        // The whole frame, legend included, fits its design width.
        EXPECT_LE(f.minimumSizeHint().width(), f.property("FrameWi").toInt());
    }
}

// Every day of February typed sick (the weekends come from the defaults):
// 28 rows, none in March; the calendar has no 29th.
TEST_F(DetailedTimeEntry, AFebruaryOf28DaysSaves28Days)
{
    TfrDetailedTimeEntry& f = open();
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("The operation will act on: "), DialogAnswer::Yes}});
    click(f.btnNewDefaultRec);
    for (int n = 1; n <= 28; ++n) {
        if (!day(n).Type1->isEnabled())
            continue;
        typeInto(day(n).Type1, QStringLiteral("s"));
        typeInto(day(n).Type2, QStringLiteral("s"));
    }
    click(f.btnUpdate);
    script->verifyFinished();
    const QStringList rows = stored(1);
    ASSERT_EQ(rows.size(), 28);
    EXPECT_EQ(rows.first(), QStringLiteral("1:6/6:8"));
    EXPECT_EQ(rows[1], QStringLiteral("2:3/3:"));
    EXPECT_EQ(rows.last(), QStringLiteral("28:6/6:8"));
}

// Three days made present plus on duty with the hours question left blank:
// the note counts 3, and their types and times are saved.
TEST_F(DetailedTimeEntry, DaysWithoutHoursAreCountedAndStillSaved)
{
    execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED)"
            " VALUES (1, 43497, 1, 1, 8, 0)");
    TfrDetailedTimeEntry& f = open();
    click(f.btnRefresh);
    ScopedDialogScript script({{DialogKind::Input, QStringLiteral("Enter hours duration: "), DialogAnswer::Ok, QString()},
                               {DialogKind::Input, QStringLiteral("Enter hours duration: "), DialogAnswer::Ok, QString()},
                               {DialogKind::Input, QStringLiteral("Enter hours duration: "), DialogAnswer::Ok, QString()},
                               {DialogKind::Information, QStringLiteral("it was not set for: 3")}});
    for (const int n : {5, 6, 7}) {
        typeInto(day(n).Type2, QStringLiteral("o"));
        day(n).Leave->setFocus();
        QTest::keyClicks(day(n).Leave, QStringLiteral("1730"));
    }
    click(f.btnUpdate);
    script->verifyFinished();
    EXPECT_EQ(stored(1), (QStringList{QStringLiteral("1:1/1:8"), QStringLiteral("5:1/2:"), QStringLiteral("6:1/2:"),
                                      QStringLiteral("7:1/2:")}));
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT LEAVE_TIME2 FROM PA_TIME_SHEETS WHERE WORKED_DATE = 43501")).toTime(),
              QTime(17, 30));
    EXPECT_FALSE(f.btnUpdate->isEnabled());
}

// A letter outside the day types is refused and the cell keeps its value;
// a small letter of the table is taken.
TEST_F(DetailedTimeEntry, LettersOutsideTheTableAreRefused)
{
    execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED)"
            " VALUES (1, 43497, 1, 1, 8, 0)");
    TfrDetailedTimeEntry& f = open();
    click(f.btnRefresh);
    typeInto(day(4).Type2, QStringLiteral("q"));
    EXPECT_EQ(day(4).Type2->currentText(), QStringLiteral("P"));
    EXPECT_EQ(f.lblStatus->text(), QStringLiteral("Not a day type letter: Q"));
    EXPECT_FALSE(f.btnUpdate->isEnabled());
    ScopedDialogScript script;  // half sick: half the day without a question where the branch counts it so
    execute("UPDATE BRANCHES SET USE_MINIMUM_PRESENT_TIME = 1 WHERE BRANCH_ID = 1");
    dmMis->cdsBranches->refresh();
    dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), 1);
    typeInto(day(4).Type2, QStringLiteral("s"));
    EXPECT_EQ(day(4).Type2->currentText(), QStringLiteral("S"));
    click(f.btnUpdate);
    script->verifyFinished();
    EXPECT_EQ(stored(1).last(), QStringLiteral("4:1/6:4"));
}

// A posted row, hours on jobs and a vacation each lock their day, saying
// why; a period in state 3 locks every day and offers no Update.
TEST_F(DetailedTimeEntry, LockedDaysSayWhy)
{
    execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED)"
            " VALUES (1, 43497, 1, 1, 8, 1)");
    execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED)"
            " VALUES (1, 43502, 11, 11, 8, 0)");
    execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED)"
            " VALUES (1, 43524, 1, 1, 8, 0)");
    execute("INSERT INTO PA_WORKED_DAY_HOURS (EMPLOYEE_ID, WORKED_DATE, ITEM_NO, WORKED_HOURS) VALUES (1, 43501, 1, 8)");
    TfrDetailedTimeEntry& f = open();
    click(f.btnRefresh);
    struct Case {
        int day;
        const char* why;
    };
    const Case cases[] = {{1, "The day was posted with its pay period"},
                          {5, "The day has hours recorded on jobs"},
                          {6, "The day is a vacation or maternity leave"},
                          {7, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(day(c.day).Type1->isEnabled(), QString::fromLatin1(c.why).isEmpty());
        EXPECT_EQ(day(c.day).Panel->toolTip(), QString::fromLatin1(c.why));
    }
    EXPECT_EQ(day(6).Type1->currentText(), QStringLiteral("V"));
    execute("UPDATE PA_PAY_PERIODS SET POSTED = 3");
    extra->cdsPayPeriods->refresh();
    TfrDetailedTimeEntry& closed = open();
    click(closed.btnRefresh);
    for (int n = 1; n <= 28; ++n)
        EXPECT_FALSE(day(n).Type1->isEnabled()) << n;
    EXPECT_EQ(day(7).Panel->toolTip(), QStringLiteral("The period is closed, its time sheets can not be changed"));
    EXPECT_FALSE(closed.btnUpdate->isEnabled());
}

// Cancel drops the edits: the stored day comes back and nothing is written.
TEST_F(DetailedTimeEntry, CancelLeavesTheBookAsItWas)
{
    execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED)"
            " VALUES (1, 43497, 1, 1, 8, 0)");
    TfrDetailedTimeEntry& f = open();
    click(f.btnRefresh);
    ScopedDialogScript none;
    typeInto(day(1).Type1, QStringLiteral("a"));
    typeInto(day(1).Type2, QStringLiteral("a"));
    EXPECT_TRUE(f.btnCancel->isEnabled());
    EXPECT_FALSE(f.dbluEmp->isEnabled());
    click(f.btnCancel);
    none->verifyFinished();
    EXPECT_EQ(day(1).Type1->currentText(), QStringLiteral("P"));
    EXPECT_FALSE(f.btnUpdate->isEnabled());
    EXPECT_TRUE(f.dbluEmp->isEnabled());
    EXPECT_EQ(stored(1), QStringList{QStringLiteral("1:1/1:8")});
}

// Omar, without payroll authority: "New period" closed, the employee box
// locked to himself, also after Cancel; the save refuses another
// employee's month. Without the personal option he only views his own.
TEST_F(DetailedTimeEntry, AUserWithoutPayrollAuthorityKeepsToHisOwnMonth)
{
    execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED)"
            " VALUES (2, 43497, 1, 1, 8, 0)");
    book.logIn(2);
    TfrDetailedTimeEntry& f = open();
    EXPECT_FALSE(f.btnNewPeriod->isEnabled());
    EXPECT_FALSE(f.dbluEmp->isEnabled());
    EXPECT_EQ(f.dbluEmp->count(), 1);
    EXPECT_EQ(f.dbluEmp->currentData().toInt(), 2);
    click(f.btnRefresh);
    ScopedDialogScript none;
    typeInto(day(4).Type1, QStringLiteral("u"));
    typeInto(day(4).Type2, QStringLiteral("u"));
    EXPECT_TRUE(f.btnUpdate->isEnabled());
    click(f.btnCancel);
    EXPECT_FALSE(f.dbluEmp->isEnabled());
    none->verifyFinished();

    dmMis->cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), 1);
    extra->cdsPayPeriods->locate(QStringLiteral("PERIOD_ID"), 3);
    MonthSheet saras = LoadMonthDays(1, 1);
    saras.Days[3].Changed = true;
    QString refusal;
    try {
        SaveMonthDays(saras);
    } catch (const AppError& error) {
        refusal = error.message();
    }
    EXPECT_EQ(refusal, QStringLiteral("You may change only your own time sheet"));
    EXPECT_EQ(stored(1), QStringList{});

    execute("UPDATE GLOBAL_CONFIG_DATA SET STATUS = 0 WHERE DESCRIPTION = 'PersonalTimeSheet'");
    dmMis->cdsGlobalConfigData->refresh();
    TfrDetailedTimeEntry& viewing = open();
    EXPECT_TRUE(viewing.ViewAccessOnly);
    click(viewing.btnRefresh);
    EXPECT_FALSE(day(4).Type1->isEnabled());
    EXPECT_FALSE(viewing.btnNewDefaultRec->isEnabled());
}

// The month hours of Sara under a branch of 7.5 daily hours (six days from
// Saturday: Friday the weekend): her day present plus on duty with 3 hours
// shows 7.5 regular and 0.0 elsewhere; without "Earned Off" and "Extra
// time" six rows; Fridays sky blue; shown again it is empty until asked.
TEST_F(DetailedTimeEntry, TheMonthHoursShowTheDailyHoursOfTheBranch)
{
    execute("UPDATE BRANCHES SET WEEKLY_WORK_DAYS_COUNT = 6, WEEKLY_HOURS = 45, FIRST_DAY_OF_THE_WEEK = 6 WHERE BRANCH_ID = 1");
    execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED)"
            " VALUES (1, 43501, 1, 2, 3, 0)");
    dmMis->cdsBranches->refresh();
    dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), 1);
    extra->cdsTimeSheetsByPeriod->refresh();
    TfmEmpMonthHours form;
    ScopedDialogScript none;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(form.DBGrid1->rowCount(), 0);
        EXPECT_FALSE(form.dbluEmp->isEnabled());
        QTest::mouseClick(form.btnRefresh, Qt::LeftButton);
        QTableWidget* grid = form.DBGrid1;
        EXPECT_EQ(grid->rowCount(), 6);
        EXPECT_EQ(grid->columnCount(), 2 + 28);
        const int fifth = 2 + 4;
        EXPECT_EQ(grid->item(0, fifth)->text(), QStringLiteral("7.5"));
        for (int row = 1; row < grid->rowCount(); ++row)
            EXPECT_EQ(grid->item(row, fifth)->text(), QStringLiteral("0.0")) << row;
        EXPECT_EQ(grid->item(0, 2 + 5)->text(), QStringLiteral("7.5"));
        EXPECT_EQ(grid->item(0, 2)->background().color(), SkyBlue);  // Friday 1 February
        EXPECT_NE(grid->item(0, 3)->background().color(), SkyBlue);
        EXPECT_TRUE(grid->horizontalHeaderItem(2)->text().startsWith(QStringLiteral("Fri")));
        form.reject();
    });
    form.Enter(1, 43497);
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(form.DBGrid1->rowCount(), 0);
        form.TypeBoxes[5]->setChecked(true);
        QTest::mouseClick(form.btnRefresh, Qt::LeftButton);
        EXPECT_EQ(form.DBGrid1->rowCount(), 7);
        form.reject();
    });
    form.Enter(1, 43497);
    none->verifyFinished();
}

// A stored day without clock times shows none, and a changed type saves
// none: no midnight creeps into the day.
TEST_F(DetailedTimeEntry, ADayWithoutTimesKeepsNone)
{
    execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED)"
            " VALUES (1, 43501, 1, 1, 8, 0)");
    TfrDetailedTimeEntry& f = open();
    click(f.btnRefresh);
    EXPECT_EQ(day(5).Report->text(), QStringLiteral("--:--"));
    EXPECT_EQ(day(5).Leave->text(), QStringLiteral("--:--"));
    ScopedDialogScript none;
    typeInto(day(5).Type1, QStringLiteral("s"));
    typeInto(day(5).Type2, QStringLiteral("s"));
    click(f.btnUpdate);
    none->verifyFinished();
    EXPECT_EQ(stored(1), QStringList{QStringLiteral("5:6/6:8")});
    EXPECT_TRUE(readValue(book.conn(), QStringLiteral("SELECT REPORT_TIME1 FROM PA_TIME_SHEETS WHERE WORKED_DATE = 43501")).isNull());
    EXPECT_TRUE(readValue(book.conn(), QStringLiteral("SELECT LEAVE_TIME2 FROM PA_TIME_SHEETS WHERE WORKED_DATE = 43501")).isNull());
}

// "Day details" opens the day dialog on the day entered, its date in the
// program's short date format (not the locale's English one).
TEST_F(DetailedTimeEntry, DayDetailsOpensTheDayEntered)
{
    execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED)"
            " VALUES (1, 43497, 1, 1, 8, 0)");
    const QString format = Globals::ShortDateFormat;
    Globals::ShortDateFormat = QStringLiteral("dd-MM-yyyy");
    TfrDetailedTimeEntry& f = open();
    click(f.btnRefresh);
    day(5).Type1->setFocus();
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfmTimeSheetDetail*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->edRecDate->text();
        EXPECT_TRUE(dialog->Panel1->isEnabled());
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    });
    ScopedDialogScript none;
    click(f.Button4);
    none->verifyFinished();
    Globals::ShortDateFormat = format;
    EXPECT_EQ(shown, QStringLiteral("05-02-2019"));
    EXPECT_EQ(extra->cdsTimeSheetsByPeriod->changeCount(), 0);
    EXPECT_EQ(stored(1), QStringList{QStringLiteral("1:1/1:8")});
}
