// The employee grade and pay data frame, offscreen, on fresh company books:
// two grades and a branch of eight employees of mixed employment types and
// genders; questions answered through the dialog seam.

#include "foundation/ApplicData.h"
#include "platform/settings/SettingsStore.h"
#include "foundation/Globals.h"
#include "hr/EmployeeRecord.h"
#include "hr/ExtraDm.h"
#include "hr/ui/EmpGradeFrame.h"
#include "hr/ui/CompPayrollFrame.h"
#include "hr/ui/EmpPayDataFrame.h"
#include "hr/ui/EmpPayrollFrame.h"
#include "payroll/ui/MainPayrollForm.h"
#include "platform/ui/DbControls.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/hr/LookupPicking.h"
#include "tests/support/FormTexts.h"
#include "tests/support/PayrollMastersFrames.h"
#include "tests/support/TestEnvironment.h"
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

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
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
    // One row of the test's staff table. `type` goes into EMPLOYMENT_TYPE, `female` into FEMALE as
    // 0 or 1, and `branch` into BRANCH_ID.
    struct Member {
        int id;
        const char* name;
        int type;
        int female;
        int branch;
    };
    // The lists expected in the tests follow from these rows. In branch 1, type 2 gives 2, 3, 6
    // and 7, the women are 1, 3, 5 and 7, and both together give 3 and 7. Jad (9) has type 2 but
    // sits in branch 2, so he shows whether the branch limit holds. Changing a row means working
    // those lists out again.
    static constexpr Member Staff[] = {{1, "Sara", 1, 1, 1}, {2, "Omar", 2, 0, 1},  {3, "Lina", 2, 1, 1},
                                       {4, "Hadi", 1, 0, 1}, {5, "Mona", 1, 1, 1},  {6, "Yusuf", 2, 0, 1},
                                       {7, "Rana", 2, 1, 1}, {8, "Karim", 1, 0, 1}, {9, "Jad", 2, 0, 2}};

    // Writes the rows first and then builds the modules, so that the lists they load already hold
    // the grades, leave types and staff. A row inserted later needs its own reload, as
    // `openPayData` and `jobsWithHistory` do.
    void SetUp() override
    {
        // The warning of the branch's missing holidays silenced as a user
        // does; its own test shows it.
        ApplicData::SettingsStore().writeBool(QStringLiteral("USER_CONFIG"), QStringLiteral("wBranchHolidaysNotAdded"), true);
        execute("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION, SALARY_MIN, SALARY_MAX) VALUES (1, 'Staff', 1000, 5000)");
        execute("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION, SALARY_MIN, SALARY_MAX) VALUES (2, 'Seniors', 3000, 9000)");
        // Only the first element spells out its type; the braces after it are converted to the
        // same tuple. The code is bound to :C, which fills both the short key and the description.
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
            // Employees 1 and 2 are in the ledger book already, so only 3 to 9 are inserted. They
            // get level 1 and a user id made of U and the number, such as U3.
            if (member.id > 2)
                book.conn().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL,"
                                                   " BRANCH_ID, STATUS, TERMINATED) VALUES (:E, :N, 'X', 'U' || :E, 1, :B, 1, 0)"),
                                    {{QStringLiteral("E"), member.id}, {QStringLiteral("N"), QString::fromLatin1(member.name)},
                                     {QStringLiteral("B"), member.branch}});
            // Run for the book's own two employees as well, so that the nine start with the same
            // pay. The 2,000 lies inside grade 1 (1,000 to 5,000) and below the 3,000 minimum of
            // grade 2, which is what makes a move to Seniors raise the salary.
            book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET EMPLOYMENT_TYPE = :T, FEMALE = :F, PAY_PERIOD = 1,"
                                               " PAYROLL_WAGE_TYPE = 1, SALARY = 2000, GRADE_ID = 1 WHERE EMPLOYEE_ID = :E"),
                                {{QStringLiteral("E"), member.id}, {QStringLiteral("T"), member.type}, {QStringLiteral("F"), member.female}});
            // Both leave types of grade 1, with 21 days earned and 5 used. The vacation test
            // expects a balance of 16 from these figures, and the bulk leave test expects the 21
            // to survive.
            for (const int leave : {11, 12})
                book.conn().execute(QStringLiteral("INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED)"
                                                   " VALUES (:L, :E, 21, 5)"),
                                    {{QStringLiteral("L"), leave}, {QStringLiteral("E"), member.id}});
        }
        report = std::make_unique<TdmReport>();
        // The global pointer only refers to the object; the fixture's unique_ptr owns it. The same
        // holds for dmExtra below, and TearDown clears both pointers.
        dmReport = report.get();
        report->LoadEngSetUpData();
        report->AdminLoadLookUpData(-1);
        book.mis().OpenApplicationLists();
        book.mis().SetCountryNames(false);
        // The employee dataset is read again so that it holds the rows inserted and updated above
        // by direct SQL.
        book.mis().cdsEmployees->refresh();
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
        FrameRegistry::Register<TfrEmpGrade>();
        FrameRegistry::Register<TfrEmpPayData>();
        FrameRegistry::Register<TfrEmpPayroll>();
        FrameRegistry::Register<TfrCompPayroll>();
    }
    // The windows go before the modules. Their deferred deletions are delivered while dmExtra and
    // dmReport still point to living objects, and only then are the globals cleared. Clearing a
    // module first would leave the remaining frame objects to be destroyed with a null or dangling
    // global.
    void TearDown() override
    {
        window.reset();
        // Objects given to deleteLater wait for an event loop, which does not run between tests,
        // so their deletion is forced here.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrameRegistry::Unregister(QStringLiteral("TfrEmpGrade"));
        FrameRegistry::Unregister(QStringLiteral("TfrEmpPayData"));
        FrameRegistry::Unregister(QStringLiteral("TfrEmpPayroll"));
        FrameRegistry::Unregister(QStringLiteral("TfrCompPayroll"));
        mainWindow.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dmExtra = nullptr;
        extra.reset();
        dmReport = nullptr;
    }

    // The configuration window shown with the frame of the action.
    template <class Frame>
    Frame& open(int action)
    {
        // The window is kept in the fixture's `window`, so a test can later ask it for the current
        // frame or close it. The returned reference is good only as long as that window keeps the
        // frame.
        return OpenPayrollMastersFrame<Frame>(window, action);
    }
    TfrEmpGrade& openGrades() { return open<TfrEmpGrade>(TfmPayrollMasters::EmpGrade); }
    // Salary heads 31 "Housing", 32 "Transport", 33 "Phone", 34 "Food";
    // Omar has Transport already. The pay data frame opened.
    TfrEmpPayData& openPayData()
    {
        // The salary heads are added here and not in SetUp, so a test can create its triggers
        // first and still have them in force when the frame is used.
        for (const auto& [head, name] : {std::pair{31, "Housing"}, {32, "Transport"}, {33, "Phone"}, {34, "Food"}})
            book.conn().execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION) VALUES (:H, :D)"),
                                {{QStringLiteral("H"), head}, {QStringLiteral("D"), QString::fromLatin1(name)}});
        // The one assignment that exists beforehand. Tests that count PA_EMP_SALARY_HEADS include
        // this row: a failed bulk add leaves 1, and five added rows make 6.
        execute("INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, AMOUNT_SOURCE) VALUES (2, 32, 0)");
        // SetUp loaded the lookups before the heads existed, so they are loaded again before the
        // frame opens.
        report->AdminLoadLookUpData(-1);
        return open<TfrEmpPayData>(TfmPayrollMasters::EmpPayData);
    }
    // Picks the radio button by its place in the group, counted from 0 in the order findChildren
    // gives. The click lands 8 pixels from the left edge, on the button's mark, because a radio
    // button ignores clicks beyond its mark and text and the middle of a wide one may be empty.
    static void choose(QGroupBox* group, int position)
    {
        QRadioButton* button = group->findChildren<QRadioButton*>().at(position);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // Also used for a single numeric column, not just for COUNT(*). A value that cannot be read as
    // a number comes out as 0.
    int count(const char* sql) { return readValue(book.conn(), QString::fromLatin1(sql)).toInt(); }
    // The payroll window (its warnings of masters still missing answered)
    // with the company data.
    TfrCompPayroll& openCompanyData()
    {
        {
            // The script lives only for this block, so it answers the questions of the start and
            // is gone before the toolbar is clicked.
            ScopedDialogScript warnings({{DialogKind::Warning, QString()}, {DialogKind::Warning, QString()}, {DialogKind::Warning, QString()}});
            // On a second call the new window is built first and the assignment then destroys the
            // old one. References to frames of the earlier window must not be used after that.
            mainWindow = std::make_unique<TfmMainPayroll>();
            mainWindow->resize(1000, 700);
            mainWindow->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(mainWindow.get()));
        }
        QToolBar* bar = mainWindow->findChild<QToolBar*>();
        // Clicks the button that stands for the action instead of triggering the action, so the
        // toolbar takes part as it does for a user.
        QTest::mouseClick(bar->widgetForAction(mainWindow->ActionOf(TfmMainPayroll::CompanyPayroll)), Qt::LeftButton);
        QApplication::processEvents();
        auto* frame = qobject_cast<TfrCompPayroll*>(mainWindow->CurFrame());
        EXPECT_NE(frame, nullptr) << mainWindow->CurFrameClass().toStdString();
        return *frame;
    }
    // Jobs 41 "Accountant" (held by Sara and Omar) and 42 "Driver" (held by
    // Yusuf).
    void jobsWithHistory()
    {
        // The jobs go in before the history rows that refer to them by number. Call this before
        // `openCompanyData`, so that the frame opens on the finished lists.
        execute("INSERT INTO PA_EMPLOYMENT_JOBS (EMP_JOB_ID, JOB_TITLE) VALUES (41, 'Accountant')");
        execute("INSERT INTO PA_EMPLOYMENT_JOBS (EMP_JOB_ID, JOB_TITLE) VALUES (42, 'Driver')");
        execute("INSERT INTO PA_EMP_JOB_HISTORY (EMPLOYEE_ID, JOB_ID, START_DATE) VALUES (1, 41, '2020-01-01')");
        execute("INSERT INTO PA_EMP_JOB_HISTORY (EMPLOYEE_ID, JOB_ID, START_DATE) VALUES (2, 41, '2021-01-01')");
        execute("INSERT INTO PA_EMP_JOB_HISTORY (EMPLOYEE_ID, JOB_ID, START_DATE) VALUES (6, 42, '2022-01-01')");
        // SetUp prepared both modules before these jobs were inserted, so each has to renew its
        // own list of jobs.
        extra->cdsEmpJobs->refresh();
        report->UpdateEmploymentJobs();
    }
    // Pending events are handled after the click, so that work the button only queued is done
    // before the caller checks the result.
    void click(QPushButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    // A click on the box's square, on either side of its text.
    static void tick(QCheckBox* box)
    {
        // The option takes the box's size and layout direction, so the style gives the square
        // where it is really drawn: left in English, right in Arabic. The fixed 8 pixels used for
        // other buttons would miss it in a right-to-left layout.
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, square.center());
    }
    // The family page on Omar: New, a name and a relation typed, the boxes
    // ticked, Update.
    void addMember(TfrEmpPayroll& frame, const QString& name, std::initializer_list<QCheckBox*> ticked)
    {
        // The row clicked here decides whose family is shown, so the new member is stored under
        // employee 2. Without it the member would belong to whichever employee happened to be
        // current.
        clickRow(*frame.DBGrid3, 1, QStringLiteral("Omar"));
        click(frame.btnNew);
        QTest::keyClicks(frame.edName, name);
        pickCode(frame.dbluRelation, 3);
        // A tick toggles the box, so this counts on New starting with the boxes clear. Only the
        // boxes to be switched on are listed.
        for (QCheckBox* box : ticked)
            tick(box);
        click(frame.btnUpdate);
    }
    // Name and column are put into the statement as text, so a name must be free of apostrophes.
    // Each name is used for one member in a test, so that a single row answers.
    QVariant memberValue(const QString& name, const char* column)
    {
        return readValue(book.conn(), QStringLiteral("SELECT %1 FROM PA_EMP_FAMILIES WHERE NAME = '%2'").arg(QString::fromLatin1(column), name));
    }
    // A click on the grid's row whose column `column` shows the text; with
    // Ctrl the row joins the selection.
    static void clickRow(DBGrid& grid, int column, const QString& text, Qt::KeyboardModifiers keys = {})
    {
        // The first row whose text begins with `text` wins, so "Omar" finds "Omar Saleh", and "2"
        // would also find 21 if that came first. The text is compared in `column`, but the click
        // goes to the first cell of the row. Nothing scrolls the grid, so the row has to be in
        // view.
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            if (grid.model()->index(row, column).data().toString().startsWith(text)) {
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, keys, grid.visualRect(grid.model()->index(row, 0)).center());
                QApplication::processEvents();
                return;
            }
        // A missing row fails the test without stopping it; the steps after it then work on the
        // row that was current before.
        ADD_FAILURE() << "no row of " << text.toStdString();
    }
    static void chooseCode(QComboBox* combo, int code)
    {
        // Looks the code up in the items' data, not in their texts. A code that is not in the list
        // gives -1, which leaves the combo empty.
        combo->setCurrentIndex(combo->findData(code));
        // Setting the index from code does not raise `activated`, which Qt sends only for a user's
        // choice, so it is sent by hand for whatever listens to it.
        emit combo->activated(combo->currentIndex());
    }
    // Gives the listed employees the named grade and answers the question with `answer`. The
    // script has to be in place before the button is clicked, because the dialog appears during
    // the click; verifyFinished then proves that the question was really asked.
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
        // The inner select sorts the rows before LIST joins them, so the whole string can be
        // compared at once. An employee without a grade would drop out of it, because joining with
        // NULL gives NULL and LIST skips that. Jad of branch 2 is included.
        return readValue(book.conn(), QStringLiteral("SELECT LIST(EMPLOYEE_ID || ':' || GRADE_ID, ' ') FROM"
                                                     " (SELECT * FROM EMPLOYEES ORDER BY EMPLOYEE_ID)"))
            .toString();
    }
    // The employees the frame lists, by number.
    QList<int> listed()
    {
        // Reads the records by number from 1 to the record count, so what is checked is the set as
        // the frame has limited it. The numbers are sorted afterwards, which keeps the tests
        // independent of the order on screen.
        ClientDataSet& employees = *book.mis().cdsEmployees;
        QList<int> ids;
        for (int recNo = 1; recNo <= employees.recordCount(); ++recNo)
            ids << employees.valueAt(recNo, employees.fieldByName(QStringLiteral("EMPLOYEE_ID"))).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Leave type numbers in rising order, joined by blanks: "11 12" for an employee of grade 1 as
    // set up, "21 22 23" once grade 2 is applied.
    QString leavesOf(int employee)
    {
        return readValue(book.conn(), QStringLiteral("SELECT LIST(LEAVE_ID, ' ') FROM (SELECT * FROM PA_EMP_LEAVES"
                                                     " WHERE EMPLOYEE_ID = %1 ORDER BY LEAVE_ID)")
                                          .arg(employee))
            .toString();
    }
    void execute(const char* sql) { book.conn().execute(QString::fromUtf8(sql)); }

    // Declared first and so destroyed last: the windows and modules below are gone before the book
    // and its connection.
    LedgerBook book;
    std::unique_ptr<TdmReport> report;
    std::unique_ptr<TdmExtra> extra;
    std::unique_ptr<TfmPayrollMasters> window;
    std::unique_ptr<TfmMainPayroll> mainWindow;
};

TEST_F(EmpPayData, AllEmployeesOfOneEmploymentTypeGetTheGradeOnlyInTheUsersBranch)
{
    TfrEmpGrade& frame = openGrades();
    chooseCode(frame.dbluEmpType, 2);
    EXPECT_EQ(listed(), QList<int>({2, 3, 6, 7}));
    allEmployeesTo(frame, "Seniors", DialogAnswer::Yes);
    // Omar, Lina, Yusuf and Rana move to 2. The 9:1 at the end is the point of the test: Jad has
    // the same employment type, but he is in another branch.
    EXPECT_EQ(grades(), QStringLiteral("1:1 2:2 3:2 4:1 5:1 6:2 7:2 8:1 9:1"));
}

TEST_F(EmpPayData, FemalLimitsTheListAndClearingItDropsTheCondition)
{
    TfrEmpGrade& frame = openGrades();
    QTest::mouseClick(frame.cbFemale, Qt::LeftButton, {}, QPoint(8, frame.cbFemale->height() / 2));
    EXPECT_EQ(listed(), QList<int>({1, 3, 5, 7}));
    // The two conditions are joined: of the type 2 employees 2, 3, 6 and 7 only Lina and Rana are
    // women. Clearing the box below has to bring Omar and Yusuf back while the type stays chosen.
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
    // The grade alone would not show a half-done change, so Karim's leave rows are checked too:
    // they must still be those of grade 1.
    EXPECT_EQ(leavesOf(8), QStringLiteral("11 12"));
}

// Selected employees, in the order clicked: the grade's rules hold their
// pay in its limits and give them its leave types.
TEST_F(EmpPayData, TheBulkGradeHoldsPayInTheLimitsAndReseedsTheLeaves)
{
    TfrEmpGrade& frame = openGrades();
    clickRow(*frame.dbgEmp, 1, QStringLiteral("Karim"));
    // Ctrl adds Hadi to the selection; a plain click would put him in Karim's place. Karim (8) is
    // thus picked before Hadi (4), against the order of their numbers.
    clickRow(*frame.dbgEmp, 1, QStringLiteral("Hadi"), Qt::ControlModifier);
    clickRow(*frame.dbgGrade, 0, QStringLiteral("Seniors"));
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Sure to keep changes?"), DialogAnswer::Yes}});
    QTest::mouseClick(frame.Button2, Qt::LeftButton);
    script->verifyFinished();
    EXPECT_EQ(grades(), QStringLiteral("1:1 2:1 3:1 4:2 5:1 6:1 7:1 8:2 9:1"));
    // 2,000 is under the Seniors minimum of 3,000 and is raised to exactly that. The cast to text
    // shows the column's four decimals, hence 3000.0000.
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT CAST(SALARY AS VARCHAR(20)) FROM EMPLOYEES WHERE EMPLOYEE_ID = 8")).toString(),
              QStringLiteral("3000.0000"));
    // The old rows 11 and 12 are gone and the three types of grade 2 stand in their place, for
    // both employees chosen.
    EXPECT_EQ(leavesOf(8), QStringLiteral("21 22 23"));
    EXPECT_EQ(leavesOf(4), QStringLiteral("21 22 23"));
}

TEST_F(EmpPayData, AFailureAtTheLastEmployeeLeavesEveryoneAsBefore)
{
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'refused'"));
    // The refusal comes at the insert of a leave row, so it strikes in the middle of an employee's
    // change. Karim has the highest number in branch 1, and whatever was written for the others
    // before him has to be undone as well.
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_NO_8 FOR PA_EMP_LEAVES BEFORE INSERT AS BEGIN"
                                             " IF (NEW.EMPLOYEE_ID = 8) THEN EXCEPTION TEST_REFUSED; END"));
    const QString before = grades();
    // Salaries and leave rows as one string, such as "1=2000 2=2000" followed by "1/11 1/12". It
    // is read before the frame acts and again afterwards, so a rollback that missed either table
    // shows as a difference.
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
    // The dialogs are expected in this order: first the question, then the error from the trigger.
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
    // Sorted by number, the first record is Sara, whose leave rows were just deleted. The frame
    // therefore opens on an employee without leave data and has to give the message.
    book.mis().cdsEmployees->setIndexFieldNames(QStringLiteral("EMPLOYEE_ID"));
    book.mis().cdsEmployees->first();
    TfrEmpGrade* frame = nullptr;
    {
        // The message comes while the frame opens, so the script must be in place before that
        // call. The frame is held by a pointer because it is set inside this block and used after
        // it.
        ScopedDialogScript script(
            {{DialogKind::Message, QStringLiteral("The employee leave data was not found, you might need to add it")}});
        frame = &openGrades();
        script->verifyFinished();
    }
    clickRow(*frame->dbgEmp, 1, QStringLiteral("Omar"));
    frame->PageControl1->setCurrentWidget(frame->tsEdit);
    EXPECT_EQ(frame->edLeaveDays->text(), QStringLiteral("21"));
    EXPECT_EQ(frame->edLeaveTaken->text(), QStringLiteral("5"));
    // The balance is earned less used: 21 - 5 = 16.
    EXPECT_EQ(frame->edBalance->text(), QStringLiteral("16"));
    for (QLineEdit* box : {frame->edLeaveDays, frame->edLeaveTaken, frame->edBalance})
        EXPECT_TRUE(box->isReadOnly());
}

TEST_F(EmpPayData, ThreeHeadsToTwoEmployeesOneOfWhomHasOneAddFiveRows)
{
    TfrEmpPayData& frame = openPayData();
    frame.PageControl1->setCurrentWidget(frame.tsBrowse);
    clickRow(*frame.dbgRolls, 0, QStringLiteral("Housing"));
    clickRow(*frame.dbgRolls, 0, QStringLiteral("Transport"), Qt::ControlModifier);
    clickRow(*frame.dbgRolls, 0, QStringLiteral("Phone"), Qt::ControlModifier);
    clickRow(*frame.dbgEmp, 1, QStringLiteral("Omar"));
    clickRow(*frame.dbgEmp, 1, QStringLiteral("Lina"), Qt::ControlModifier);
    // An empty script: no dialog is expected, so Omar's existing Transport has to be passed over
    // without a question or an error.
    ScopedDialogScript none;
    QTest::mouseClick(frame.btnAddSelected, Qt::LeftButton);
    none->verifyFinished();
    // Three heads for two employees make six pairs. Omar's 32 was there already, so five rows are
    // added and the table holds six, none of them twice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PA_EMP_SALARY_HEADS"), 6);
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT LIST(EMPLOYEE_ID || '/' || HEAD_ID || '/' || AMOUNT_SOURCE, ' ') FROM"
                                                    " (SELECT * FROM PA_EMP_SALARY_HEADS ORDER BY EMPLOYEE_ID, HEAD_ID)"))
                  .toString(),
              QStringLiteral("2/31/0 2/32/0 2/33/0 3/31/0 3/32/0 3/33/0"));
}

TEST_F(EmpPayData, AllFeaturesOnLeaveGiveEveryEmployeeOfBranchAndGradeEveryLeaveType)
{
    // Leaves three starting points: Lina and Jad have no rows, the others have type 11 but not 12.
    // The bulk add must therefore fill whole sets as well as single gaps.
    execute("DELETE FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID IN (3, 9) OR LEAVE_ID = 12");
    execute("UPDATE EMPLOYEES SET GRADE_ID = 2 WHERE EMPLOYEE_ID = 4");
    book.mis().cdsEmployees->refresh();
    TfrEmpPayData& frame = openPayData();
    // In these groups position 1 selects leave types as the feature, then the employees of the
    // branch and grade as the target, then the whole list of features in place of the selected
    // rows.
    choose(frame.rgFeature, 1);
    frame.PageControl1->setCurrentWidget(frame.tsBrowse);
    choose(frame.rgEmp, 1);
    choose(frame.rgActOn, 1);
    ScopedDialogScript none;
    QTest::mouseClick(frame.btnAddSelected, Qt::LeftButton);
    none->verifyFinished();
    // Branch 1, grade 1: 1 to 8 but Hadi; Jad of branch 2 and Hadi of grade
    // 2 untouched; the earned days of the rows there kept.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PA_EMP_LEAVES WHERE LEAVE_ID IN (11, 12) AND EMPLOYEE_ID IN (1, 2, 3, 5, 6, 7, 8)"), 14);
    // Both were left without type 12 above, so a row here would mean that the grade limit (Hadi)
    // or the branch limit (Jad) was ignored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID IN (4, 9) AND LEAVE_ID = 12"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID = 9"), 0);
    // Sara's row for type 11 existed before the action. The 21 days show that it was left as it
    // was and not replaced by a new one.
    EXPECT_EQ(count("SELECT CAST(YEARLY_EARNED AS INTEGER) FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID = 1 AND LEAVE_ID = 11"), 21);
}

TEST_F(EmpPayData, AFailureAtTheSecondEmployeeLeavesNoNewRowAndClosingUnfiltersTheLeaveTypes)
{
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'refused'"));
    // Only inserts for employee 3 are refused, so the row that `openPayData` writes for Omar still
    // goes in.
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_NO_3 FOR PA_EMP_SALARY_HEADS BEFORE INSERT AS BEGIN"
                                             " IF (NEW.EMPLOYEE_ID = 3) THEN EXCEPTION TEST_REFUSED; END"));
    TfrEmpPayData& frame = openPayData();
    frame.PageControl1->setCurrentWidget(frame.tsBrowse);
    choose(frame.rgActOn, 1);
    clickRow(*frame.dbgEmp, 1, QStringLiteral("Omar"));
    clickRow(*frame.dbgEmp, 1, QStringLiteral("Lina"), Qt::ControlModifier);
    clickRow(*frame.dbgEmp, 1, QStringLiteral("Hadi"), Qt::ControlModifier);
    ScopedDialogScript script({{DialogKind::Error, QString()}});
    QTest::mouseClick(frame.btnAddSelected, Qt::LeftButton);
    script->verifyFinished();
    // Only Omar's first Transport row remains. The heads added for him before Lina was refused are
    // undone too, and Hadi after her gets none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PA_EMP_SALARY_HEADS"), 1);

    choose(frame.rgFeature, 1);
    // The filter sits on a dataset of the shared module, not on the frame. If it outlived the
    // frame, the next user of the leave types would see a shortened list, so both the switch and
    // the filter text are checked after closing.
    EXPECT_TRUE(dmExtra->cdsPayrollLeaves->filtered());
    ASSERT_TRUE(window->CloseCurrentFrame());
    EXPECT_FALSE(dmExtra->cdsPayrollLeaves->filtered());
    EXPECT_TRUE(dmExtra->cdsPayrollLeaves->filter().isEmpty());
}

// Omar, a clerk of level 1: with another application's bit only the
// window refuses him the pay data and the family pages (messages A and B);
// with the payroll application (bit 8) he assigns a head and adds a member.
class EmpPayDataClerk : public EmpPayData {
protected:
    // The access is written and the employee dataset refreshed before the login, so the login
    // finds the new bits in both places. Calling it again in the same test changes the clerk's
    // rights.
    void clerkWith(qint64 access)
    {
        book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET APPLIC_ACCESS = :A WHERE EMPLOYEE_ID = 2"),
                            {{QStringLiteral("A"), access}});
        book.mis().cdsEmployees->refresh();
        book.logIn(2);
    }
    // RunAction returns true even when the frame is refused, so the refusal is seen from the
    // message and the missing current frame. The window is dropped at the end, and the next step
    // starts without one.
    void expectRefused(int action, const char* message)
    {
        window = std::make_unique<TfmPayrollMasters>();
        ScopedDialogScript script({{DialogKind::Message, QString::fromLatin1(message)}});
        EXPECT_TRUE(window->RunAction(action));
        script->verifyFinished();
        EXPECT_EQ(window->CurFrame(), nullptr);
        window.reset();
    }
    // Each application is one bit of APPLIC_ACCESS: here 2 and 256, or 258 for both together. The
    // tests add the payroll bit to the other one, so that bit alone makes the difference.
    static constexpr qint64 OtherApplication = qint64(1) << 1;
    static constexpr qint64 PayrollApplication = qint64(1) << 8;
};

TEST_F(EmpPayDataClerk, AssignsOnlyWithThePayrollApplication)
{
    clerkWith(OtherApplication);
    expectRefused(TfmPayrollMasters::EmpPayData, "A manager or employee with payroll access is needed");
    clerkWith(OtherApplication | PayrollApplication);
    book.conn().execute(QStringLiteral("DELETE FROM PA_EMP_SALARY_HEADS WHERE EMPLOYEE_ID = 3"));
    openPayData();
    auto& frame = *qobject_cast<TfrEmpPayData*>(window->CurFrame());
    frame.PageControl1->setCurrentWidget(frame.tsBrowse);
    clickRow(*frame.dbgRolls, 0, QStringLiteral("Housing"));
    clickRow(*frame.dbgEmp, 1, QStringLiteral("Lina"));
    ScopedDialogScript none;
    QTest::mouseClick(frame.btnAddSelected, Qt::LeftButton);
    none->verifyFinished();
    // Lina had no salary heads before, so exactly one row proves that the clerk's assignment was
    // stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PA_EMP_SALARY_HEADS WHERE EMPLOYEE_ID = 3"), 1);
}

TEST_F(EmpPayDataClerk, AddsAFamilyMemberOnlyWithThePayrollApplication)
{
    clerkWith(OtherApplication);
    expectRefused(TfmPayrollMasters::EmpPayroll, "A manager or an employee with payroll access is needed");
    clerkWith(OtherApplication | PayrollApplication);
    TfrEmpPayroll& frame = open<TfrEmpPayroll>(TfmPayrollMasters::EmpPayroll);
    ScopedDialogScript none;
    addMember(frame, QStringLiteral("Sami"), {});
    none->verifyFinished();
    // The member belongs to the employee whose row was clicked, here Omar himself.
    EXPECT_EQ(memberValue(QStringLiteral("Sami"), "EMPLOYEE_ID").toInt(), 2);
}

// The benefit boxes are the bits of ELIGIBLE_FOR, stored and shown again.
TEST_F(EmpPayData, TheBenefitBoxesAreStoredAsBitsAndShownAgain)
{
    TfrEmpPayroll& frame = open<TfrEmpPayroll>(TfmPayrollMasters::EmpPayroll);
    ScopedDialogScript none;
    // Medical is 1, school 2 and living 4, so the last case gives 2 + 4 = 6. "Nobody" follows a
    // member with a ticked box on purpose: its 0 shows that New does not carry over the boxes of
    // the member before.
    const struct {
        const char* name;
        std::initializer_list<QCheckBox*> ticked;
        int bits;
    } cases[] = {{"Medic", {frame.cbMedical}, 1}, {"Nobody", {}, 0}, {"School", {frame.cbSchoolAllow, frame.cbLivingAllow}, 6}};
    for (const auto& member : cases) {
        SCOPED_TRACE(member.name);
        addMember(frame, QString::fromLatin1(member.name), member.ticked);
        EXPECT_EQ(memberValue(QString::fromLatin1(member.name), "ELIGIBLE_FOR").toInt(), member.bits);
    }
    none->verifyFinished();
    // Another employee and back: each member's boxes from the book.
    clickRow(*frame.DBGrid3, 1, QStringLiteral("Lina"));
    clickRow(*frame.DBGrid3, 1, QStringLiteral("Omar"));
    for (const auto& member : cases) {
        SCOPED_TRACE(member.name);
        clickRow(*frame.DBGrid4, 0, QString::fromLatin1(member.name));
        EXPECT_EQ(frame.cbMedical->isChecked(), (member.bits & 1) != 0);
        EXPECT_EQ(frame.cbSchoolAllow->isChecked(), (member.bits & 2) != 0);
        EXPECT_EQ(frame.cbLivingAllow->isChecked(), (member.bits & 4) != 0);
    }
}

TEST_F(EmpPayData, CancelOnAPageChangeKeepsThePageAndItsChanges)
{
    TfrEmpPayroll& frame = open<TfrEmpPayroll>(TfmPayrollMasters::EmpPayroll);
    clickRow(*frame.DBGrid3, 1, QStringLiteral("Omar"));
    {
        ScopedDialogScript none;
        click(frame.btnNew);
        QTest::keyClicks(frame.edName, QStringLiteral("Hala"));
        pickCode(frame.dbluRelation, 4);
    }
    // The member was typed but not updated, so leaving the page has to ask first.
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified, Do you want to save"), DialogAnswer::Cancel}});
    // The tab itself is clicked, as a user would do it, so the frame's question on a page change
    // is part of the test.
    QTest::mouseClick(frame.PageControl1->tabBar(), Qt::LeftButton, {},
                      frame.PageControl1->tabBar()->tabRect(1).center());
    QApplication::processEvents();
    script->verifyFinished();
    EXPECT_EQ(frame.PageControl1->currentWidget(), frame.tsFamily);
    // Cancel must neither save nor discard: the row is still pending in the dataset, the name is
    // still in its box, and the table in the book is empty.
    EXPECT_TRUE(extra->cdsEmpFamily->hasPendingChanges());
    EXPECT_EQ(frame.edName->text(), QStringLiteral("Hala"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PA_EMP_FAMILIES"), 0);
}

TEST_F(EmpPayData, DeleteOnTheHistoryPageRemovesTheCurrentRowOnlyAfterTheQuestion)
{
    jobsWithHistory();
    TfrCompPayroll& frame = openCompanyData();
    QTest::mouseClick(frame.PageControl1->tabBar(), Qt::LeftButton, {}, frame.PageControl1->tabBar()->tabRect(1).center());
    QApplication::processEvents();
    ASSERT_EQ(frame.PageControl1->currentWidget(), frame.tsHistory);
    clickRow(*frame.dbgJobs, 1, QStringLiteral("Accountant"));
    // The first column shows the employee number. After the click on Accountant the list holds
    // Sara (1) and Omar (2), and Omar's row becomes the current one.
    clickRow(*frame.dbgHistory, 0, QStringLiteral("2"));
    // The holder by his whole name.
    EXPECT_EQ(frame.dbluHistEmp->currentText(), QStringLiteral("Omar Saleh"));
    // No comes first and must leave Omar's row both stored and current, as Yes then acts without
    // another click. Had No deleted it, Yes would have found a different row, and the list below
    // would lack more than 2/41.
    for (const DialogAnswer answer : {DialogAnswer::No, DialogAnswer::Yes}) {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Sure you want to delete?"), answer}});
        click(frame.btnDelete);
        script->verifyFinished();
    }
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT LIST(EMPLOYEE_ID || '/' || JOB_ID, ' ') FROM"
                                                    " (SELECT * FROM PA_EMP_JOB_HISTORY ORDER BY JOB_ID, EMPLOYEE_ID)"))
                  .toString(),
              QStringLiteral("1/41 6/42"));
}

// The company jobs with a job typed and not saved: another action asks the
// frame, and Cancel keeps it with "Clear on going items before starting
// other activity", its button still the pressed one; No lets it go.
TEST_F(EmpPayData, AnUnsavedJobKeepsTheCompanyFrameAndItsButton)
{
    TfrCompPayroll& frame = openCompanyData();
    {
        ScopedDialogScript none;
        click(frame.btnNew);
        QTest::keyClicks(frame.edJobTitle, QStringLiteral("Auditor"));
    }
    QToolBar* bar = mainWindow->DockForm()->findChild<QToolBar*>();
    QAction* company = mainWindow->ActionOf(TfmMainPayroll::CompanyPayroll);
    QAction* timeSheets = mainWindow->ActionOf(TfmMainPayroll::AllEmployeesTimeSheet);
    {
        // Two dialogs for one click: Cancel to the frame's own question, then the window's
        // complaint that the frame is still busy.
        ScopedDialogScript script({{DialogKind::YesNoCancel, QString(), DialogAnswer::Cancel},
                                   {DialogKind::Error, QStringLiteral("Clear on going items before starting other activity")}});
        QTest::mouseClick(bar->widgetForAction(timeSheets), Qt::LeftButton);
        script->verifyFinished();
    }
    EXPECT_EQ(mainWindow->CurFrame(), &frame);
    // The action of the frame on show is the disabled one. After Cancel this must still be the
    // company action, although the other button was clicked; after No the two change places.
    EXPECT_FALSE(company->isEnabled());
    EXPECT_TRUE(timeSheets->isEnabled());
    ScopedDialogScript script({{DialogKind::YesNoCancel, QString(), DialogAnswer::No}});
    QTest::mouseClick(bar->widgetForAction(timeSheets), Qt::LeftButton);
    script->verifyFinished();
    EXPECT_EQ(mainWindow->CurFrameClass(), QStringLiteral("TfrShortTimeEntry"));
    EXPECT_TRUE(company->isEnabled());
    EXPECT_FALSE(timeSheets->isEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM PA_EMPLOYMENT_JOBS WHERE JOB_TITLE = 'Auditor'"), 0);
}

// A job's education and experience are kept as positions in their list
// and read back as the texts chosen.
TEST_F(EmpPayData, AJobSavedWithUniversityReadsBackUniversity)
{
    TfrCompPayroll& frame = openCompanyData();
    {
        ScopedDialogScript none;
        click(frame.btnNew);
        QTest::keyClicks(frame.edJobTitle, QStringLiteral("Auditor"));
        // The numbers picked are what the book stores, 4 for the education and 6 for the
        // experience, joined as "4/6" in the check below.
        pickCode(frame.dbluEducation, 4);
        pickCode(frame.dbluExperience, 6);
        click(frame.btnUpdate);
        none->verifyFinished();
    }
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT EDUCATION_LEVEL || '/' || REQUIRED_EXPERIENCE FROM PA_EMPLOYMENT_JOBS"
                                                    " WHERE JOB_TITLE = 'Auditor'"))
                  .toString(),
              QStringLiteral("4/6"));
    // Closing the frame and opening a new window makes the texts come from the stored row and not
    // from what was typed before.
    ASSERT_TRUE(mainWindow->CloseCurrentFrame());
    TfrCompPayroll& again = openCompanyData();
    clickRow(*again.DBGrid4, 1, QStringLiteral("Auditor"));
    EXPECT_EQ(again.dbluEducation->currentText(), QStringLiteral("university"));
    EXPECT_EQ(again.dbluExperience->currentText(), QStringLiteral("more"));
    // A new job-history row takes the current job.
    QTest::mouseClick(again.PageControl1->tabBar(), Qt::LeftButton, {}, again.PageControl1->tabBar()->tabRect(1).center());
    QApplication::processEvents();
    ScopedDialogScript none;
    click(again.btnNew);
    // The job's number was given when it was saved, so the test reads it from the book instead of
    // assuming a value.
    EXPECT_EQ(extra->cdsJobHistory->fieldByName(QStringLiteral("JOB_ID")).asInteger(),
              readValue(book.conn(), QStringLiteral("SELECT EMP_JOB_ID FROM PA_EMPLOYMENT_JOBS WHERE JOB_TITLE = 'Auditor'")).toInt());
    // Drops the new history row, which was never posted, so that no unfinished change is left when
    // the window is torn down.
    click(again.btnCancel);
}

// In Arabic: the family frame, an employee picked, a member added with two
// benefits ticked, Update; the job history page laid out right to left.
TEST_F(EmpPayData, TheFamilyFrameInArabic)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // Ends the translation however the test is left, so that the tests after it run in English
    // again.
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    ScopedDialogScript none;
    TfrEmpPayroll& frame = open<TfrEmpPayroll>(TfmPayrollMasters::EmpPayroll);
    EXPECT_EQ(window->layoutDirection(), Qt::RightToLeft);
    // Checks only that the texts are written in Arabic, not their wording, so a better translation
    // does not break the test.
    for (const QString& text : {frame.PageControl1->tabText(0), frame.PageControl1->tabText(1), frame.cbMedical->text(),
                                frame.cbSchoolAllow->text(), frame.cbLivingAllow->text(), frame.btnNew->text()})
        EXPECT_TRUE(writesArabic(text)) << text.toStdString();
    // `tick` finds the squares on the right-hand side here. Medical and living make 1 + 4 = 5, the
    // same bits as in English.
    addMember(frame, QStringLiteral("Amal"), {frame.cbMedical, frame.cbLivingAllow});
    EXPECT_EQ(memberValue(QStringLiteral("Amal"), "ELIGIBLE_FOR").toInt(), 5);
    QTest::mouseClick(frame.PageControl1->tabBar(), Qt::LeftButton, {}, frame.PageControl1->tabBar()->tabRect(1).center());
    QApplication::processEvents();
    EXPECT_EQ(frame.PageControl1->currentWidget(), frame.tsHistory);
    EXPECT_EQ(frame.tsHistory->layoutDirection(), Qt::RightToLeft);
    // The job held, not a job-costing task.
    EXPECT_EQ(frame.findChild<QLabel*>(QStringLiteral("lblHistJob"))->text(), QStringLiteral("الوظيفة"));
    none->verifyFinished();
}

// Closing the company data with a history row that cannot be posted (its
// employee cleared) asks whether to cancel it: No keeps the frame and the
// row, Yes drops the row and closes.
TEST_F(EmpPayData, AHistoryRowThatCannotBePostedIsAskedAboutOnClose)
{
    jobsWithHistory();
    TfrCompPayroll& frame = openCompanyData();
    QTest::mouseClick(frame.PageControl1->tabBar(), Qt::LeftButton, {}, frame.PageControl1->tabBar()->tabRect(1).center());
    QApplication::processEvents();
    {
        ScopedDialogScript none;
        click(frame.btnNew);
        frame.dbluHistEmp->setFocus();
        // Delete clears the employee from the combo. The history row is then without its holder
        // and cannot be posted, which is what closing runs into.
        QTest::keyClick(frame.dbluHistEmp, Qt::Key_Delete);
        none->verifyFinished();
    }
    const QString question = QStringLiteral("You can reedit the record. Do you want to cancel modifications and exit?");
    // Each attempt to close first tries to post and fails with an error, then asks. After No the
    // row is still there, so the second attempt meets the same two dialogs; only Yes lets
    // CloseCurrentFrame return true.
    for (const DialogAnswer answer : {DialogAnswer::No, DialogAnswer::Yes}) {
        ScopedDialogScript script({{DialogKind::Error, QString()}, {DialogKind::YesNoCancel, question, answer}});
        EXPECT_EQ(mainWindow->CloseCurrentFrame(), answer == DialogAnswer::Yes);
        script->verifyFinished();
    }
    // The three rows of `jobsWithHistory` and nothing more: the row without an employee was
    // dropped, not stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PA_EMP_JOB_HISTORY"), 3);
}

// A grade changed on the pay page is saved by the same rules as the bulk
// grade: the salary raised to the new grade's minimum with the editor's
// message, the new grade's leave types in place of the old.
TEST_F(EmpPayData, AGradeChangedOnThePayPageFollowsTheGradeRules)
{
    TfrEmpGrade& frame = openGrades();
    clickRow(*frame.dbgEmp, 1, QStringLiteral("Karim"));
    {
        ScopedDialogScript none;
        click(frame.btnEdit);
        none->verifyFinished();
    }
    ASSERT_EQ(frame.PageControl1->currentWidget(), frame.tsEdit);
    // The grade is picked from the open list with Return, so the combo reports a user's choice.
    // Setting its index directly would not do that.
    frame.dbluGrade->showPopup();
    QAbstractItemView* list = frame.dbluGrade->view();
    list->setCurrentIndex(list->model()->index(frame.dbluGrade->findText(QStringLiteral("Seniors")), 0));
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    // Karim's 2,000 is below the 3,000 of Seniors. Unlike the bulk action, which raised the pay
    // without a word, the editor tells the user.
    ScopedDialogScript script(
        {{DialogKind::Message, QStringLiteral("Salary is less than the employee grade minimum, salary will be set to the grade minimum.")}});
    click(frame.btnUpdate);
    script->verifyFinished();
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT GRADE_ID || '/' || CAST(SALARY AS INTEGER) FROM EMPLOYEES WHERE EMPLOYEE_ID = 8"))
                  .toString(),
              QStringLiteral("2/3000"));
    EXPECT_EQ(leavesOf(8), QStringLiteral("21 22 23"));
    // The dataset in memory is checked as well as the book, since a correction made only in the
    // book would leave the old 2,000 on screen.
    EXPECT_EQ(book.mis().cdsEmployees->fieldByName(QStringLiteral("SALARY")).asMoney(), Money::fromInt(3000));
}

// Omar, a clerk of level 1 without the payroll application, may not give
// grades: the window refuses him the employee grades, every grade as it was.
TEST_F(EmpPayData, AClerkIsRefusedTheBulkGrade)
{
    book.logIn(2);
    const QString before = grades();
    // The window is made directly and not through `openGrades`, because no frame is expected to
    // open.
    window = std::make_unique<TfmPayrollMasters>();
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("A manager or employee with payroll access is needed")}});
    window->RunAction(TfmPayrollMasters::EmpGrade);
    script->verifyFinished();
    EXPECT_EQ(window->CurFrame(), nullptr);
    EXPECT_EQ(grades(), before);
}

// Yes to "Data was modified" with a member the book refuses: the page stays
// with the member still to mend.
TEST_F(EmpPayData, AFailedSaveOnAPageChangeKeepsThePage)
{
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'refused'"));
    // Refuses an insert of any member, so the failure does not depend on what was typed.
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_NO_MEMBER FOR PA_EMP_FAMILIES BEFORE INSERT AS BEGIN"
                                             " EXCEPTION TEST_REFUSED; END"));
    TfrEmpPayroll& frame = open<TfrEmpPayroll>(TfmPayrollMasters::EmpPayroll);
    clickRow(*frame.DBGrid3, 1, QStringLiteral("Omar"));
    {
        ScopedDialogScript none;
        click(frame.btnNew);
        QTest::keyClicks(frame.edName, QStringLiteral("Hala"));
    }
    // Three dialogs follow one click on the tab: the question answered with Yes, the error from
    // the book, and the notice that nothing was saved. Only after the last one is the page change
    // given up.
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified, Do you want to save"), DialogAnswer::Yes},
                               {DialogKind::Error, QString()},
                               {DialogKind::Message, QStringLiteral("The changes you made was not saved")}});
    QTest::mouseClick(frame.PageControl1->tabBar(), Qt::LeftButton, {}, frame.PageControl1->tabBar()->tabRect(1).center());
    QApplication::processEvents();
    script->verifyFinished();
    EXPECT_EQ(frame.PageControl1->currentWidget(), frame.tsFamily);
    // The member is still pending after the failed save, so the user can correct it or cancel it
    // instead of typing it again.
    EXPECT_TRUE(extra->cdsEmpFamily->hasPendingChanges());
}
}
