// The payroll routines that the job costing calls, and the time sheets of
// the current pay period: pay data checks, hourly and overtime rates, the
// weekends and holidays of a time sheet, the next pay period and the
// account of a category.

#include "hr/DayTypes.h"
#include "foundation/Globals.h"
#include "hr/ExtraDm.h"
#include "payroll/PayrollCoreData.h"
#include "payroll/PayrollGen.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/ledger/LedgerBook.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {
// Fixture for the payroll tests: SetUp writes branch, pay period, holiday and time sheet rows by
// SQL, then opens the extra data module on them. Data sets do not see later SQL by themselves, so
// a test that changes rows calls reload() or refreshes the data set concerned before it calls a
// payroll routine. The routines take no data module as a parameter; they work on the global
// dmExtra, on the data sets of book.mis() and on whichever employee or branch is current there.
class PayrollGen : public ::testing::Test {
protected:
    // The order matters: the rows go in first, then the ledger and the login, and the extra data
    // module is created last, so that its data sets open on rows that already exist.
    void SetUp() override
    {
        // Branch 1 works Monday to Friday, 40 hours a week.
        execute("UPDATE BRANCHES SET WEEKLY_HOURS = 40, WEEKLY_WORK_DAYS_COUNT = 5, FIRST_DAY_OF_THE_WEEK = 1,"
                " MONTH_OF_30_DAYS = 0 WHERE BRANCH_ID = 1");
        // The only pay period, March 2019, still open (POSTED 0). LAST_DATE is a day number, 43555
        // being 31 March, while START_DATE and PERIOD are dates.
        execute("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD, POSTED)"
                " VALUES (3, 1, 1, '2019-03-01', 43555, '2019-03-31', 0)");
        // One row stands for two days: with ADDITIONAL 1 the holiday of 6 March runs on to 7
        // March.
        execute("INSERT INTO BRANCH_HOLIDAYS (THE_DATE, BRANCH_ID, ADDITIONAL) VALUES ('2019-03-06', 1, 1)");
        // WORKED_DATE is a day number: 43529 is Tuesday 5 March, 43530 below is 6 March and 43560
        // is 5 April. The April row lies outside the period, to show that the period's time sheets
        // leave it out.
        execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED)"
                " VALUES (1, 43529, 1, 1, 8, 0)");
        execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, TOTAL_HOURS, POSTED)"
                " VALUES (2, 43530, 1, 8, 0)");
        execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, TOTAL_HOURS, POSTED)"
                " VALUES (1, 43560, 1, 8, 0)");
        book.addCalendarYear(2019);
        book.createLedger();
        reload();
        applicationsList(book.mis(), {8, 9});
        // The payroll routines reach the data module through this global pointer, so it is set
        // before anything of the module runs.
        dmExtra = &extra;
        extra.DataModuleCreate();
    }
    // The pointer refers to a member of the fixture, so it is cleared here, before that member is
    // destroyed.
    void TearDown() override { dmExtra = nullptr; }
    void execute(const char* sql) { book.conn().execute(QString::fromLatin1(sql)); }
    // Employee 2 salaried, three days sick and two days half sick (6 and 2
    // hours present) in March 2019.
    void sickDaysOfMarch()
    {
        // This goes straight to the database; the caller runs reload() afterwards so that the
        // employees data set sees the new wage type and salary.
        execute("UPDATE EMPLOYEES SET PAYROLL_WAGE_TYPE = 1, SALARY = 3000 WHERE EMPLOYEE_ID = 2");
        // Whole sick days on 8, 9 and 12 March: type 6 in both halves and no hours.
        for (int day : {43532, 43533, 43536})
            book.conn().execute(QStringLiteral("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE)"
                                               " VALUES (2, %1, 6, 6)").arg(day));
        // The half days are 13 and 14 March: present (type 1) in the first half, sick (6) in the
        // second. TOTAL_HOURS decides how much of the day counts as present: 6 of 8 hours is 0.75
        // present and 0.25 sick, 2 of 8 is 0.25 present and 0.75 sick.
        execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS) VALUES (2, 43537, 1, 6, 6)");
        execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS) VALUES (2, 43538, 1, 6, 2)");
    }
    // The employees and branches read again, Sara current.
    void reload()
    {
        // Only employees and branches are refreshed. A test that changes the company, the pay
        // periods or the time sheets by SQL has to refresh those data sets itself.
        book.mis().cdsEmployees->refresh();
        book.mis().cdsBranches->refresh();
        book.logIn(1);
    }

    // The book is declared before the data module, so it is destroyed after it and its connection
    // outlives the module's data sets.
    LedgerBook book;
    TdmExtra extra;
};

// Runs the work and returns the message of the AppError it raised, or an empty string when it
// ended normally. The tables of cases rely on this: an empty refusal means the call must succeed.
// An exception of another type is not caught and fails the test.
QString thrown(const std::function<void()>& work)
{
    try {
        work();
    } catch (const AppError& error) {
        return error.message();
    }
    return {};
}
}

// The data set is already open after SetUp, and its day and type names are filled in for each row
// from the day number and the type code.
TEST_F(PayrollGen, TheTimeSheetsOfThePayPeriodWithTheirDayNamesAndTypes)
{
    ClientDataSet& sheets = *extra.cdsTimeSheetsByPeriod;
    ASSERT_TRUE(sheets.active());
    ASSERT_EQ(sheets.recordCount(), 2); // the April day is not in the period
    sheets.first();
    EXPECT_EQ(F(sheets, "RecDate").asDate(), QDate(2019, 3, 5));
    EXPECT_EQ(F(sheets, "DayName").asString(), QStringLiteral("Tuesday"));
    EXPECT_EQ(F(sheets, "FirstPeriod").asString(), QStringLiteral("Straight Regular Time"));
    // The new row has no period types, and the six hours entered read 0 after the post: posting
    // works out TOTAL_HOURS itself instead of keeping what was typed. It also stamps the logged-in
    // user 1 as LAST_EDITOR.
    sheets.append();
    F(sheets, "EMPLOYEE_ID").setAsInteger(2);
    F(sheets, "WORKED_DATE").setAsInteger(43531);
    F(sheets, "TOTAL_HOURS").setAsFloat(6);
    sheets.post();
    EXPECT_EQ(F(sheets, "LAST_EDITOR").asInteger(), 1);
    EXPECT_EQ(F(sheets, "TOTAL_HOURS").asFloat(), 0.0);
    sheets.cancelUpdates();
    EXPECT_EQ(extra.cdsTimeTypes->recordCount(), 14);
    EXPECT_EQ(GetDayTypeName(int(PayDayType::Holiday)), QStringLiteral("Holiday"));
    EXPECT_EQ(extra.cdsBranchHolidays->recordCount(), 1);
}

// Each case writes its pay columns to employee 2 and calls the check, which either raises the
// refusal or leaves the employee's figures in the global PayrollEmployee.
TEST_F(PayrollGen, ThePayDataOfEachWageTypeIsChecked)
{
    // Columns a case does not name keep the value of the case before it: HOURLY_RATE stays null
    // from the first case until the last one sets 20. PAY_PERIOD 1 gives 12 periods a year, 4
    // gives 52.
    const struct {
        const char* pay;
        const char* branch;
        const char* refusal;
        int perYear;
    } cases[] = {
        {"PAYROLL_WAGE_TYPE = 2, HOURLY_RATE = NULL, SALARY = NULL", "", "Hourly rate is not set for an hourly employee", 0},
        {"PAYROLL_WAGE_TYPE = 2, HOURLY_RATE = NULL, SALARY = 100", "", "Employee hourly rate has to be set", 0},
        {"PAYROLL_WAGE_TYPE = 1, SALARY = NULL", "", "Salary is not set for a salaried employee", 0},
        // A branch's weekly hours cleared are eight hours a work day again.
        {"PAYROLL_WAGE_TYPE = 3, SALARY = 3000, PAY_PERIOD = 1", "WEEKLY_HOURS = NULL", "", 12},
        {"PAYROLL_WAGE_TYPE = 1, SALARY = 3000, PAY_PERIOD = 1", "", "", 12},
        {"PAYROLL_WAGE_TYPE = 4, HOURLY_RATE = 20, PAY_PERIOD = 4", "", "", 52},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pay);
        book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET %1 WHERE EMPLOYEE_ID = 2").arg(QString::fromLatin1(c.pay)));
        // The weekly hours are put back first, so that a case which clears them does not affect
        // the next one.
        book.conn().execute(QStringLiteral("UPDATE BRANCHES SET WEEKLY_HOURS = 40 WHERE BRANCH_ID = 1"));
        if (*c.branch)
            book.conn().execute(QStringLiteral("UPDATE BRANCHES SET %1 WHERE BRANCH_ID = 1").arg(QString::fromLatin1(c.branch)));
        reload();
        EXPECT_EQ(thrown([] { CheckEmployeePayData(2); }), QString::fromLatin1(c.refusal));
        // PayrollEmployee is read only after an accepted check, since a refused one need not have
        // filled it.
        if (!*c.refusal) {
            EXPECT_EQ(PayrollEmployee.PayPeriodsPerYear, c.perYear);
        }
        // The check leaves the employees data set on the employee it was asked about, after a
        // refusal as well.
        EXPECT_EQ(F(*book.mis().cdsEmployees, "EMPLOYEE_ID").asInteger(), 2);
    }
    EXPECT_EQ(thrown([] { CheckEmployeePayData(99); }), QStringLiteral("Employee was not found"));
}

// The daily rate is the yearly salary over the year's work days, the hourly rate is that over the
// day's hours, and the overtime rates are multiples of the hourly rate.
TEST_F(PayrollGen, ASalariedEmployeesHourlyAndOvertimeRates)
{
    // 3000 a month is 36000 a year. Over 52 weeks of 5 days that is 36000 / 260 = 138.4615 a day
    // and, at 8 hours, 17.3077 an hour. With MONTH_OF_30_DAYS the divisor is 364, giving 98.9011
    // and 12.3626. Branch factors left null count as 1.5 and 2. The factors apply to the hourly
    // rate already rounded to four places: 12.3626 * 1.5 = 18.5439, where the unrounded rate would
    // give 18.5440.
    const struct {
        int monthOf30Days;
        const char* overtime; // branch OVER_TIME_RATE and DOUBL_TIME_RATE
        const char* daily;
        const char* hourly;
        const char* overtimeRate;
        const char* doubleTime;
    } cases[] = {
        {0, "NULL, NULL", "138.4615", "17.3077", "25.9616", "34.6154"},
        {1, "NULL, NULL", "98.9011", "12.3626", "18.5439", "24.7252"},
        {0, "1.25, 3", "138.4615", "17.3077", "21.6346", "51.9231"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.daily);
        book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET PAYROLL_WAGE_TYPE = 1, SALARY = 3000, EXTRA_TIME_AS_RATE = 1"
                                           " WHERE EMPLOYEE_ID = 2"));
        // The pair of factors is split at the comma, so NULL reaches the SQL as a keyword and a
        // number as a number.
        book.conn().execute(QStringLiteral("UPDATE BRANCHES SET MONTH_OF_30_DAYS = %1, OVER_TIME_RATE = %2, DOUBL_TIME_RATE = %3"
                                           " WHERE BRANCH_ID = 1")
                                .arg(c.monthOf30Days)
                                .arg(QString::fromLatin1(c.overtime).section(u',', 0, 0),
                                     QString::fromLatin1(c.overtime).section(u',', 1, 1)));
        reload();
        // Both functions return one rate and hand back the second through their first parameter:
        // the daily rate here, the double time rate below.
        Money daily;
        EXPECT_EQ(GetSalariedHourlyRate(daily, 2), money(c.hourly));
        EXPECT_EQ(daily, money(c.daily));
        Money doubleTime;
        EXPECT_EQ(GetOvertimeRates(doubleTime, 2), money(c.overtimeRate));
        EXPECT_EQ(doubleTime, money(c.doubleTime));
    }
}

// Only weekends and holidays get new rows. The present day of 5 March keeps its type 1, and the
// ordinary days 4 and 8 March, which have no row, stay without one.
TEST_F(PayrollGen, AnEmployeesTimeSheetGetsItsWeekendsAndHolidays)
{
    ClientDataSet& employees = *book.mis().cdsEmployees;
    // The routine takes only the two dates; the employee is the current record of this data set,
    // so it has to be positioned first.
    ASSERT_TRUE(employees.locate(QStringLiteral("EMPLOYEE_ID"), 1));
    // 4 to 10 March 2019: Monday to Sunday, a holiday on 6 and 7 March.
    EXPECT_TRUE(PrepareEmployeeTimeSheet(toDayNumber(QDate(2019, 3, 4)), toDayNumber(QDate(2019, 3, 10))));
    ClientDataSet& sheets = *extra.cdsTimeSheetsByPeriod;
    QStringList marked;
    for (sheets.first(); !sheets.eof(); sheets.next())
        if (F(sheets, "EMPLOYEE_ID").asInteger() == 1)
            marked.append(QStringLiteral("%1:%2").arg(F(sheets, "RecDate").asDate().day()).arg(F(sheets, "PERIOD1_TYPE").asInteger()));
    // Each entry is day:type, with 10 for a holiday and 3 for a weekend day.
    EXPECT_EQ(marked, (QStringList{QStringLiteral("5:1"), QStringLiteral("6:10"), QStringLiteral("7:10"), QStringLiteral("9:3"),
                                   QStringLiteral("10:3")}));
    // The marks are still pending changes of the data set; dropping them leaves the stored time
    // sheet as it was.
    sheets.cancelUpdates();
    // The year's special days of the calendar screens: 104 Saturdays and
    // Sundays of 2019 and the two holiday days.
    FillYearDays(toDayNumber(QDate(2019, 3, 4)));
    ClientDataSet& yearDays = *extra.cdsYearDays;
    // The holiday falls on a Wednesday and a Thursday, so no day is counted twice: 52 Saturdays +
    // 52 Sundays + 2 = 106.
    EXPECT_EQ(yearDays.recordCount(), 106);
    ASSERT_TRUE(yearDays.locate(QStringLiteral("DayNo"), toDayNumber(QDate(2019, 3, 7))));
    EXPECT_TRUE(F(yearDays, "Holiday").asBoolean());
    EXPECT_FALSE(F(yearDays, "Weekend").asBoolean());
    // A closed pay period is left as it is.
    execute("UPDATE PA_PAY_PERIODS SET POSTED = 3");
    // The period was closed by SQL, so the data set has to read it again before the routine can
    // see POSTED 3 and return false.
    extra.cdsPayPeriods->refresh();
    EXPECT_FALSE(PrepareEmployeeTimeSheet(toDayNumber(QDate(2019, 3, 4)), toDayNumber(QDate(2019, 3, 10))));
}

// The approved leave requests of the employee written into his time sheet
// after its weekends and holidays (4 to 10 March 2019, a holiday on 6 and 7
// March, 5 March already present): each day "day:first half/second half".
TEST_F(PayrollGen, ApprovedLeaveRequestsAreWrittenIntoTheTimeSheet)
{
    // SHORT_KEY ties a leave to its day type: VL is written as type 11, PL as 13, as the expected
    // strings below show.
    execute("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, DESCRIPTION, GRADE_ID, SHORT_KEY) VALUES (1, 'Vacation', 1, 'VL')");
    execute("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, DESCRIPTION, GRADE_ID, SHORT_KEY) VALUES (2, 'Family occasion', 1, 'PL')");
    // What the sheet holds when no leave applies: the present day, the holiday and the weekend,
    // the same type in both halves.
    const char* marksOnly = "5:1/1 6:10/10 7:10/10 9:3/3 10:3/3";
    // A leave replaces weekend marks and an open present day, but not a holiday: the vacation
    // turns 5, 9 and 10 March into 11 and leaves 6 and 7 at 10. A posted day is kept as well.
    // LEAVE_CODE 2 takes only the second half, so 8 March becomes 1/13. The request from 20
    // February is cut to the days asked for: nothing is written for 1 to 3 March.
    const struct {
        const char* name;
        std::initializer_list<const char*> sql;
        const char* expected;
    } cases[] = {
        {"an approved vacation of the week",
         {"INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, BEGIN_DATE, END_DATE, APPROVED)"
          " VALUES (1, 1, 1, '2019-03-04', '2019-03-10', 1)"},
         "4:11/11 5:11/11 6:10/10 7:10/10 8:11/11 9:11/11 10:11/11"},
        {"a request not approved",
         {"INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, BEGIN_DATE, END_DATE, APPROVED)"
          " VALUES (1, 1, 1, '2019-03-04', '2019-03-10', 0)"},
         marksOnly},
        {"another employee's vacation",
         {"INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, BEGIN_DATE, END_DATE, APPROVED)"
          " VALUES (1, 2, 1, '2019-03-04', '2019-03-10', 1)"},
         marksOnly},
        {"half a day of a family occasion",
         {"INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, LEAVE_CODE, BEGIN_DATE, END_DATE, APPROVED)"
          " VALUES (1, 1, 2, 2, '2019-03-08', '2019-03-08', 1)"},
         "5:1/1 6:10/10 7:10/10 8:1/13 9:3/3 10:3/3"},
        {"a vacation from the month before, over a posted day",
         {"UPDATE PA_TIME_SHEETS SET POSTED = 1 WHERE EMPLOYEE_ID = 1 AND WORKED_DATE = 43529",
          "INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, BEGIN_DATE, END_DATE, APPROVED)"
          " VALUES (1, 1, 1, '2019-02-20', '2019-03-05', 1)"},
         "4:11/11 5:1/1 6:10/10 7:10/10 9:3/3 10:3/3"},
    };
    ClientDataSet& employees = *book.mis().cdsEmployees;
    ClientDataSet& sheets = *extra.cdsTimeSheetsByPeriod;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and reuse ENTRY_ID 1, so the requests of the previous case
        // are removed and its posted day is opened again.
        execute("DELETE FROM PA_LEAVE_REQUESTS");
        execute("UPDATE PA_TIME_SHEETS SET POSTED = 0");
        for (const char* sql : c.sql)
            execute(sql);
        sheets.refresh();
        ASSERT_TRUE(employees.locate(QStringLiteral("EMPLOYEE_ID"), 1));
        EXPECT_TRUE(PrepareEmployeeTimeSheet(toDayNumber(QDate(2019, 3, 4)), toDayNumber(QDate(2019, 3, 10))));
        QStringList days;
        for (sheets.first(); !sheets.eof(); sheets.next())
            if (F(sheets, "EMPLOYEE_ID").asInteger() == 1 && F(sheets, "RecDate").asDate().day() <= 10)
                days.append(QStringLiteral("%1:%2/%3")
                                .arg(F(sheets, "RecDate").asDate().day())
                                .arg(F(sheets, "PERIOD1_TYPE").asInteger())
                                .arg(F(sheets, "PERIOD2_TYPE").asInteger()));
        EXPECT_EQ(days.join(u' '), QString::fromLatin1(c.expected));
        // Without this the leave rows of one case would still be in the data set for the next.
        sheets.cancelUpdates();
    }
}

// A leave type without a code stops the leaves before any is written.
TEST_F(PayrollGen, ALeaveWithoutCodeWritesNoLeave)
{
    execute("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, DESCRIPTION, GRADE_ID, SHORT_KEY) VALUES (1, 'Vacation', 1, 'VL')");
    execute("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, DESCRIPTION, GRADE_ID) VALUES (3, 'Study', 1)");
    // This request is valid by itself and comes before the faulty one. That no type 11 turns up
    // shows that the codes of all requests are checked before the first day is written.
    execute("INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, BEGIN_DATE, END_DATE, APPROVED)"
            " VALUES (1, 1, 1, '2019-03-04', '2019-03-04', 1)");
    execute("INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, BEGIN_DATE, END_DATE, APPROVED)"
            " VALUES (2, 1, 3, '2019-03-08', '2019-03-08', 1)");
    ASSERT_TRUE(book.mis().cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), 1));
    EXPECT_EQ(thrown([] { PrepareEmployeeTimeSheet(toDayNumber(QDate(2019, 3, 4)), toDayNumber(QDate(2019, 3, 10))); }),
              QStringLiteral("Leave has no code"));
    ClientDataSet& sheets = *extra.cdsTimeSheetsByPeriod;
    for (sheets.first(); !sheets.eof(); sheets.next())
        EXPECT_NE(F(sheets, "PERIOD2_TYPE").asInteger(), 11) << F(sheets, "WORKED_DATE").asInteger();
}

// The calendar of a time sheet is the employee's branch's, whatever the
// user's branch: branch 2 works Saturday to Thursday and has no holiday
// (the holiday of 6 and 7 March is branch 1's).
TEST_F(PayrollGen, ATimeSheetFollowsTheEmployeesBranch)
{
    // Days count from Monday as 1, so a week of six work days starting on day 6 runs from Saturday
    // to Thursday and leaves Friday free: 8 March in the week tested.
    execute("UPDATE BRANCHES SET WEEKLY_HOURS = 48, WEEKLY_WORK_DAYS_COUNT = 6, FIRST_DAY_OF_THE_WEEK = 6 WHERE BRANCH_ID = 2");
    execute("UPDATE EMPLOYEES SET BRANCH_ID = 2 WHERE EMPLOYEE_ID = 2");
    reload();
    ASSERT_TRUE(book.mis().cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), 2));
    EXPECT_TRUE(PrepareEmployeeTimeSheet(toDayNumber(QDate(2019, 3, 4)), toDayNumber(QDate(2019, 3, 10))));
    ClientDataSet& sheets = *extra.cdsTimeSheetsByPeriod;
    QStringList marked;
    for (sheets.first(); !sheets.eof(); sheets.next())
        if (F(sheets, "EMPLOYEE_ID").asInteger() == 2)
            marked.append(QStringLiteral("%1:%2").arg(F(sheets, "RecDate").asDate().day()).arg(F(sheets, "PERIOD1_TYPE").asInteger()));
    EXPECT_EQ(marked, QStringList{QStringLiteral("8:3")});
    sheets.cancelUpdates();
}

// The counts of a salaried employee's period stored in his summary row,
// once his missing salary expense type is set: three sick days and two
// half days (6 and 2 hours present) make 4 days of illness; his days of
// another period do not count.
TEST_F(PayrollGen, TheDayCountsOfThePeriodAreStored)
{
    sickDaysOfMarch();
    // 43570 is 15 April, after the last day of period 3.
    execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE) VALUES (2, 43570, 6, 6)");
    execute("UPDATE COMPANY SET SALARIES_AND_WAGES_ACC = 5000");
    reload();
    book.mis().cdsCompany->refresh();
    const char* missing = "The employee salary expense charging type is missing. Do you want to fix it?";
    {
        // Declined: nothing is counted.
        ScopedDialogScript script({{DialogKind::YesNoCancel, QString::fromLatin1(missing), DialogAnswer::Cancel}});
        EXPECT_EQ(thrown([] { CountEmployeePeriodDays(2); }), QStringLiteral("Set the employee salary info"));
        EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PA_SALARY_DETAILS")).toInt(), 0);
    }
    // Yes to the first question leads to the second, and No there stores expense type 2.
    ScopedDialogScript script({{DialogKind::YesNoCancel, QString::fromLatin1(missing), DialogAnswer::Yes},
                               {DialogKind::YesNoCancel, QStringLiteral("Employee belongs to operations?"), DialogAnswer::No}});
    CountEmployeePeriodDays(2);
    script->verifyFinished();
    EXPECT_EQ(book.value(QStringLiteral("SELECT SALARY_EXPENSE_TYPE FROM EMPLOYEES WHERE EMPLOYEE_ID = 2")).toInt(), 2);
    // Illness is 3 + 0.25 + 0.75 = 4. Regular is the full day of 6 March from SetUp plus 0.75 +
    // 0.25, so 2. The two counts are of days, not of fractions: 3 days with some presence and 3
    // whole days of leave.
    EXPECT_EQ(book.value(QStringLiteral("SELECT ILLNESS || '/' || REGULAR || '/' || PRESENT_COUNT || '/' || PAID_LEAVE_COUNT"
                                        " FROM PA_SALARY_DETAILS WHERE PERIOD_ID = 3 AND EMPLOYEE_ID = 2"))
                  .toString(),
              QStringLiteral("4.0000/2.0000/3/3"));
    // Counted again, the row is replaced, not doubled.
    CountEmployeePeriodDays(2);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PA_SALARY_DETAILS WHERE EMPLOYEE_ID = 2")).toInt(), 1);
}

// The time entry frames' counts of the same days, stored nowhere and
// asking nothing: 4 sick days (three whole, two halves of 6 and 2 hours of
// an 8-hour day), 2 present days.
TEST_F(PayrollGen, TheDayCountsOfThePeriodForTheTimeEntry)
{
    sickDaysOfMarch();
    reload();
    // An empty script: the count has to get by without a dialog, although the salary expense type
    // is still missing.
    ScopedDialogScript none;
    const SalaryDayCounts counts = CountPeriodDaysOf(2);
    EXPECT_EQ(counts.Illness, Money::fromInt(4));
    EXPECT_EQ(counts.Regular, Money::fromInt(2));
    EXPECT_EQ(counts.PresentCount, 3);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PA_SALARY_DETAILS")).toInt(), 0);
}

// The branch's weekend as week-day numbers (Monday to Friday: Saturday 6
// and Sunday 7), and the special days of its calendar, the year's filled
// when first asked: 6 and 7 March 2019 a holiday, 9 March a Saturday.
TEST_F(PayrollGen, TheBranchWeekendAndItsSpecialDays)
{
    ASSERT_TRUE(book.mis().cdsBranches->locate(QStringLiteral("BRANCH_ID"), 1));
    // Works on the current branch, hence the locate before it. The array has three places and the
    // unused one is 0.
    LoadBranchWeekendDays();
    EXPECT_EQ(std::vector<int>(std::begin(WeekendDayNumbers), std::end(WeekendDayNumbers)), (std::vector<int>{6, 7, 0}));
    // Emptied so that the first question below has to fill the year's days itself.
    extra.cdsYearDays->emptyDataSet();
    const struct {
        QDate day;
        bool special;
    } cases[] = {
        {{2019, 3, 5}, false}, {{2019, 3, 6}, true}, {{2019, 3, 7}, true}, {{2019, 3, 8}, false}, {{2019, 3, 9}, true},
    };
    for (const auto& each : cases)
        EXPECT_EQ(IsWeekendOrHoliday(toDayNumber(each.day)), each.special) << each.day.toString().toStdString();
}

// The time entry's month grid: a row of two one-letter halves for each of
// 31 days, refused without its employee.
TEST_F(PayrollGen, TheMonthGridNeedsItsEmployee)
{
    ClientDataSet& grid = *extra.cdsWorkDays;
    // The grid is built in memory from its field definitions; it has no stored rows to open.
    grid.createDataSet();
    grid.append();
    F(grid, "D31B").setAsString(QStringLiteral("P"));
    EXPECT_THROW(grid.post(), AppError);
    // The refused row is still being edited, so the employee can be added and the same row posted,
    // which leaves one record.
    F(grid, "EMPLOYEE_ID").setAsInteger(1);
    grid.post();
    EXPECT_EQ(grid.recordCount(), 1);
    EXPECT_EQ(F(grid, "D31B").size(), 1);
}

// The day types' letters, in code order, are the ones the day-type list
// shows.
TEST_F(PayrollGen, TheDayTypeLettersFollowTheirCodes)
{
    for (const DayTypeRow& row : DayTypeRows())
        if (row.code < 14) {
            EXPECT_STREQ(Globals::DayTypeLetters[row.code], row.letter) << row.code;
        }
}

// The heads of the book computed for an employee of the period: the basic
// salary, the insurance at 9 % of it through its operand, and his approved
// assignment that is not paid yet.
TEST_F(PayrollGen, TheHeadsOfTheBookAreComputedForAnEmployee)
{
    execute("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE, CALCULATION_METHOD, AMOUNT,"
            " RECURRING) VALUES (1, 'Basic salary', 2, 2, 1, 3000, 1)");
    execute("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE, CALCULATION_METHOD, COMPUTE_ON,"
            " RECURRING) VALUES (2, 'Social insurance', 3, 4, 2, 1, 1)");
    execute("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE, CALCULATION_METHOD, COMPUTE_ON,"
            " RECURRING) VALUES (3, 'Travel', 2, 3, 3, 4, 1)");
    // The 9 is a percentage applied from an amount of 0 upwards. The source row after it names
    // head 1 as the operand, so the insurance is 3000 * 9 / 100 = 270.
    execute("INSERT INTO PA_EARNNING_CALCULATIONS (EARNING_CALC_ID, HEAD_ID, FROM_AMOUNT, AMOUNT_VALUE, FLAT_AMOUNT)"
            " VALUES (1, 2, 0, 9, 0)");
    execute("INSERT INTO PA_EARNNING_CALC_SOURCES (EARNING_CALC_ID, ITEM_NO, HEAD_ID, CALCULATION_METHOD) VALUES (1, 1, 1, 1)");
    // A head counts for an employee only through his own list, so the three heads are assigned to
    // employee 2.
    for (int head : {1, 2, 3})
        book.conn().execute(QStringLiteral("INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, AMOUNT_SOURCE) VALUES (2, %1, 0)").arg(head));
    execute("INSERT INTO PA_ASSIGNMENTS (ASSIGNMENT_ID, DESCRIPTION, EMPLOYEE_ID, LAST_DATE, TRAVEL_COST, OTHER_COSTS, APPROVED, PAID)"
            " VALUES (10, 'Jeddah', 2, '2019-03-20', 100, 20, 1, 0)");
    execute("UPDATE EMPLOYEES SET PAYROLL_WAGE_TYPE = 1, SALARY = 3000 WHERE EMPLOYEE_ID = 2");
    reload();
    ASSERT_TRUE(book.mis().cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), 2));
    // The inputs are gathered completely before the calculator is made. The employee comes from
    // the current record, which is why he is located first, and he must be set before his head
    // inputs are read.
    HeadRunInputs in;
    in.Employee = EmployeePayDataOf(*book.mis().cdsEmployees);
    in.Branch = BranchWorkTimeOf(*book.mis().cdsBranches);
    in.Period = PayPeriodOf(*extra.cdsPayPeriods);
    in.Heads = ReadSalaryHeads(book.conn());
    ReadEmployeeHeadInputs(book.conn(), in);
    HeadCalculator calculator(in);
    EXPECT_EQ(calculator.ComputeHeadAmount(2, Money(), Money()), money("270"));
    // The operand's amount is kept under its head id while head 2 is computed, so it can be read
    // only after that call.
    EXPECT_EQ(calculator.ComputedOperandAmounts.at(1), money("3000"));
    // Travel 100 plus other costs 20. The assignment is also listed as an item with its id and
    // description, so that the amount can be traced to it.
    EXPECT_EQ(calculator.ComputeHeadAmount(3, Money(), Money()), money("120"));
    ASSERT_EQ(calculator.GenAmountItems.size(), 1u);
    EXPECT_EQ(calculator.GenAmountItems[0].Description, QStringLiteral("AssignmentId: 10; Jeddah"));
}

// The new period starts on the day after the last one ends and, for type 1, covers the calendar
// month. Called with one argument, the routine does not ask, though March is still open.
TEST_F(PayrollGen, TheNextPayPeriodFollowsTheLastOne)
{
    OpenNextPayPeriod(1);
    EXPECT_EQ(book.value(QStringLiteral("SELECT START_DATE || '/' || LAST_DATE || '/' || PERIOD || '/' || POSTED FROM PA_PAY_PERIODS"
                                        " WHERE START_DATE > '2019-03-31'"))
                  .toString(),
              QStringLiteral("2019-04-01/%1/2019-04-30/0").arg(toDayNumber(QDate(2019, 4, 30))));
}

// Semi-monthly after March: 1 to 15 April, then 16 to 30 April.
TEST_F(PayrollGen, SemiMonthlyPeriodsSplitTheMonth)
{
    // The second call builds on the period the first one stored, so the two have to run in this
    // order.
    EXPECT_TRUE(OpenNextPayPeriod(2));
    EXPECT_TRUE(OpenNextPayPeriod(2));
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(START_DATE || '/' || LAST_DATE || '/' || PERIOD_TYPE, ' ') FROM"
                                        " (SELECT * FROM PA_PAY_PERIODS WHERE START_DATE > '2019-03-31' ORDER BY START_DATE)"))
                  .toString(),
              QStringLiteral("2019-04-01/%1/2 2019-04-16/%2/2")
                  .arg(toDayNumber(QDate(2019, 4, 15)))
                  .arg(toDayNumber(QDate(2019, 4, 30))));
}

// The last period is still open: No stores nothing; Yes opens the next one.
TEST_F(PayrollGen, AnOpenLastPeriodAsksFirst)
{
    const QString question = QStringLiteral("The last period was not closed. Open a new period anyhow?");
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, question, DialogAnswer::No}});
        // With false as second argument an open last period brings up the question; No makes the
        // call return false.
        EXPECT_FALSE(OpenNextPayPeriod(1, false));
        script->verifyFinished();
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PA_PAY_PERIODS")).toInt(), 1);
    EXPECT_EQ(extra.cdsPayPeriods->recordCount(), 1);
    ScopedDialogScript script({{DialogKind::YesNoCancel, question, DialogAnswer::Yes}});
    // Type 4 is a week: seven days from 1 April end on 7 April.
    EXPECT_TRUE(OpenNextPayPeriod(4, false));
    script->verifyFinished();
    EXPECT_EQ(book.value(QStringLiteral("SELECT LAST_DATE FROM PA_PAY_PERIODS WHERE START_DATE = '2019-04-01'")).toInt(),
              toDayNumber(QDate(2019, 4, 7)));
}

// A posting period of the preferences outside the posting year: refused,
// nothing stored and no new row left in the list; a type outside 1 to 4
// is refused too.
TEST_F(PayrollGen, APreferencePeriodOutsideTheYearIsRefused)
{
    const auto saved = Globals::PrefRec.Acc;
    // The preferences are global and outlive the test, so the guard puts them back however the
    // test ends.
    const auto restore = qScopeGuard([saved] { Globals::PrefRec.Acc = saved; });
    Globals::PrefRec.Acc.ActivePostingyear = toDayNumber(QDate(2019, 1, 1));
    Globals::PrefRec.Acc.ActivePostingPeriod = toDayNumber(QDate(2020, 1, 31));
    EXPECT_EQ(thrown([] { OpenNextPayPeriod(1); }), QStringLiteral("Error: Pay period dates"));
    EXPECT_EQ(thrown([] { OpenNextPayPeriod(7); }), QStringLiteral("Unknown pay period type"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PA_PAY_PERIODS")).toInt(), 1);
    EXPECT_EQ(extra.cdsPayPeriods->recordCount(), 1);
    // No pending change means that the row begun for the refused period was taken back, not just
    // left unsaved.
    EXPECT_EQ(extra.cdsPayPeriods->changeCount(), 0);
    // Inside the year, the preference's period is taken.
    Globals::PrefRec.Acc.ActivePostingPeriod = toDayNumber(QDate(2019, 5, 31));
    EXPECT_TRUE(OpenNextPayPeriod(1));
    // The start still follows March; only PERIOD comes from the preference, 31 May instead of the
    // 30 April of the plain case.
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD FROM PA_PAY_PERIODS WHERE START_DATE = '2019-04-01'")).toDate(),
              QDate(2019, 5, 31));
}

// A category without an account leads to a question, and No turns it into an error that stops the
// posting. A category that has an account returns it without asking.
TEST_F(PayrollGen, AMissingCategoryIsAskedForOrRefused)
{
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Work in process not found. Do you want to select one?"),
                                DialogAnswer::No}});
    EXPECT_EQ(thrown([] { AskMissingAccount(0, QStringLiteral("Work in process")); }),
              QStringLiteral("Work in process account was not found, record can not be posted"));
    script->verifyFinished();
    book.addCategory(1400, QStringLiteral("Work in process"), 1);
    const qint64 account = book.addAccount(1400, 1);
    // The account was added after the ledger was loaded, so the ledger is read again before the
    // lookup.
    book.reloadLedger();
    EXPECT_EQ(AskMissingAccount(1400, QStringLiteral("Work in process")), account);
}
