// The detailed time entry: who sees whose days, the day a new work day
// takes, who may enter hours on a job, and the warning of a day above 8
// hours that still keeps the item.

#include "job_costing/ExtraSaleDm.h"
#include "payroll/TimeSheetHours.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/ScriptedDialogs.h"
#include "hr/ExtraDm.h"
#include "startup/MisDm.h"
#include "tests/job_costing/JobCostingBook.h"

#include <gtest/gtest.h>

namespace {
class TimeSheetHours : public ::testing::Test {
protected:
    void logIn(int employee, int level, int access) { jc.logIn(employee, level, access); }
    void day(int employee, const QDate& date)
    {
        jc.execute(QStringLiteral("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, POSTED)"
                                  " VALUES (%1, %2, 1, 1, 0)")
                       .arg(employee)
                       .arg(toDayNumber(date)));
    }

    JobCostingBook jc;
};
}

// Omar (level 1) sees only his own days unless bit 7 of his access is set;
// Sara (level 4) sees whoever is chosen.
TEST_F(TimeSheetHours, AUserWithoutTheRightsSeesOnlyHisOwnDays)
{
    const struct {
        int employee;
        int level;
        int access;
        int shown;
    } cases[] = {
        {2, 1, 0, 2},
        {2, 0, 0, 2},
        {2, 1, 1 << 7, 1},
        {1, 4, 0, 1},
        {1, 2, 0, 1},
    };
    for (const auto& c : cases) {
        logIn(c.employee, c.level, c.access);
        EXPECT_EQ(TimeEntryEmployee(1), c.shown) << c.employee << "/" << c.level << "/" << c.access;
    }
}

TEST_F(TimeSheetHours, ANewWorkDayFollowsTheEmployeesLastDayOfThePeriod)
{
    const QDate first(2019, 3, 1);
    const QDate last(2019, 3, 31);
    EXPECT_EQ(NextWorkDay(1, first, last), first);
    day(1, QDate(2019, 3, 4));
    day(1, QDate(2019, 3, 5));
    day(2, QDate(2019, 3, 20));
    day(1, QDate(2019, 4, 2)); // another period
    EXPECT_EQ(NextWorkDay(1, first, last), QDate(2019, 3, 6));
    day(1, last);
    try {
        NextWorkDay(1, first, last);
        ADD_FAILURE() << "a day after the period";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The pay period has no day left"));
    }
}

TEST_F(TimeSheetHours, HoursAreEnteredOnOpenJobsOfOpenProjectsByJobCostUsers)
{
    const struct {
        const char* change;
        int level;
        bool allowed;
    } cases[] = {
        {"UPDATE JOBS SET CLOSED = 0", 4, true},
        {"UPDATE JOBS SET CLOSED = 1", 4, false},
        {"UPDATE JOBS SET CLOSED = 0", 0, false},
        {"UPDATE PROJECTS SET CLOSED = 1", 4, false},
    };
    for (const auto& c : cases) {
        jc.execute(QStringLiteral("UPDATE PROJECTS SET CLOSED = 0"));
        jc.execute(QString::fromLatin1(c.change));
        logIn(1, c.level, 0);
        EXPECT_EQ(TimeEntryEditingAllowed(10), c.allowed) << c.change << " " << c.level;
    }
}

// Items of 5 and 4 hours, then another hour: the day passes 8 at the second
// post and warns at each post from then on; every item is stored.
TEST_F(TimeSheetHours, NineHoursOnOneDayWarnAtEachPostAndAreStored)
{
    const QDate date(2019, 3, 5);
    day(1, date);
    jc.openModules();
    ClientDataSet& days = *jc.extra().cdsTimeSheetsByPeriod;
    ClientDataSet& periods = *jc.extra().cdsPayPeriods;
    periods.open();
    ASSERT_TRUE(periods.locate(QStringLiteral("PERIOD_ID"), 77));
    days.open();
    days.refresh();
    ASSERT_TRUE(days.locate(QStringLiteral("EMPLOYEE_ID;WORKED_DATE"), QVariantList{1, toDayNumber(date)}));
    ClientDataSet& items = *jc.module().cdsDetailedWorkHours;
    items.refresh();
    items.afterPost = [](ClientDataSet& ds) { WarnAboveEightHours(ds); };
    const QString warning = QStringLiteral("Hours are more than 8.. check on rate factor for extra hours");
    const struct {
        const char* hours;
        bool warns;
    } posts[] = {{"5", false}, {"4", true}, {"1", true}};
    for (const auto& post : posts) {
        QList<DialogStep> steps;
        if (post.warns)
            steps.append({DialogKind::Message, warning, DialogAnswer::Ok});
        ScopedDialogScript script(steps);
        items.append();
        F(items, "JOB_ID").setAsLargeInt(10);
        F(items, "COST_ID").setAsLargeInt(1001);
        F(items, "WORKED_HOURS").setAsMoney(money(post.hours));
        F(items, "RATE").setAsMoney(money("15"));
        items.post();
        script->verifyFinished();
    }
    ASSERT_EQ(items.applyUpdates(0), 0);
    EXPECT_EQ(jc.amount(QStringLiteral("SELECT SUM(WORKED_HOURS) FROM PA_WORKED_DAY_HOURS WHERE EMPLOYEE_ID = 1 AND WORKED_DATE = %1")
                            .arg(toDayNumber(date))),
              money("10"));
}

// The notice of an employee's newest pay period: March (open) holding
// Sara's day says nothing; March without any day of Omar's, and February
// (posted) although it holds Sara's day, ask for the time sheet to be
// added in payroll.
TEST_F(TimeSheetHours, APeriodWithoutTheEmployeesDaysOrPostedAsksForTheTimesheet)
{
    day(1, QDate(2019, 3, 4));
    day(1, QDate(2019, 2, 4));
    const QString AddTimesheet = QStringLiteral("Add timesheet using the payroll system");
    const struct {
        int employee;
        qint64 period;
        QString notice;
    } cases[] = {{1, 77, {}}, {2, 77, AddTimesheet}, {1, 76, AddTimesheet}};
    for (const auto& c : cases)
        EXPECT_EQ(TimeEntryPeriodNotice(c.employee, c.period), c.notice) << c.employee << " in " << c.period;
}
