// Recording an employee's hours on jobs: new days follow the branch's
// calendar, an hour item per job and cost centre, and days with their items
// stored together by Update or not at all.

#include "hr/ExtraDm.h"
#include "job_costing/ExtraSaleDm.h"
#include "payroll/EmpJobHours.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/job_costing/JobCostingBook.h"

#include <gtest/gtest.h>

namespace {
const QString Booked = QStringLiteral("The time for this job/cost has already been entered");

// Sara paid 20 an hour, monthly; branch 1 works Monday to Friday and keeps
// 1 March 2019 (a Friday) as a holiday; her hours are recorded for the
// March 2019 pay period (77).
class EmpJobHoursTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        jc.execute(QStringLiteral("UPDATE EMPLOYEES SET HOURLY_RATE = 20, PAYROLL_WAGE_TYPE = 2, PAY_PERIOD = 1 WHERE EMPLOYEE_ID = 1"));
        jc.execute(QStringLiteral("UPDATE BRANCHES SET WEEKLY_WORK_DAYS_COUNT = 5, FIRST_DAY_OF_THE_WEEK = 1 WHERE BRANCH_ID = 1"));
        jc.execute(QStringLiteral("INSERT INTO BRANCH_HOLIDAYS (THE_DATE, BRANCH_ID, ADDITIONAL) VALUES ('2019-03-01', 1, 0)"));
        jc.book.mis().cdsEmployees->refresh();
        jc.book.mis().cdsBranches->refresh();
        jc.book.mis().LocateCurUserBranch();
        jc.openModules();
        EmpJobHours::ChooseEmployee(1, false);
    }

    ClientDataSet& days() { return *jc.extra().cdsTimeSheetsByPeriod; }
    ClientDataSet& items() { return *jc.module().cdsDetailedWorkHours; }
    QString stored()
    {
        return jc.value(QStringLiteral("SELECT (SELECT COUNT(*) FROM PA_TIME_SHEETS) || '/' || (SELECT COUNT(*) FROM"
                                       " PA_WORKED_DAY_HOURS) FROM RDB$DATABASE"))
            .toString();
    }
    // A new day with items 1 (cost centre 1001) and 2 (1002), stored.
    int storedDayWithTwoItems()
    {
        const int day = EmpJobHours::NewDay();
        EmpJobHours::AddHours(10, 1001);
        EmpJobHours::AddHours(10, 1002);
        EXPECT_EQ(update(), QString());
        EXPECT_EQ(stored(), QStringLiteral("1/2"));
        return day;
    }
    QString update()
    {
        try {
            EmpJobHours::Update();
        } catch (const AppError& error) {
            return error.message();
        }
        return {};
    }

    JobCostingBook jc;
};
}

TEST_F(EmpJobHoursTest, NewDaysStartAtThePeriodsFirstDayAndFollowTheBranchCalendar)
{
    ASSERT_EQ(F(*jc.extra().cdsPayPeriods, "PERIOD_ID").asInteger(), 77);
    const struct {
        QDate day;
        int firstHalf;
        int secondHalf;
    } cases[] = {{QDate(2019, 3, 1), 10, 1}, {QDate(2019, 3, 2), 3, 1}, {QDate(2019, 3, 3), 3, 1}, {QDate(2019, 3, 4), 1, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(EmpJobHours::NewDay(), toDayNumber(c.day)) << c.day.toString().toStdString();
        EXPECT_EQ(F(days(), "PERIOD1_TYPE").asInteger(), c.firstHalf) << c.day.toString().toStdString();
        EXPECT_EQ(F(days(), "PERIOD2_TYPE").asInteger(), c.secondHalf) << c.day.toString().toStdString();
        EXPECT_EQ(F(days(), "TOTAL_HOURS").asFloat(), 8.0);
    }
    EXPECT_EQ(update(), QString());
    EXPECT_EQ(jc.value(QStringLiteral("SELECT LIST(PERIOD1_TYPE, ',') FROM (SELECT PERIOD1_TYPE FROM PA_TIME_SHEETS"
                                      " WHERE EMPLOYEE_ID = 1 ORDER BY WORKED_DATE)"))
                  .toString(),
              QStringLiteral("10,3,3,1"));
}

TEST_F(EmpJobHoursTest, ACostCentreBookedThatDayIsEditedOnNoAndTakesTheNextItemOnYes)
{
    EmpJobHours::NewDay();
    ASSERT_TRUE(EmpJobHours::AddHours(10, 1001));
    EXPECT_EQ(F(items(), "ITEM_NO").asInteger(), 1);
    EXPECT_EQ(F(items(), "RATE").asMoney(), money("20"));
    EXPECT_EQ(F(items(), "WORKED_HOURS").asFloat(), 8.0);
    EXPECT_EQ(F(items(), "RATE_FACTOR").asFloat(), 1.0);
    {
        ScopedDialogScript script({{DialogKind::YesNo, Booked, DialogAnswer::No}});
        EXPECT_FALSE(EmpJobHours::AddHours(10, 1001));
        script->verifyFinished();
    }
    EXPECT_EQ(items().state(), DataSetState::Edit);
    EXPECT_EQ(items().recordCount(), 1);
    F(items(), "RATE_FACTOR").setAsFloat(1.5);
    {
        ScopedDialogScript script({{DialogKind::YesNo, Booked, DialogAnswer::Yes}});
        EXPECT_TRUE(EmpJobHours::AddHours(10, 1001));
        script->verifyFinished();
    }
    EXPECT_EQ(F(items(), "ITEM_NO").asInteger(), 2);
    EXPECT_EQ(update(), QString());
    EXPECT_EQ(stored(), QStringLiteral("1/2"));
    EXPECT_EQ(jc.value(QStringLiteral("SELECT LIST(RATE_FACTOR, ',') FROM (SELECT CAST(RATE_FACTOR AS NUMERIC(5,1)) AS RATE_FACTOR"
                                      " FROM PA_WORKED_DAY_HOURS ORDER BY ITEM_NO)"))
                  .toString(),
              QStringLiteral("1.5,1.0"));
    EXPECT_FALSE(EmpJobHours::Changed());
}

TEST_F(EmpJobHoursTest, APostedDayTakesNoItems)
{
    EmpJobHours::NewDay();
    days().edit();
    F(days(), "POSTED").setAsInteger(1);
    days().post();
    EXPECT_FALSE(EmpJobHours::AddHours(10, 1001));
    EXPECT_EQ(items().recordCount(), 0);
}

TEST_F(EmpJobHoursTest, AClosedJobsHoursAreReadOnly)
{
    EmpJobHours::NewDay();
    EmpJobHours::AddHours(10, 1001);
    jc.execute(QStringLiteral("UPDATE JOBS SET CLOSED = 1 WHERE JOB_ID = 10"));
    jc.module().cdsJobsByProject->refresh();
    EXPECT_FALSE(EmpJobHours::EditingAllowed());
    EXPECT_EQ(update(), QStringLiteral("This order can not be modified"));
    EXPECT_EQ(stored(), QStringLiteral("0/0"));
    EXPECT_FALSE(EmpJobHours::Changed());
}

TEST_F(EmpJobHoursTest, AnItemRefusedLeavesItsDayUnstoredAndTheChangesPending)
{
    const int day = EmpJobHours::NewDay();
    EmpJobHours::AddHours(10, 1001);
    // Another workstation stored item 1 of that day meanwhile: the race
    // is told as such, not as a save that failed for no reason given.
    jc.execute(QStringLiteral("INSERT INTO PA_WORKED_DAY_HOURS (WORKED_DATE, EMPLOYEE_ID, ITEM_NO, JOB_ID, COST_ID, WORKED_HOURS, RATE,"
                              " RATE_FACTOR) VALUES (%1, 1, 1, 10, 1001, 1, 1, 1)")
                   .arg(day));
    EXPECT_EQ(update(), QStringLiteral("Another workstation was changing the same records at the same time. Nothing was posted; "
                                       "try again."));
    EXPECT_EQ(stored(), QStringLiteral("0/1"));
    EXPECT_TRUE(EmpJobHours::Changed());
}

// "&Delete day and hour items": the day and both its items go at once; a
// refused item leaves the day and its items in place; a posted day, and one
// whose hours were costed, stay.
TEST_F(EmpJobHoursTest, ADayIsDeletedWithItsItemsOrNotAtAll)
{
    const int day = storedDayWithTwoItems();

    jc.execute(QStringLiteral("CREATE EXCEPTION TEST_KEEP_ITEM 'The item is kept'"));
    jc.execute(QStringLiteral("CREATE TRIGGER TEST_KEEP_LAST_ITEM FOR PA_WORKED_DAY_HOURS BEFORE DELETE AS"
                              " BEGIN IF (OLD.ITEM_NO = 2) THEN EXCEPTION TEST_KEEP_ITEM; END"));
    try {
        EmpJobHours::DeleteDay();
        ADD_FAILURE() << "the refused item was deleted";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("The changes you made was not saved"))) << error.message().toStdString();
    }
    EXPECT_EQ(stored(), QStringLiteral("1/2"));

    jc.execute(QStringLiteral("DROP TRIGGER TEST_KEEP_LAST_ITEM"));
    jc.execute(QStringLiteral("UPDATE PA_TIME_SHEETS SET POSTED = 1 WHERE WORKED_DATE = %1").arg(day));
    days().refresh();
    EXPECT_THROW(EmpJobHours::DeleteDay(), AppError);
    EXPECT_EQ(stored(), QStringLiteral("1/2"));

    // Nor does a day whose hours the labour costing booked.
    jc.execute(QStringLiteral("UPDATE PA_TIME_SHEETS SET POSTED = 0 WHERE WORKED_DATE = %1").arg(day));
    jc.execute(QStringLiteral("UPDATE PA_WORKED_DAY_HOURS SET LABOR_COSTED = 1 WHERE ITEM_NO = 1"));
    days().refresh();
    EXPECT_THROW(EmpJobHours::DeleteDay(), AppError);
    EXPECT_EQ(stored(), QStringLiteral("1/2"));

    jc.execute(QStringLiteral("UPDATE PA_WORKED_DAY_HOURS SET LABOR_COSTED = 0"));
    EmpJobHours::DeleteDay();
    EXPECT_EQ(stored(), QStringLiteral("0/0"));
    EXPECT_EQ(days().recordCount(), 0);
}

// "Delete hour detail record": the current item goes at once, the day and
// its other items stay; a posted day, booked hours, a closed job or other
// pending changes refuse it and keep every item.
TEST_F(EmpJobHoursTest, AnHourItemIsDeletedAtOnceUnlessItsDayIsPostedOrCosted)
{
    const int day = storedDayWithTwoItems();

    const struct {
        const char* change;
        const char* undo;
        const char* refusal;
    } refused[] = {
        {"UPDATE PA_TIME_SHEETS SET POSTED = 1", "UPDATE PA_TIME_SHEETS SET POSTED = 0",
         "The day is posted, its hours can not be changed"},
        {"UPDATE PA_WORKED_DAY_HOURS SET LABOR_COSTED = 1 WHERE ITEM_NO = 2", "UPDATE PA_WORKED_DAY_HOURS SET LABOR_COSTED = 0",
         "The day is posted, its hours can not be changed"},
        {"UPDATE JOBS SET CLOSED = 1", "UPDATE JOBS SET CLOSED = 0", "This order can not be modified"},
    };
    for (const auto& c : refused) {
        jc.execute(QString::fromLatin1(c.change));
        days().refresh();
        jc.module().cdsJobsByProject->refresh();
        items().refresh();
        items().last();
        try {
            EmpJobHours::DeleteItem();
            ADD_FAILURE() << c.change;
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(c.refusal)) << c.change;
        }
        EXPECT_EQ(stored(), QStringLiteral("1/2")) << c.change;
        jc.execute(QString::fromLatin1(c.undo));
    }
    days().refresh();
    jc.module().cdsJobsByProject->refresh();
    items().refresh();

    // Other changes waiting: saved or cancelled first.
    items().first();
    items().edit();
    F(items(), "WORKED_HOURS").setAsFloat(6);
    items().post();
    EXPECT_THROW(EmpJobHours::DeleteItem(), AppError);
    EXPECT_EQ(stored(), QStringLiteral("1/2"));
    EmpJobHours::Cancel();

    ASSERT_TRUE(items().locate(QStringLiteral("ITEM_NO"), 2));
    EmpJobHours::DeleteItem();
    EXPECT_EQ(jc.value(QStringLiteral("SELECT LIST(ITEM_NO) FROM PA_WORKED_DAY_HOURS WHERE WORKED_DATE = %1").arg(day)).toString(),
              QStringLiteral("1"));
    EXPECT_EQ(stored(), QStringLiteral("1/1"));
    EXPECT_EQ(items().recordCount(), 1);
    EXPECT_FALSE(EmpJobHours::Changed());
}

// Reaching a stored day while another waits to be saved drops the pending
// days and items, saying so; the day panel's Save stores days alone.
TEST_F(EmpJobHoursTest, ReachingAnUnchangedDayDropsTheUnsavedOnes)
{
    EmpJobHours::NewDay();
    EmpJobHours::SaveDays();
    EXPECT_EQ(stored(), QStringLiteral("1/0"));
    EmpJobHours::NewDay();
    EmpJobHours::AddHours(10, 1001);
    days().first();
    {
        ScopedDialogScript script(
            {{DialogKind::Message, QStringLiteral("Changes were made but not saved, Changes will be canceled"), DialogAnswer::Ok}});
        EmpJobHours::FollowDay();
        script->verifyFinished();
    }
    EXPECT_FALSE(EmpJobHours::Changed());
    EXPECT_EQ(days().recordCount(), 1);
    ScopedDialogScript none;
    EmpJobHours::FollowDay();
    EXPECT_EQ(stored(), QStringLiteral("1/0"));
}
