// The employee list and the employee editor, offscreen, on fresh company
// books (employees 1 Sara Haddad and 2 Omar Saleh); questions answered
// through the dialog seam.

#include "foundation/Globals.h"
#include "hr/ExtraDm.h"
#include "hr/ui/EmpEdForm.h"
#include "hr/ui/EmpListForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/FormTexts.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class EmployeeWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        report = std::make_unique<TdmReport>();
        dmReport = report.get();
        report->LoadEngSetUpData();
        report->AdminLoadLookUpData(-1);
        book.mis().OpenApplicationLists();
        book.mis().LoadPayrollTypes();
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
    }
    void TearDown() override
    {
        list.reset();
        delete fmEmpEd;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dmExtra = nullptr;
        extra.reset();
        dmReport = nullptr;
    }
    ClientDataSet& employees() { return *book.mis().cdsEmployees; }
    QString current() { return employees().fieldByName(QStringLiteral("NAME")).asString(); }
    TfmEmpList& openList()
    {
        list = std::make_unique<TfmEmpList>();
        list->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        return *list;
    }
    // Picks the entry whose text is shown for the key in a lookup combo, as
    // the user does with the list open.
    static void pick(DBLookupComboBox* combo, const QString& text)
    {
        const int index = combo->findText(text);
        EXPECT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    LedgerBook book;
    std::unique_ptr<TdmReport> report;
    std::unique_ptr<TdmExtra> extra;
    std::unique_ptr<TfmEmpList> list;
};
}

// Ordered by name the search finds the first whose first name begins with
// the text in any case; ordered by number only the exact number; a text
// that matches nobody leaves the current one. Closing orders by LAST_NAME.
TEST_F(EmployeeWindows, TheListFindsByFirstNameOrExactNumberAndClosesInLastNameOrder)
{
    book.conn().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID,"
                                       " STATUS, TERMINATED) VALUES (12, 'Omran', 'Aziz', '12', 0, 1, 1, 0)"));
    employees().refresh();
    TfmEmpList& window = openList();
    QTest::keyClicks(window.edTitle, QStringLiteral("om"));
    EXPECT_EQ(current(), QStringLiteral("Omar"));
    QTest::keyClicks(window.edTitle, QStringLiteral("R"));
    EXPECT_EQ(current(), QStringLiteral("Omran"));
    QTest::keyClicks(window.edTitle, QStringLiteral("x"));
    EXPECT_EQ(current(), QStringLiteral("Omran"));
    window.DBGrid1TitleClick(QStringLiteral("EMPLOYEE_ID"));
    EXPECT_TRUE(window.lblDigitsOnly->isVisible());
    window.edTitle->clear();
    QTest::keyClicks(window.edTitle, QStringLiteral("1"));
    EXPECT_EQ(current(), QStringLiteral("Sara"));
    QTest::keyClicks(window.edTitle, QStringLiteral("2"));
    EXPECT_EQ(current(), QStringLiteral("Omran"));
    QTest::mouseClick(window.btnClose, Qt::LeftButton);
    QStringList order;
    for (employees().first(); !employees().eof(); employees().next())
        order << employees().fieldByName(QStringLiteral("LAST_NAME")).asString();
    EXPECT_EQ(order, QStringList({"Aziz", "Haddad", "Saleh"}));
}

// In Arabic: the list, New, the editor right to left; a name, the grade,
// a salary of 2000 under the grade's 3000 (the minimum message), Update:
// the list shows him, saved at the minimum in his grade with its leave types.
TEST_F(EmployeeWindows, ANewEmployeeInArabicIsHeldAtTheGradesMinimum)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    book.conn().execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION, SALARY_MIN, SALARY_MAX)"
                                       " VALUES (5, 'Staff', 3000, 9000)"));
    book.conn().execute(QStringLiteral("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, GRADE_ID, DESCRIPTION) VALUES (51, 5, 'Vacation')"));
    extra->cdsPayGrades->refresh();
    // The book has departments and divisions: saving him without them is
    // told.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("الراتب أقل من الحد الأدنى")},
                               {DialogKind::Message, {}},
                               {DialogKind::Message, {}}});
    TfmEmpList& window = openList();
    EXPECT_TRUE(writesArabic(window.windowTitle())) << window.windowTitle().toStdString();
    bool edited = false;
    QTimer::singleShot(0, [&] {
        TfmEmpEd& editor = *fmEmpEd;
        EXPECT_EQ(editor.layoutDirection(), Qt::RightToLeft);
        EXPECT_TRUE(writesArabic(editor.btnUpdate->text()));
        QTest::keyClicks(editor.findChild<QLineEdit*>(QStringLiteral("NAME")), QStringLiteral("Yusuf"));
        QTest::keyClicks(editor.findChild<QLineEdit*>(QStringLiteral("LAST_NAME")), QStringLiteral("Nabil"));
        editor.PageControl1->setCurrentIndex(2);
        pick(editor.DBLookupComboBox9, book.mis().cdsEmpPayrollTypes->lookup(QStringLiteral("CODE"), 1,
                                                                             QStringLiteral("DESCRIPTION")).toString());
        pick(editor.DBLookupComboBox6, QStringLiteral("Staff"));
        EXPECT_TRUE(editor.edYearlySalary->isVisible());
        editor.edYearlySalary->setFocus();
        QTest::keyClicks(editor.edYearlySalary, QStringLiteral("2000"));
        QTest::mouseClick(editor.btnUpdate, Qt::LeftButton);
        QTest::mouseClick(editor.btnBack, Qt::LeftButton);
        edited = !editor.isVisible();
        if (!edited)
            editor.QDialog::done(0);
    });
    QTest::mouseClick(window.btnNew, Qt::LeftButton);
    EXPECT_TRUE(edited);
    script->verifyFinished();
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT NAME || ' ' || LAST_NAME || ':' || GRADE_ID || ':' ||"
                                                    " CAST(SALARY AS INTEGER) FROM EMPLOYEES WHERE NAME = 'Yusuf'"))
                  .toString(),
              QStringLiteral("Yusuf Nabil:5:3000"));
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT LIST(L.LEAVE_ID) FROM PA_EMP_LEAVES L JOIN EMPLOYEES E"
                                                    " ON E.EMPLOYEE_ID = L.EMPLOYEE_ID WHERE E.NAME = 'Yusuf'"))
                  .toString(),
              QStringLiteral("51"));
    EXPECT_TRUE(employees().locate(QStringLiteral("NAME"), QStringLiteral("Yusuf")));
    EXPECT_EQ(employees().fieldByName(QStringLiteral("FullName")).asString(), QStringLiteral("Yusuf Nabil"));
}
