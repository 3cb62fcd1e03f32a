// Time-sheet days changed after the period's runs began, on fresh books:
// refused once posted; after the salary run the day and the period's return
// to open commit together or not at all. The day dialog and the month
// matrix offscreen.

#include "hr/ExtraDm.h"
#include "ledger/MainDm.h"
#include "payroll/TimeSheetEdits.h"
#include "payroll/ui/TimeSheetDetailForm.h"
#include "payroll/ui/TimeSheetInputForm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/startup/MisDmOnDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class TimeSheetChanges : public ::testing::Test {
protected:
    void SetUp() override
    {
        execute("UPDATE BRANCHES SET WEEKLY_HOURS = 40, WEEKLY_WORK_DAYS_COUNT = 5, FIRST_DAY_OF_THE_WEEK = 1 WHERE BRANCH_ID = 1");
        execute("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD, POSTED)"
                " VALUES (3, 1, 1, '2019-03-01', 43555, '2019-03-31', 2)");
        // Tuesday 5 March 2019, a regular day of Sara's.
        execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED)"
                " VALUES (1, 43529, 1, 1, 8, 1)");
        book.addCalendarYear(2019);
        book.createLedger();
        book.mis().OpenApplicationLists();
        book.mis().UpdateEmployeeLookUp();
        book.logIn(1);
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
    }
    void TearDown() override
    {
        CurUserIsDbAdmin = CurUserIsBranchManager = CurUserIsDepHead = false;
        dmExtra = nullptr;
        extra.reset();
    }
    void execute(const char* sql) { book.conn().execute(QString::fromLatin1(sql)); }
    void setState(int state)
    {
        book.conn().execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = %1 WHERE PERIOD_ID = 3").arg(state));
        extra->cdsPayPeriods->refresh();
        sheets().refresh();
    }
    int state() { return readValue(book.conn(), QStringLiteral("SELECT POSTED FROM PA_PAY_PERIODS WHERE PERIOD_ID = 3")).toInt(); }
    double storedHours()
    {
        return readValue(book.conn(), QStringLiteral("SELECT TOTAL_HOURS FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = 1 AND WORKED_DATE = 43529"))
            .toDouble();
    }
    ClientDataSet& sheets() { return *extra->cdsTimeSheetsByPeriod; }
    // Sara's day changed to 6 hours in the change log.
    void changeDay()
    {
        ASSERT_TRUE(sheets().locate(QStringLiteral("EMPLOYEE_ID;WORKED_DATE"), QVariantList{1, 43529}));
        sheets().edit();
        F(sheets(), "TOTAL_HOURS").setAsFloat(6);
        sheets().post();
    }

    LedgerBook book;
    std::unique_ptr<TdmExtra> extra;
};

QString refusalOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const AppError& error) {
        return error.message();
    }
    return {};
}
}

// By the state stored and the user's right: what is saved and the state the
// period is left in.
TEST_F(TimeSheetChanges, TheDayIsSavedOrRefusedByThePeriodsState)
{
    struct Case {
        int state;
        bool allowed;
        double hours;
        int stateAfter;
        const char* refusal;
    };
    const Case cases[] = {
        {0, false, 6, 0, ""},
        {1, true, 6, 0, ""},
        {2, true, 6, 0, ""},
        {2, false, 8, 2, "Salaries were processed for this period, you may not change its time sheets"},
        {3, true, 8, 3, "The period is closed, its time sheets can not be changed"},
        {5, true, 8, 5, "The period is closed, its time sheets can not be changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        execute("UPDATE PA_TIME_SHEETS SET TOTAL_HOURS = 8");
        setState(c.state);
        changeDay();
        EXPECT_EQ(refusalOf([&] { SaveTimeSheetChanges(book.conn(), sheets(), 3, c.allowed); }), QString::fromLatin1(c.refusal));
        EXPECT_EQ(storedHours(), c.hours);
        EXPECT_EQ(state(), c.stateAfter);
        sheets().cancelUpdates();
    }
}

// A failure at the day's row after the period went back to open: neither
// is stored, and the change stays in the log to be corrected.
TEST_F(TimeSheetChanges, TheDayAndThePeriodsReturnCommitTogether)
{
    execute("CREATE EXCEPTION TEST_REFUSED 'refused for the test'");
    execute("CREATE TRIGGER TEST_REFUSE_DAY FOR PA_TIME_SHEETS BEFORE UPDATE AS BEGIN"
            " IF (NEW.TOTAL_HOURS = 6) THEN EXCEPTION TEST_REFUSED; END");
    setState(2);
    changeDay();
    ScopedDialogScript script({{DialogKind::Error, QString()}});
    EXPECT_FALSE(refusalOf([&] { SaveTimeSheetChanges(book.conn(), sheets(), 3, true); }).isEmpty());
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(storedHours(), 8.0);
    EXPECT_EQ(sheets().changeCount(), 1);
}

// The day dialog on a period after its salary run: the editors closed with
// the message, "Allow editing" opens them, the question tells that the
// period goes back to open, and Update stores both.
TEST_F(TimeSheetChanges, TheDayDialogReopensThePeriodItChanges)
{
    ASSERT_TRUE(sheets().locate(QStringLiteral("EMPLOYEE_ID;WORKED_DATE"), QVariantList{1, 43529}));
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("To implement changes press")},
                               {DialogKind::YesNoCancel, QStringLiteral("Saving puts the period back to open"), DialogAnswer::Yes}});
    TfmTimeSheetDetail dialog;
    dialog.edRecDate->setText(QStringLiteral("05/03/2019"));
    dialog.Panel1->setEnabled(false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.lblEmployee->text(), QStringLiteral("Sara Haddad"));
    EXPECT_TRUE(dialog.btnEdit->isEnabled());
    QTest::mouseClick(dialog.btnEdit, Qt::LeftButton);
    ASSERT_TRUE(dialog.Panel1->isEnabled());
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.dbedTotalHours->setFocus();
    dialog.dbedTotalHours->selectAll();
    QTest::keyClicks(dialog.dbedTotalHours, QStringLiteral("6"));
    QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    script->verifyFinished();
    EXPECT_EQ(storedHours(), 6.0);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(F(*extra->cdsPayPeriods, "POSTED").asInteger(), 0);
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT LAST_EDITOR FROM PA_TIME_SHEETS WHERE WORKED_DATE = 43529")).toInt(), 1);
}

// The month matrix of Sara from 1 March: her stored day in hours, then 4
// typed in the unpaid-leave row of a day leaves 4 regular hours.
TEST_F(TimeSheetChanges, TheMonthMatrixShowsHoursAndFollowsTheRules)
{
    execute("UPDATE PA_TIME_SHEETS SET PERIOD2_TYPE = 6, TOTAL_HOURS = 4");
    sheets().refresh();
    TfmTimeSheetInput dialog;
    bool accepted = false;
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(dialog.btnRefresh, Qt::LeftButton);
        QTableWidget* grid = dialog.grid;
        ASSERT_EQ(grid->columnCount(), 31);
        ASSERT_EQ(grid->rowCount(), 6);  // regular and the five ticked types
        EXPECT_EQ(grid->item(0, 4)->text(), QStringLiteral("4.0"));
        EXPECT_EQ(grid->item(2, 4)->text(), QStringLiteral("4.0"));  // sickness
        EXPECT_EQ(grid->item(0, 5)->text(), QStringLiteral("8.0"));
        const int unpaid = dialog.Matrix()->rowOf(4);
        grid->setCurrentCell(unpaid, 6);
        grid->editItem(grid->item(unpaid, 6));
        QWidget* editor = grid->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("4"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(grid->item(0, 6)->text(), QStringLiteral("4.0"));
        EXPECT_EQ(grid->item(unpaid, 6)->text(), QStringLiteral("4.0"));
        QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
    });
    ScopedDialogScript none;
    accepted = dialog.Enter(1, 43525);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(dialog.Matrix()->hours(0, 6), 4.0);
}
