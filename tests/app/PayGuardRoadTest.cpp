// The roads of pay read and paid once, in English and in Arabic: a pay
// period sharing days with another refused on the screen, and a user the
// program shows no pay working on his own login.
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "tests/app/EmployeeSteps.h"
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;

// Types the date into the date box (day, month, year) and leaves it.
void typeDate(Road& road, const QString& box, const QDate& date)
{
    road.clickInto(box);
    road.press(QStringLiteral("Home"));
    road.press(QStringLiteral("Shift+Right"));
    road.press(QStringLiteral("Shift+Right"));
    road.type(date.toString(QStringLiteral("ddMMyyyy")));
    road.press(QStringLiteral("Tab"));
}

// The refusals of the queries, each read on the login's own connection to
// the book: "refused" or "read".
QStringList readings(const QString& book, const QString& login, const QStringList& queries)
{
    DbConnection own;
    own.setLogin(DbLogin{book, login, {}, {}});
    own.connect();
    QStringList said;
    for (const QString& sql : queries) {
        try {
            DbQuery query(own, sql);
            query.open();
            said << QStringLiteral("read");
        } catch (const DbError& error) {
            said << (error.kind() == DbError::Kind::NoPermission ? QStringLiteral("refused") : error.message());
        }
    }
    return said;
}
}

class SharedDaysRoad : public ::testing::TestWithParam<Language> {};

// Payroll Portal, New Pay Period: the new monthly period made to start on
// the second day of the sample's open one, Update: the program refuses it,
// naming the period it shares days with, and keeps it for correcting;
// Cancel. The book holds the sample's periods alone. (Such a period was
// saved before, and its runs paid every employee again for the shared
// days.)
TEST_P(SharedDaysRoad, ANewPeriodStartingADayAfterTheOpenOneIsRefused)
{
    Road road(GetParam());
    const QList<QStringList> sample = Road::sampleRows(
        GetParam(), QStringLiteral("SELECT START_DATE FROM PA_PAY_PERIODS WHERE PERIOD_ID = 1"));
    ASSERT_EQ(sample.size(), 1);
    const QDate secondDay = QDate::fromString(sample.front().front(), Qt::ISODate).addDays(1);
    ASSERT_TRUE(secondDay.isValid()) << sample.front().front().toStdString();
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Payroll Portal"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    // In a December the new period, and the one typed, end in a January no
    // fiscal year of the book holds yet: the user is told so each time.
    const bool nextYear = QDate::currentDate().month() == 12;
    const auto toldNoYear = [&road, nextYear] {
        if (!nextYear)
            return;
        road.expect(QStringLiteral("No fiscal year holds the days of this pay period yet: add its fiscal year, then choose the pay"
                                   " period's year and period"));
        road.click(QStringLiteral("OK"));
    };
    road.click(QStringLiteral("New Pay Period"));
    toldNoYear();
    road.waitWindow(QStringLiteral("fmPayPeriod"));
    typeDate(road, QStringLiteral("dtpStarting"), secondDay);
    toldNoYear();
    road.click(QStringLiteral("&Update"));
    const QString refusal =
        road.shown(QStringLiteral("The pay period shares days with pay period %1 (%2 - %3) of its branch and kind"));
    road.expect(refusal.left(refusal.indexOf(QStringLiteral("%1"))) + QStringLiteral("1 ("));
    road.shot(QStringLiteral("shared-days-refused"));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("fmPayPeriod"));
    road.click(QStringLiteral("&Cancel"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QString periods = QStringLiteral("SELECT PERIOD_ID FROM PA_PAY_PERIODS ORDER BY PERIOD_ID");
    EXPECT_EQ(Road::joined(road.bookRows(periods)), Road::joined(Road::sampleRows(GetParam(), periods)));
}

INSTANTIATE_TEST_SUITE_P(Roads, SharedDaysRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class PayReadingRoad : public ::testing::TestWithParam<Language> {};

// The sample manager gives Layla (view level, the time sheets application,
// no payroll) a password; she logs in, looks at her own time sheet of the
// open period in Regular Time Recording and opens the work book: nothing
// she opens is refused. Her own login reads the
// employees without their pay, and no table of pay.
TEST_P(PayReadingRoad, AUserShownNoPayWorksOnHerOwnLoginAndReadsNone)
{
    Road road(GetParam());
    EmployeeSteps::editSampleEmployeeAsManager(road, QStringLiteral("ليلى"));
    road.click(QStringLiteral("Admin"));
    road.click(QStringLiteral("Reset to random password"));
    road.click(QStringLiteral("Yes"));
    road.keep(QStringLiteral("Password was modified successfully. The new password is:"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("btnBack"));
    road.waitWindow(QStringLiteral("fmEmpList"));
    road.click(QStringLiteral("Exit"));
    EmployeeSteps::changeUserWithKeptPassword(road, QStringLiteral("layla"), QStringLiteral("Layla-own-58"));
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Regular Time Recording"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.click(QStringLiteral("Get / fill all employee timesheets"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("own row"));
    road.shot(QStringLiteral("pay-reading-time-sheet"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.openWorkBook();
    road.shot(QStringLiteral("pay-reading-work-book"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> rows = road.rows(QStringLiteral("own row"));
    ASSERT_EQ(rows.size(), 1) << Road::joined(rows);
    EXPECT_EQ(rows.front().front(), QStringLiteral("4"));
    EXPECT_EQ(readings(road.bookPath(), QStringLiteral("LAYLA"),
                       {QStringLiteral("SELECT SALARY, BANK_ACCOUNT FROM EMPLOYEES"),
                        QStringLiteral("SELECT AMOUNT FROM PA_EMP_SALARY_HEADS"),
                        QStringLiteral("SELECT AMOUNT FROM PA_EARN_DEDUT_AMOUNTS"),
                        QStringLiteral("SELECT TOTAL_AMOUNT FROM PA_EMP_LOANS"),
                        QStringLiteral("SELECT NAME FROM BENEFICIAIES"),
                        QStringLiteral("SELECT NAME, SALARY FROM EMPLOYEES_SEEN")})
                  .join(u' '),
              QStringLiteral("refused refused refused refused refused read"));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES_SEEN WHERE SALARY IS NOT NULL"))), "0");
}

INSTANTIATE_TEST_SUITE_P(Roads, PayReadingRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
