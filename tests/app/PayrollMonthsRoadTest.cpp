// The payroll of two months run and paid from the sample company's first
// run, in English and in Arabic: the build's month (the sample's open pay
// period, its time from the shipped monthly time file) and the month after
// it (a new pay period, its time sheets filled on the all-employee grid),
// each through its leaves, salaries, posting and closing, its checks
// generated and posted; in a December the next fiscal year is added first.
// Every figure is checked on the screen and in the book.
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::centsShown;
using RoadLanguages::languageName;

// The sum of a grid's column shown, in cents.
qint64 columnCents(const Road& road, const QString& grid, int column)
{
    qint64 sum = 0;
    for (const QStringList& row : road.rows(grid))
        sum += centsShown(row.value(column));
    return sum;
}

qint64 cents(const QString& bookAmount)
{
    return qRound64(bookAmount.toDouble() * 100);
}

// All employee timesheet: the newest open period's days filled (the
// calendar's weekends and holidays and the approved leaves marked, the
// missing days present); with a half sick day, the first row's (Khalid's)
// first day's second half typed "s"; updated.
void fillTheTimeGrid(Road& road, bool halfSickDay)
{
    road.click(QStringLiteral("All employee timesheet"));
    road.click(QStringLiteral("Get / fill all employee timesheets"));
    if (halfSickDay) {
        road.clickCell(QStringLiteral("DBGrid1"), 1, QStringLiteral("Emp Id"));
        for (int column = 0; column < 3; ++column)
            road.press(QStringLiteral("Tab"));
        road.type(QStringLiteral("s"));
        road.press(QStringLiteral("Tab"));
        road.press(QStringLiteral("Escape"));
    }
    road.click(QStringLiteral("&Update"));
    road.expectDisabled(QStringLiteral("&Update"));
}

// Pay Processing: the current period's leaves, salaries, posting and
// closing, each confirmed where asked; the status line after each.
void runThePeriod(Road& road, const QString& as)
{
    road.click(QStringLiteral("Pay Processing"));
    road.click(QStringLiteral("Process leave and salary data"));
    road.click(QStringLiteral("Process leaves"));
    road.expect(QStringLiteral("Leave processing completed"));
    for (const char* run : {"Process Salary", "Post and Close period"}) {
        road.click(QString::fromLatin1(run));
        road.expect(QStringLiteral("You will not be able to change time entry for the period employees. So you better make sure"
                                   " that time entry was correctly done for all period employees"));
        road.click(QStringLiteral("OK"));
        road.expect(QStringLiteral("All selected pay period employees will be processed, Continue?"));
        road.click(QStringLiteral("Yes"));
    }
    road.expect(QStringLiteral("Salary processing posted"));
    road.click(QStringLiteral("Period List"));
    road.see(QStringLiteral("DBGrid1"), as + QStringLiteral(" periods"));
}

// Check Processing: the head office bank picked as the paying bank, the
// checks generated, listed and posted.
void payThePeriod(Road& road, const QString& as)
{
    road.click(QStringLiteral("Check Processing"));
    road.click(QStringLiteral("Edit"));
    road.pickFromList(QStringLiteral("dbluBank"),
                      road.arabic() ? QStringLiteral("بنك المركز الرئيسي/10000000001") : QStringLiteral("Head office bank/10000000001"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Generate Checks"));
    road.see(QStringLiteral("DBGrid4"), as + QStringLiteral(" lists"));
    road.click(QStringLiteral("Employee checks"));
    road.see(QStringLiteral("DBGrid3"), as + QStringLiteral(" checks"));
    road.shot(as + QStringLiteral("-checks"));
    road.click(QStringLiteral("Post"));
    road.expect(QStringLiteral("You will not be able to change time entry for the period employees. So you better make sure"
                               " that time entry was correctly done for all period employees"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("All selected pay period employees will be processed, Continue?"));
    road.click(QStringLiteral("Yes"));
    road.expectDisabled(QStringLiteral("Post"));
}

// Accounting utilities > Periods: a fiscal year added from 1 January of the
// next year, picked on the calendar.
void addNextFiscalYear(Road& road)
{
    road.answerAlways(QStringLiteral("The year was created."), QStringLiteral("OK"));
    road.click(QStringLiteral("Accounting utilities"));
    road.click(QStringLiteral("Periods"));
    road.click(QStringLiteral("Add New Fiscal Year"));
    road.expect(QStringLiteral("Double click to set the start date"));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("fmSelectDate"));
    road.press(QStringLiteral("Home"));
    road.press(QStringLiteral("PgDown"));
    road.press(QStringLiteral("Return"));
    road.expect(QStringLiteral("Sure you want to create a new year starting on: "));
    road.click(QStringLiteral("Yes"));
    road.shot(QStringLiteral("next-fiscal-year"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
}

class PayrollMonthsRoad : public ::testing::TestWithParam<Language> {};

// The sample's open period: the shipped time file imported and updated,
// the all-employee grid filled (Khalid's approved vacation marked), his
// first day's afternoon typed sick, updated; its leaves processed with
// nobody refused, its salaries processed, posted
// and closed; its checks generated and posted. Then the next month: in a
// December its fiscal year added; "New Pay Period" saved as offered; the
// all-employee time grid filled and updated; the same runs and payments.
// For each month the book holds the period paid (state 5), its checks
// adding up to its bank lists and to what its payment vouchers pay out of
// the bank and the till, its Amount the employees' checks, salaries payable
// cleared by its own vouchers, each voucher balanced, Khalid's basic salary
// his whole salary (his two days of vacation and his half sick day in the
// build's month paid once); the screens show the same checks and Amount.
TEST_P(PayrollMonthsRoad, TwoMonthsArePaidEndToEnd)
{
    const bool nextYear = QDate::currentDate().month() == 12;
    Road road(GetParam());
    road.answerAlways(QStringLiteral("Enter hours duration"), QStringLiteral("OK"));
    road.answerAlways(QStringLiteral("(Total hours) has to be entered"), QStringLiteral("Yes"));
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Payroll Portal"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    road.click(QStringLiteral("Imported Time sheet"));
    road.fill(QStringLiteral("File path"), TestEnvironment::buildPath(ORBLEK_SAMPLE_TIME_FILE));
    road.click(QStringLiteral("Import data"));
    road.click(QStringLiteral("Update"));
    fillTheTimeGrid(road, true);
    runThePeriod(road, QStringLiteral("first"));
    road.shot(QStringLiteral("first-month-posted"));
    payThePeriod(road, QStringLiteral("first"));
    // Exit closes the frame with the window.
    road.click(QStringLiteral("Exit"));
    road.waitWindow(QStringLiteral("fmJcMain"));

    if (nextYear)
        addNextFiscalYear(road);
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Payroll Portal"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    road.click(QStringLiteral("New Pay Period"));
    road.waitWindow(QStringLiteral("fmPayPeriod"));
    road.shot(QStringLiteral("next-pay-period"));
    road.click(QStringLiteral("&Update"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    fillTheTimeGrid(road, false);
    runThePeriod(road, QStringLiteral("second"));
    road.shot(QStringLiteral("second-month-posted"));
    payThePeriod(road, QStringLiteral("second"));
    road.press(QStringLiteral("Escape"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> periods = road.bookRows(QStringLiteral(
        "SELECT PERIOD_ID, START_DATE FROM PA_PAY_PERIODS WHERE PERIOD_ID = 1"
        " OR PERIOD_ID = (SELECT MAX(PERIOD_ID) FROM PA_PAY_PERIODS) ORDER BY START_DATE"));
    ASSERT_EQ(periods.size(), 2) << Road::joined(periods);
    EXPECT_EQ(periods[0][0], QStringLiteral("1"));
    EXPECT_EQ(QDate::fromString(periods[1][1], Qt::ISODate), QDate::fromString(periods[0][1], Qt::ISODate).addMonths(1))
        << Road::joined(periods);
    const char* const as[] = {"first", "second"};
    for (int month = 0; month < 2; ++month) {
        SCOPED_TRACE(as[month]);
        const QString period = periods[month][0];
        const QString name = QString::fromLatin1(as[month]);
        const auto figure = [&](const char* sql) { return road.bookRows(QString::fromLatin1(sql).arg(period)).value(0).value(0); };
        // Every employee of the period processed: nobody refused.
        EXPECT_EQ(figure("SELECT COUNT(*) FROM PA_SALARY_DETAILS WHERE PERIOD_ID = %1"),
                  figure("SELECT COUNT(*) FROM EMPLOYEES E JOIN PA_PAY_PERIODS P ON P.PERIOD_ID = %1 AND P.BRANCH_ID = E.BRANCH_ID"
                         " AND P.PERIOD_TYPE = E.PAY_PERIOD WHERE COALESCE(E.TERMINATED, 0) = 0"));
        EXPECT_EQ(figure("SELECT POSTED || '/' || IIF(CUTOFF_DATE IS NULL, 'open', 'cut off') FROM PA_PAY_PERIODS WHERE PERIOD_ID = %1"),
                  QStringLiteral("5/cut off"));
        // Posted into the ledger period and fiscal year holding its days.
        EXPECT_EQ(figure("SELECT IIF(PERIOD = DATEADD(-1 DAY TO DATEADD(1 MONTH TO START_DATE)) AND FISCAL_YEAR ="
                         " (SELECT MAX(FISCAL_YEAR_START) FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START <="
                         " DATEDIFF(DAY FROM DATE '1899-12-30' TO START_DATE)), 'its year and period', 'another')"
                         " FROM PA_PAY_PERIODS WHERE PERIOD_ID = %1"),
                  QStringLiteral("its year and period"));
        const qint64 checks = cents(figure("SELECT SUM(AMOUNT) FROM PA_PAYMENT_CHECKS WHERE PERIOD_ID = %1"));
        const qint64 employeeChecks =
            cents(figure("SELECT SUM(AMOUNT) FROM PA_PAYMENT_CHECKS WHERE PERIOD_ID = %1 AND EMPLOYEE_PAYMENT = 1"));
        ASSERT_GT(employeeChecks, 0);
        EXPECT_EQ(cents(figure("SELECT SUM(AMOUNT) FROM PA_BANK_WAGES_LISTS WHERE PERIOD_ID = %1")), checks);
        EXPECT_EQ(cents(figure("SELECT -SUM(I.AMOUNT) FROM JOURNAL_VOUCHER_ITEMS I JOIN JOURNAL_VOUCHERS V ON V.VOUCHER_ID = I.VOUCHER_ID"
                               " JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID WHERE V.SUB_LEDGER = 802 AND V.SOURCE_KEY = %1"
                               " AND A.FINANCIAL_ID IN (1005, 1010)")),
                  checks);
        EXPECT_EQ(cents(figure("SELECT AMOUNT FROM PA_PAY_PERIODS WHERE PERIOD_ID = %1")), employeeChecks);
        // The period's own vouchers (its link group): the salaries, the
        // shares and the payments.
        EXPECT_EQ(cents(figure("SELECT COALESCE(SUM(I.AMOUNT), 0) FROM JOURNAL_VOUCHER_ITEMS I JOIN ACCOUNTS A"
                               " ON A.ACCOUNT_ID = I.ACCOUNT_ID WHERE A.FINANCIAL_ID = 2200 AND I.VOUCHER_ID IN (SELECT R.RELEATED_REC"
                               " FROM RECORDS_RELEATED_TO_ME R JOIN PA_PAY_PERIODS P ON P.RELEATED_REC_REF = R.ENTRY_ID"
                               " WHERE P.PERIOD_ID = %1 AND R.RELEATED_TBL = 25)")),
                  0);
        EXPECT_EQ(figure("SELECT COUNT(*) FROM (SELECT I.VOUCHER_ID FROM JOURNAL_VOUCHER_ITEMS I JOIN JOURNAL_VOUCHERS V"
                         " ON V.VOUCHER_ID = I.VOUCHER_ID WHERE V.LEDGER_ID = 8 AND V.SOURCE_KEY = %1 GROUP BY I.VOUCHER_ID"
                         " HAVING SUM(I.AMOUNT) <> 0)"),
                  QStringLiteral("0"));
        EXPECT_EQ(figure("SELECT CAST(AMOUNT AS NUMERIC(18, 2)) FROM PA_EARN_DEDUT_AMOUNTS WHERE PAY_PERIOD_ID = %1"
                         " AND EMPLOYEE_ID = 1 AND HEAD_ID = 1"),
                  QStringLiteral("25000.00"));
        // The checks and the period's Amount as the screens show them.
        EXPECT_EQ(columnCents(road, name + QStringLiteral(" checks"), 3), employeeChecks) << Road::joined(road.rows(name + " checks"));
        bool listed = false;
        for (const QStringList& row : road.rows(name + QStringLiteral(" periods")))
            if (row.value(0) == period) {
                listed = true;
                EXPECT_EQ(centsShown(row.value(4)), employeeChecks) << row.join(u'|').toStdString();
            }
        EXPECT_TRUE(listed) << Road::joined(road.rows(name + QStringLiteral(" periods")));
    }
    // The time file's days in the build's month: Sara's half day on duty
    // and half sick day cost her nothing, Omar's unpaid day (beside his sick
    // day) a work day's share of his 9,000.
    const int workDays = road.bookRows(QStringLiteral("SELECT 31 - CAST(WEEKEND AS INTEGER) FROM PA_SALARY_DETAILS WHERE"
                                                      " PERIOD_ID = 1 AND EMPLOYEE_ID = 3")).value(0).value(0).toInt()
                         - (31 - QDate::fromString(periods[0][1], Qt::ISODate).daysInMonth());
    ASSERT_GT(workDays, 15);
    const auto basic = [&](int employee) {
        return road.bookRows(QStringLiteral("SELECT CAST(AMOUNT AS NUMERIC(18, 2)) FROM PA_EARN_DEDUT_AMOUNTS WHERE PAY_PERIOD_ID = 1"
                                            " AND EMPLOYEE_ID = %1 AND HEAD_ID = 1").arg(employee))
            .value(0)
            .value(0);
    };
    EXPECT_EQ(basic(2), QStringLiteral("14000.00"));
    EXPECT_EQ(cents(basic(3)), qRound64(900000.0 * (workDays - 1) / workDays)) << workDays;
    // Khalid's two days of vacation of the build's month, paid once.
    EXPECT_EQ(road.bookRows(QStringLiteral("SELECT CAST(VACATION AS INTEGER) FROM PA_SALARY_DETAILS WHERE PERIOD_ID = 1"
                                           " AND EMPLOYEE_ID = 1"))
                  .value(0)
                  .value(0),
              QStringLiteral("2"));
}

INSTANTIATE_TEST_SUITE_P(Roads, PayrollMonthsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

} // namespace
