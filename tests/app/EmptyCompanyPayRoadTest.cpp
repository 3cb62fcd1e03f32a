// The first pay period of a new company paid, in English and in Arabic:
// the company made with the new company wizard, one salaried employee
// added, a pay period opened for this month, the month's time entered, its
// salary processed, the period posted and its checks generated.
#include "tests/app/NewCompanySteps.h"
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::centsShown;
using RoadLanguages::languageName;

// The payroll portal (its warnings on what the new company's payroll lacks
// acknowledged) and a new pay period saved as offered: this month.
void openThePayPeriod(Road& road)
{
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    for (const char* warning : {"Grades were not set, Try to set them for correct operation",
                                "Leaves were not defined, It has to be defined for correct operation",
                                "Salary heads were not defined, they have to be defined for correct operation"})
        road.answerAlways(QString::fromLatin1(warning), QStringLiteral("OK"));
    road.click(QStringLiteral("Payroll Portal"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    road.click(QStringLiteral("New Pay Period"));
    road.waitWindow(QStringLiteral("fmPayPeriod"));
    road.click(QStringLiteral("&Update"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
}

// Employee Timesheet: Sami's month set to its defaults (the weekends
// marked, every other day present, as the calendar shows it) and updated.
void enterTheMonthsTime(Road& road)
{
    road.click(QStringLiteral("Employee Timesheet"));
    road.pickFromList(QStringLiteral("dbluEmp"), QStringLiteral("Sami Worker"));
    road.click(QStringLiteral("Set timesheet to defaults"));
    road.expect(QStringLiteral("The operation will act on: "));
    road.click(QStringLiteral("Yes"));
    road.shot(QStringLiteral("empty-company-month"));
    road.click(QStringLiteral("&Update"));
    road.expectDisabled(QStringLiteral("&Update"));
}

// Pay Processing: leaves, salaries, then the posting and closing, each
// confirmed where asked.
void runThePeriod(Road& road)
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
    // Sami's pay, the second of the period's employees.
    road.clickCell(QStringLiteral("DBGrid2"), 2, QStringLiteral("Name"));
    road.read(QStringLiteral("edGross"));
    road.read(QStringLiteral("edNet"));
    road.shot(QStringLiteral("empty-company-period-posted"));
}

// Check Processing: the head office bank the wizard made picked as the
// paying bank, the checks generated and listed.
void generateTheChecks(Road& road)
{
    road.click(QStringLiteral("Check Processing"));
    road.click(QStringLiteral("Edit"));
    road.pickFromList(QStringLiteral("dbluBank"), road.shown(QStringLiteral("Head office bank")) + QStringLiteral("/10000000001"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Generate Checks"));
    road.see(QStringLiteral("DBGrid4"), QStringLiteral("bank lists"));
    road.click(QStringLiteral("Employee checks"));
    road.see(QStringLiteral("DBGrid3"), QStringLiteral("checks"));
    road.shot(QStringLiteral("empty-company-checks"));
}
}

class EmptyCompanyPayRoad : public ::testing::TestWithParam<Language> {};

// The new company's first user adds Sami, salaried at 3000, opens this
// month's pay period, sets Sami's month to its defaults (every day but the
// weekends present) and saves it, processes the period's leaves and
// salaries (the first user herself, whose pay is blank, refused), posts and
// closes it and generates its checks from the head office bank. The screen shows
// his gross and net pay of 3000 and his check; the book holds every day of
// the month counted, his basic salary of 3000 for the month, the period
// posted with balanced vouchers and his check of 3000 in the company's
// currency.
TEST_P(EmptyCompanyPayRoad, TheFirstPayPeriodIsPaid)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road);
    NewCompanySteps::addASalariedEmployee(road);
    openThePayPeriod(road);
    enterTheMonthsTime(road);
    runThePeriod(road);
    generateTheChecks(road);
    road.press(QStringLiteral("Escape"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const auto figure = [&road](const QString& sql) { return road.bookRows(sql).value(0).value(0); };
    const QString sami = figure(QStringLiteral("SELECT EMPLOYEE_ID FROM EMPLOYEES WHERE NAME = 'Sami'"));
    const QString period = figure(QStringLiteral("SELECT MAX(PERIOD_ID) FROM PA_PAY_PERIODS"));
    ASSERT_FALSE(sami.isEmpty());
    const int monthDays = QDate::currentDate().daysInMonth();
    // Every day of the month on his time sheet.
    EXPECT_EQ(figure(QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS T JOIN PA_PAY_PERIODS P ON P.PERIOD_ID = %1"
                                    " WHERE T.EMPLOYEE_ID = %2 AND T.WORKED_DATE BETWEEN DATEDIFF(DAY FROM DATE '1899-12-30' TO P.START_DATE)"
                                    " AND P.LAST_DATE")
                         .arg(period, sami)),
              QString::number(monthDays));
    EXPECT_EQ(figure(QStringLiteral("SELECT CAST(AMOUNT AS NUMERIC(18, 2)) FROM PA_EARN_DEDUT_AMOUNTS WHERE PAY_PERIOD_ID = %1"
                                    " AND EMPLOYEE_ID = %2")
                         .arg(period, sami)),
              QStringLiteral("3000.00"));
    EXPECT_EQ(figure(QStringLiteral("SELECT POSTED FROM PA_PAY_PERIODS WHERE PERIOD_ID = %1").arg(period)).toInt(), 3);
    EXPECT_EQ(figure(QStringLiteral("SELECT COUNT(*) FROM (SELECT I.VOUCHER_ID FROM JOURNAL_VOUCHER_ITEMS I JOIN JOURNAL_VOUCHERS V"
                                    " ON V.VOUCHER_ID = I.VOUCHER_ID WHERE V.LEDGER_ID = 8 AND V.SOURCE_KEY = %1"
                                    " GROUP BY I.VOUCHER_ID HAVING SUM(I.AMOUNT) <> 0)")
                         .arg(period)),
              QStringLiteral("0"));
    EXPECT_GT(figure(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE LEDGER_ID = 8 AND SOURCE_KEY = %1").arg(period)).toInt(), 0);
    EXPECT_EQ(figure(QStringLiteral("SELECT CAST(SUM(AMOUNT) AS NUMERIC(18, 2)) FROM PA_PAYMENT_CHECKS WHERE PERIOD_ID = %1"
                                    " AND EMPLOYEE_PAYMENT = 1")
                         .arg(period)),
              QStringLiteral("3000.00"));
    EXPECT_EQ(centsShown(road.value(QStringLiteral("edGross"))), 300000) << road.value(QStringLiteral("edGross")).toStdString();
    EXPECT_EQ(centsShown(road.value(QStringLiteral("edNet"))), 300000) << road.value(QStringLiteral("edNet")).toStdString();
    EXPECT_EQ(road.rows(QStringLiteral("checks")).size(), 1) << Road::joined(road.rows(QStringLiteral("checks")));
    // His check is in the company's currency, in the book and on the screen.
    const QString currency = figure(QStringLiteral("SELECT CURRENCY_ID FROM COMPANY"));
    ASSERT_FALSE(currency.isEmpty());
    EXPECT_EQ(figure(QStringLiteral("SELECT LIST(DISTINCT CURRENCY_ID) FROM PA_PAYMENT_CHECKS WHERE PERIOD_ID = %1").arg(period)),
              currency);
    EXPECT_TRUE(road.rows(QStringLiteral("checks")).value(0).contains(currency)) << Road::joined(road.rows(QStringLiteral("checks")));
}

INSTANTIATE_TEST_SUITE_P(Roads, EmptyCompanyPayRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
