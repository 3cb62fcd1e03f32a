// The roads of job accounts and time entry, walked in the real program from
// its first run on the sample company with mouse clicks and keys, in
// English and in Arabic: the job account design's class filter, ordering
// and pop-up menu; the chart of accounts' job and cost-centre ticks; the
// detailed time entry's notice of a period without the employee's days;
// and the month of hours entered for an employee from the all-employee
// time sheet.
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace jobs_time_roads {
using Language = Road::Language;

using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
using RoadLanguages::otherLanguageShown;
using RoadLanguages::sampleNames;

// The column of a grid's logged rows whose title is one of the titles.
int columnOf(const Road& road, const QString& grid, const QStringList& titles)
{
    const QStringList shown = road.titles(grid);
    for (const QString& title : titles)
        if (shown.contains(title))
            return int(shown.indexOf(title));
    return -1;
}

QStringList columnValues(const Road& road, const QString& grid, int column)
{
    QStringList values;
    for (const QStringList& row : road.rows(grid))
        values << row.value(column);
    return values;
}

class JobAccountDesignRoad : public ::testing::TestWithParam<Language> {};

// Applications > Job costing > Job account design: a click on the account
// list's "Description" title; the Financial page, "Filter on Class" set to
// the liabilities, then emptied with Delete; a click on the "Description"
// title of the categories; a right click on a category offers New, Edit
// and Delete: New opens the category dialog, where category 2500 "Site
// retentions" of the liabilities is entered and updated. The lists showed
// the liabilities alone, then every category ordered by description, with
// the new one; the book holds it.
TEST_P(JobAccountDesignRoad, CategoriesAreFilteredOnClassOrderedByTitleAndAddedFromTheirMenu)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    const int categories = Road::sampleRows(GetParam(), QStringLiteral("SELECT COUNT(*) FROM FINANCIAL")).value(0).value(0).toInt();
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Job costing"));
    road.click(QStringLiteral("Job account &design"));
    road.waitWindow(QStringLiteral("fmJobCostAccount"));
    road.clickTitle(QStringLiteral("grdAccounts"), QStringLiteral("Description"));
    road.see(QStringLiteral("grdAccounts"), QStringLiteral("accounts"));
    road.click(QStringLiteral("Financial"));
    road.pickFromList(QStringLiteral("cbClass"), named("LIABILITY", "خصوم"));
    road.see(QStringLiteral("grdFinancial"), QStringLiteral("liabilities"));
    // The box keeps the focus after the pick.
    road.press(QStringLiteral("Delete"));
    road.clickTitle(QStringLiteral("grdFinancial"), QStringLiteral("Description"));
    road.see(QStringLiteral("grdFinancial"), QStringLiteral("categories"));
    road.menuOn(named("Salaries payable", "رواتب مستحقة"));
    road.shot(QStringLiteral("job-account-design-menu"));
    road.click(QStringLiteral("New"));
    road.waitWindow(QStringLiteral("fmFinanceDetail"));
    road.fill(QStringLiteral("edFINANCIAL_ID"), QStringLiteral("2500"));
    road.fill(QStringLiteral("edDESCRIPTION"), QStringLiteral("Site retentions"));
    road.pickFromList(QStringLiteral("Account class"), named("LIABILITY", "خصوم"));
    road.pickFromList(QStringLiteral("Account group"), named("Normal Account", "حساب عادي"));
    road.pickFromList(QStringLiteral("Account normal type"), named("CREDIT", "دائن"));
    road.click(QStringLiteral("&Update"));
    road.waitWindow(QStringLiteral("fmJobCostAccount"));
    road.see(QStringLiteral("grdFinancial"), QStringLiteral("with the new one"));
    road.readLatin(QStringLiteral("fmJobCostAccount"));
    road.shot(QStringLiteral("job-account-design"));
    road.click(QStringLiteral("Close"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QString classTitle = road.shown(QStringLiteral("Class"));
    const int classColumn = columnOf(road, QStringLiteral("liabilities"), {classTitle, QStringLiteral("Class")});
    ASSERT_GE(classColumn, 0) << road.titles(QStringLiteral("liabilities")).join(u'|').toStdString();
    const QStringList classes = columnValues(road, QStringLiteral("liabilities"), classColumn);
    ASSERT_FALSE(classes.isEmpty());
    EXPECT_EQ(classes.count(named("LIABILITY", "خصوم")), classes.size()) << classes.join(u'|').toStdString();

    for (const QString& grid : {QStringLiteral("accounts"), QStringLiteral("categories")}) {
        const int column = columnOf(road, grid, {road.shown(QStringLiteral("Description")), QStringLiteral("Description")});
        ASSERT_GE(column, 0) << grid.toStdString();
        const QStringList descriptions = columnValues(road, grid, column);
        QStringList ordered = descriptions;
        std::sort(ordered.begin(), ordered.end());
        EXPECT_EQ(descriptions, ordered) << grid.toStdString();
    }
    EXPECT_EQ(road.rows(QStringLiteral("categories")).size(), categories);
    EXPECT_EQ(road.rows(QStringLiteral("with the new one")).size(), categories + 1);
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT DESCRIPTION, CLASS FROM FINANCIAL WHERE FINANCIAL_ID = 2500"))),
              "Site retentions 2");
    EXPECT_EQ(otherLanguageShown(road, {QStringLiteral("Site retentions")}), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Roads, JobAccountDesignRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class ChartJobTicksRoad : public ::testing::TestWithParam<Language> {};

// Accounting utilities, Accounts: the Account Creation menu offers the
// jobs' and the cost centres' ticks beside the other components', and
// offers them disabled: the sample company's structure holds neither.
// Nothing is generated.
TEST_P(ChartJobTicksRoad, TheChartDesignOffersJobTicksOnlyForAStructureThatHoldsJobs)
{
    Road road(GetParam());
    const QString accounts = QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS");
    const QList<QStringList> before = Road::sampleRows(GetParam(), accounts);
    road.startAsSampleManager();
    road.click(QStringLiteral("Accounting utilities"));
    road.click(QStringLiteral("&Accounts"));
    road.waitWindow(QStringLiteral("fmAccDesign"));
    road.click(QStringLiteral("Account Creation"));
    road.expectDisabled(QStringLiteral("Select account jobs"));
    road.expectDisabled(QStringLiteral("Select account cost centers"));
    road.shot(QStringLiteral("chart-design-job-ticks"));
    road.press(QStringLiteral("Escape"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT COMPONENT_LOCATION FROM COMPANY"))), "00000");
    EXPECT_EQ(road.bookRows(accounts), before);
}

INSTANTIATE_TEST_SUITE_P(Roads, ChartJobTicksRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class JobTimeNoticeRoad : public ::testing::TestWithParam<Language> {};

// Applications > Job costing > Job Time Recording opens on the manager,
// whose days fill the pay period: nothing to tell. Faisal of the Jeddah
// branch chosen, whose newest pay period is paid or holds none of his
// days: "Add timesheet using the payroll system", OK; the manager chosen
// again. Nothing is written.
TEST_P(JobTimeNoticeRoad, AnEmployeeWithoutDaysInThePeriodIsToldToAddHisTimesheet)
{
    Road road(GetParam());
    const QString name = QStringLiteral("SELECT TRIM(NAME) || ' ' || TRIM(LAST_NAME) FROM EMPLOYEES WHERE EMPLOYEE_ID = %1");
    const QString faisal = Road::sampleRows(GetParam(), name.arg(7)).value(0).value(0);
    const QString khalid = Road::sampleRows(GetParam(), name.arg(1)).value(0).value(0);
    const QString written = QStringLiteral("SELECT (SELECT COUNT(*) FROM PA_TIME_SHEETS), (SELECT COUNT(*) FROM PA_WORKED_DAY_HOURS)"
                                           " FROM RDB$DATABASE");
    const QList<QStringList> before = Road::sampleRows(GetParam(), written);
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Job costing"));
    road.click(QStringLiteral("&Job Time Recording"));
    road.waitWindow(QStringLiteral("fmTimeSheetHours"));
    road.expectNo(QStringLiteral("Add timesheet using the payroll system"));
    road.pickFromList(QStringLiteral("dbluEmployee"), faisal);
    road.expect(QStringLiteral("Add timesheet using the payroll system"));
    road.shot(QStringLiteral("job-time-notice"));
    road.click(QStringLiteral("OK"));
    road.pickFromList(QStringLiteral("dbluEmployee"), khalid);
    road.expectNo(QStringLiteral("Add timesheet using the payroll system"));
    road.readLatin(QStringLiteral("fmTimeSheetHours"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_FALSE(faisal.isEmpty());
    EXPECT_EQ(road.bookRows(written), before);
    EXPECT_EQ(otherLanguageShown(road), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Roads, JobTimeNoticeRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class MonthHoursRoad : public ::testing::TestWithParam<Language> {};

// The first Wednesday of the month after its 2nd: a working day of the
// sample's branch, inside this month's pay period.
QDate workingDay()
{
    QDate day(QDate::currentDate().year(), QDate::currentDate().month(), 3);
    while (day.dayOfWeek() != 3)
        day = day.addDays(1);
    return day;
}

// Payroll Portal, All employee timesheet, "Get / fill all employee
// timesheets"; the manager's row, "Enter month hours": "Get data and set
// new days to", 4 typed in the unpaid-leave row on the working day,
// "&Update". His row shows "P" and "U" on that day; Update stores it as
// half a day of unpaid leave with 4 hours present.
TEST_P(MonthHoursRoad, TheHoursOfAMonthReachTheEmployeesTimeSheet)
{
    Road road(GetParam());
    const QDate day = workingDay();
    road.startAsSampleManager();
    road.answerAlways(QStringLiteral("Enter hours duration"), QStringLiteral("OK"));
    road.answerAlways(QStringLiteral("(Total hours) has to be entered"), QStringLiteral("Yes"));
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Payroll Portal"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    road.click(QStringLiteral("All employee timesheet"));
    road.click(QStringLiteral("Get / fill all employee timesheets"));
    road.clickCell(QStringLiteral("DBGrid1"), 1, QStringLiteral("Emp Id"));
    road.click(QStringLiteral("Enter month hours"));
    road.waitWindow(QStringLiteral("fmTimeSheetInput"));
    road.click(QStringLiteral("Get data and set new days to"));
    road.see(QStringLiteral("grid"), QStringLiteral("laid"));
    // The unpaid-leave row (regular time, then overtime, sickness, paid
    // leave, unpaid leave) and the day's column.
    road.clickInto(QStringLiteral("grid"));
    road.press(QStringLiteral("Ctrl+Home"));
    for (int row = 0; row < 4; ++row)
        road.press(QStringLiteral("Down"));
    for (int column = 1; column < day.day(); ++column)
        road.press(QStringLiteral("Tab"));
    road.type(QStringLiteral("4"));
    road.press(QStringLiteral("Tab"));
    road.see(QStringLiteral("grid"), QStringLiteral("typed"));
    road.readLatin(QStringLiteral("fmTimeSheetInput"));
    road.shot(QStringLiteral("month-hours"));
    road.click(QStringLiteral("&Update"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("time sheet"));
    road.shot(QStringLiteral("month-hours-in-the-grid"));
    road.click(QStringLiteral("&Update"));
    road.expectDisabled(QStringLiteral("&Update"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> typed = road.rows(QStringLiteral("typed"));
    ASSERT_GE(typed.size(), 5);
    EXPECT_EQ(typed[4].value(day.day() - 1), QStringLiteral("4.0")) << Road::joined(typed);
    EXPECT_EQ(typed[0].value(day.day() - 1), QStringLiteral("4.0")) << Road::joined(typed);
    const QList<QStringList> sheet = road.rows(QStringLiteral("time sheet"));
    ASSERT_FALSE(sheet.isEmpty());
    const int first = 2 + 2 * (day.day() - 1);
    EXPECT_EQ(QStringList({sheet.front().value(first), sheet.front().value(first + 1)}), QStringList({QStringLiteral("P"), QStringLiteral("U")}))
        << Road::joined(sheet);
    EXPECT_EQ(Road::joined(road.bookRows(
                  QStringLiteral("SELECT PERIOD1_TYPE, PERIOD2_TYPE, CAST(TOTAL_HOURS AS INTEGER) FROM PA_TIME_SHEETS"
                                 " WHERE EMPLOYEE_ID = 1 AND WORKED_DATE = DATEDIFF(DAY FROM DATE '1899-12-30' TO DATE '%1')")
                      .arg(day.toString(Qt::ISODate)))),
              "1 4 4");
    EXPECT_EQ(otherLanguageShown(road), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Roads, MonthHoursRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

}
