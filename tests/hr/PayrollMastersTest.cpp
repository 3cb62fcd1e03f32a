// The payroll windows and the pay grades and leave types frames, offscreen,
// on fresh company books; questions answered through the dialog seam.

#include "foundation/ApplicData.h"
#include "hr/PayrollRights.h"
#include "platform/settings/IniFile.h"
#include "tests/startup/MisDmOnDatabase.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "hr/ui/EmpLeavesFrame.h"
#include "hr/ui/EmpSalHeadsFrame.h"
#include "hr/ui/EmpEdForm.h"
#include "hr/ui/GradesFrame.h"
#include "hr/ui/PayrolLeavesFrame.h"
#include "ledger/MainDm.h"
#include "payroll/ui/MainPayrollForm.h"
#include "payroll/ui/PayrollMastersForm.h"
#include "payroll/SalaryFormula.h"
#include "payroll/ui/SalaryHeadDialogs.h"
#include "payroll/ui/SalaryHeadsFrame.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "foundation/ui/LanguageDialog.h"
#include "foundation/ui/ListArrangeForm.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/settings/SettingsStore.h"
#include "foundation/ui/SelectRecordForm.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/ModuleWindows.h"
#include "startup/MisDm.h"
#include "startup/RecordScreens.h"
#include "startup/ReportDm.h"
#include "startup/ui/RecordScreensUi.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/hr/LookupPicking.h"
#include "tests/job_costing/GridTyping.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/FormTexts.h"
#include "tests/support/PayrollMastersFrames.h"
#include "tests/support/TestEnvironment.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QListWidget>
#include <QAction>
#include <QCheckBox>
#include <QTimer>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {
// A book with the report module's lists and the payroll module open, the
// payroll frames registered; Sara (level 4) logged in.
class PayrollMasters : public ::testing::Test {
protected:
    void SetUp() override
    {
        report = std::make_unique<TdmReport>();
        dmReport = report.get();
        report->LoadEngSetUpData();
        report->AdminLoadLookUpData(-1);
        book.mis().OpenApplicationLists();
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
        FrameRegistry::Register<TfrGrades>();
        FrameRegistry::Register<TfrPayrolLeaves>();
        FrameRegistry::Register<TfrSalaryHeads>();
        FrameRegistry::Register<TfrEmpSalHeads>();
        FrameRegistry::Register<TfrEmpLeaves>();
        // The heads' explanation silenced as a user does; its own test
        // shows it.
        ApplicData::SettingsStore().writeBool(UserConfig, HeadPartsKey, true);
        // The warning of the branch's missing holidays silenced as a user
        // does; its own test shows it.
        ApplicData::SettingsStore().writeBool(QStringLiteral("USER_CONFIG"), QStringLiteral("wBranchHolidaysNotAdded"), true);
    }
    static inline const QString UserConfig = QStringLiteral("USER_CONFIG");
    static inline const QString HeadPartsKey = QStringLiteral("ReConfirmSalaryHeadParts");
    void TearDown() override
    {
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char* name : {"TfrGrades", "TfrPayrolLeaves", "TfrSalaryHeads", "TfrFailing", "TfrEmpSalHeads", "TfrEmpLeaves"})
            FrameRegistry::Unregister(QString::fromLatin1(name));
        CurUserIsDbAdmin = CurUserIsBranchManager = CurUserIsDepHead = false;
        dmExtra = nullptr;
        extra.reset();
        dmReport = nullptr;
    }

    void addGrade(int grade, const char* description)
    {
        book.conn().execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (:G, :D)"),
                            {{QStringLiteral("G"), grade}, {QStringLiteral("D"), QString::fromLatin1(description)}});
        extra->cdsPayGrades->refresh();
    }
    // The configuration window shown with the frame of the action.
    template <class Frame>
    Frame& open(int action)
    {
        return OpenPayrollMastersFrame<Frame>(window, action);
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The salary heads, which need a grade first (grade 90 "Staff" when the
    // book has none).
    TfrSalaryHeads& openHeads()
    {
        if (value(QStringLiteral("SELECT COUNT(*) FROM PAYROL_GRADES")).toInt() == 0)
            addGrade(90, "Staff");
        return open<TfrSalaryHeads>(TfmPayrollMasters::SalaryHeads);
    }
    // A head with a computation, the heads frame opened on it and its edit
    // page shown.
    TfrSalaryHeads& editAttendanceHead()
    {
        execute("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, HEAD_ELEMENT_SOURCE, CALCULATION_METHOD)"
                " VALUES (1, 'Attendance', 3, 1)");
        extra->cdsSalaryHeads->refresh();
        TfrSalaryHeads& heads = openHeads();
        click(heads.btnEdit);
        QApplication::processEvents();
        return heads;
    }
    QVariant value(const QString& sql) { return readValue(book.conn(), sql); }
    void execute(const char* sql) { book.conn().execute(QString::fromUtf8(sql)); }
    // Grade 1 "Staff" for Sara and Omar (hired 1 March 2024), Noor of
    // branch 1 and Huda, who left; Adel of grade 2.
    void staffGrade()
    {
        addGrade(1, "Staff");
        addGrade(2, "Managers");
        execute("UPDATE EMPLOYEES SET GRADE_ID = 1, HIRE_DATE = '2024-03-01'");
        for (const char* values : {"3, 'Huda', 1, 1", "5, 'Noor', 0, 1", "6, 'Adel', 0, 2"})
            book.conn().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, TERMINATED, GRADE_ID, LAST_NAME, USER_ID,"
                                               " SECURITY_LEVEL, BRANCH_ID, STATUS) VALUES (%1, 'X', 'U' || CAST(GEN_ID(GEN_TEST, 1)"
                                               " AS VARCHAR(9)), 1, 1, 1)")
                                    .arg(QString::fromLatin1(values)));
        book.mis().cdsEmployees->refresh();
        book.mis().UpdateEmployeeLookUp();
    }
    // A click on the grid's row whose second column starts with the name.
    static void pickRow(DBGrid& grid, const QString& name)
    {
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            if (grid.model()->index(row, 1).data().toString().startsWith(name)) {
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, 0)).center());
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no row of " << name.toStdString();
    }
    static void choose(QComboBox* combo, const QString& text)
    {
        combo->setCurrentIndex(combo->findText(text));
        emit combo->activated(combo->currentIndex());
    }
    static void chooseRadio(QWidget* group, const QString& caption)
    {
        for (QRadioButton* button : group->findChildren<QRadioButton*>())
            if (button->text() == caption)
                return QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        ADD_FAILURE() << "no item " << caption.toStdString();
    }
    // The codes the leave-type grid shows, in its order.
    static QStringList gridCodes(TfrPayrolLeaves& leaves)
    {
        QStringList codes;
        ClientDataSet& rows = leaves.Rows();
        for (int recNo = 1; recNo <= rows.recordCount(); ++recNo)
            codes << rows.valueAt(recNo, rows.fieldByName(QStringLiteral("SHORT_KEY"))).toString().trimmed();
        return codes;
    }

    std::unique_ptr<TdmReport> report;
    LedgerBook book;
    std::unique_ptr<TdmExtra> extra;
    std::unique_ptr<TfmPayrollMasters> window;
};

// One grade and no leave types: opening the leave types makes the grade's
// ten, the leave lookup lists them, the grid shows the eight VL ... IA; a
// grade added later in the grades frame gets ten copies with leave numbers
// of their own when the leave types open again.
TEST_F(PayrollMasters, LeaveTypesAreMadeForTheFirstGradeAndCopiedToALaterOne)
{
    {
        // No grade: the leave types do not open.
        ScopedDialogScript script({{DialogKind::Error, QStringLiteral("Employee grades has to be added first")}});
        window = std::make_unique<TfmPayrollMasters>();
        EXPECT_FALSE(window->RunAction(TfmPayrollMasters::PayrollLeaves));
        script->verifyFinished();
        EXPECT_EQ(window->CurFrame(), nullptr);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PAYROLL_LEAVES")).toInt(), 0);
        window.reset();
    }
    addGrade(50, "Staff");
    ScopedDialogScript none;
    TfrPayrolLeaves& leaves = open<TfrPayrolLeaves>(TfmPayrollMasters::PayrollLeaves);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PAYROLL_LEAVES WHERE GRADE_ID = 50")).toInt(), 10);
    EXPECT_EQ(dmReport->cdsLeaveLu->recordCount(), 10);
    EXPECT_EQ(gridCodes(leaves), QStringList({"VL", "SK", "MT", "PL", "UL", "HJ", "SR", "IA"}));
    EXPECT_EQ(leaves.dbluGrades->currentText(), QStringLiteral("Staff"));
    // The default periods 12, 70 and 120 are no code of the period list:
    // their combo is empty; the vacation's carries to the next year.
    ClientDataSet& rows = leaves.Rows();
    ASSERT_TRUE(rows.locate(QStringLiteral("SHORT_KEY"), QStringLiteral("MT")));
    EXPECT_EQ(rows.fieldByName(QStringLiteral("DURATION_PERIOD")).asInteger(), 70);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("Period")).displayText(), QString());
    rows.first();
    EXPECT_EQ(rows.fieldByName(QStringLiteral("YearEnd")).displayText(), QStringLiteral("Move to"));
    EXPECT_FALSE(leaves.btnUpdate->isEnabled());

    TfrGrades& grades = open<TfrGrades>(TfmPayrollMasters::Grades);
    click(grades.btnNew);
    QTest::keyClicks(grades.edtDescription, QStringLiteral("Managers"));
    click(grades.btnUpdate);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PAYROL_GRADES")).toInt(), 2);
    // Listed last, and in the grade lookup list at once.
    ClientDataSet& listed = *extra->cdsPayGrades;
    EXPECT_EQ(listed.valueAt(listed.recordCount(), listed.fieldByName(QStringLiteral("DESCRIPTION"))).toString(),
              QStringLiteral("Managers"));
    EXPECT_TRUE(dmReport->cdsPayGradeLu->locate(QStringLiteral("DESCRIPTION"), QStringLiteral("Managers")));

    TfrPayrolLeaves& again = open<TfrPayrolLeaves>(TfmPayrollMasters::PayrollLeaves);
    const QVariant managers = value(QStringLiteral("SELECT GRADE_ID FROM PAYROL_GRADES WHERE DESCRIPTION = 'Managers'"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PAYROLL_LEAVES WHERE GRADE_ID = %1").arg(managers.toInt())).toInt(), 10);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(DISTINCT LEAVE_ID) FROM PAYROLL_LEAVES")).toInt(), 20);
    again.dbluGrades->setCurrentIndex(again.dbluGrades->findText(QStringLiteral("Managers")));
    emit again.dbluGrades->activated(again.dbluGrades->currentIndex());
    EXPECT_EQ(gridCodes(again), QStringList({"VL", "SK", "MT", "PL", "UL", "HJ", "SR", "IA"}));
    EXPECT_EQ(again.Rows().fieldByName(QStringLiteral("GRADE_ID")).asInteger(), managers.toInt());
}

// A leave type's rule changed in the grid is asked about when the frame
// closes; Yes saves it. While it is dirty the grade cannot change.
TEST_F(PayrollMasters, DirtyGridRowsAreAskedAboutWhenTheLeaveTypesClose)
{
    addGrade(50, "Staff");
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified, Do you want to save"),
                                DialogAnswer::Yes}});
    TfrPayrolLeaves& leaves = open<TfrPayrolLeaves>(TfmPayrollMasters::PayrollLeaves);
    // The second row, sickness: a months limit typed into its cell.
    DBGrid& grid = *leaves.grdLeaves;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(1, 0)).center());
    QApplication::processEvents();
    typeIntoCell(grid, "WORKED_MONTH_LIMIT", QStringLiteral("6"));
    QApplication::processEvents();
    EXPECT_TRUE(leaves.RowsAreDirty());
    EXPECT_TRUE(leaves.btnUpdate->isEnabled());
    EXPECT_FALSE(leaves.dbluGrades->isEnabled());
    EXPECT_TRUE(window->CloseCurrentFrame());
    script->verifyFinished();
    EXPECT_EQ(value(QStringLiteral("SELECT WORKED_MONTH_LIMIT FROM PAYROLL_LEAVES WHERE GRADE_ID = 50 AND SHORT_KEY = 'SK'"))
                  .toInt(),
              6);
}

// Editing a grade and moving to another without Update drops the edit with
// the message; the book keeps the first grade as it was.
TEST_F(PayrollMasters, MovingOffAnEditedGradeDiscardsTheEdit)
{
    addGrade(50, "Staff");
    addGrade(51, "Managers");
    TfrGrades& grades = open<TfrGrades>(TfmPayrollMasters::Grades);
    ClientDataSet& rows = *extra->cdsPayGrades;
    rows.first();
    click(grades.btnEdit);
    grades.edtDescription->selectAll();
    QTest::keyClicks(grades.edtDescription, QStringLiteral("Workers"));
    grades.DBNavigator1->btnClick(DBNavigator::Button::Post);
    ASSERT_EQ(rows.changeCount(), 1);
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Changes were made but not saved, Changes will be canceled")}});
    grades.DBNavigator1->btnClick(DBNavigator::Button::Next);
    script->verifyFinished();
    EXPECT_EQ(rows.changeCount(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT DESCRIPTION FROM PAYROL_GRADES WHERE GRADE_ID = 50")).toString(), QStringLiteral("Staff"));
    rows.first();
    EXPECT_EQ(rows.fieldByName(QStringLiteral("DESCRIPTION")).asString(), QStringLiteral("Staff"));
}

// Who may add grades: a level-1 employee who heads neither his department
// nor his branch sees them read-only and New is refused; the database
// administrator is told an employee is needed, for New and Edit alike.
TEST_F(PayrollMasters, NewFollowsTheRightToChangeGrades)
{
    addGrade(50, "Staff");
    book.logIn(2); // Omar, level 1, without the payroll application
    {
        window = std::make_unique<TfmPayrollMasters>();
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("A manager or employee with payroll access is needed")}});
        EXPECT_TRUE(window->RunAction(TfmPayrollMasters::Grades));
        script->verifyFinished();
        EXPECT_EQ(window->CurFrame(), nullptr);
    }
    CurUserIsDbAdmin = true;
    book.logIn(1);
    TfrGrades& grades = open<TfrGrades>(TfmPayrollMasters::Grades);
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("an actual employee is required to do this operation")},
                               {DialogKind::Message, QStringLiteral("an actual employee is required to do this operation")}});
    click(grades.btnNew);
    click(grades.btnEdit);
    script->verifyFinished();
    EXPECT_EQ(extra->cdsPayGrades->state(), DataSetState::Browse);
    EXPECT_EQ(grades.PageControl1->currentWidget(), grades.tsBrowse);
}

// A new grade the book refuses: Yes to saving it in the close query shows
// the refusal and keeps the frame with the grade still to mend.
TEST_F(PayrollMasters, ASaveRefusedInTheCloseQueryKeepsTheFrame)
{
    addGrade(50, "Staff");
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION NO_GRADE 'No more grades'"));
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER NO_NEW_GRADE FOR PAYROL_GRADES BEFORE INSERT AS BEGIN"
                                             " EXCEPTION NO_GRADE; END"));
    TfrGrades& grades = open<TfrGrades>(TfmPayrollMasters::Grades);
    click(grades.btnNew);
    QTest::keyClicks(grades.edtDescription, QStringLiteral("Drivers"));
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified, Do you want to save"), DialogAnswer::Yes},
                               {DialogKind::Error, QStringLiteral("No more grades")},
                               {DialogKind::Message, QStringLiteral("The changes you made was not saved")}});
    EXPECT_FALSE(window->CloseCurrentFrame());
    script->verifyFinished();
    EXPECT_EQ(window->CurFrame(), &grades);
    EXPECT_EQ(extra->cdsPayGrades->changeCount(), 1);
    EXPECT_TRUE(grades.btnUpdate->isEnabled());
}

// A frame that filters and hooks the shared employee list and then fails
// while it is made: the list keeps its filter and scroll handler, and so it
// does after a frame that changed them without putting them back has gone.
class TfrFailing : public QWidget {
public:
    explicit TfrFailing(QWidget* owner) : QWidget(owner)
    {
        ClientDataSet& employees = *dmMis->cdsEmployees;
        employees.afterScroll = [](ClientDataSet&) {};
        employees.setFilter(QStringLiteral("BRANCH_ID = 2"));
        employees.setFiltered(true);
        employees.setReadOnly(true);
        if (failing)
            throw AppError(QStringLiteral("The frame could not be made"));
    }
    static inline bool failing = true;
};

TEST_F(PayrollMasters, AFrameThatFailsLeavesTheSharedEmployeesAsTheyWere)
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    int scrolls = 0;
    employees.afterScroll = [&](ClientDataSet&) { ++scrolls; };
    employees.setFilter(QStringLiteral("BRANCH_ID = 1"));
    employees.setFiltered(true);
    const int shown = employees.recordCount();
    window = std::make_unique<TfmPayrollMasters>();
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails);
        TfrFailing::failing = fails;
        // The grades action hosts the failing class for this test.
        FrameRegistry::Register(FrameClass{"TfrGrades", [](QWidget* owner, WId) -> QWidget* { return new TfrFailing(owner); },
                                           [](const QWidget* frame) { return dynamic_cast<const TfrFailing*>(frame) != nullptr; }});
        ScopedDialogScript script;
        if (fails)
            script->expect({DialogKind::Error, QStringLiteral("The frame could not be made")});
        else
            script->expect({DialogKind::YesNoCancel, QStringLiteral("No grades were added"), DialogAnswer::No});
        window->RunAction(TfmPayrollMasters::Grades);
        if (!fails) {
            EXPECT_TRUE(window->CloseCurrentFrame());
        }
        script->verifyFinished();
        EXPECT_EQ(window->CurFrame(), nullptr);
        EXPECT_EQ(employees.filter(), QStringLiteral("BRANCH_ID = 1"));
        EXPECT_TRUE(employees.filtered());
        EXPECT_FALSE(employees.readOnly());
        EXPECT_EQ(employees.recordCount(), shown);
        scrolls = 0;
        employees.first();
        EXPECT_EQ(scrolls, 1);
    }
    employees.afterScroll = nullptr;
    employees.setFiltered(false);
}

// The payroll window warns of each missing master once a show, until the
// user ticks the box: the grades silenced, the leave types and salary heads
// are warned of again.
TEST_F(PayrollMasters, ThePayrollWindowWarnsOfMissingMastersUntilSilenced)
{
    TfmMainPayroll portal;
    {
        ScopedDialogScript script({{DialogKind::Warning, QStringLiteral("Grades were not set"), DialogAnswer::Ok, {}, true},
                                   {DialogKind::Warning, QStringLiteral("Leaves were not defined")},
                                   {DialogKind::Warning, QStringLiteral("Salary heads were not defined")}});
        portal.show();
        script->verifyFinished();
        portal.hide();
    }
    ScopedDialogScript script({{DialogKind::Warning, QStringLiteral("Leaves were not defined")},
                               {DialogKind::Warning, QStringLiteral("Salary heads were not defined, they have to be defined for correct operation")}});
    portal.show();
    script->verifyFinished();
}

// In Arabic: Payroll Master Setup, the grades frame, New, a grade typed,
// Update; then the leave types: their grid headed in Arabic, right to left.
TEST_F(PayrollMasters, GradesAndLeaveTypesInArabic)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    ScopedDialogScript none;
    TfrGrades& grades = open<TfrGrades>(TfmPayrollMasters::Grades);
    EXPECT_EQ(window->layoutDirection(), Qt::RightToLeft);
    // The action list on the right, where Arabic starts.
    EXPECT_GT(window->DockForm()->x(), window->pnlFrameParent->x());
    EXPECT_TRUE(writesArabic(window->windowTitle())) << window->windowTitle().toStdString();
    EXPECT_TRUE(writesArabic(grades.btnNew->text()));
    // No grade yet: Update and Cancel are offered at once.
    EXPECT_TRUE(grades.btnUpdate->isEnabled());
    EXPECT_TRUE(grades.btnCancel->isEnabled());
    click(grades.btnNew);
    QTest::keyClicks(grades.edtDescription, QStringLiteral("Grade A"));
    click(grades.btnUpdate);
    EXPECT_EQ(value(QStringLiteral("SELECT DESCRIPTION FROM PAYROL_GRADES")).toString(), QStringLiteral("Grade A"));
    TfrPayrolLeaves& leaves = open<TfrPayrolLeaves>(TfmPayrollMasters::PayrollLeaves);
    EXPECT_EQ(leaves.grdLeaves->layoutDirection(), Qt::RightToLeft);
    QStringList titles;
    for (int column = 0; column < leaves.grdLeaves->model()->columnCount(); ++column)
        titles << leaves.grdLeaves->model()->headerData(column, Qt::Horizontal).toString();
    ASSERT_FALSE(titles.isEmpty());
    for (const QString& title : titles)
        EXPECT_TRUE(writesArabic(title)) << title.toStdString();
    EXPECT_EQ(gridCodes(leaves), QStringList({"VL", "SK", "MT", "PL", "UL", "HJ", "SR", "IA"}));
    EXPECT_TRUE(writesArabic(leaves.Rows().fieldByName(QStringLiteral("DESCRIPTION")).asString()));
}

// In Arabic: the salary heads, New, a head of worked days by daily
// attendance, an equation whose operation text is double clicked: regular
// time and holiday ticked in the day type chooser give codes 1 and 10 with
// their Arabic captions; Update saves the head with its equation.
TEST_F(PayrollMasters, ASalaryHeadsEquationTakesItsDayTypesInArabic)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    ScopedDialogScript none;
    TfrSalaryHeads& heads = openHeads();
    EXPECT_TRUE(writesArabic(heads.Button3->text()));
    click(heads.btnNew);
    QTest::keyClicks(heads.edName, QStringLiteral("Attendance bonus"));
    pickCode(heads.dbluElementSource, 3);
    pickCode(heads.dbluCalcMethod, 1);
    ASSERT_EQ(extra->cdsSalaryHeads->fieldByName(QStringLiteral("HEAD_ELEMENT_SOURCE")).asInteger(), 3);
    ASSERT_EQ(extra->cdsSalaryHeads->fieldByName(QStringLiteral("CALCULATION_METHOD")).asInteger(), 1);
    ASSERT_TRUE(heads.tsComputation->isVisible());

    heads.dbgEarnCalc->setFocus();
    QTest::keyClick(heads.dbgEarnCalc, Qt::Key_Insert);
    typeIntoCell(*heads.dbgEarnCalc, "AMOUNT_VALUE", QStringLiteral("20"));
    GridColumns& columns = heads.dbgEarnCalc->columns();
    const int text = columns.indexOf(columns.find(QStringLiteral("SOURCES_OPERATIONS")));
    const QRect cell = heads.dbgEarnCalc->visualRect(heads.dbgEarnCalc->model()->index(0, text));
    QTest::mouseClick(heads.dbgEarnCalc->viewport(), Qt::LeftButton, {}, cell.center());
    // The chooser, once it shows: regular time and holiday ticked, Accept.
    TfmSelectDayType* chooser = heads.fmSelectDayType;
    std::function<void()> answer = [&] {
        if (!chooser->isVisible()) {
            QTimer::singleShot(20, answer);
            return;
        }
        EXPECT_TRUE(writesArabic(chooser->Boxes[0]->text()));
        QTest::keyClick(chooser->Boxes[0], Qt::Key_Space);
        QTest::keyClick(chooser->Boxes[2], Qt::Key_Space);
        QTest::mouseClick(chooser->btnAccept, Qt::LeftButton);
    };
    QTimer::singleShot(20, answer);
    QTest::mouseDClick(heads.dbgEarnCalc->viewport(), Qt::LeftButton, {}, cell.center());
    const QString written = extra->cdsEarnCalcByHead->fieldByName(QStringLiteral("SOURCES_OPERATIONS")).asString();
    const QString regular = captionText(QStringLiteral("Regular time"));
    const QString holiday = captionText(QStringLiteral("Holiday"));
    EXPECT_TRUE(writesArabic(regular) && writesArabic(holiday));
    EXPECT_EQ(written, QStringLiteral("1:%1+10:%2+").arg(regular, holiday));

    click(heads.btnUpdate);
    EXPECT_EQ(value(QStringLiteral("SELECT C.SOURCES_OPERATIONS FROM PA_EARNNING_CALCULATIONS C JOIN PA_SALARY_HEADS H"
                                   " ON H.HEAD_ID = C.HEAD_ID WHERE H.DESCRIPTION = 'Attendance bonus'"
                                   " AND H.HEAD_ELEMENT_SOURCE = 3 AND H.CALCULATION_METHOD = 1"))
                  .toString(),
              written);
    EXPECT_FALSE(heads.btnUpdate->isEnabled());
}

// Heads 7, 3, 5 arranged 5, 7, 3 in the arrangement dialog: the list shows
// them numbered 1, 2, 3 in that order.
TEST_F(PayrollMasters, ArrangedHeadsAreListedInTheirNewOrder)
{
    for (const auto& [id, name] : {std::pair(7, "Seven"), std::pair(3, "Three"), std::pair(5, "Five")})
        book.conn().execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, HEAD_ELEMENT_SOURCE) VALUES (:H, :D, 2)"),
                            {{QStringLiteral("H"), id}, {QStringLiteral("D"), QString::fromLatin1(name)}});
    extra->cdsSalaryHeads->refresh();
    ScopedDialogScript none;
    TfrSalaryHeads& heads = openHeads();
    std::function<void()> arrange = [&] {
        auto* dialog = qobject_cast<TfmListArrange*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(20, arrange);
            return;
        }
        // Three, Five, Seven: Three moved down twice.
        dialog->lbItems->setCurrentRow(0);
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("Move item down")) {
                QTest::mouseClick(button, Qt::LeftButton);
                QTest::mouseClick(button, Qt::LeftButton);
            }
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("&Accept"))
                QTest::mouseClick(button, Qt::LeftButton);
    };
    QTimer::singleShot(20, arrange);
    click(heads.Button3);
    QStringList shown;
    for (int row = 0; row < heads.DBGrid1->model()->rowCount(); ++row)
        shown << heads.DBGrid1->model()->index(row, 0).data().toString() + QLatin1Char('=')
                     + heads.DBGrid1->model()->index(row, 1).data().toString();
    EXPECT_EQ(shown, QStringList({"1=Five", "2=Seven", "3=Three"}));
}

// Delete asks first; a head the database keeps leaves "press Update to
// confirm", one it deletes nothing more.
TEST_F(PayrollMasters, ADeletedHeadAsksForUpdateOnlyWhenTheDatabaseKeptIt)
{
    for (const auto& [id, name] : {std::pair(1, "Kept"), std::pair(2, "Gone")})
        book.conn().execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, HEAD_ELEMENT_SOURCE) VALUES (:H, :D, 2)"),
                            {{QStringLiteral("H"), id}, {QStringLiteral("D"), QString::fromLatin1(name)}});
    book.conn().execute(QStringLiteral("CREATE EXCEPTION E_KEPT 'kept'"));
    book.conn().execute(QStringLiteral("CREATE TRIGGER T_KEPT FOR PA_SALARY_HEADS BEFORE DELETE AS BEGIN"
                                       " IF (OLD.HEAD_ID = 1) THEN EXCEPTION E_KEPT; END"));
    extra->cdsSalaryHeads->refresh();
    std::unique_ptr<RecordScreens> previous = RecordScreens::install(std::make_unique<RecordScreensUi>());
    const auto restore = qScopeGuard([&] { RecordScreens::install(std::move(previous)); });
    TfrSalaryHeads& heads = [&]() -> TfrSalaryHeads& {
        ScopedDialogScript none;
        return openHeads();
    }();
    const auto remove = [&](int id, QList<DialogStep> after) {
        ScopedDialogScript none;
        ASSERT_TRUE(extra->cdsSalaryHeads->locate(QStringLiteral("HEAD_ID"), id));
        click(heads.btnEdit);
        QList<DialogStep> steps{{DialogKind::Message, QStringLiteral("If head is assigned to any employee")},
                                {DialogKind::YesNoCancel, QStringLiteral("Sure you want to delete?"), DialogAnswer::Yes}};
        ScopedDialogScript script(steps + after);
        click(heads.btnDelete);
        script->verifyFinished();
    };
    remove(2, {});
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(HEAD_ID) FROM PA_SALARY_HEADS")).toString(), QStringLiteral("1"));
    remove(1, {{DialogKind::Error, QStringLiteral("kept")},
               {DialogKind::Message, QStringLiteral("To confirm deleting press the \"Update\" button")}});
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(HEAD_ID) FROM PA_SALARY_HEADS")).toString(), QStringLiteral("1"));
    // Cancel brings the kept head back to the list.
    ScopedDialogScript none;
    click(heads.btnCancel);
    EXPECT_EQ(extra->cdsSalaryHeads->recordCount(), 1);
    EXPECT_EQ(extra->cdsSalaryHeads->changeCount(), 0);
}

// A band added to a head's equations and not saved: moving to the next head
// is refused, the head and its band stay; after Cancel the move goes on.
TEST_F(PayrollMasters, AHeadWithUnsavedEquationsIsNotLeft)
{
    for (const auto& [id, name] : {std::pair(1, "First"), std::pair(2, "Second")})
        book.conn().execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, HEAD_ELEMENT_SOURCE, CALCULATION_METHOD)"
                                           " VALUES (:H, :D, 3, 1)"),
                            {{QStringLiteral("H"), id}, {QStringLiteral("D"), QString::fromLatin1(name)}});
    extra->cdsSalaryHeads->refresh();
    ScopedDialogScript none;
    TfrSalaryHeads& heads = openHeads();
    extra->cdsSalaryHeads->first();
    click(heads.btnEdit);
    heads.dbgEarnCalc->setFocus();
    QTest::keyClick(heads.dbgEarnCalc, Qt::Key_Insert);
    typeIntoCell(*heads.dbgEarnCalc, "AMOUNT_VALUE", QStringLiteral("15"));
    {
        ScopedDialogScript script({{DialogKind::Error, QStringLiteral("Apply or cancel update first")}});
        heads.DBNavigator1->btnClick(DBNavigator::Button::Next);
        script->verifyFinished();
    }
    EXPECT_EQ(extra->cdsSalaryHeads->fieldByName(QStringLiteral("DESCRIPTION")).asString(), QStringLiteral("First"));
    EXPECT_EQ(extra->cdsEarnCalcByHead->recordCount(), 1);
    click(heads.btnCancel);
    heads.DBNavigator1->btnClick(DBNavigator::Button::Next);
    EXPECT_EQ(extra->cdsSalaryHeads->fieldByName(QStringLiteral("DESCRIPTION")).asString(), QStringLiteral("Second"));
    EXPECT_EQ(extra->cdsEarnCalcByHead->recordCount(), 0);
}

// Omar's new head starts on his hiring date; the empty END BY picker
// clicked ends it fifty years later; "No overriding" drops a typed amount.
// Saved as the head's first assignment it can be spread: the grade's
// working employees get it as it is, Noor, who got it meanwhile, keeps
// hers, Huda (left) and Adel (other grade) get none.
TEST_F(PayrollMasters, AnEmployeesHeadTakesItsDatesAndGoesToTheWorkingEmployeesOfHisGrade)
{
    execute("CREATE SEQUENCE GEN_TEST");
    staffGrade();
    execute("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION) VALUES (7, 'Housing')");
    extra->cdsSalaryHeads->refresh();
    ScopedDialogScript none;
    TfrEmpSalHeads& heads = open<TfrEmpSalHeads>(TfmPayrollMasters::EmpSalaryHeads);
    pickRow(*heads.DBGrid2, QStringLiteral("Omar"));
    click(heads.btnNew);
    ClientDataSet& rows = heads.DataSet();
    EXPECT_EQ(F(rows, "STARTED_ON").asDate(), QDate(2024, 3, 1));
    choose(heads.dbluHead, QStringLiteral("Housing"));
    // The empty end shows a blank; a click lands on the picker's text box.
    EXPECT_TRUE(F(rows, "END_BY").isNull());
    EXPECT_EQ(heads.DBDateTimePicker2->text().trimmed(), QString());
    QTest::mouseClick(heads.DBDateTimePicker2->findChild<QLineEdit*>(), Qt::LeftButton);
    EXPECT_EQ(F(rows, "END_BY").asDate(), QDate(2074, 3, 1));
    EXPECT_TRUE(heads.DBDateTimePicker2->text().contains(QStringLiteral("2074"))) << heads.DBDateTimePicker2->text().toStdString();
    chooseRadio(heads.rdAmounSrc, QStringLiteral("Override no matter"));
    EXPECT_TRUE(heads.edAmount->isEnabled());
    QTest::mouseClick(heads.edAmount, Qt::LeftButton);
    QTest::keyClicks(heads.edAmount, QStringLiteral("750"));
    chooseRadio(heads.rdAmounSrc, QStringLiteral("No overriding"));
    EXPECT_TRUE(F(rows, "AMOUNT").isNull());
    EXPECT_FALSE(heads.edAmount->isEnabled());
    chooseRadio(heads.rdAmounSrc, QStringLiteral("Override no matter"));
    QTest::mouseClick(heads.edAmount, Qt::LeftButton);
    QTest::keyClicks(heads.edAmount, QStringLiteral("750"));
    EXPECT_FALSE(heads.BitBtn3->isVisible());
    click(heads.btnUpdate);
    EXPECT_TRUE(heads.BitBtn3->isVisible());
    EXPECT_TRUE(heads.btnDuplic->isVisible());

    execute("INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, AMOUNT, AMOUNT_SOURCE) VALUES (5, 7, 100, 2)");
    click(heads.BitBtn3);
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(EMPLOYEE_ID || ':' || COALESCE(STARTED_ON, '-') || ':' || COALESCE(END_BY, '-')"
                                   " || ':' || AMOUNT || ':' || AMOUNT_SOURCE, ' ') FROM (SELECT * FROM PA_EMP_SALARY_HEADS"
                                   " ORDER BY EMPLOYEE_ID)"))
                  .toString(),
              QStringLiteral("1:2024-03-01:2074-03-01:750.0000:1 2:2024-03-01:2074-03-01:750.0000:1 5:-:-:100.0000:2"));
}

// Omar's first vacation row with 5 days forwarded, spread to the grade:
// Sara and Noor get it at zero with nothing forwarded yet, which Sara can
// enter once; Omar's 5 cannot be typed over.
TEST_F(PayrollMasters, ForwardedDaysAreEnteredOnceAndALeaveCopyStartsAtZero)
{
    execute("CREATE SEQUENCE GEN_TEST");
    staffGrade();
    execute("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, GRADE_ID, DESCRIPTION, SHORT_KEY) VALUES (3, 1, 'Vacation', 'VL')");
    ScopedDialogScript none;
    TfrEmpLeaves& leaves = open<TfrEmpLeaves>(TfmPayrollMasters::EmpLeaves);
    pickRow(*leaves.DBGrid2, QStringLiteral("Omar"));
    click(leaves.btnNew);
    choose(leaves.dbluLeave, QStringLiteral("Vacation"));
    EXPECT_TRUE(leaves.edEarned->isReadOnly());
    EXPECT_TRUE(leaves.edUsed->isReadOnly());
    ASSERT_FALSE(leaves.edForward->isReadOnly());
    QTest::keyClicks(leaves.edForward, QStringLiteral("5"));
    click(leaves.btnUpdate);
    EXPECT_TRUE(leaves.edForward->isReadOnly());
    ASSERT_TRUE(leaves.btnDuplic->isVisible());
    click(leaves.btnDuplic);
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(EMPLOYEE_ID || ':' || COALESCE(YEARLY_EARNED, '-') || ':' ||"
                                   " COALESCE(YEARLY_USED, '-') || ':' || COALESCE(FORWARDED, '-') || ':' || COALESCE(BALANCE, '-'),"
                                   " ' ') FROM (SELECT * FROM PA_EMP_LEAVES ORDER BY EMPLOYEE_ID)"))
                  .toString(),
              QStringLiteral("1:0.0000:0.0000:-:0.0000 2:-:-:5.0000:- 5:0.0000:0.0000:-:0.0000"));

    pickRow(*leaves.DBGrid2, QStringLiteral("Sara"));
    click(leaves.btnEdit);
    ASSERT_FALSE(leaves.edForward->isReadOnly());
    EXPECT_EQ(leaves.edForward->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    QTest::keyClicks(leaves.edForward, QStringLiteral("2"));
    click(leaves.btnUpdate);
    EXPECT_EQ(value(QStringLiteral("SELECT FORWARDED || '' FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID = 1")).toString(),
              QStringLiteral("2.0000"));
    EXPECT_TRUE(leaves.edForward->isReadOnly());
    pickRow(*leaves.DBGrid2, QStringLiteral("Omar"));
    click(leaves.btnEdit);
    EXPECT_TRUE(leaves.edForward->isReadOnly());
    // Shown grey, as the figures the leave runs keep.
    const QColor grey = QApplication::palette().color(QPalette::Window);
    EXPECT_EQ(leaves.edForward->palette().color(QPalette::Base), grey);
    EXPECT_EQ(leaves.edEarned->palette().color(QPalette::Base), grey);
}
}

namespace {
// A head's expense and payable categories picked with the pickers: each
// lands in its own column, the grid shows its name, Update saves both.
// With the company's employee advances as the payable category, the
// expense category asks whether the head is an assignment's lodging (Yes:
// RECURRING 0, otherwise -1). A gross pay component takes no accounts.
TEST_F(PayrollMasters, PickedCategoriesLandInTheirColumnsAndAreSaved)
{
    for (const char* sql : {"INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (1140, 'Employee advances', 1, 2)",
                            "INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (5210, 'Wages', 4, 2)",
                            "INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (2150, 'Salaries payable', 2, 1)",
                            "UPDATE COMPANY SET EMPLOYEE_ADVANCES_ACC = 1140",
                            "INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, HEAD_ELEMENT_SOURCE, RECURRING, GROSSPAY_COMPONENT)"
                            " VALUES (1, 'Lodging', 2, 1, 0)",
                            "INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, HEAD_ELEMENT_SOURCE, RECURRING, GROSSPAY_COMPONENT)"
                            " VALUES (2, 'Basic', 2, 1, 1)"})
        book.conn().execute(QString::fromLatin1(sql));
    book.mis().cdsCompany->refresh();
    report->cdsFinanLu->refresh();
    extra->cdsSalaryHeads->refresh();
    book.createLedger();
    int pick = 0;
    book.dm().PickFinancialCategory = [&pick](const QString&) { return pick; };
    ScopedDialogScript none;
    TfrSalaryHeads& heads = openHeads();
    ASSERT_TRUE(extra->cdsSalaryHeads->locate(QStringLiteral("HEAD_ID"), 1));
    click(heads.btnEdit);
    EXPECT_TRUE(heads.pnlAcc->isEnabled());
    pick = 5210;
    click(heads.BitBtn27);
    const Field& expense = extra->cdsSalaryHeads->fieldByName(QStringLiteral("EXPENSE_FINAN_CATID"));
    const Field& payable = extra->cdsSalaryHeads->fieldByName(QStringLiteral("LIABILITY_FINAN_CATID"));
    EXPECT_EQ(expense.asInteger(), 5210);
    EXPECT_TRUE(payable.isNull());
    EXPECT_EQ(heads.DBLookupComboBox2->currentText(), QStringLiteral("Wages"));
    pick = 1140;
    click(heads.BitBtn1);
    EXPECT_EQ(payable.asInteger(), 1140);
    // The expense chosen again against the advances: asked, Yes.
    pick = 5210;
    {
        ScopedDialogScript script(
            {{DialogKind::YesNoCancel, QStringLiteral("Is this an assignment lodging expense?"), DialogAnswer::Yes}});
        click(heads.BitBtn27);
        script->verifyFinished();
    }
    EXPECT_EQ(extra->cdsSalaryHeads->fieldByName(QStringLiteral("RECURRING")).asInteger(), 0);
    // Picking cancelled changes nothing.
    pick = 0;
    click(heads.BitBtn27);
    EXPECT_EQ(expense.asInteger(), 5210);
    click(heads.btnUpdate);
    EXPECT_EQ(value(QStringLiteral("SELECT EXPENSE_FINAN_CATID || '/' || LIABILITY_FINAN_CATID || '/' || RECURRING"
                                   " FROM PA_SALARY_HEADS WHERE HEAD_ID = 1"))
                  .toString(),
              QStringLiteral("5210/1140/0"));
    GridColumns& columns = heads.DBGrid1->columns();
    const int column = columns.indexOf(columns.find(QStringLiteral("ExpensAccCat")));
    ASSERT_GE(column, 0);
    const int row = extra->cdsSalaryHeads->recNo() - 1;
    EXPECT_EQ(heads.DBGrid1->model()->index(row, column).data().toString(), QStringLiteral("Wages"));

    // The payable category against an expense of advances: a No gives -1.
    click(heads.btnEdit);
    pick = 2150;
    click(heads.BitBtn1);
    pick = 1140;
    click(heads.BitBtn27);
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Is this a job incidental advance?"), DialogAnswer::No}});
        pick = 2150;
        click(heads.BitBtn1);
        script->verifyFinished();
    }
    EXPECT_EQ(extra->cdsSalaryHeads->fieldByName(QStringLiteral("RECURRING")).asInteger(), -1);
    click(heads.btnCancel);

    ASSERT_TRUE(extra->cdsSalaryHeads->locate(QStringLiteral("HEAD_ID"), 2));
    EXPECT_FALSE(heads.pnlAcc->isEnabled());
    EXPECT_FALSE(heads.dbluBenefit->isEnabled());
}

// The 0/1 columns of the heads grid are check boxes: ticked for 1, with no
// figure; Space on the focused cell clears it to 0, Update saves it.
TEST_F(PayrollMasters, ZeroOneColumnsOfTheHeadsAreCheckBoxes)
{
    book.conn().execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, HEAD_ELEMENT_SOURCE, RECURRING,"
                                       " GROSSPAY_COMPONENT, BASIC_COMPONENT) VALUES (1, 'Basic', 2, 1, 1, 0)"));
    extra->cdsSalaryHeads->refresh();
    ScopedDialogScript none;
    TfrSalaryHeads& heads = openHeads();
    GridColumns& columns = heads.DBGrid1->columns();
    const QModelIndex gross =
        heads.DBGrid1->model()->index(0, columns.indexOf(columns.find(QStringLiteral("GROSSPAY_COMPONENT"))));
    const QModelIndex basic = heads.DBGrid1->model()->index(0, columns.indexOf(columns.find(QStringLiteral("BASIC_COMPONENT"))));
    EXPECT_EQ(gross.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(basic.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(gross.data(Qt::DisplayRole).toString().isEmpty());
    heads.DBGrid1->setFocus();
    heads.DBGrid1->setCurrentIndex(gross);
    QTest::keyClick(heads.DBGrid1, Qt::Key_Space);
    EXPECT_EQ(extra->cdsSalaryHeads->fieldByName(QStringLiteral("GROSSPAY_COMPONENT")).asInteger(), 0);
    click(heads.btnUpdate);
    EXPECT_EQ(value(QStringLiteral("SELECT GROSSPAY_COMPONENT FROM PA_SALARY_HEADS WHERE HEAD_ID = 1")).toInt(), 0);
}
}

namespace {
// The explanation of basic and gross heads comes with the heads until the
// user ticks its box, in the interface language; the currency check's own
// warning is not silenced with it.
TEST_F(PayrollMasters, TheHeadsExplainBasicAndGrossUntilSilenced)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    ApplicData::SettingsStore().writeBool(UserConfig, HeadPartsKey, false);
    const QString topic = TranslateMessageText(QStringLiteral("The earning of employees can be part of the following: "))
                          + TranslateMessageText(QStringLiteral("1- Basic: where the total will be used to calculate employee end"
                                                                " of service reward, 2- Gross: which will be used for taxation if"
                                                                " applicable."));
    ASSERT_TRUE(writesArabic(topic)) << topic.toStdString();
    const auto openExplained = [&](bool tick) {
        ScopedDialogScript script({{DialogKind::Warning, topic.left(30), DialogAnswer::Ok, {}, tick}});
        window.reset();
        openHeads();
        script->verifyFinished();
    };
    openExplained(false);
    openExplained(true);
    ScopedDialogScript none;
    window.reset();
    openHeads();
    EXPECT_TRUE(ApplicData::SettingsStore().readBool(UserConfig, HeadPartsKey, false));
    EXPECT_FALSE(ApplicData::SettingsStore().readBool(UserConfig, QStringLiteral("ReConfirmWorkBookCurrencyConf"), false));
}

// "Design accounts" on the head's accounts opens the chart of accounts
// design modally over the frame, as the main window's accounts action
// does.
TEST_F(PayrollMasters, TheHeadsAccountsOpenTheChartOfAccountsDesign)
{
    book.conn().execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, HEAD_ELEMENT_SOURCE) VALUES (1, 'Bonus', 2)"));
    extra->cdsSalaryHeads->refresh();
    QList<QWidget*> shownOver;
    ModuleWindows::Register(QStringLiteral("TfmAccDesign"), [&shownOver](QWidget* parent) { shownOver << parent; });
    const auto unregister = qScopeGuard([] { ModuleWindows::Unregister(QStringLiteral("TfmAccDesign")); });
    ScopedDialogScript none;
    TfrSalaryHeads& heads = openHeads();
    click(heads.btnEdit);
    ASSERT_TRUE(heads.BitBtn5->isVisible());
    click(heads.BitBtn5);
    ASSERT_EQ(shownOver.size(), 1);
    EXPECT_EQ(shownOver[0], &heads);
}

// The top panel explains the flat amount where the computation shows: 80
// high with both texts on the edit page of a head of worked days, 40 and
// none on the list or for a head of a direct amount.
TEST_F(PayrollMasters, TheTopPanelExplainsTheFlatAmountWithTheComputation)
{
    for (const auto& [id, name, source] : {std::tuple(1, "Attendance", 3), std::tuple(2, "Bonus", 2)})
        book.conn().execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, HEAD_ELEMENT_SOURCE, CALCULATION_METHOD)"
                                           " VALUES (:H, :D, :S, 1)"),
                            {{QStringLiteral("H"), id}, {QStringLiteral("D"), QString::fromLatin1(name)}, {QStringLiteral("S"), source}});
    extra->cdsSalaryHeads->refresh();
    ScopedDialogScript none;
    TfrSalaryHeads& heads = openHeads();
    const auto shows = [&](int height) {
        EXPECT_EQ(heads.pnlTop->height(), height);
        EXPECT_EQ(heads.lblDailyFlat->isVisible(), height == 80);
        EXPECT_EQ(heads.lblHourlyFlat->isVisible(), height == 80);
        EXPECT_TRUE(heads.DBNavigator1->isVisible());
    };
    const struct {
        int head;
        int editHeight;
    } cases[] = {{1, 80}, {2, 40}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.head);
        ASSERT_TRUE(extra->cdsSalaryHeads->locate(QStringLiteral("HEAD_ID"), each.head));
        QApplication::processEvents();
        shows(40);
        click(heads.btnEdit);
        QApplication::processEvents();
        shows(each.editHeight);
        heads.PageControl1->setCurrentWidget(heads.tsBrowse);
        QApplication::processEvents();
        shows(40);
    }
}

// Down on the last head of the list stays on it: no row is added and the
// key goes no further.
TEST_F(PayrollMasters, DownOnTheLastHeadAddsNoRow)
{
    for (const auto& [id, name] : {std::pair(1, "First"), std::pair(2, "Last")})
        book.conn().execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, HEAD_ELEMENT_SOURCE) VALUES (:H, :D, 2)"),
                            {{QStringLiteral("H"), id}, {QStringLiteral("D"), QString::fromLatin1(name)}});
    extra->cdsSalaryHeads->refresh();
    ScopedDialogScript none;
    TfrSalaryHeads& heads = openHeads();
    struct KeysBelow : QObject {
        int downs = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            downs += event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down;
            return false;
        }
    } below;
    heads.tsBrowse->installEventFilter(&below);
    pickRow(*heads.DBGrid1, QStringLiteral("Last"));
    ASSERT_EQ(extra->cdsSalaryHeads->fieldByName(QStringLiteral("DESCRIPTION")).asString(), QStringLiteral("Last"));
    QTest::keyClick(heads.DBGrid1, Qt::Key_Down);
    QTest::keyClick(heads.DBGrid1, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(extra->cdsSalaryHeads->recordCount(), 2);
    EXPECT_EQ(extra->cdsSalaryHeads->state(), DataSetState::Browse);
    EXPECT_EQ(extra->cdsSalaryHeads->fieldByName(QStringLiteral("DESCRIPTION")).asString(), QStringLiteral("Last"));
    EXPECT_EQ(below.downs, 0);
    // Above the last row Down moves on as ever.
    pickRow(*heads.DBGrid1, QStringLiteral("First"));
    QTest::keyClick(heads.DBGrid1, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(extra->cdsSalaryHeads->fieldByName(QStringLiteral("DESCRIPTION")).asString(), QStringLiteral("Last"));
}
}

namespace {
// Omar's two heads copied to the employees picked with Ctrl in the list:
// Noor and Adel (another grade) get both, Noor keeping the housing she
// had; Huda, who left, gets none.
TEST_F(PayrollMasters, AllHeadsOfAnEmployeeAreCopiedToTheEmployeesPicked)
{
    execute("CREATE SEQUENCE GEN_TEST");
    staffGrade();
    execute("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION) VALUES (7, 'Housing')");
    execute("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION) VALUES (8, 'Transport')");
    execute("INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, STARTED_ON, AMOUNT, AMOUNT_SOURCE)"
            " VALUES (2, 7, '2024-03-01', 750, 1)");
    execute("INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, STARTED_ON) VALUES (2, 8, '2024-03-01')");
    execute("INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, AMOUNT, AMOUNT_SOURCE) VALUES (5, 7, 100, 2)");
    extra->cdsSalaryHeads->refresh();
    ScopedDialogScript none;
    TfrEmpSalHeads& heads = open<TfrEmpSalHeads>(TfmPayrollMasters::EmpSalaryHeads);
    pickRow(*heads.DBGrid2, QStringLiteral("Omar"));
    std::function<void()> pick = [&] {
        auto* list = qobject_cast<TfmSelectRecord*>(QApplication::activeModalWidget());
        if (!list) {
            QTimer::singleShot(20, pick);
            return;
        }
        DBGrid& grid = *list->DBGrid1;
        for (const char* name : {"Noor", "Adel", "Huda"})
            for (int row = 0; row < grid.model()->rowCount(); ++row)
                if (grid.model()->index(row, 0).data().toString().contains(QLatin1String(name)))
                    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                                      grid.visualRect(grid.model()->index(row, 0)).center());
        EXPECT_EQ(grid.selectedRows().size(), 3);
        for (QPushButton* button : list->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("Select"))
                QTest::mouseClick(button, Qt::LeftButton);
    };
    QTimer::singleShot(20, pick);
    click(heads.Button1);
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(EMPLOYEE_ID || ':' || HEAD_ID || ':' || COALESCE(STARTED_ON, '-') || ':'"
                                   " || COALESCE(AMOUNT, '-'), ' ') FROM (SELECT * FROM PA_EMP_SALARY_HEADS"
                                   " ORDER BY EMPLOYEE_ID, HEAD_ID)"))
                  .toString(),
              QStringLiteral("2:7:2024-03-01:750.0000 2:8:2024-03-01:- 5:7:-:100.0000 5:8:2024-03-01:- 6:7:2024-03-01:750.0000"
                             " 6:8:2024-03-01:-"));
}
}

namespace {
// The names the employee grid shows, in its order.
QStringList shownNames(DBGrid& grid)
{
    QStringList names;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        names << grid.model()->index(row, 1).data().toString();
    return names;
}

void clickTitle(DBGrid& grid, int column)
{
    QHeaderView* titles = grid.horizontalHeader();
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2, titles->height() / 2));
    QApplication::processEvents();
}

// The employees of the leave balances ordered by a title click, by number
// or by name; Noor opened in the editor with a double click and renamed
// Zina takes her place by name afterwards, the list still of the grade and
// branch chosen, and moving in it still brings each one's leave rows.
TEST_F(PayrollMasters, TheEmployeesOrderedByATitleStayInOrderAfterTheEditor)
{
    execute("CREATE SEQUENCE GEN_TEST");
    staffGrade();
    execute("UPDATE EMPLOYEES SET NAME = 'Noor' WHERE EMPLOYEE_ID = 5");
    execute("UPDATE EMPLOYEES SET NAME = 'Adam' WHERE EMPLOYEE_ID = 2");
    execute("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, GRADE_ID, DESCRIPTION, SHORT_KEY) VALUES (3, 1, 'Vacation', 'VL')");
    execute("INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, FORWARDED) VALUES (3, 1, 4)");
    book.mis().cdsEmployees->refresh();
    ScopedDialogScript none;
    TfrEmpLeaves& leaves = open<TfrEmpLeaves>(TfmPayrollMasters::EmpLeaves);
    DBGrid& grid = *leaves.DBGrid2;
    clickTitle(grid, 0);
    EXPECT_EQ(shownNames(grid), QStringList({"Sara Haddad", "Adam Saleh", "Noor X"}));
    clickTitle(grid, 1);
    EXPECT_EQ(shownNames(grid), QStringList({"Adam Saleh", "Noor X", "Sara Haddad"}));

    bool edited = false;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<TfmEmpEd*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        auto* name = editor->findChild<QLineEdit*>(QStringLiteral("NAME"));
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Zina"));
        QTest::mouseClick(editor->btnUpdate, Qt::LeftButton);
        QTest::mouseClick(editor->btnBack, Qt::LeftButton);
        edited = !editor->isVisible();
        if (!edited)
            editor->QDialog::done(0);
    });
    {
        // What the editor tells of the saved employee does not matter here.
        ScopedDialogScript told({{DialogKind::Message, {}}, {DialogKind::Message, {}}, {DialogKind::Message, {}}});
        const int noor = shownNames(grid).indexOf(QStringLiteral("Noor X"));
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(noor, 1)).center());
        QApplication::processEvents();
    }
    EXPECT_TRUE(edited);
    EXPECT_EQ(value(QStringLiteral("SELECT NAME FROM EMPLOYEES WHERE EMPLOYEE_ID = 5")).toString(), QStringLiteral("Zina"));
    EXPECT_EQ(shownNames(grid), QStringList({"Adam Saleh", "Sara Haddad", "Zina X"}));
    pickRow(grid, QStringLiteral("Sara"));
    EXPECT_EQ(extra->cdsEmpLeaves->recordCount(), 1);
    pickRow(grid, QStringLiteral("Adam"));
    EXPECT_EQ(extra->cdsEmpLeaves->recordCount(), 0);
}
}

namespace {
// "Show terminated", hidden on the leave balances, lists Huda, who left,
// with the grade's working employees while ticked; cleared, or the frame
// closed, the employees are the working ones again.
TEST_F(PayrollMasters, ShowTerminatedListsTheEmployeesWhoLeft)
{
    execute("CREATE SEQUENCE GEN_TEST");
    staffGrade();
    execute("UPDATE EMPLOYEES SET NAME = 'Huda' WHERE EMPLOYEE_ID = 3");
    ScopedDialogScript none;
    TfrEmpLeaves& leaves = open<TfrEmpLeaves>(TfmPayrollMasters::EmpLeaves);
    EXPECT_TRUE(leaves.cbShowTerminated->isHidden());
    const auto listed = [&] {
        QStringList names;
        for (const QString& name : shownNames(*leaves.DBGrid2))
            names << name.section(QLatin1Char(' '), 0, 0);
        names.sort();
        return names;
    };
    EXPECT_EQ(listed(), QStringList({"Noor", "Omar", "Sara"}));
    leaves.cbShowTerminated->show();
    QTest::mouseClick(leaves.cbShowTerminated, Qt::LeftButton, {}, QPoint(6, leaves.cbShowTerminated->height() / 2));
    EXPECT_EQ(listed(), QStringList({"Huda", "Noor", "Omar", "Sara"}));
    QTest::mouseClick(leaves.cbShowTerminated, Qt::LeftButton, {}, QPoint(6, leaves.cbShowTerminated->height() / 2));
    EXPECT_EQ(listed(), QStringList({"Noor", "Omar", "Sara"}));
    QTest::mouseClick(leaves.cbShowTerminated, Qt::LeftButton, {}, QPoint(6, leaves.cbShowTerminated->height() / 2));
    window.reset();
    EXPECT_FALSE(book.mis().cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), 3));
    EXPECT_EQ(book.mis().cdsEmployees->recordCount(), 4);
}
}

namespace {
// In Arabic the equations show the phrase after an hour limit in Arabic;
// the text kept for the formula stays as it is, and a text of day types,
// already in the interface language, shows as it is.
TEST_F(PayrollMasters, AnHourLimitsPhraseShowsInTheInterfaceLanguage)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    const struct {
        const char* phrase;
    } cases[] = {{HourLimitEveryTimePhrase}, {HourLimitOnceOnlyPhrase}};
    for (const auto& each : cases) {
        const QString shown = ShownSourcesOperations(QStringLiteral("8") + QString::fromLatin1(each.phrase));
        EXPECT_TRUE(shown.startsWith(QStringLiteral("8: "))) << shown.toStdString();
        EXPECT_TRUE(writesArabic(shown.mid(3))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("hour"))) << shown.toStdString();
    }
    const QString dayTypes = QStringLiteral("1:%1+").arg(captionText(QStringLiteral("Regular time")));
    EXPECT_EQ(ShownSourcesOperations(dayTypes), dayTypes);
    EXPECT_EQ(ShownSourcesOperations(QStringLiteral("Duration ID=03")), QStringLiteral("Duration ID=03"));
}
}

namespace {
// A head of worked days with its computation, its notes and explanations
// fits the configuration window on a screen 900 high.
TEST_F(PayrollMasters, AHeadWithItsComputationFitsTheScreen)
{
    ScopedDialogScript none;
    TfrSalaryHeads& heads = editAttendanceHead();
    ASSERT_TRUE(heads.tsComputation->isVisible());
    EXPECT_LE(window->minimumSizeHint().height(), 900);
    EXPECT_GE(heads.dbgEarnCalc->height(), 150);
}

// On a screen lower than the page, the window stays on the screen and the
// frame scrolls inside it, its Update button still within reach.
TEST_F(PayrollMasters, AFrameTallerThanTheScreenScrollsInsideTheWindow)
{
    ScopedDialogScript none;
    TfrSalaryHeads& heads = editAttendanceHead();
    QApplication::processEvents();
    const QRect room = window->screen()->availableGeometry();
    ASSERT_GT(heads.minimumSizeHint().height(), room.height());
    EXPECT_LE(window->height(), room.height());
    EXPECT_LE(window->minimumSizeHint().height(), room.height());
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("sbFrame"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    scroll->ensureWidgetVisible(heads.btnUpdate);
    EXPECT_FALSE(heads.btnUpdate->visibleRegion().isEmpty());
}
}

namespace {
// A frame of a given design size with a page control, standing in for a
// payroll frame under that frame's class name.
class TfrSized : public QWidget {
public:
    TfrSized(QWidget* owner, QSize design) : QWidget(owner)
    {
        setProperty("FrameWi", design.width());
        setProperty("FrameHi", design.height());
        auto* pages = new QTabWidget(this);
        pages->setObjectName(QStringLiteral("PageControl1"));
        pages->addTab(new QWidget, QStringLiteral("One"));
    }
};

void registerSized(const char* name, QSize design)
{
    const QString className = QString::fromLatin1(name);
    FrameRegistry::Register(FrameClass{name, [design](QWidget* owner, WId) -> QWidget* { return new TfrSized(owner, design); },
                                       [](const QWidget* frame) { return dynamic_cast<const TfrSized*>(frame) != nullptr; }});
}

// The payroll windows themselves over the same book: the portal and the
// configuration window (the base's window) shown on demand, the set-up
// state cleared, the holidays' warning silenced.
class PayrollWindows : public PayrollMasters {
protected:
    void SetUp() override
    {
        PayrollMasters::SetUp();
        settings().writeBool(UserConfig, QStringLiteral("wBranchHolidaysNotAdded"), true);
        Globals::ConfigRec.Initialize.InitialPayroll = 0;
    }
    void TearDown() override
    {
        portal.reset();
        for (const char* name : {"TfrBenefBanks", "TfrImportedMonthlyTime", "TfrPayPeriods", "TfrPayDbConfig", "TfrEmpPayData"})
            FrameRegistry::Unregister(QString::fromLatin1(name));
        PayrollMasters::TearDown();
    }
    static ::SettingsStore& settings() { return ApplicData::SettingsStore(); }
    using PayrollMasters::value;
    QVariant value(const char* sql) { return value(QString::fromUtf8(sql)); }
    // The payroll set-up state as the settings store and its ini mirror
    // hold it, and as the program holds it.
    void expectSetupState(int bits)
    {
        EXPECT_EQ(Globals::ConfigRec.Initialize.InitialPayroll, bits);
        EXPECT_EQ(settings().readInteger(QStringLiteral("INITIALIZE"), QStringLiteral("InitialPayroll"), -1), bits);
        EXPECT_EQ(ApplicData::SettingsIniFile().readInteger(QStringLiteral("INITIALIZE"), QStringLiteral("InitialPayroll"), -1), bits);
    }
    TfmPayrollMasters& shownMasters()
    {
        if (!window) {
            window = std::make_unique<TfmPayrollMasters>();
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        return *window;
    }
    TfmMainPayroll& shownPortal()
    {
        if (!portal) {
            ScopedDialogScript warnings({{DialogKind::Warning, QString()}, {DialogKind::Warning, QString()}, {DialogKind::Warning, QString()}});
            portal = std::make_unique<TfmMainPayroll>();
            portal->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(portal.get()));
        }
        return *portal;
    }
    // A click on the action's button in the window's action list.
    static void press(TPayrollHostWindow& window, int action)
    {
        QToolBar* bar = window.DockForm()->findChild<QToolBar*>();
        QTest::mouseClick(bar->widgetForAction(window.ActionOf(action)), Qt::LeftButton);
        QApplication::processEvents();
    }
    // Omar, level 1, with another application's bit only.
    void clerkWithoutPayroll()
    {
        execute("UPDATE EMPLOYEES SET APPLIC_ACCESS = 2, SECURITY_LEVEL = 1 WHERE EMPLOYEE_ID = 2");
        book.mis().cdsEmployees->refresh();
        book.logIn(2);
    }

    std::unique_ptr<TfmMainPayroll> portal;
};

// In Arabic, every action of the payroll portal's list and of the master
// setup's list reads in Arabic: none is left in English.
TEST_F(PayrollWindows, EveryActionOfTheListsReadsInArabic)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    for (TPayrollHostWindow* host : {static_cast<TPayrollHostWindow*>(&shownPortal()), static_cast<TPayrollHostWindow*>(&shownMasters())}) {
        SCOPED_TRACE(host->objectName().toStdString());
        const QList<QAction*> actions = host->DockForm()->findChild<QToolBar*>()->actions();
        ASSERT_FALSE(actions.isEmpty());
        for (const QAction* action : actions)
            EXPECT_TRUE(writesArabic(action->text())) << action->text().toStdString();
    }
}

// The service periods' action names the document it opens, as its print is
// titled, and both windows' Exit reads as every other window's, in English
// and in Arabic.
TEST_F(PayrollWindows, TheServiceDocumentAndExitActionsReadAsTheirWords)
{
    EXPECT_EQ(shownPortal().ActionOf(TfmMainPayroll::ServicePeriods)->text(), QStringLiteral("Personal Action Document"));
    EXPECT_EQ(shownPortal().ActionOf(TPayrollHostWindow::Exit)->text(), QStringLiteral("Exit"));
    EXPECT_EQ(shownMasters().ActionOf(TPayrollHostWindow::Exit)->text(), QStringLiteral("Exit"));
    portal.reset();
    window.reset();

    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    EXPECT_EQ(shownPortal().ActionOf(TfmMainPayroll::ServicePeriods)->text(), QStringLiteral("مستند الإجراء الشخصي"));
    EXPECT_EQ(shownPortal().ActionOf(TPayrollHostWindow::Exit)->text(), QStringLiteral("خروج"));
}

constexpr const char* MessageA = "A manager or employee with payroll access is needed";
constexpr const char* MessageB = "A manager or an employee with payroll access is needed";

// No grade: the grades frame opened and left; Yes makes the one basic grade
// and sets bit 0 of the set-up state, No leaves no grade and bit 0 clear.
TEST_F(PayrollWindows, LeavingTheGradesEmptyOffersABasicGrade)
{
    for (const DialogAnswer answer : {DialogAnswer::No, DialogAnswer::Yes}) {
        SCOPED_TRACE(int(answer));
        Globals::ConfigRec.Initialize.InitialPayroll = answer == DialogAnswer::Yes ? 0 : 1;
        ScopedDialogScript script({{DialogKind::YesNoCancel,
                                    QStringLiteral("No grades were added. At least one basic grade has to exists, Add a basic grade?"),
                                    answer}});
        press(shownMasters(), TfmPayrollMasters::Grades);
        ASSERT_EQ(window->CurFrameClass(), QStringLiteral("TfrGrades"));
        press(*window, TfmPayrollMasters::Exit);
        EXPECT_EQ(window->CurFrame(), nullptr);
        script->verifyFinished();
        if (answer == DialogAnswer::No) {
            EXPECT_EQ(value("SELECT COUNT(*) FROM PAYROL_GRADES").toInt(), 0);
            expectSetupState(0);
            continue;
        }
        EXPECT_EQ(value("SELECT LIST(DESCRIPTION || '/' || CAST(SALARY_MIN AS INTEGER) || '/' || CAST(SALARY_MAX AS INTEGER))"
                        " FROM PAYROL_GRADES")
                      .toString(),
                  QStringLiteral("Basic grade/0/10000000"));
        EXPECT_EQ(value("SELECT COUNT(*) FROM PAYROLL_LEAVES").toInt(), 0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM PA_SALARY_HEADS").toInt(), 0);
        expectSetupState(1);
    }
}

// The book refuses the basic grade: the refusal is shown, no grade is left
// behind, in the dataset or the book, and bit 0 stays clear.
TEST_F(PayrollWindows, ARefusedBasicGradeLeavesNoGrade)
{
    execute("CREATE EXCEPTION NO_GRADE 'No more grades'");
    execute("CREATE TRIGGER NO_NEW_GRADE FOR PAYROL_GRADES BEFORE INSERT AS BEGIN EXCEPTION NO_GRADE; END");
    Globals::ConfigRec.Initialize.InitialPayroll = 1;
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Add a basic grade?"), DialogAnswer::Yes},
                               {DialogKind::Error, QStringLiteral("No more grades")}});
    press(shownMasters(), TfmPayrollMasters::Grades);
    EXPECT_TRUE(window->CloseCurrentFrame());
    script->verifyFinished();
    EXPECT_EQ(value("SELECT COUNT(*) FROM PAYROL_GRADES").toInt(), 0);
    EXPECT_EQ(extra->cdsPayGrades->recordCount(), 0);
    EXPECT_EQ(extra->cdsPayGrades->changeCount(), 0);
    expectSetupState(0);
}

// Leaving the salary heads keeps bit 1 to the heads the book holds: the
// last one deleted clears it; a head there at the next close sets it.
TEST_F(PayrollWindows, LeavingTheSalaryHeadsKeepsTheirBit)
{
    addGrade(1, "Staff");
    execute("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, HEAD_ELEMENT_SOURCE) VALUES (1, 'Only', 2)");
    extra->cdsSalaryHeads->refresh();
    Globals::ConfigRec.Initialize.InitialPayroll = 7;
    std::unique_ptr<RecordScreens> previous = RecordScreens::install(std::make_unique<RecordScreensUi>());
    const auto restore = qScopeGuard([&] { RecordScreens::install(std::move(previous)); });
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("If head is assigned to any employee")},
                                   {DialogKind::YesNoCancel, QStringLiteral("Sure you want to delete?"), DialogAnswer::Yes}});
        press(shownMasters(), TfmPayrollMasters::SalaryHeads);
        auto* heads = qobject_cast<TfrSalaryHeads*>(window->CurFrame());
        ASSERT_NE(heads, nullptr);
        QTest::mouseClick(heads->btnEdit, Qt::LeftButton);
        QTest::mouseClick(heads->btnDelete, Qt::LeftButton);
        script->verifyFinished();
    }
    ScopedDialogScript none;
    ASSERT_EQ(value("SELECT COUNT(*) FROM PA_SALARY_HEADS").toInt(), 0);
    press(*window, TfmPayrollMasters::Exit);
    expectSetupState(5);
    execute("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, HEAD_ELEMENT_SOURCE) VALUES (2, 'Housing', 2)");
    extra->cdsSalaryHeads->refresh();
    press(*window, TfmPayrollMasters::SalaryHeads);
    ASSERT_EQ(window->CurFrameClass(), QStringLiteral("TfrSalaryHeads"));
    press(*window, TfmPayrollMasters::Exit);
    expectSetupState(7);
}

// A clerk of level 1 without the payroll application or the administrator's
// login: the portal opens the background, both time sheets and the leave
// requests to him and refuses every other action with its message, the
// monthly time import included; the configuration window refuses all.
TEST_F(PayrollWindows, AClerkWithoutThePayrollRightIsRefusedTheGuardedActions)
{
    clerkWithoutPayroll();
    const struct {
        int action;
        const char* refusal;  // null: opens
    } portalCases[] = {
        {0, nullptr},    {1, MessageB},  {2, MessageB},  {3, MessageA},  {4, nullptr},   {5, nullptr},
        {6, MessageA},   {7, MessageA},  {8, MessageB},  {9, MessageA},  {10, MessageA}, {11, nullptr},
        {12, MessageA},  {13, MessageB}, {14, MessageB}, {15, MessageB}, {16, MessageB}, {17, MessageB},
        {18, MessageB},
    };
    TfmMainPayroll window;
    for (const auto& each : portalCases) {
        SCOPED_TRACE(each.action);
        ScopedDialogScript script;
        if (each.refusal)
            script->expect({DialogKind::Message, QString::fromLatin1(each.refusal)});
        ASSERT_TRUE(window.CloseCurrentFrame());
        EXPECT_TRUE(window.RunAction(each.action));
        script->verifyFinished();
        EXPECT_EQ(window.CurFrame() != nullptr, each.refusal == nullptr);
    }
    TfmPayrollMasters setup;
    for (int action = 1; action <= 11; ++action) {
        SCOPED_TRACE(action);
        ScopedDialogScript script({{DialogKind::Message, QString::fromLatin1(action == 8 ? MessageB : MessageA)}});
        EXPECT_TRUE(setup.RunAction(action));
        script->verifyFinished();
        EXPECT_EQ(setup.CurFrame(), nullptr);
    }
}

// Who passes the payroll right and who may enter time for everyone, as the
// portal sets it on show: the payroll application, the administrator's
// login, or a level of 2 (the right) and above 2 (the time entry).
TEST_F(PayrollWindows, ThePayrollRightAndTheTimeEntryAuthority)
{
    const struct {
        int level;
        qint64 access;
        bool admin;
        bool right;
        bool authority;
    } cases[] = {
        {1, 2, false, false, false}, {1, 256, false, true, true}, {1, 2, true, true, true},
        {2, 0, false, true, false},  {3, 0, false, true, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.level * 1000 + each.access + (each.admin ? 100000 : 0));
        book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = :L, APPLIC_ACCESS = :A WHERE EMPLOYEE_ID = 2"),
                            {{QStringLiteral("L"), each.level}, {QStringLiteral("A"), each.access}});
        book.mis().cdsEmployees->refresh();
        book.logIn(2);
        CurUserIsDbAdmin = each.admin;
        EXPECT_EQ(PayrollRights::HasPayrollAccess(), each.right);
        TfmMainPayroll window;
        ScopedDialogScript warnings({{DialogKind::Warning, QString()}, {DialogKind::Warning, QString()}, {DialogKind::Warning, QString()}});
        window.show();
        EXPECT_EQ(window.EmpHasPayrollAuthority, each.authority);
    }
}

// Print draws the window on one page, scaled to fit.
TEST_F(PayrollWindows, ThePrintFitsTheWindowOnOnePage)
{
    TfmMainPayroll& window = shownPortal();
    window.resize(1300, 700);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("portal.pdf")));
    window.PrintTo(printer);
    EXPECT_GT(QFileInfo(printer.outputFileName()).size(), 1000);
}

// Without a grade the heads and the leave types are refused before
// anything else, the hosted frame staying; the employee leaves of actions
// 7 and 11 are one frame class.
TEST_F(PayrollWindows, HeadsAndLeaveTypesNeedAGradeFirst)
{
    TfmPayrollMasters& window = shownMasters();
    ScopedDialogScript none;
    press(window, TfmPayrollMasters::EmpLeaves);
    const QString leaves = window.CurFrameClass();
    QWidget* hosted = window.CurFrame();
    EXPECT_EQ(leaves, QStringLiteral("TfrEmpLeaves"));
    for (const int action : {TfmPayrollMasters::SalaryHeads, TfmPayrollMasters::PayrollLeaves}) {
        SCOPED_TRACE(action);
        ScopedDialogScript script({{DialogKind::Error, QStringLiteral("Employee grades has to be added first")}});
        EXPECT_FALSE(window.RunAction(action));
        script->verifyFinished();
        EXPECT_EQ(window.CurFrame(), hosted);
    }
    press(window, TfmPayrollMasters::EmpLeaveBalances);
    EXPECT_EQ(window.CurFrameClass(), leaves);
}

// The button of the frame hosted last waits disabled and the one before is
// offered again; a frame that refuses to go keeps the window and its
// buttons as they were; one press on exit closes the frame and the window;
// 19 does nothing.
TEST_F(PayrollWindows, OneButtonWaitsPressedAndExitClosesTheFrameWithTheWindow)
{
    registerSized("TfrBenefBanks", {100, 100});
    registerSized("TfrImportedMonthlyTime", {100, 100});
    TfmMainPayroll& window = shownPortal();
    ScopedDialogScript none;
    press(window, TfmMainPayroll::BeneficiaryBanks);
    EXPECT_FALSE(window.ActionOf(TfmMainPayroll::BeneficiaryBanks)->isEnabled());
    press(window, TfmMainPayroll::ImportedMonthlyTime);
    EXPECT_TRUE(window.ActionOf(TfmMainPayroll::BeneficiaryBanks)->isEnabled());
    EXPECT_FALSE(window.ActionOf(TfmMainPayroll::ImportedMonthlyTime)->isEnabled());
    EXPECT_EQ(window.ActiveBtn(), window.ActionOf(TfmMainPayroll::ImportedMonthlyTime));
    QWidget* hosted = window.CurFrame();
    EXPECT_TRUE(window.RunAction(19));
    EXPECT_EQ(window.CurFrame(), hosted);
    press(window, TfmMainPayroll::Exit);
    EXPECT_EQ(window.CurFrame(), nullptr);
    EXPECT_FALSE(window.isVisible());
}

// The configuration window's exit closes its frame first, the window
// with the second press.
TEST_F(PayrollWindows, TheConfigurationsExitClosesTheFrameThenTheWindow)
{
    registerSized("TfrPayDbConfig", {100, 100});
    TfmPayrollMasters& window = shownMasters();
    ScopedDialogScript none;
    press(window, TfmPayrollMasters::PayDbConfig);
    ASSERT_NE(window.CurFrame(), nullptr);
    press(window, TfmPayrollMasters::Exit);
    EXPECT_EQ(window.CurFrame(), nullptr);
    EXPECT_TRUE(window.isVisible());
    press(window, TfmPayrollMasters::Exit);
    EXPECT_FALSE(window.isVisible());
}

// Payroll configuration opens its window over the background, which takes
// the place of the frame hosted before: that frame's button is offered
// again.
TEST_F(PayrollWindows, TheConfigurationOpensOverTheBackgroundAndFreesTheLastButton)
{
    registerSized("TfrBenefBanks", {100, 100});
    int shown = 0;
    ModuleWindows::Register(QStringLiteral("TfmPayrollMasters"), [&](QWidget*) { ++shown; });
    const auto unregister = qScopeGuard([] { ModuleWindows::Unregister(QStringLiteral("TfmPayrollMasters")); });
    TfmMainPayroll& window = shownPortal();
    ScopedDialogScript none;
    press(window, TfmMainPayroll::BeneficiaryBanks);
    press(window, TfmMainPayroll::PayrollConfiguration);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(window.CurFrameClass(), QStringLiteral("TfrBackGround"));
    EXPECT_TRUE(window.ActionOf(TfmMainPayroll::BeneficiaryBanks)->isEnabled());
    EXPECT_TRUE(window.ActionOf(TfmMainPayroll::PayrollConfiguration)->isEnabled());
}

// Each action that opens a window of its own (modally, over the
// background) is offered again once that window has closed, so that the
// user can open it a second time.
TEST_F(PayrollWindows, AWindowOfItsOwnLeavesItsButtonOfferedWhenClosed)
{
    const struct {
        int action;
        const char* window;
    } windows[] = {{TfmMainPayroll::EmployeeList, "TfmEmpList"},
                   {TfmMainPayroll::NewPayPeriod, "TfmPayPeriod"},
                   {TfmMainPayroll::DailySchedule, "TfmHourlyPlan"},
                   {TfmMainPayroll::PayrollConfiguration, "TfmPayrollMasters"}};
    TfmMainPayroll& window = shownPortal();
    ScopedDialogScript none;
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        int shown = 0;
        ModuleWindows::Register(QString::fromLatin1(w.window), [&](QWidget*) { ++shown; });
        const auto unregister = qScopeGuard([&] { ModuleWindows::Unregister(QString::fromLatin1(w.window)); });
        press(window, w.action);
        ASSERT_TRUE(window.ActionOf(w.action)->isEnabled());
        press(window, w.action);
        EXPECT_EQ(shown, 2);
    }
}

// A frame that cannot be made: its error is shown, no frame is hosted and
// the button of the frame it was to replace is offered again.
TEST_F(PayrollWindows, AFrameThatCannotBeMadeOffersTheLastButtonAgain)
{
    registerSized("TfrBenefBanks", {100, 100});
    FrameRegistry::Register(FrameClass{"TfrImportedMonthlyTime",
                                       [](QWidget*, WId) -> QWidget* { throw AppError(QStringLiteral("The frame could not be made")); },
                                       [](const QWidget*) { return false; }});
    TfmMainPayroll& window = shownPortal();
    press(window, TfmMainPayroll::BeneficiaryBanks);
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("The frame could not be made")}});
    press(window, TfmMainPayroll::ImportedMonthlyTime);
    script->verifyFinished();
    EXPECT_EQ(window.CurFrame(), nullptr);
    EXPECT_TRUE(window.ActionOf(TfmMainPayroll::BeneficiaryBanks)->isEnabled());
    EXPECT_TRUE(window.ActionOf(TfmMainPayroll::ImportedMonthlyTime)->isEnabled());
}

// A frame larger than the window grows it to the frame's height plus 50 and
// width plus 200, by either rule; one within 50 and 200 of the window's
// size grows it by the first rule only; a smaller one leaves it.
TEST_F(PayrollWindows, AFrameLargerThanTheWindowGrowsIt)
{
    const struct {
        const char* frame;  // First rule: the benefit banks; second: the time import
        int action;
        QSize design;
        QSize window;
    } cases[] = {
        {"TfrBenefBanks", TfmMainPayroll::BeneficiaryBanks, {560, 400}, {760, 450}},
        {"TfrImportedMonthlyTime", TfmMainPayroll::ImportedMonthlyTime, {560, 400}, {760, 450}},
        {"TfrBenefBanks", TfmMainPayroll::BeneficiaryBanks, {420, 330}, {620, 380}},
        {"TfrImportedMonthlyTime", TfmMainPayroll::ImportedMonthlyTime, {420, 330}, {500, 350}},
        {"TfrBenefBanks", TfmMainPayroll::BeneficiaryBanks, {100, 80}, {500, 350}},
        {"TfrImportedMonthlyTime", TfmMainPayroll::ImportedMonthlyTime, {100, 80}, {500, 350}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.frame);
        SCOPED_TRACE(each.design.width());
        registerSized(each.frame, each.design);
        TfmMainPayroll& window = shownPortal();
        window.resize(500, 350);
        QApplication::processEvents();
        const QSize before = window.size();
        ASSERT_EQ(before, QSize(500, 350));
        ScopedDialogScript none;
        ASSERT_TRUE(window.RunAction(each.action));
        EXPECT_EQ(window.size(), each.window);
        portal.reset();
    }
}

// Left after a frame that needs much room grew it, the portal opens again
// at its first size, asking no more room than at its first show, so that
// it opens on the screen wherever the window system places it.
TEST_F(PayrollWindows, TheWindowOpensAgainAtItsFirstSize)
{
    FrameRegistry::Register(FrameClass{"TfrBenefBanks",
                                       [](QWidget* owner, WId) -> QWidget* {
                                           auto* frame = new QWidget(owner);
                                           frame->setMinimumSize(500, 450);
                                           return frame;
                                       },
                                       [](const QWidget*) { return true; }});
    TfmMainPayroll& window = shownPortal();
    const QSize first = window.size();
    const QSize least = window.minimumSizeHint();
    ScopedDialogScript none;
    press(window, TfmMainPayroll::BeneficiaryBanks);
    ASSERT_GT(window.minimumSizeHint().height(), least.height());
    press(window, TfmMainPayroll::Exit);
    ASSERT_FALSE(window.isVisible());
    ScopedDialogScript warnings({{DialogKind::Warning, QString()}, {DialogKind::Warning, QString()}, {DialogKind::Warning, QString()}});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.minimumSizeHint(), least);
    EXPECT_LE(window.width(), first.width());
    EXPECT_LE(window.height(), first.height());
}

// Every show warns of missing grades, leave types and heads; the
// configuration window warns of the branch without holidays until the
// box is ticked.
TEST_F(PayrollWindows, EveryShowWarnsOfWhatIsMissingUntilSilenced)
{
    TfmMainPayroll window;
    for (int show = 0; show < 2; ++show) {
        ScopedDialogScript script({{DialogKind::Warning, QStringLiteral("Grades were not set, Try to set them for correct operation")},
                                   {DialogKind::Warning, QStringLiteral("Leaves were not defined, It has to be defined for correct operation")},
                                   {DialogKind::Warning, QStringLiteral("Salary heads were not defined, they have to be defined for correct operation")}});
        window.show();
        script->verifyFinished();
        window.hide();
    }
    settings().writeBool(UserConfig, QStringLiteral("wBranchHolidaysNotAdded"), false);
    TfmPayrollMasters setup;
    // The warning window breaks the text into its lines.
    const QString holidays = QStringLiteral("Holidays are not defined for this year. Try to add them for correct timesheet");
    for (const bool tick : {false, true}) {
        ScopedDialogScript script({{DialogKind::Warning, holidays, DialogAnswer::Ok, {}, tick}});
        setup.show();
        script->verifyFinished();
        setup.hide();
    }
    ScopedDialogScript none;
    setup.show();
    none->verifyFinished();
}

// In Arabic the portal's pay periods frame and the configuration window's
// payroll configuration and employee pay data frames have their page
// control laid right to left; the pressed button waits disabled.
TEST_F(PayrollWindows, MirroredPageControlsInArabic)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    for (const char* name : {"TfrPayPeriods", "TfrPayDbConfig", "TfrEmpPayData"})
        registerSized(name, {100, 100});
    const auto mirrored = [](QWidget* frame) {
        return frame->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->layoutDirection() == Qt::RightToLeft;
    };
    TfmMainPayroll& window = shownPortal();
    EXPECT_EQ(window.layoutDirection(), Qt::RightToLeft);
    ScopedDialogScript none;
    press(window, TfmMainPayroll::PayPeriods);
    EXPECT_TRUE(mirrored(window.CurFrame()));
    EXPECT_FALSE(window.ActionOf(TfmMainPayroll::PayPeriods)->isEnabled());
    TfmPayrollMasters& setup = shownMasters();
    for (const int action : {TfmPayrollMasters::PayDbConfig, TfmPayrollMasters::EmpPayData}) {
        press(setup, action);
        EXPECT_TRUE(mirrored(setup.CurFrame())) << action;
        EXPECT_FALSE(setup.ActionOf(action)->isEnabled());
    }
}
}
