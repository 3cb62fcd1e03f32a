// The detailed time entry dialog, offscreen: the current hour item edited
// on "Day details", the items of the day reached, and a posted day's items
// neither chosen nor edited.

#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/ui/TimeSheetHoursForm.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/job_costing/JobCostingBook.h"
#include "tests/support/FormTexts.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {
const QDate Open(2019, 3, 4);
const QDate Posted(2019, 3, 5);

// Sara (level 4) paid 20 an hour, monthly: on 4 March an hour item of 5 hours, on
// 5 March (posted) one of 7; 6 March is a holiday of her branch.
class TimeSheetHoursForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        jc.execute(QStringLiteral("UPDATE EMPLOYEES SET HOURLY_RATE = 20, PAYROLL_WAGE_TYPE = 2, PAY_PERIOD = 1 WHERE EMPLOYEE_ID = 1"));
        for (const auto& [day, posted] : {std::pair(Open, 0), std::pair(Posted, 1)})
            jc.execute(QStringLiteral("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS,"
                                      " POSTED) VALUES (1, %1, 1, 1, 8, %2)")
                           .arg(toDayNumber(day))
                           .arg(posted));
        jc.hours(Open, 1, 1, "5", "20");
        jc.hours(Posted, 1, 1, "7", "20");
        jc.execute(QStringLiteral("INSERT INTO BRANCH_HOLIDAYS (THE_DATE, BRANCH_ID, ADDITIONAL) VALUES ('2019-03-06', 1, 0)"));
        jc.logIn(1, 4, 0);
        jc.openModules();
        // The employees' lookup as the start loads it.
        jc.book.mis().UpdateEmployeeLookUp();
    }

    static void show(TfmTimeSheetHours& dialog)
    {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    // Clicks the day's row in the day grid.
    void clickDay(TfmTimeSheetHours& dialog, const QDate& day)
    {
        ClientDataSet& days = *dmExtra->cdsTimeSheetsByPeriod;
        for (int row = 0; row < dialog.grdDays->model()->rowCount(); ++row) {
            if (days.valueAt(row + 1, days.fieldByName(QStringLiteral("WORKED_DATE"))).toInt() == toDayNumber(day)) {
                QTest::mouseClick(dialog.grdDays->viewport(), Qt::LeftButton, {},
                                  dialog.grdDays->visualRect(dialog.grdDays->model()->index(row, 0)).center());
                QApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no row of " << day.toString().toStdString();
    }
    ClientDataSet& items() { return *dmExtraSale->cdsDetailedWorkHours; }
    QString shownHours() { return items().hasRows() ? items().fieldByName(QStringLiteral("WORKED_HOURS")).asString() : QString(); }

    JobCostingBook jc;
};
}

// In the newest pay period (March, not the posted February) each day
// reached shows its own items.
TEST_F(TimeSheetHoursForm, EachDayReachedShowsItsOwnItems)
{
    ScopedDialogScript quiet;
    TfmTimeSheetHours dialog;
    show(dialog);
    EXPECT_EQ(dmExtra->cdsPayPeriods->fieldByName(QStringLiteral("PERIOD_ID")).asInteger(), 77);
    ASSERT_EQ(dialog.grdDays->model()->rowCount(), 2);
    for (const auto& [day, hours] : {std::pair(Open, "5"), std::pair(Posted, "7"), std::pair(Open, "5")}) {
        clickDay(dialog, day);
        EXPECT_EQ(shownHours(), QString::fromLatin1(hours)) << day.toString().toStdString();
    }
}

// Hours are entered for working employees only: Nora, terminated, is not
// offered.
TEST_F(TimeSheetHoursForm, TheEmployeesOfferedAreTheWorkingOnes)
{
    jc.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                              " TERMINATED) VALUES (6, 'Nora', 'Salem', 'NORA', 2, 1, 0, 1)"));
    jc.book.mis().UpdateEmployeeLookUp();
    ScopedDialogScript quiet;
    TfmTimeSheetHours dialog;
    show(dialog);
    EXPECT_EQ(dialog.dbluEmployee->findData(6), -1);
    EXPECT_EQ(dialog.dbluEmployee->findText(QStringLiteral("Nora Salem")), -1);
    EXPECT_NE(dialog.dbluEmployee->findData(2), -1);
    EXPECT_EQ(dialog.dbluEmployee->currentData().toInt(), 1);
}

// "&Edit Work day" and "&Edit hour detail" put the current item in edit on
// "Day details"; "&New hour detail" inserts one there; a double click on an
// item shows it there.
TEST_F(TimeSheetHoursForm, TheCurrentItemIsEditedOnDayDetails)
{
    ScopedDialogScript quiet;
    TfmTimeSheetHours dialog;
    show(dialog);
    clickDay(dialog, Open);
    const int details = dialog.PageControl1->indexOf(dialog.PageControl1->findChild<QWidget*>(QStringLiteral("tsDayDetails")));
    const int advance = 1;
    const struct {
        QPushButton* button;
        DataSetState state;
    } cases[] = {{dialog.btnEditDay, DataSetState::Edit}, {dialog.btnEditHour, DataSetState::Edit}, {dialog.btnNewHour, DataSetState::Insert}};
    for (const auto& c : cases) {
        dialog.PageControl1->setCurrentIndex(advance);
        ScopedDialogScript none;
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(items().state(), c.state) << c.button->objectName().toStdString();
        EXPECT_EQ(dialog.PageControl1->currentIndex(), details) << c.button->objectName().toStdString();
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    }
    dialog.PageControl1->setCurrentIndex(advance);
    const QPoint item = dialog.grdHours->visualRect(dialog.grdHours->model()->index(0, 0)).center();
    QTest::mouseDClick(dialog.grdHours->viewport(), Qt::LeftButton, {}, item);
    EXPECT_EQ(dialog.PageControl1->currentIndex(), details);
}

// On a posted day the item grid is disabled and "Day details" hidden; the
// next open day brings both back.
TEST_F(TimeSheetHoursForm, APostedDaysItemsAreNeitherChosenNorEdited)
{
    ScopedDialogScript quiet;
    TfmTimeSheetHours dialog;
    show(dialog);
    const int details = dialog.PageControl1->indexOf(dialog.PageControl1->findChild<QWidget*>(QStringLiteral("tsDayDetails")));
    for (const auto& [day, posted] : {std::pair(Posted, true), std::pair(Open, false), std::pair(Posted, true)}) {
        clickDay(dialog, day);
        EXPECT_EQ(dialog.grdHours->isEnabled(), !posted) << day.toString().toStdString();
        EXPECT_EQ(dialog.PageControl1->isTabVisible(details), !posted) << day.toString().toStdString();
    }
}

// After her last day (5 March) a new work day is 6 March, a branch holiday:
// 8 hours, the first half a holiday; its new hour item is at her rate.
TEST_F(TimeSheetHoursForm, ANewWorkDayFollowsTheCalendarAndItsItemTakesTheEmployeesRate)
{
    ScopedDialogScript quiet;
    TfmTimeSheetHours dialog;
    show(dialog);
    QTest::mouseClick(dialog.btnNewDay, Qt::LeftButton);
    ClientDataSet& days = *dmExtra->cdsTimeSheetsByPeriod;
    EXPECT_EQ(days.fieldByName(QStringLiteral("WORKED_DATE")).asInteger(), toDayNumber(QDate(2019, 3, 6)));
    EXPECT_EQ(days.fieldByName(QStringLiteral("PERIOD1_TYPE")).asInteger(), 10);
    EXPECT_EQ(days.fieldByName(QStringLiteral("PERIOD2_TYPE")).asInteger(), 1);
    EXPECT_EQ(days.fieldByName(QStringLiteral("TOTAL_HOURS")).asFloat(), 8.0);
    QTest::mouseClick(dialog.btnNewHour, Qt::LeftButton);
    ASSERT_EQ(items().state(), DataSetState::Insert);
    EXPECT_EQ(items().fieldByName(QStringLiteral("RATE")).asMoney(), money("20"));
    EXPECT_EQ(items().fieldByName(QStringLiteral("RATE_FACTOR")).asFloat(), 1.0);
}

TEST_F(TimeSheetHoursForm, ItsButtonsAndPagesSpeakArabic)
{
    FoundationTestHome& home = jc.book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    ScopedDialogScript quiet;
    TfmTimeSheetHours dialog;
    show(dialog);
    EXPECT_EQ(dialog.layoutDirection(), Qt::RightToLeft);
    for (QPushButton* button : {dialog.btnNewDay, dialog.btnEditDay, dialog.btnNewHour, dialog.btnEditHour})
        EXPECT_TRUE(writesArabic(button->text())) << button->objectName().toStdString();
    for (int page = 0; page < dialog.PageControl1->count(); ++page)
        EXPECT_TRUE(writesArabic(dialog.PageControl1->tabText(page))) << page;
}
