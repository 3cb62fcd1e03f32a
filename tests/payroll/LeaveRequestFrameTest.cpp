// The leave requests of the payroll window, offscreen, in Arabic.

#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "payroll/ui/EmpLeaveRequestFrame.h"
#include "payroll/ui/MainPayrollForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ui/FrameRegistry.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QTableView>
#include <QToolButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {
void click(QPushButton* button)
{
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// The row of the lookup's list whose key is `key`, picked as the user does.
void pick(DBLookupComboBox* box, const char* keyField, const QVariant& key)
{
    ClientDataSet& rows = *box->listSource()->dataSet();
    int row = -1;
    for (int recNo = 1; recNo <= rows.recordCount(); ++recNo)
        if (rows.valueAt(recNo, rows.fieldByName(QString::fromLatin1(keyField))) == key)
            row = recNo - 1;
    ASSERT_GE(row, 0) << key.toString().toStdString();
    box->showPopup();
    QAbstractItemView* list = box->view();
    list->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
}

void typeDate(QDateTimeEdit* picker, const QDate& date)
{
    picker->setFocus();
    // A blank picker first takes a date by the arrow key, as the user does.
    if (picker->date() == picker->minimumDate())
        QTest::keyClick(picker, Qt::Key_Up);
    const QStringList parts = picker->displayFormat().split(QRegularExpression(QStringLiteral("[^dMy]+")), Qt::SkipEmptyParts);
    for (int section = 0; section < parts.size(); ++section) {
        picker->setCurrentSectionIndex(section);
        picker->setSelectedSection(picker->sectionAt(section));
        QTest::keyClicks(picker, date.toString(parts[section]));
    }
    QTest::keyClick(picker, Qt::Key_Return);
    QApplication::processEvents();
}

// A blank picker's date chosen from its calendar, as the user does: the
// calendar opened by its arrow, the month reached by its buttons, the day
// clicked.
void pickFromCalendar(QDateTimeEdit* picker, const QDate& date)
{
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->layoutDirection() == Qt::RightToLeft ? 6 : picker->width() - 6,
                                                         picker->height() / 2));
    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    const int months = (date.year() - calendar->yearShown()) * 12 + date.month() - calendar->monthShown();
    auto* step = calendar->findChild<QToolButton*>(months < 0 ? QStringLiteral("qt_calendar_prevmonth") : QStringLiteral("qt_calendar_nextmonth"));
    for (int n = 0; n < std::abs(months); ++n)
        QTest::mouseClick(step, Qt::LeftButton);
    ASSERT_EQ(calendar->monthShown(), date.month());
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    QAbstractItemModel* model = days->model();
    for (int row = 1; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            // The first rows may end the month before, the last begin the
            // next.
            if (cell.data().toInt() != date.day() || (row <= 2 && date.day() > 20) || (row >= 4 && date.day() < 10))
                continue;
            QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(cell).center());
            QApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no day " << date.toString().toStdString();
}

void pickRow(DBGrid& grid, const QString& key)
{
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        if (grid.model()->index(row, 0).data().toString() == key) {
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, 0)).center());
            QApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no row " << key.toStdString();
}
}

// Sara (the user, manager of branch 1) enters a vacation for Omar from
// Thursday 5 to Sunday 8 March 2026, Friday and Saturday the weekend, on
// the Arabic screen: only the leave types of Omar's balances are offered,
// the frame counts 4 days, Nabil (no approval authority, manages no
// branch) is refused as approver and Sara is taken; she is the named
// approver, yet the book refuses her approval of what she entered and
// charges nothing.
TEST(LeaveRequestFrame, ANewRequestCountsItsDaysInArabic)
{
    std::unique_ptr<TdmReport> report;
    LedgerBook book;
    report = std::make_unique<TdmReport>();
    dmReport = report.get();
    report->LoadEngSetUpData();
    report->AdminLoadLookUpData(-1);
    book.mis().OpenApplicationLists();
    DbConnection& db = book.conn();
    db.execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (1, 'Staff')"));
    db.execute(QStringLiteral("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, GRADE_ID, SHORT_KEY, DESCRIPTION) VALUES (1, 1, 'VL', 'Vacation')"));
    db.execute(QStringLiteral("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, GRADE_ID, SHORT_KEY, DESCRIPTION) VALUES (2, 1, 'SK', 'Sick')"));
    db.execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE) VALUES (9, 'Basic', 2)"));
    db.execute(QStringLiteral("UPDATE EMPLOYEES SET GRADE_ID = 1"));
    db.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                              " TERMINATED, SECURITY_PROFILE) VALUES (5, 'Nabil', 'Aziz', 'NABIL', 1, 1, 1, 0, 1)"));
    db.execute(QStringLiteral("UPDATE BRANCHES SET FIRST_DAY_OF_THE_WEEK = 7, WEEKLY_WORK_DAYS_COUNT = 5, BRANCH_MANAGER = 1"
                              " WHERE BRANCH_ID = 1"));
    db.execute(QStringLiteral("INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED) VALUES (1, 2, 21, 0)"));
    book.mis().cdsEmployees->refresh();
    book.mis().UpdateEmployeeLookUp();
    report->UpdateEmpLeaveLu();
    book.createLedger();
    auto extra = std::make_unique<TdmExtra>();
    dmExtra = extra.get();
    extra->DataModuleCreate();
    FrameRegistry::Register<TfrEmpLeaveRequest>();
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    std::unique_ptr<TfmMainPayroll> window;
    const auto done = qScopeGuard([&] {
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrameRegistry::Unregister(QStringLiteral("TfrEmpLeaveRequest"));
        home.endTranslation();
        dmExtra = nullptr;
        dmReport = nullptr;
    });

    auto first = std::make_unique<ScopedDialogScript>();
    window = std::make_unique<TfmMainPayroll>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QToolBar* bar = window->findChild<QToolBar*>();
    QTest::mouseClick(bar->widgetForAction(window->ActionOf(TfmMainPayroll::LeaveRequests)), Qt::LeftButton);
    QApplication::processEvents();
    auto* frame = qobject_cast<TfrEmpLeaveRequest*>(window->CurFrame());
    ASSERT_NE(frame, nullptr) << window->CurFrameClass().toStdString();
    EXPECT_EQ(frame->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(frame->btnShowCalendar->text(), QStringLiteral("عرض تقويم العطلات"));

    pickRow(*frame->grdEmp, QStringLiteral("2"));
    click(frame->btnNew);
    EXPECT_EQ(frame->dbluLeaves->count(), 1);
    pick(frame->dbluLeaves, "LEAVE_ID", 1);
    typeDate(frame->dtpFirstDay, QDate(2026, 3, 5));
    pickFromCalendar(frame->dtpLastDay, QDate(2026, 3, 8));
    EXPECT_EQ(frame->dtpLastDay->date(), QDate(2026, 3, 8));
    EXPECT_EQ(frame->edActualDays->text().toDouble(), 4.0);
    {
        ScopedDialogScript refused({DialogStep(DialogKind::Message, QStringLiteral("يلزم مدير الفرع أو موظف له صلاحية اعتماد الرواتب"))});
        pick(frame->dbluApproval, "EMPLOYEE_ID", 5);
        refused->verifyFinished();
    }
    EXPECT_TRUE(F(frame->DataSet(), "APPROVED_BY").isNull());
    {
        // Sara has no mail address: she is told, and stays the approver.
        ScopedDialogScript noMail({DialogStep(DialogKind::Message, {})});
        pick(frame->dbluApproval, "EMPLOYEE_ID", 1);
        noMail->verifyFinished();
    }
    click(frame->btnUpdate);
    (*first)->verifyFinished();
    first.reset();
    EXPECT_EQ(readValue(db, QStringLiteral("SELECT EMPLOYEE_ID || ' ' || BEGIN_DATE || ' ' || COALESCE(END_DATE, '-') || ' ' || COALESCE(ACTUAL_DAYS, -1)"
                                           " || ' ' || APPROVED_BY || ' ' || APPROVED FROM PA_LEAVE_REQUESTS"))
                  .toString(),
              QStringLiteral("2 2026-03-05 2026-03-08 4.00 1 0"));

    // Sara is the named approver: the box opens, but the book refuses her
    // approval of her own entry and charges nothing.
    ASSERT_TRUE(frame->cbApproved->isEnabled());
    frame->cbApproved->setFocus();
    QTest::keyClick(frame->cbApproved, Qt::Key_Space);
    {
        ScopedDialogScript script({DialogStep(DialogKind::YesNo, {}, DialogAnswer::Yes), DialogStep(DialogKind::YesNo, {}, DialogAnswer::Yes),
                                   DialogStep(DialogKind::Error, QStringLiteral("لا يعتمد الطلب موظفه ولا من أدخله")),
                                   DialogStep(DialogKind::Message, {})});
        click(frame->btnUpdate);
        script->verifyFinished();
    }
    EXPECT_EQ(readValue(db, QStringLiteral("SELECT APPROVED FROM PA_LEAVE_REQUESTS")).toInt(), 0);
    EXPECT_EQ(readValue(db, QStringLiteral("SELECT CAST(YEARLY_USED AS INTEGER) FROM PA_EMP_LEAVES")).toInt(), 0);
}
