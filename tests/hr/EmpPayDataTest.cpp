// The employee grade and pay data frame, offscreen, on fresh company books:
// two grades and a branch of eight employees of mixed employment types and
// genders; questions answered through the dialog seam.

#include "foundation/Globals.h"
#include "hr/EmployeeRecord.h"
#include "hr/ExtraDm.h"
#include "hr/ui/EmpGradeFrame.h"
#include "payroll/ui/PayrollMastersForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ui/FrameRegistry.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/ledger/LedgerBook.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {
// Grades 1 "Staff" (1,000 to 5,000; leave types 11 VL and 12 SK) and 2
// "Seniors" (3,000 to 9,000; 21 VL, 22 SK, 23 MT). Branch 1: Sara and Omar
// of the book and six more, all salaried at 2,000 in grade 1 with its two
// leave rows; employment types and genders as in `Staff`. Jad of branch 2
// is of type 2 too. Sara (level 4) is logged in.
class EmpPayData : public ::testing::Test {
protected:
    struct Member {
        int id;
        const char* name;
        int type;
        int female;
        int branch;
    };
    static constexpr Member Staff[] = {{1, "Sara", 1, 1, 1}, {2, "Omar", 2, 0, 1},  {3, "Lina", 2, 1, 1},
                                       {4, "Hadi", 1, 0, 1}, {5, "Mona", 1, 1, 1},  {6, "Yusuf", 2, 0, 1},
                                       {7, "Rana", 2, 1, 1}, {8, "Karim", 1, 0, 1}, {9, "Jad", 2, 0, 2}};

    void SetUp() override
    {
        execute("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION, SALARY_MIN, SALARY_MAX) VALUES (1, 'Staff', 1000, 5000)");
        execute("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION, SALARY_MIN, SALARY_MAX) VALUES (2, 'Seniors', 3000, 9000)");
        for (const auto& [leave, grade, code] : {std::tuple{11, 1, "VL"}, {12, 1, "SK"}, {21, 2, "VL"}, {22, 2, "SK"}, {23, 2, "MT"}})
            book.conn().execute(QStringLiteral("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, GRADE_ID, SHORT_KEY, DESCRIPTION)"
                                               " VALUES (:L, :G, :C, :C)"),
                                {{QStringLiteral("L"), leave}, {QStringLiteral("G"), grade}, {QStringLiteral("C"), QString::fromLatin1(code)}});
        for (const Member& member : Staff) {
            const QVariantMap values{{QStringLiteral("E"), member.id},
                                     {QStringLiteral("N"), QString::fromLatin1(member.name)},
                                     {QStringLiteral("T"), member.type},
                                     {QStringLiteral("F"), member.female},
                                     {QStringLiteral("B"), member.branch}};
            if (member.id > 2)
                book.conn().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL,"
                                                   " BRANCH_ID, STATUS, TERMINATED) VALUES (:E, :N, 'X', 'U' || :E, 1, :B, 1, 0)"),
                                    {{QStringLiteral("E"), member.id}, {QStringLiteral("N"), QString::fromLatin1(member.name)},
                                     {QStringLiteral("B"), member.branch}});
            book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET EMPLOYMENT_TYPE = :T, FEMALE = :F, PAY_PERIOD = 1,"
                                               " PAYROLL_WAGE_TYPE = 1, SALARY = 2000, GRADE_ID = 1 WHERE EMPLOYEE_ID = :E"),
                                {{QStringLiteral("E"), member.id}, {QStringLiteral("T"), member.type}, {QStringLiteral("F"), member.female}});
            for (const int leave : {11, 12})
                book.conn().execute(QStringLiteral("INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED)"
                                                   " VALUES (:L, :E, 21, 5)"),
                                    {{QStringLiteral("L"), leave}, {QStringLiteral("E"), member.id}});
        }
        report = std::make_unique<TdmReport>();
        dmReport = report.get();
        report->LoadEngSetUpData();
        report->AdminLoadLookUpData(-1);
        book.mis().OpenApplicationLists();
        book.mis().cdsEmployees->refresh();
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
        FrameRegistry::Register<TfrEmpGrade>();
    }
    void TearDown() override
    {
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrameRegistry::Unregister(QStringLiteral("TfrEmpGrade"));
        dmExtra = nullptr;
        extra.reset();
        dmReport = nullptr;
    }

    TfrEmpGrade& openGrades()
    {
        window = std::make_unique<TfmPayrollMasters>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QToolBar* bar = window->findChild<QToolBar*>();
        QTest::mouseClick(bar->widgetForAction(window->ActionOf(TfmPayrollMasters::EmpGrade)), Qt::LeftButton);
        QApplication::processEvents();
        auto* frame = qobject_cast<TfrEmpGrade*>(window->CurFrame());
        EXPECT_NE(frame, nullptr) << window->CurFrameClass().toStdString();
        return *frame;
    }
    // A click on the grid's row whose column `column` shows the text; with
    // Ctrl the row joins the selection.
    static void clickRow(DBGrid& grid, int column, const QString& text, Qt::KeyboardModifiers keys = {})
    {
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            if (grid.model()->index(row, column).data().toString().startsWith(text)) {
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, keys, grid.visualRect(grid.model()->index(row, 0)).center());
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no row of " << text.toStdString();
    }
    static void chooseCode(QComboBox* combo, int code)
    {
        combo->setCurrentIndex(combo->findData(code));
        emit combo->activated(combo->currentIndex());
    }
    void allEmployeesTo(TfrEmpGrade& frame, const char* grade, DialogAnswer answer)
    {
        QTest::mouseClick(frame.rbAll, Qt::LeftButton, {}, QPoint(8, frame.rbAll->height() / 2));
        clickRow(*frame.dbgGrade, 0, QString::fromLatin1(grade));
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Sure to keep changes?"), answer}});
        QTest::mouseClick(frame.Button2, Qt::LeftButton);
        QApplication::processEvents();
        script->verifyFinished();
    }
    // "id:grade" of every employee, by number.
    QString grades()
    {
        return readValue(book.conn(), QStringLiteral("SELECT LIST(EMPLOYEE_ID || ':' || GRADE_ID, ' ') FROM"
                                                     " (SELECT * FROM EMPLOYEES ORDER BY EMPLOYEE_ID)"))
            .toString();
    }
    // The employees the frame lists, by number.
    QList<int> listed()
    {
        ClientDataSet& employees = *book.mis().cdsEmployees;
        QList<int> ids;
        for (int recNo = 1; recNo <= employees.recordCount(); ++recNo)
            ids << employees.valueAt(recNo, employees.fieldByName(QStringLiteral("EMPLOYEE_ID"))).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    QString leavesOf(int employee)
    {
        return readValue(book.conn(), QStringLiteral("SELECT LIST(LEAVE_ID, ' ') FROM (SELECT * FROM PA_EMP_LEAVES"
                                                     " WHERE EMPLOYEE_ID = %1 ORDER BY LEAVE_ID)")
                                          .arg(employee))
            .toString();
    }
    void execute(const char* sql) { book.conn().execute(QString::fromUtf8(sql)); }

    LedgerBook book;
    std::unique_ptr<TdmReport> report;
    std::unique_ptr<TdmExtra> extra;
    std::unique_ptr<TfmPayrollMasters> window;
};

TEST_F(EmpPayData, AllEmployeesOfOneEmploymentTypeGetTheGradeOnlyInTheUsersBranch)
{
    TfrEmpGrade& frame = openGrades();
    chooseCode(frame.dbluEmpType, 2);
    EXPECT_EQ(listed(), QList<int>({2, 3, 6, 7}));
    allEmployeesTo(frame, "Seniors", DialogAnswer::Yes);
    EXPECT_EQ(grades(), QStringLiteral("1:1 2:2 3:2 4:1 5:1 6:2 7:2 8:1 9:1"));
}

TEST_F(EmpPayData, FemalLimitsTheListAndClearingItDropsTheCondition)
{
    TfrEmpGrade& frame = openGrades();
    QTest::mouseClick(frame.cbFemale, Qt::LeftButton, {}, QPoint(8, frame.cbFemale->height() / 2));
    EXPECT_EQ(listed(), QList<int>({1, 3, 5, 7}));
    chooseCode(frame.dbluEmpType, 2);
    EXPECT_EQ(listed(), QList<int>({3, 7}));
    QTest::mouseClick(frame.cbFemale, Qt::LeftButton, {}, QPoint(8, frame.cbFemale->height() / 2));
    EXPECT_EQ(listed(), QList<int>({2, 3, 6, 7}));
}

TEST_F(EmpPayData, NoToSureToKeepChangesLeavesEveryGrade)
{
    TfrEmpGrade& frame = openGrades();
    const QString before = grades();
    allEmployeesTo(frame, "Seniors", DialogAnswer::No);
    EXPECT_EQ(grades(), before);
    EXPECT_EQ(leavesOf(8), QStringLiteral("11 12"));
}

// Selected employees, in the order clicked: the grade's rules hold their
// pay in its limits and give them its leave types.
TEST_F(EmpPayData, TheBulkGradeHoldsPayInTheLimitsAndReseedsTheLeaves)
{
    TfrEmpGrade& frame = openGrades();
    clickRow(*frame.dbgEmp, 1, QStringLiteral("Karim"));
    clickRow(*frame.dbgEmp, 1, QStringLiteral("Hadi"), Qt::ControlModifier);
    clickRow(*frame.dbgGrade, 0, QStringLiteral("Seniors"));
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Sure to keep changes?"), DialogAnswer::Yes}});
    QTest::mouseClick(frame.Button2, Qt::LeftButton);
    script->verifyFinished();
    EXPECT_EQ(grades(), QStringLiteral("1:1 2:1 3:1 4:2 5:1 6:1 7:1 8:2 9:1"));
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT CAST(SALARY AS VARCHAR(20)) FROM EMPLOYEES WHERE EMPLOYEE_ID = 8")).toString(),
              QStringLiteral("3000.0000"));
    EXPECT_EQ(leavesOf(8), QStringLiteral("21 22 23"));
    EXPECT_EQ(leavesOf(4), QStringLiteral("21 22 23"));
}

TEST_F(EmpPayData, AFailureAtTheLastEmployeeLeavesEveryoneAsBefore)
{
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'refused'"));
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_NO_8 FOR PA_EMP_LEAVES BEFORE INSERT AS BEGIN"
                                             " IF (NEW.EMPLOYEE_ID = 8) THEN EXCEPTION TEST_REFUSED; END"));
    const QString before = grades();
    const auto state = [&] {
        return readValue(book.conn(), QStringLiteral("SELECT LIST(EMPLOYEE_ID || '=' || CAST(SALARY AS INTEGER), ' ') FROM"
                                                     " (SELECT * FROM EMPLOYEES ORDER BY EMPLOYEE_ID)"))
                   .toString()
            + readValue(book.conn(), QStringLiteral("SELECT LIST(EMPLOYEE_ID || '/' || LEAVE_ID, ' ') FROM"
                                                    " (SELECT * FROM PA_EMP_LEAVES ORDER BY EMPLOYEE_ID, LEAVE_ID)"))
                  .toString();
    };
    const QString rows = state();
    TfrEmpGrade& frame = openGrades();
    QTest::mouseClick(frame.rbAll, Qt::LeftButton, {}, QPoint(8, frame.rbAll->height() / 2));
    clickRow(*frame.dbgGrade, 0, QStringLiteral("Seniors"));
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Sure to keep changes?"), DialogAnswer::Yes},
                               {DialogKind::Error, QString()}});
    QTest::mouseClick(frame.Button2, Qt::LeftButton);
    script->verifyFinished();
    EXPECT_EQ(grades(), before);
    EXPECT_EQ(state(), rows);
}

TEST_F(EmpPayData, ThePayPageShowsTheVacationFiguresOrSaysTheLeavesAreMissing)
{
    execute("DELETE FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID = 1");
    execute("UPDATE PA_EMP_LEAVES SET YEARLY_EARNED = 21, YEARLY_USED = 5 WHERE EMPLOYEE_ID = 2 AND LEAVE_ID = 11");
    book.mis().cdsEmployees->setIndexFieldNames(QStringLiteral("EMPLOYEE_ID"));
    book.mis().cdsEmployees->first();
    TfrEmpGrade* frame = nullptr;
    {
        ScopedDialogScript script(
            {{DialogKind::Message, QStringLiteral("The employee leave data was not found, you might need to add it")}});
        frame = &openGrades();
        script->verifyFinished();
    }
    clickRow(*frame->dbgEmp, 1, QStringLiteral("Omar"));
    frame->PageControl1->setCurrentWidget(frame->tsEdit);
    EXPECT_EQ(frame->edLeaveDays->text(), QStringLiteral("21"));
    EXPECT_EQ(frame->edLeaveTaken->text(), QStringLiteral("5"));
    EXPECT_EQ(frame->edBalance->text(), QStringLiteral("16"));
    for (QLineEdit* box : {frame->edLeaveDays, frame->edLeaveTaken, frame->edBalance})
        EXPECT_TRUE(box->isReadOnly());
}
}
