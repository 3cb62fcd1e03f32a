// The roads of the employees' and the payroll's set-up, in English and in
// Arabic: an employee's mail password and his unpaid leave, a merit band's
// last update date, an employee saved after a pay run, a login that reads
// the time sheets only, and a new company's head office with its weekend.
#include "tests/app/EmployeeSteps.h"
#include "tests/app/NewCompanySteps.h"
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;

// The sample manager's first run and login, then Applications > Payroll >
// Payroll Portal.
void openPayrollPortal(Road& road)
{
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Payroll Portal"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
}

// The employee found in the employee list (Applications > Payroll >
// Employees) and opened for editing.
void editEmployee(Road& road, const QString& name)
{
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Employees"));
    road.waitWindow(QStringLiteral("fmEmpList"));
    road.fill(QStringLiteral("edTitle"), name);
    road.click(QStringLiteral("Edit"));
    road.waitWindow(QStringLiteral("fmEmpEd"));
}

// On the Admin page of the employee shown: "Reset to random password",
// the password shown once kept for his login.
void resetPassword(Road& road)
{
    road.click(QStringLiteral("Admin"));
    road.click(QStringLiteral("Reset to random password"));
    road.click(QStringLiteral("Yes"));
    road.keep(QStringLiteral("Password was modified successfully. The new password is:"));
    road.click(QStringLiteral("OK"));
}
}

class EmployeeMailAndLeaveRoad : public ::testing::TestWithParam<Language> {};

// The manager gives Omar a random password, types his mail password on the
// Admin page (masked) and puts him on "Unpaid leave", Update: the mail
// password is said to be changed. Omar then logs in with his password, as
// unpaid leave leaves his login as it was, and sets his own. The book keeps
// his mail password enciphered, never as typed, and him on unpaid leave.
TEST_P(EmployeeMailAndLeaveRoad, AMailPasswordIsKeptAndUnpaidLeaveKeepsTheLogin)
{
    Road road(GetParam());
    const auto named = RoadLanguages::sampleNames(road);
    EmployeeSteps::editSampleEmployeeAsManager(road, named("Omar", "عمر"));
    resetPassword(road);
    road.fill(QStringLiteral("edMailPasWrd"), QStringLiteral("Omar-mail-93"));
    road.click(QStringLiteral("Work info"));
    road.click(QStringLiteral("Unpaid leave"));
    road.shot(QStringLiteral("employee-unpaid-leave"));
    road.click(QStringLiteral("Update"));
    road.expect(QStringLiteral("The mail password was changed"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("btnBack"));
    road.waitWindow(QStringLiteral("fmEmpList"));
    road.click(QStringLiteral("Exit"));
    EmployeeSteps::changeUserWithKeptPassword(road, QStringLiteral("omar"), QStringLiteral("Omar-own-62"));
    road.shot(QStringLiteral("unpaid-leave-logged-in"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT STATUS, PASWRD_CHANGE_DUE FROM EMPLOYEES WHERE EMPLOYEE_ID = 3"))),
              "4 0");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT COUNT(*), SUM(IIF(EMAIL_PASSWORD CONTAINING 'Omar-mail-93', 1, 0)) FROM MAIL_PASSWORDS"
                  " WHERE OWNER_KIND = 'E' AND OWNER_ID = 3"))),
              "1 0");
}

INSTANTIATE_TEST_SUITE_P(Roads, EmployeeMailAndLeaveRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class MeritDateRoad : public ::testing::TestWithParam<Language> {};

// Payroll Portal, "Merits/Evaluations": a new band of the shown grade from
// 20,000 to 30,000 shows today as its last update date; Update keeps it.
TEST_P(MeritDateRoad, ANewBandShowsAndKeepsTheDateOfItsRates)
{
    Road road(GetParam());
    openPayrollPortal(road);
    road.click(QStringLiteral("Merits/Evaluations"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("edtLowerLimit"), QStringLiteral("20000"));
    road.fill(QStringLiteral("edtUpperLimit"), QStringLiteral("30000"));
    road.read(QStringLiteral("dtpUpdatedOn"));
    road.shot(QStringLiteral("merit-band-date"));
    road.click(QStringLiteral("Update"));
    road.expectDisabled(QStringLiteral("Update"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QDate today = QDate::currentDate();
    const QString shown = road.value(QStringLiteral("dtpUpdatedOn"));
    EXPECT_TRUE(shown.contains(QString::number(today.year())) && shown.contains(QString::number(today.day())))
        << shown.toStdString();
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT UPDATED_ON FROM PA_MERITES WHERE LOWER_LIMIT = 20000"))),
              today.toString(Qt::ISODate).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Roads, MeritDateRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class EmployeeAfterPayRunRoad : public ::testing::TestWithParam<Language> {};

// The sample's open period processed and posted in Pay Processing; then
// Omar edited from the employee list, his city typed, Update: he is saved
// with the pay date the run gave him, no "Record changed by another user".
TEST_P(EmployeeAfterPayRunRoad, AnEmployeePaidByTheRunIsSavedFromTheList)
{
    Road road(GetParam());
    const auto named = RoadLanguages::sampleNames(road);
    openPayrollPortal(road);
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
    road.click(QStringLiteral("Exit"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    editEmployee(road, named("Omar", "عمر"));
    road.fill(QStringLiteral("CITY"), QStringLiteral("Irbid"));
    road.click(QStringLiteral("Update"));
    road.expectNo(QStringLiteral("Record changed by another user"));
    road.expectDisabled(QStringLiteral("Update"));
    road.shot(QStringLiteral("employee-saved-after-pay-run"));
    road.click(QStringLiteral("btnBack"));
    road.waitWindow(QStringLiteral("fmEmpList"));
    road.click(QStringLiteral("Exit"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT CITY, IIF(LAST_PAY_DATE IS NULL, 'unpaid', 'paid') FROM EMPLOYEES WHERE EMPLOYEE_ID = 3"))),
              "Irbid paid");
}

INSTANTIATE_TEST_SUITE_P(Roads, EmployeeAfterPayRunRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class TimeSheetReaderRoad : public ::testing::TestWithParam<Language> {};

// Layla, of view level with the time-sheet application, is given a
// password and logs in; in Regular Time Recording her time sheet of the
// open period is shown, the status bar says she may read it only, and
// Update is not offered. Her days in the book are as the sample left them.
TEST_P(TimeSheetReaderRoad, AViewOnlyUserReadsHerTimeSheetAndIsOfferedNoUpdate)
{
    const QString days = QStringLiteral("SELECT COUNT(*), SUM(PERIOD1_TYPE + 10 * PERIOD2_TYPE) FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = 4");
    Road road(GetParam());
    const QList<QStringList> before = Road::sampleRows(GetParam(), days);
    EmployeeSteps::editSampleEmployeeAsManager(road, QStringLiteral("ليلى"));
    resetPassword(road);
    road.click(QStringLiteral("btnBack"));
    road.waitWindow(QStringLiteral("fmEmpList"));
    road.click(QStringLiteral("Exit"));
    EmployeeSteps::changeUserWithKeptPassword(road, QStringLiteral("layla"), QStringLiteral("Layla-own-71"));
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Regular Time Recording"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.click(QStringLiteral("Get / fill all employee timesheets"));
    road.expect(QStringLiteral("Your login may read the time sheets, not change them"));
    road.expectDisabled(QStringLiteral("Update"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("own row"));
    road.shot(QStringLiteral("time-sheet-reader"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    ASSERT_EQ(road.rows(QStringLiteral("own row")).size(), 1) << Road::joined(road.rows(QStringLiteral("own row")));
    EXPECT_EQ(Road::joined(road.bookRows(days)), Road::joined(before));
}

INSTANTIATE_TEST_SUITE_P(Roads, TimeSheetReaderRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class HeadOfficeWeekRoad : public ::testing::TestWithParam<Language> {};

// A new company made with the wizard: its head office, which the wizard
// stores without a working week, shows six work days in Branch wide
// accounts' payroll page; the book holds them from Saturday, 08:00 to
// 17:00.
TEST_P(HeadOfficeWeekRoad, ANewCompanysHeadOfficeWorksSixDaysFromSaturday)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road);
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Configuration"));
    road.click(QStringLiteral("Branch wide accounts"));
    road.open(QStringLiteral("Head Office"));
    road.waitWindow(QStringLiteral("fmBranchAccSettings"));
    road.click(QStringLiteral("Payroll"));
    road.read(QStringLiteral("edWorkDays"));
    road.shot(QStringLiteral("head-office-week"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.value(QStringLiteral("edWorkDays")), QStringLiteral("6"));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT WEEKLY_WORK_DAYS_COUNT, FIRST_DAY_OF_THE_WEEK, SUBSTRING(CAST(REPORT_TO_WORK_AT AS VARCHAR(13)) FROM 1 FOR 5),"
                  " SUBSTRING(CAST(REPORT_OFF_WORK_AT AS VARCHAR(13)) FROM 1 FOR 5) FROM BRANCHES WHERE BRANCH_ID = 0"))),
              "6 6 08:00 17:00");
}

INSTANTIATE_TEST_SUITE_P(Roads, HeadOfficeWeekRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
