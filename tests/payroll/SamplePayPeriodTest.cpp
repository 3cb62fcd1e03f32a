// The sample company's open pay period in the payroll window, offscreen, in
// Arabic: the three runs from its buttons, the status line after each, the
// chosen employee's salary totals right to left, and the book as the
// runs leave it.

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "payroll/ui/MainPayrollForm.h"
#include "payroll/ui/PayPeriodsFrame.h"
#include "sales/ui/SalesUi.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldValue.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ui/FrameRegistry.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/resources/SampleBook.h"
#include "tests/support/FormTexts.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {
// A failed ASSERT in a helper leaves only the helper, so the calling test carries on after a
// disabled button. Events are processed after the click so that queued updates are done before the
// caller looks at the window.
void click(QPushButton* button)
{
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// The question both the salary run and the posting ask first.
QList<DialogStep> timeEntryFrozen()
{
    // The order counts: first a message to be dismissed, then the question, answered with Yes so
    // that the run goes ahead.
    return {{DialogKind::Message, QString()}, {DialogKind::YesNoCancel, QString(), DialogAnswer::Yes}};
}
}

TEST(SamplePayPeriod, TheDemoPeriodRunsToItsPostingInArabic)
{
    SampleBook book(QStringLiteral("ARABIC_DB.FDB"));
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // Guards run in the reverse order of their declaration. The translation is ended last, after
    // the frame has been unregistered and the global pointer cleared.
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    TdmExtra extra;
    dmExtra = &extra;
    // dmExtra points at a local object. This guard is declared after that object and so clears the
    // pointer before the object is destroyed.
    const auto unset = qScopeGuard([] { dmExtra = nullptr; });
    extra.DataModuleCreate();
    FrameRegistry::Register<TfrPayPeriods>();
    const auto unregister = qScopeGuard([] { FrameRegistry::Unregister(QStringLiteral("TfrPayPeriods")); });

    // Declared before the window, so the script stays in force until the window is gone.
    ScopedDialogScript script;
    TfmMainPayroll window;
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QToolBar* bar = window.findChild<QToolBar*>();
    // Clicks the toolbar's own button for the action, so the frame is opened the way a user opens
    // it.
    QTest::mouseClick(bar->widgetForAction(window.ActionOf(TfmMainPayroll::PayPeriods)), Qt::LeftButton);
    QApplication::processEvents();
    // The cast gives null if another frame was opened, and the assertion then prints that frame's
    // class.
    auto* frame = qobject_cast<TfrPayPeriods*>(window.CurFrame());
    ASSERT_NE(frame, nullptr) << window.CurFrameClass().toStdString();
    EXPECT_EQ(frame->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(writesArabic(frame->btnProcess->text()));
    EXPECT_TRUE(writesArabic(frame->pnlHeader->text()));

    // The sample's open monthly period of this month, with time sheets.
    ClientDataSet& periods = *extra.cdsPayPeriods;
    ASSERT_EQ(periods.fieldByName(QStringLiteral("PERIOD_ID")).asInteger(), 1);
    EXPECT_TRUE(frame->lblStatus->isHidden());
    // The buttons open one after another: only the first run is offered now, and each finished run
    // enables the next.
    EXPECT_TRUE(frame->btnProcess->isEnabled());
    EXPECT_FALSE(frame->btnPost->isEnabled());
    EXPECT_FALSE(frame->btnClose->isEnabled());

    // Reads the state from the database, so the checks see what a run has stored and not what the
    // window shows.
    const auto state = [&book] { return book.value(QStringLiteral("SELECT POSTED FROM PA_PAY_PERIODS WHERE PERIOD_ID = 1")).toInt(); };
    // The button names do not match the runs one for one. btnProcess does the leave run and leads
    // to state 1, btnPost does the salary run and leads to state 2, and btnClose posts the period
    // and leads to state 3.
    click(frame->btnProcess);
    EXPECT_EQ(state(), 1);
    // The sample's settings refuse nobody; the header and the held controls
    // are back as they were.
    EXPECT_TRUE(frame->lbFailed->isHidden()) << frame->lbFailed->count();
    EXPECT_TRUE(writesArabic(frame->pnlHeader->text())) << frame->pnlHeader->text().toStdString();
    EXPECT_TRUE(frame->dbluBranch->isEnabled());
    EXPECT_TRUE(frame->DBNavigator1->isEnabled());
    // Khalid's vacation as the leave run left it in the book.
    const Money earned = book.value(QStringLiteral("SELECT L.YEARLY_EARNED FROM PA_EMP_LEAVES L JOIN PAYROLL_LEAVES T"
                                                   " ON T.LEAVE_ID = L.LEAVE_ID WHERE L.EMPLOYEE_ID = 1 AND T.SHORT_KEY = 'VL'"))
                             .value<Money>();
    // The cell must show the stored figure with two decimals, so the grid is compared with the
    // book and not with a fixed number.
    EXPECT_EQ(frame->StringGrid1->item(1, 2)->text(), earned.toString(2));
    EXPECT_TRUE(writesArabic(frame->lblStatus->text())) << frame->lblStatus->text().toStdString();
    EXPECT_FALSE(frame->lblStatus->isHidden());
    EXPECT_TRUE(frame->btnPost->isEnabled());

    // Both answers are queued before the click because the dialogs open while the click is still
    // being handled.
    script->expect(timeEntryFrozen()[0]);
    script->expect(timeEntryFrozen()[1]);
    click(frame->btnPost);
    EXPECT_EQ(state(), 2);
    // The expected text comes from the program's own translation of the English message, so no
    // Arabic copy has to be kept here.
    EXPECT_EQ(frame->lblStatus->text(), TranslateMessageText(QStringLiteral("Salary processing completed")));
    EXPECT_TRUE(frame->btnClose->isEnabled());
    EXPECT_GT(book.value(QStringLiteral("SELECT COUNT(*) FROM PA_EARN_DEDUT_AMOUNTS WHERE PAY_PERIOD_ID = 1")).toInt(), 0);

    // Khalid's salary totals, and the grid right to left.
    DBGrid& employees = *frame->DBGrid2;
    // Looks for the row whose first column holds employee 1, so the test does not depend on the
    // grid's order. The click goes to the viewport, where item views receive mouse events, at the
    // middle of that cell.
    for (int row = 0; row < employees.model()->rowCount(); ++row)
        if (employees.model()->index(row, 0).data().toInt() == 1) {
            QTest::mouseClick(employees.viewport(), Qt::LeftButton, {}, employees.visualRect(employees.model()->index(row, 0)).center());
            QApplication::processEvents();
        }
    ASSERT_FALSE(frame->pnlEmpSal->isHidden());
    EXPECT_EQ(frame->StringGrid1->layoutDirection(), Qt::RightToLeft);
    // A header's length is the sum of its sections. Staying within the viewport both ways means
    // that all totals are visible without scrolling.
    EXPECT_LE(frame->StringGrid1->verticalHeader()->length(), frame->StringGrid1->viewport()->height());
    EXPECT_LE(frame->StringGrid1->horizontalHeader()->length(), frame->StringGrid1->viewport()->width())
        << frame->StringGrid1->horizontalScrollBar()->maximum();
    // Only heads of type 2 make up the gross pay; deductions and contributions are left out of the
    // sum.
    const Money gross = book.value(QStringLiteral("SELECT SUM(A.AMOUNT) FROM PA_EARN_DEDUT_AMOUNTS A JOIN PA_SALARY_HEADS H"
                                                  " ON H.HEAD_ID = A.HEAD_ID WHERE A.PAY_PERIOD_ID = 1 AND A.EMPLOYEE_ID = 1"
                                                  " AND H.PAY_HD_TYPE = 2"))
                            .value<Money>();
    // Without this check, a run that paid nothing could still match a total of zero in the window.
    EXPECT_FALSE(gross.isZero());
    EXPECT_EQ(frame->edGross->text(), FieldValue::figureText(gross));
    EXPECT_TRUE(writesArabic(frame->StringGrid1->item(1, 0)->text())) << frame->StringGrid1->item(1, 0)->text().toStdString();

    script->expect(timeEntryFrozen()[0]);
    script->expect(timeEntryFrozen()[1]);
    click(frame->btnClose);
    // Makes sure the scripted questions were really asked, in both the salary run and the posting.
    script->verifyFinished();
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(frame->lblStatus->text(), TranslateMessageText(QStringLiteral("Salary processing posted")));
    // Once the period is posted none of the three runs can be started again from the window.
    EXPECT_FALSE(frame->btnProcess->isEnabled());
    EXPECT_FALSE(frame->btnPost->isEnabled());
    EXPECT_FALSE(frame->btnClose->isEnabled());
    EXPECT_TRUE(frame->lbFailed->isHidden()) << frame->lbFailed->count();
    // "Related records" lists the period's vouchers under Arabic titles.
    QStringList titles;
    // The runner is a global hook whose lambda refers to the local titles. It is cleared when the
    // test ends so that no later dialog calls into a list that is gone.
    const auto viewer = qScopeGuard([] { SalesUi::ModalRunner = nullptr; });
    // Stands in for the modal loop, which would otherwise wait for a user: it shows the dialog,
    // collects the column titles and closes it. If no grid is found the list stays empty and the
    // size check below fails.
    SalesUi::ModalRunner = [&titles](QDialog& dialog) {
        dialog.show();
        QApplication::processEvents();
        auto* grid = dialog.findChild<DBGrid*>();
        for (int column = 0; grid && column < grid->model()->columnCount(); ++column)
            titles << grid->model()->headerData(column, Qt::Horizontal).toString();
        dialog.reject();
        return 0;
    };
    click(frame->btnOrdInv);
    ASSERT_EQ(titles.size(), 3);
    for (const QString& title : titles)
        EXPECT_TRUE(writesArabic(title)) << title.toStdString();
    // The period's vouchers, each balanced.
    const QString vouchers = QStringLiteral(" FROM JOURNAL_VOUCHER_ITEMS I JOIN RECORDS_RELEATED_TO_ME R ON R.RELEATED_REC = I.VOUCHER_ID"
                                            " AND R.RELEATED_TBL = 25 JOIN PA_PAY_PERIODS P ON P.RELEATED_REC_REF = R.ENTRY_ID"
                                            " WHERE P.PERIOD_ID = 1");
    // An empty set of items would also add up to zero, so the balance below means something only
    // once items are known to exist.
    EXPECT_GT(book.value(QStringLiteral("SELECT COUNT(*)") + vouchers).toInt(), 0);
    // Debits are positive and credits negative, so the items of the period's vouchers taken
    // together must come to zero.
    EXPECT_TRUE(book.value(QStringLiteral("SELECT COALESCE(SUM(I.AMOUNT), 0)") + vouchers).value<Money>().isZero());
    // No time sheet of the period may be left unposted. WORKED_DATE is a day number counted from
    // 30 December 1899, so that 1 January 1900 is 2. START_DATE is a date and is converted first,
    // while LAST_DATE is compared as it stands.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS T JOIN EMPLOYEES E ON E.EMPLOYEE_ID = T.EMPLOYEE_ID"
                                        " WHERE E.BRANCH_ID = 0 AND E.PAY_PERIOD = 1 AND T.POSTED = 0"
                                        " AND T.WORKED_DATE BETWEEN (SELECT DATEDIFF(DAY FROM DATE '1899-12-30' TO START_DATE)"
                                        " FROM PA_PAY_PERIODS WHERE PERIOD_ID = 1) AND (SELECT LAST_DATE FROM PA_PAY_PERIODS"
                                        " WHERE PERIOD_ID = 1)"))
                  .toInt(),
              0);
}
