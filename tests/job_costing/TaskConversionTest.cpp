// A job's tasks become time recording: their hours spread over the working
// days as hour items at the employee's rate, no voucher; the job's closing
// then costs them. All of a conversion is stored or none of it.

#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobClosing.h"
#include "payroll/TaskConversion.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/job_costing/JobCostingBook.h"

#include <gtest/gtest.h>

namespace {
// Turns tasks of job 10 into hour items and checks the stored rows by SQL. The constructor sets
// the rate, the working week and the job cost account; a test then adds its tasks with task(),
// loads the data sets with open() and calls ConvertJobTasks. The expected lines from day() have
// the same layout as those items() reads back, so a whole conversion is compared as one text.
class TaskConversion : public ::testing::Test {
protected:
    TaskConversion()
    {
        // Sara is paid 20 an hour, monthly; branch 1 works Monday to Friday.
        jc.execute(QStringLiteral("UPDATE EMPLOYEES SET HOURLY_RATE = 20, PAYROLL_WAGE_TYPE = 2, PAY_PERIOD = 1 WHERE EMPLOYEE_ID = 1"));
        // 40 hours over 5 days make the working day of 8 hours that the tests expect.
        jc.execute(QStringLiteral("UPDATE BRANCHES SET WEEKLY_HOURS = 40, WEEKLY_WORK_DAYS_COUNT = 5, FIRST_DAY_OF_THE_WEEK = 1"
                                  " WHERE BRANCH_ID = 1"));
        // Tied to job 10 and cost centre 1001. A task row names no cost centre, so the 1001 in the
        // hour items comes from this account.
        account = jc.book.addAccount(1400, 1, {}, {}, {}, 10, 1001);
    }

    // A task of Sara on job 10 from Monday 4 March 2019 to the day given.
    void task(int id, const char* last, const char* hours)
    {
        // The hours fill %2 and the last day %3, the reverse of the parameters' order.
        jc.execute(QStringLiteral("INSERT INTO TASKS (TASK_ID, JOB_ID, EMPLOYEE_ID, ACTUAL_HOURS, STARTED_AT, CLOSED_AT,"
                                  " SERVICE_EXPENSE_ACC, BRANCH_ID, POSTED) VALUES (%1, 10, 1, %2, '2019-03-04', '%3', %4, 1, 0)")
                       .arg(id)
                       .arg(QString::fromLatin1(hours), QString::fromLatin1(last))
                       .arg(account));
    }
    void open()
    {
        // The constructor changed the employee and the branch by SQL, so both are read again
        // before the modules open.
        jc.book.mis().cdsEmployees->refresh();
        jc.book.mis().cdsBranches->refresh();
        jc.openModules();
    }
    // The hour items as "day hours rate factor job cost" lines.
    QString items()
    {
        // The inner ORDER BY puts the days in sequence for LIST. Without rows LIST gives NULL,
        // which becomes the empty text that the failure tests compare with. The casts to INTEGER
        // hide fractions of hours, rate and factor.
        return jc
            .value(QStringLiteral("SELECT LIST(WORKED_DATE || ' ' || CAST(WORKED_HOURS AS INTEGER) || ' ' || CAST(RATE AS INTEGER)"
                                  " || ' ' || CAST(RATE_FACTOR AS INTEGER) || ' ' || JOB_ID || ' ' || COST_ID, '; ')"
                                  " FROM (SELECT * FROM PA_WORKED_DAY_HOURS ORDER BY WORKED_DATE)"))
            .toString();
    }
    static QString day(int d, const char* rest)
    {
        // WORKED_DATE holds a day number, not a date, so the expected line starts with the same
        // number. The month is fixed to March 2019.
        return QString::number(toDayNumber(QDate(2019, 3, d))) + u' ' + QString::fromLatin1(rest);
    }

    JobCostingBook jc;
    qint64 account = 0;
};
}

TEST_F(TaskConversion, SixteenHoursOverMondayAndTuesdayAreTwoDaysOfEightThatTheClosingCosts)
{
    task(1, "2019-03-05", "16");
    open();

    // The result is the number of tasks converted.
    EXPECT_EQ(ConvertJobTasks(10), 1);

    EXPECT_EQ(items(), day(4, "8 20 1 10 1001") + QStringLiteral("; ") + day(5, "8 20 1 10 1001"));
    // Checked before the closing, as the conversion itself must book nothing.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")).toInt(), 0);
    EXPECT_EQ(jc.value(QStringLiteral("SELECT POSTED FROM TASKS")).toInt(), 1);
    // The days added are present days of 8 hours.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = 1 AND PERIOD1_TYPE = 1"
                                      " AND TOTAL_HOURS = 8")).toInt(),
              2);
    // A converted task is not converted again.
    EXPECT_EQ(ConvertJobTasks(10), 0);

    ScopedDialogScript script({{DialogKind::YesNo,
                                QStringLiteral("Before closing the job, you must make sure that all worked hours has been entered"),
                                DialogAnswer::Yes}});
    CloseJob(jc.module());
    script->verifyFinished();
    // 2 days x 8 hours x 20 at factor 1 = 320.
    EXPECT_EQ(jc.amount(QStringLiteral("SELECT LABOR_COST FROM JOB_COSTS WHERE JOB_ID = 10 AND COST_ID = 1001")), money("320"));
}

TEST_F(TaskConversion, HolidaysAndWeekendsTakeNoHours)
{
    const struct {
        const char* last;
        const char* holiday;
        const char* hours;
        // The days of March that must get hours. In the first case 16 hours fall on 2 days, 8
        // each; in the second 24 hours fall on 6 days, 4 each, the holiday of 1 March lying before
        // the task.
        std::vector<int> days;
    } cases[] = {
        {"2019-03-06", "2019-03-05", "16", {4, 6}},      // Tuesday a holiday
        {"2019-03-11", "2019-03-01", "24", {4, 5, 6, 7, 8, 11}}, // the weekend of 9 and 10 March left out
    };
    open();
    for (const auto& c : cases) {
        // Hours, task and holiday of the previous case would spoil the next one. The time sheets
        // are left, so the second case finds those of 4 and 6 March already there and still has to
        // add its hours.
        jc.execute(QStringLiteral("DELETE FROM PA_WORKED_DAY_HOURS"));
        jc.execute(QStringLiteral("DELETE FROM TASKS"));
        jc.execute(QStringLiteral("DELETE FROM BRANCH_HOLIDAYS"));
        jc.execute(QStringLiteral("INSERT INTO BRANCH_HOLIDAYS (THE_DATE, BRANCH_ID, ADDITIONAL) VALUES ('%1', 1, 0)")
                       .arg(QString::fromLatin1(c.holiday)));
        task(1, c.last, c.hours);

        ConvertJobTasks(10);

        QStringList expected;
        for (const int d : c.days)
            expected << day(d, c.days.size() == 2 ? "8 20 1 10 1001" : "4 20 1 10 1001");
        EXPECT_EQ(items(), expected.join(QStringLiteral("; "))) << c.last;
    }
}

TEST_F(TaskConversion, AFailureAtTheLastItemWritesNone)
{
    task(1, "2019-03-05", "16");
    jc.execute(QStringLiteral("CREATE EXCEPTION TEST_LAST_ITEM 'The last item is refused'"));
    // Refuses 5 March, the second of the two days, so the item of 4 March is accepted first and
    // has to be undone.
    jc.execute(QStringLiteral("CREATE TRIGGER TEST_REFUSE_LAST_ITEM FOR PA_WORKED_DAY_HOURS BEFORE INSERT AS"
                              " BEGIN IF (NEW.WORKED_DATE = %1) THEN EXCEPTION TEST_LAST_ITEM; END")
                   .arg(toDayNumber(QDate(2019, 3, 5))));
    open();

    EXPECT_THROW(ConvertJobTasks(10), AppError);

    EXPECT_EQ(items(), QString());
    // The time sheet days and the task's POSTED flag belong to the same unit as the hour items, so
    // neither may outlast the failure.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS")).toInt(), 0);
    EXPECT_EQ(jc.value(QStringLiteral("SELECT POSTED FROM TASKS")).toInt(), 0);
}

TEST_F(TaskConversion, ATaskThatCannotBeConvertedStopsBeforeAnythingIsWritten)
{
    const struct {
        const char* change;
        const char* message;
    } cases[] = {
        {"UPDATE TASKS SET SERVICE_EXPENSE_ACC = NULL", "The job cost account should not be null"},
        {"UPDATE TASKS SET CLOSED_AT = NULL", "Start and/or end date are not set"},
        {"UPDATE TASKS SET STARTED_AT = '2019-05-01', CLOSED_AT = '2019-05-02'",
         "Employee pay period was not found, Create a new pay period if required"},
        {"UPDATE TASKS SET STARTED_AT = '2019-03-09', CLOSED_AT = '2019-03-10'",
         "There are no working days between the start and end dates"},
    };
    open();
    for (const auto& c : cases) {
        jc.execute(QStringLiteral("DELETE FROM TASKS"));
        // Task 1 is sound and only task 2 is spoilt, so an empty result shows that one bad task
        // holds back the good one too.
        task(1, "2019-03-05", "16");
        task(2, "2019-03-05", "8");
        jc.execute(QString::fromLatin1(c.change) + QStringLiteral(" WHERE TASK_ID = 2"));
        // Without a period the user declines to open the next one.
        QList<DialogStep> declined;
        // Only the case in May, which has no pay period, raises the question; the other cases run
        // with an empty script.
        if (QByteArray(c.message).contains("pay period"))
            declined.append({DialogKind::YesNo, QStringLiteral("Create a new pay period?"), DialogAnswer::No});
        ScopedDialogScript script(declined);
        try {
            ConvertJobTasks(10);
            ADD_FAILURE() << c.message;
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(c.message));
        }
        EXPECT_EQ(items(), QString()) << c.message;
    }
}

// A task after the last pay period: Yes to "Create a new pay period?"
// stores April's period, and the task's hours go into it.
TEST_F(TaskConversion, ATaskAfterTheLastPeriodIsConvertedIntoTheNextOneOnYes)
{
    task(1, "2019-03-05", "8");
    // task() starts on 4 March whatever it is given, so both dates are moved afterwards. One
    // working day takes all 8 hours.
    jc.execute(QStringLiteral("UPDATE TASKS SET STARTED_AT = '2019-04-02', CLOSED_AT = '2019-04-02'"));
    open();
    ScopedDialogScript script(
        {{DialogKind::YesNo, QStringLiteral("Employee pay period was not found, Create a new pay period?"), DialogAnswer::Yes}});
    EXPECT_EQ(ConvertJobTasks(10), 1);
    script->verifyFinished();
    // START_DATE reads back as a date but LAST_DATE as a day number, hence the mixed expected
    // text. The closing 1 is the period type, equal to Sara's PAY_PERIOD.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT START_DATE || ' ' || LAST_DATE || ' ' || PERIOD_TYPE FROM PA_PAY_PERIODS"
                                      " WHERE START_DATE > '2019-03-31'"))
                  .toString(),
              QStringLiteral("2019-04-01 %1 1").arg(toDayNumber(QDate(2019, 4, 30))));
    // Written out by hand because day() knows only March.
    EXPECT_EQ(items(), QString::number(toDayNumber(QDate(2019, 4, 2))) + QStringLiteral(" 8 20 1 10 1001"));
}
