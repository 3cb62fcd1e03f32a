// The access control window offscreen: the rights grid's check boxes,
// saving and dropping changes, report access, what a user below level 4
// may do, a new table's grants through the access type dialog, Arabic.
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AccessControlForm.h"
#include "startup/ui/SelectAccTypeForm.h"
#include "platform/ui/UserAction.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/startup/AdminFormsSupport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class AccessControlFormTest : public ::testing::Test {
protected:
    // Employee 2 starts with applications 1 and 2, which he may view but not insert into, delete
    // from or update. The tests count from these values, for example UPDATE_PRIV going from 0 to
    // 1. The SQL goes past the dataset, so the refresh is needed before a window can see the new
    // login.
    AccessControlFormTest()
    {
        book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = 'omar' WHERE EMPLOYEE_ID = 2"));
        for (int application : {1, 2})
            book.conn().execute(
                QStringLiteral("INSERT INTO EMPLOYEE_AUTHORITY (EMPLOYEE_ID, APPLICATION_ID, VIEW_PRIV, INSERT_PRIV,"
                               " DELETE_PRIV, UPDATE_PRIV) VALUES (2, %1, 1, 0, 0, 0)")
                    .arg(application));
        dm().cdsEmployees->refresh();
    }
    TdmMis& dm() { return book.dm(); }
    // The window shown on the employee, with no question expected.
    std::unique_ptr<TfmAccessControl> shownOn(int employeeId)
    {
        // The window is given the data module and no employee id, so the dataset must stand on the
        // employee before the window is made.
        EXPECT_TRUE(dm().cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), employeeId));
        auto form = std::make_unique<TfmAccessControl>(dm());
        form->show();
        return form;
    }
    // Another employee chosen in the list (a refused move stays silent).
    void moveTo(int employeeId)
    {
        runUserAction([&] { dm().cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), employeeId); });
    }
    bool enabled(const QWidget& form, const char* name) { return control<QPushButton>(form, name)->isEnabled(); }
    // Clicks the rights grid's cell (row, column) as the user does.
    void clickCell(TfmAccessControl& form, int row, int column)
    {
        DBGrid* grid = control<DBGrid>(form, "dbgAccess");
        // visualRect answers in the viewport's coordinates, so the click goes to the viewport and
        // not to the grid itself. Of the columns the tests click, 1 is view, 2 is update and 4 is
        // delete.
        const QRect cell = grid->visualRect(grid->tableModel()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    int stored(const char* column, int application)
    {
        // Asks the database and not the dataset, so a change that is still pending does not show
        // here. The column is put into the text because an SQL parameter can stand for a value but
        // not for a name.
        return readValue(book.conn(), QStringLiteral("SELECT %1 FROM EMPLOYEE_AUTHORITY WHERE EMPLOYEE_ID = 2"
                                                     " AND APPLICATION_ID = %2")
                                          .arg(QString::fromLatin1(column))
                                          .arg(application))
            .toInt();
    }

    AdminFormsBook book;
};

TEST_F(AccessControlFormTest, ACheckBoxCellTurnsAPrivilegeThatUpdateSavesAndCancelDrops)
{
    ScopedDialogScript none;
    auto form = shownOn(2);
    EXPECT_EQ(control<QTabWidget>(*form, "PageControl")->currentIndex(), int(TfmAccessControl::ApplicAccess));
    for (const char* name : {"btnAuthorize", "btnUnAuthoize", "btnSetAdmin", "btnSetDbAdmin", "btnAuthoizeOneTbl",
                             "btnSetReferenceAccess", "btnClose"})
        EXPECT_TRUE(enabled(*form, name)) << name;
    // Nothing has changed yet, so the buttons that save or drop changes are off. btnClose goes the
    // other way: it is on now and off while a change is pending.
    for (const char* name : {"btnUpdate", "btnCancel", "btnSaveApp"})
        EXPECT_FALSE(enabled(*form, name)) << name;
    ASSERT_EQ(dm().cdsEmpAccess->recordCount(), 2);

    clickCell(*form, 0, 2);   // Update of the first application
    EXPECT_TRUE(enabled(*form, "btnUpdate"));
    EXPECT_FALSE(enabled(*form, "btnClose"));
    click(*form, "btnUpdate");
    EXPECT_EQ(stored("UPDATE_PRIV", 1), 1);
    EXPECT_FALSE(enabled(*form, "btnUpdate"));
    EXPECT_TRUE(enabled(*form, "btnClose"));

    // Space turns the current cell; Cancel drops it.
    clickCell(*form, 1, 1);
    // The click has already turned the stored 1 into 0 and made this row current, which is where
    // the Space key then acts.
    EXPECT_EQ(dm().cdsEmpAccess->fieldByName(QStringLiteral("VIEW_PRIV")).asInteger(), 0);
    QTest::keyClick(control<DBGrid>(*form, "dbgAccess"), Qt::Key_Space);
    EXPECT_EQ(dm().cdsEmpAccess->fieldByName(QStringLiteral("VIEW_PRIV")).asInteger(), 1);
    click(*form, "btnCancel");
    EXPECT_EQ(dm().cdsEmpAccess->changeCount(), 0);
    EXPECT_EQ(dm().cdsEmpAccess->fieldByName(QStringLiteral("VIEW_PRIV")).asInteger(), 1);
    EXPECT_EQ(stored("VIEW_PRIV", 2), 1);
    none->verifyFinished();
}

TEST_F(AccessControlFormTest, UnsavedRightsAreAskedAboutBeforeAnotherEmployeeAndAtTheEnd)
{
    auto form = shownOn(2);
    clickCell(*form, 0, 4);   // Delete of the first application
    {
        // Cancel: the same employee stays, his change pending.
        ScopedDialogScript script({{DialogKind::YesNoCancel, "Changes were done. Do you want to save them?", DialogAnswer::Cancel}});
        moveTo(1);
        EXPECT_EQ(dm().cdsEmployees->fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger(), 2);
        EXPECT_TRUE(enabled(*form, "btnUpdate"));
        script->verifyFinished();
    }
    {
        // Closing asks in other words than moving to another employee does. Cancel keeps the
        // window open and the change pending, so the next close asks again.
        ScopedDialogScript script({{DialogKind::YesNoCancel, "Data was modified, Do you want to save", DialogAnswer::Cancel}});
        form->close();
        EXPECT_TRUE(form->isVisible());
        script->verifyFinished();
    }
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, "Data was modified, Do you want to save", DialogAnswer::Yes}});
        form->close();
        EXPECT_FALSE(form->isVisible());
        script->verifyFinished();
    }
    EXPECT_EQ(stored("DELETE_PRIV", 1), 1);

    // No drops the change and the move goes on to the other employee's rights.
    form = shownOn(2);
    // The delete right is stored as 1 by now, so this click turns it to 0; the 1 read back below
    // shows that the change was dropped.
    clickCell(*form, 0, 4);
    ScopedDialogScript script({{DialogKind::YesNoCancel, "Changes were done. Do you want to save them?", DialogAnswer::No}});
    moveTo(1);
    EXPECT_EQ(dm().cdsEmployees->fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger(), 1);
    // The fixture gave rights to employee 2 and none to employee 1, so an empty list shows that
    // the rights followed the move.
    EXPECT_EQ(dm().cdsEmpAccess->recordCount(), 0);
    EXPECT_EQ(stored("DELETE_PRIV", 1), 1);   // the saved one stays
    EXPECT_TRUE(enabled(*form, "btnClose"));
    script->verifyFinished();
}

TEST_F(AccessControlFormTest, ReportAccessIsSavedWithItsButtonAndAskedAboutBeforeLeaving)
{
    // The 2 is the debtor reports' bit. 4096 lies above the nine report bits, which together make
    // 511, and has to survive the save.
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET ACCESS_PROFILES = 4096 + 2 WHERE EMPLOYEE_ID = 2"));
    dm().cdsEmployees->refresh();
    auto form = shownOn(2);
    ScopedDialogScript none;
    control<QTabWidget>(*form, "PageControl")->setCurrentIndex(TfmAccessControl::tsReportAccess);
    EXPECT_TRUE(control<QCheckBox>(*form, "cbDebtorReports")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(*form, "cbCreditorReports")->isChecked());
    EXPECT_FALSE(enabled(*form, "btnReportAccess"));
    for (const char* name : {"btnAuthorize", "btnUnAuthoize", "btnSetAdmin", "btnSetDbAdmin", "btnAuthoizeOneTbl"})
        EXPECT_FALSE(enabled(*form, name)) << name;
    none->verifyFinished();

    // Stock reports add 8 to the 2 already ticked, so the save below must give 4096 + 2 + 8 =
    // 4106.
    control<QCheckBox>(*form, "cbStockReports")->click();
    EXPECT_TRUE(enabled(*form, "btnReportAccess"));
    {
        // Yes keeps the employee and says how to save.
        ScopedDialogScript script({{DialogKind::YesNoCancel, "Access was changed, do you want to save changes:", DialogAnswer::Yes},
                                   {DialogKind::Message, "Press on button \"Set Employee Report Access\" to save changes"}});
        // Yes does not save by itself: the move is refused and the tick stays pending until the
        // button is clicked below.
        moveTo(1);
        EXPECT_EQ(dm().cdsEmployees->fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger(), 2);
        script->verifyFinished();
    }
    click(*form, "btnReportAccess");
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT ACCESS_PROFILES FROM EMPLOYEES WHERE EMPLOYEE_ID = 2")).toInt(),
              4096 + 2 + 8);
    EXPECT_FALSE(enabled(*form, "btnReportAccess"));

    // A change left unsaved: closing asks, No drops it.
    control<QCheckBox>(*form, "cbGLReports")->click();
    ScopedDialogScript script({{DialogKind::YesNoCancel, "Access was changed, do you want to save changes:", DialogAnswer::No}});
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT ACCESS_PROFILES FROM EMPLOYEES WHERE EMPLOYEE_ID = 2")).toInt(),
              4096 + 2 + 8);
    script->verifyFinished();
}

TEST_F(AccessControlFormTest, AUserBelowLevelFourSeesTheRightsButCannotChangeThem)
{
    // The administrator flag is a global kept apart from the logged-in user's level; it is cleared
    // so that the level is what gets tested.
    CurUserIsDbAdmin = false;
    book.logIn(2);   // Omar, level 2
    auto form = shownOn(2);
    for (const char* name : {"btnAuthorize", "btnUnAuthoize", "btnSetAdmin", "btnSetDbAdmin", "btnAuthoizeOneTbl",
                             "btnSetReferenceAccess"})
        EXPECT_FALSE(enabled(*form, name)) << name;
    EXPECT_FALSE(control<QWidget>(*form, "dbluApplication")->isEnabled());
    clickCell(*form, 0, 2);
    EXPECT_EQ(dm().cdsEmpAccess->changeCount(), 0);
    EXPECT_FALSE(enabled(*form, "btnUpdate"));

    // Run as the new company wizard does, without the window's buttons.
    ScopedDialogScript script({{DialogKind::Error, "You need to be a database manager to perform this operation"}});
    // Called directly, the handler has no disabled button in front of it and must check the level
    // itself. The script holds the error alone, so the refusal has to come before the question
    // that asks to confirm.
    form->btnSetDbAdminClick();
    script->verifyFinished();
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT SECURITY_LEVEL FROM EMPLOYEES WHERE EMPLOYEE_ID = 2")).toInt(), 2);
}

TEST_F(AccessControlFormTest, ANewTableIsGrantedWithTheAccessTypeDialogsChoice)
{
    // Level 1 makes the dialog's choice matter: a user of level 2 is given full rights on a new
    // table whatever was chosen.
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = 1 WHERE EMPLOYEE_ID = 2"));
    dm().cdsEmployees->refresh();
    auto form = shownOn(2);
    ScopedDialogScript script({{DialogKind::Input, "Enter new table name:", DialogAnswer::Ok, QStringLiteral("divisions")}});
    bool offered = false;
    // The answer is prepared before the click, because the click does not return until the modal
    // dialog is closed.
    whenModal<TfmSelectAccType>([&offered](TfmSelectAccType& dialog) {
        // Read while the dialog is open, since the box is off again once the run is over.
        offered = dialog.cbApplyToAll->isEnabled();
        dialog.cbView->setChecked(true);
        dialog.cbUpdate->setChecked(true);
        dialog.cbApplyToAll->setChecked(true);
        dialog.accept();
    });
    click(*form, "btnAuthoizeOneTbl");
    script->verifyFinished();
    EXPECT_TRUE(offered);
    EXPECT_FALSE(form->fmSelectAccType().cbApplyToAll->isEnabled());
    // View gives S and update gives U, and the name typed in small letters comes back in capitals.
    // The whole set is compared, so a right on another table would fail the test too.
    EXPECT_EQ(RightsOf(book.conn(), QStringLiteral("OMAR")), (QSet<QString>{QStringLiteral("DIVISIONS:SU")}));
}

TEST_F(AccessControlFormTest, TheWindowAndTheAccessTypeDialogShowInArabic)
{
    book.startArabic();
    ScopedDialogScript none;
    ASSERT_TRUE(dm().cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), 2));
    TfmAccessControl form(dm());
    // Employee and application names are data; "CODE" is the column of a code.
    expectArabicAndBack(&form);
    expectArabicAndBack(&form.fmSelectAccType());
    none->verifyFinished();
}
}

// A click on another employee's row of the list shows his rights: a row
// given then is his, and Update saves it under him.
TEST_F(AccessControlFormTest, AnEmployeeClickedInTheListShowsAndTakesHisOwnRights)
{
    ScopedDialogScript none;
    ASSERT_TRUE(dm().cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), 2));
    // recNo counts from 1 and the grid's rows from 0, so record 2 is row 1. It is read before
    // shownOn moves the dataset to employee 1.
    const int row = dm().cdsEmployees->recNo() - 1;
    auto form = shownOn(1);
    DBGrid* employees = control<DBGrid>(*form, "dbgEmployee");
    // The events of showing the window must run first, so that the grid is laid out and the cell
    // has a place to click.
    QCoreApplication::processEvents();
    ASSERT_TRUE(employees->visualRect(employees->tableModel()->index(row, 0)).isValid());
    QTest::mouseClick(employees->viewport(), Qt::LeftButton, {}, employees->visualRect(employees->tableModel()->index(row, 0)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(dm().cdsEmployees->fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger(), 2);
    // The two rows are employee 2's applications; employee 1, on whom the window was opened, has
    // none.
    EXPECT_EQ(dm().cdsEmpAccess->recordCount(), 2);
}
