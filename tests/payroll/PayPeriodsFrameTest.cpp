// The pay periods frame in the payroll window, offscreen, on fresh company
// books: the runs it offers by state and time sheets, the status line, a
// new period's end by its type, the correction of a period's time sheets,
// a refused save, and the salary totals of an employee and of his groups.
// Questions are answered through the dialog seam.

#include "foundation/Globals.h"
#include "hr/ExtraDm.h"
#include "ledger/MainDm.h"
#include "payroll/PayPeriodCorrection.h"
#include "payroll/ui/MainPayrollForm.h"
#include "payroll/ui/PayPeriodsFrame.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/FrameMessages.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/hr/LookupPicking.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/FormTexts.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {
const int March1 = toDayNumber(QDate(2024, 3, 1));
const int March31 = toDayNumber(QDate(2024, 3, 31));

// Branch 1's book with Sara (level 4) logged in: grade 1 with its vacation
// for Sara and Omar, both paid monthly; Huda of branch 2 paid monthly too.
class PayPeriodsFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        report = std::make_unique<TdmReport>();
        dmReport = report.get();
        report->LoadEngSetUpData();
        report->AdminLoadLookUpData(-1);
        book.mis().OpenApplicationLists();
        execute("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (1, 'Staff')");
        execute("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, GRADE_ID, SHORT_KEY, DESCRIPTION) VALUES (1, 1, 'VL', 'Vacation')");
        execute("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE) VALUES (9, 'Basic', 2)");
        execute("UPDATE EMPLOYEES SET GRADE_ID = 1, PAY_PERIOD = 1");
        execute("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS, TERMINATED,"
                " GRADE_ID, PAY_PERIOD) VALUES (3, 'Huda', 'Nasser', 'HUDA', 1, 2, 1, 0, 1, 1)");
        book.mis().cdsEmployees->refresh();
        book.addCalendarYear(2024);
        book.createLedger();
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
        FrameRegistry::Register<TfrPayPeriods>();
    }
    void TearDown() override
    {
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrameRegistry::Unregister(QStringLiteral("TfrPayPeriods"));
        dmExtra = nullptr;
        extra.reset();
        dmReport = nullptr;
    }

    void execute(const char* sql, const QVariantMap& params = {}) { book.conn().execute(QString::fromUtf8(sql), params); }
    QVariant value(const QString& sql) { return book.value(sql); }
    // A March period of branch 1 in `state` (null: never set).
    void addPeriod(qint64 id, const QVariant& state, int type = 1, int start = March1, int last = March31)
    {
        execute("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD, FISCAL_YEAR,"
                " AMOUNT, POSTED, PERIOD_CYCLE) VALUES (:ID, 1, :TYPE, :START, :LAST, '2024-03-31', :YEAR, 0, :STATE, 1)",
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("TYPE"), type},
                 {QStringLiteral("START"), fromDayNumber(start)},
                 {QStringLiteral("LAST"), last},
                 {QStringLiteral("YEAR"), toDayNumber(QDate(2024, 1, 1))},
                 {QStringLiteral("STATE"), state}});
    }
    void addTimeSheet(int employee, int day, int posted = 0)
    {
        execute("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED)"
                " VALUES (:E, :D, 1, 1, 8, :P)",
                {{QStringLiteral("E"), employee}, {QStringLiteral("D"), day}, {QStringLiteral("P"), posted}});
    }
    // The payroll window with the pay periods (action 6) shown.
    TfrPayPeriods& open()
    {
        extra->cdsPayPeriods->refresh();
        window = std::make_unique<TfmMainPayroll>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QToolBar* bar = window->findChild<QToolBar*>();
        QTest::mouseClick(bar->widgetForAction(window->ActionOf(TfmMainPayroll::PayPeriods)), Qt::LeftButton);
        QApplication::processEvents();
        auto* frame = qobject_cast<TfrPayPeriods*>(window->CurFrame());
        EXPECT_NE(frame, nullptr) << window->CurFrameClass().toStdString();
        return *frame;
    }
    static void click(QPushButton* button)
    {
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    // A click on the row of the grid whose first column reads `key`.
    static void pickRow(DBGrid& grid, const QString& key)
    {
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            if (grid.model()->index(row, 0).data().toString() == key) {
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, 0)).center());
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no row " << key.toStdString();
    }
    // A date typed into the picker section by section as it shows dates
    // (day, month, year in its order), and Enter.
    static void typeDate(QDateEdit* picker, const QDate& date)
    {
        picker->setFocus();
        const QStringList parts = picker->displayFormat().split(QRegularExpression(QStringLiteral("[^dMy]+")), Qt::SkipEmptyParts);
        for (int section = 0; section < parts.size(); ++section) {
            picker->setCurrentSectionIndex(section);
            picker->setSelectedSection(picker->sectionAt(section));
            QTest::keyClicks(picker, date.toString(parts[section]));
        }
        QTest::keyClick(picker, Qt::Key_Return);
        QApplication::processEvents();
    }
    static QString cell(QTableWidget* grid, int row, int column)
    {
        const QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text() : QString();
    }

    std::unique_ptr<TdmReport> report;
    LedgerBook book;
    std::unique_ptr<TdmExtra> extra;
    std::unique_ptr<TfmMainPayroll> window;
};

// The runs offered by the period's time sheets and state, with the state's
// status line: the leave run up to salary processing, the salary run once
// leaves are processed, posting only after the salary run, none from
// posting on.
TEST_F(PayPeriodsFrame, TheRunsFollowTheTimeSheetsAndTheState)
{
    struct Case {
        QVariant state;
        bool sheets;
        bool leaves, salary, posting;
        const char* status;
    };
    const Case cases[] = {
        {QVariant(), false, true, false, false, ""},
        {0, false, true, false, false, ""},
        {2, false, true, false, false, "Salary processing completed"},
        {QVariant(), true, true, false, false, ""},
        {0, true, true, false, false, ""},
        {1, true, true, true, false, "Leave processing completed"},
        {2, true, true, true, true, "Salary processing completed"},
        {3, true, false, false, false, "Salary processing posted"},
        {3, false, false, false, false, "Salary processing posted"},
        {4, true, false, false, false, "payment processing completed"},
        {5, true, false, false, false, "payment processing posted"},
    };
    // One period a case, each of its own month.
    qint64 id = 10;
    for (const Case& each : cases) {
        const int start = toDayNumber(QDate(2024, 1, 1).addMonths(int(id - 10)));
        const int last = toDayNumber(fromDayNumber(start).addMonths(1)) - 1;
        addPeriod(id, each.state, 1, start, last);
        if (each.sheets)
            addTimeSheet(1, start + 2);
        ++id;
    }
    ScopedDialogScript none;
    TfrPayPeriods& frame = open();
    id = 10;
    for (const Case& each : cases) {
        SCOPED_TRACE(id);
        pickRow(*frame.DBGrid1, QString::number(id++));
        EXPECT_EQ(frame.btnProcess->isEnabled(), each.leaves);
        EXPECT_EQ(frame.btnPost->isEnabled(), each.salary);
        EXPECT_EQ(frame.btnClose->isEnabled(), each.posting);
        EXPECT_EQ(frame.lblStatus->text(), QString::fromLatin1(each.status));
        EXPECT_EQ(!frame.lblStatus->isHidden(), *each.status != 0);
    }
}

// The list's "Posted" column names every state, in English and in Arabic:
// not only whether the period was processed at all.
TEST_F(PayPeriodsFrame, TheListNamesEachState)
{
    struct Case {
        QVariant state;
        const char* english;
        const char* arabic;
    };
    const Case cases[] = {
        {QVariant(), "Open", "مفتوحة"},
        {0, "Open", "مفتوحة"},
        {1, "Leaves processed", "عولجت الإجازات"},
        {2, "Salaries processed", "عولجت الرواتب"},
        {3, "Posted", "مرحلة"},
        {4, "Payments processed", "عولجت الدفعات"},
        {5, "Payments posted", "رحلت الدفعات"},
    };
    for (int at = 0; at < int(std::size(cases)); ++at) {
        const int start = toDayNumber(QDate(2024, 1, 1).addMonths(at));
        addPeriod(20 + at, cases[at].state, 1, start, toDayNumber(fromDayNumber(start).addMonths(1)) - 1);
    }
    const auto shown = [&](bool arabic) {
        ScopedDialogScript none;
        TfrPayPeriods& frame = open();
        DBGrid& grid = *frame.DBGrid1;
        const int column = grid.columns().indexOf(grid.columns().find(QStringLiteral("StPosted")));
        for (int at = 0; at < int(std::size(cases)); ++at) {
            SCOPED_TRACE(at);
            int row = 0;
            while (row < grid.model()->rowCount() && grid.model()->index(row, 0).data().toString() != QString::number(20 + at))
                ++row;
            ASSERT_LT(row, grid.model()->rowCount());
            EXPECT_EQ(grid.model()->index(row, column).data().toString(),
                      QString::fromUtf8(arabic ? cases[at].arabic : cases[at].english));
        }
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    shown(false);
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    shown(true);
}

// A new period's end follows its type from the start typed: a weekly period
// starting 1 March ends 7 March, and so on; Update stores it.
TEST_F(PayPeriodsFrame, ANewPeriodEndsAsItsTypeSays)
{
    struct Case {
        int type;
        QDate start, end;
    };
    const Case cases[] = {
        {4, QDate(2024, 3, 1), QDate(2024, 3, 7)},
        {3, QDate(2024, 3, 1), QDate(2024, 3, 14)},
        {1, QDate(2024, 3, 15), QDate(2024, 4, 14)},
        {2, QDate(2024, 3, 16), QDate(2024, 3, 31)},
    };
    ScopedDialogScript none;
    TfrPayPeriods& frame = open();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.type);
        click(frame.btnNew);
        typeDate(frame.dtpStarting, each.start);
        pickCode(frame.dbluPeriodType, each.type);
        EXPECT_EQ(frame.dtpStarting->date().toString(Qt::ISODate), each.start.toString(Qt::ISODate));
        EXPECT_EQ(frame.dtpEnding->date().toString(Qt::ISODate), each.end.toString(Qt::ISODate));
        click(frame.btnUpdate);
        EXPECT_EQ(value(QStringLiteral("SELECT LAST_DATE FROM PA_PAY_PERIODS WHERE START_DATE = '%1' AND PERIOD_TYPE = %2")
                            .arg(each.start.toString(Qt::ISODate))
                            .arg(each.type))
                      .toInt(),
                  toDayNumber(each.end));
    }
}

// The correction deletes the open time sheets of the period's own
// employees (branch 1, paid monthly) and nothing else, and puts the period
// back to open: only the leave run is offered again.
TEST_F(PayPeriodsFrame, TheCorrectionDeletesOnlyThePeriodsOpenTimeSheetsAndReopensIt)
{
    addPeriod(20, 2);
    execute("UPDATE EMPLOYEES SET PAY_PERIOD = 4 WHERE EMPLOYEE_ID = 2");
    for (int day = March1; day < March1 + 3; ++day) {
        addTimeSheet(1, day);
        addTimeSheet(2, day);
        addTimeSheet(3, day);
    }
    addTimeSheet(1, March1 + 3, 1);
    addTimeSheet(1, March31 + 1);
    ScopedDialogScript script(
        {{DialogKind::YesNo, QStringLiteral("Modification can be done but time sheets will be deleted, Continue the clearing process?"),
          DialogAnswer::Yes},
         {DialogKind::Message, QStringLiteral("Double click on the time sheet grid to start deleting")},
         {DialogKind::Message, QStringLiteral("reprocessing is required")}});
    TfrPayPeriods& frame = open();
    click(frame.btnEdit);
    EXPECT_FALSE(frame.dtpStarting->isEnabled());
    click(frame.btnClearForReporcess);
    ASSERT_TRUE(frame.dbgTimeSheets->isVisible());
    QTest::mouseDClick(frame.dbgTimeSheets->viewport(), Qt::LeftButton, {},
                       frame.dbgTimeSheets->visualRect(frame.dbgTimeSheets->model()->index(0, 0)).center());
    QApplication::processEvents();
    script->verifyFinished();
    const auto sheetsOf = [this](int employee) {
        return value(QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = %1").arg(employee)).toInt();
    };
    // Sara keeps her frozen day and the day after the period.
    EXPECT_EQ(sheetsOf(1), 2);
    EXPECT_EQ(sheetsOf(2), 3);
    EXPECT_EQ(sheetsOf(3), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT POSTED FROM PA_PAY_PERIODS WHERE PERIOD_ID = 20")).toInt(), 0);
    EXPECT_TRUE(frame.lblStatus->isHidden());
    EXPECT_FALSE(frame.dbgTimeSheets->isVisibleTo(&frame));
    EXPECT_TRUE(frame.btnProcess->isEnabled());
    EXPECT_FALSE(frame.btnPost->isEnabled());
    EXPECT_FALSE(frame.btnClose->isEnabled());
}

// A period posted meanwhile on another workstation refuses the correction
// in the service its screen still calls, and its screen, refreshed, no
// longer offers it.
TEST_F(PayPeriodsFrame, APostedPeriodKeepsItsTimeSheets)
{
    addPeriod(21, 2);
    addTimeSheet(1, March1);
    ScopedDialogScript none;
    TfrPayPeriods& frame = open();
    click(frame.btnEdit);
    EXPECT_TRUE(frame.btnClearForReporcess->isEnabled());
    execute("UPDATE PA_PAY_PERIODS SET POSTED = 3");
    EXPECT_THROW(ClearPeriodTimeSheets(book.conn(), 21), AppError);
    frame.DBNavigator1->btnClick(DBNavigator::Button::Refresh);
    QApplication::processEvents();
    EXPECT_FALSE(frame.btnClearForReporcess->isEnabled());
    EXPECT_EQ(frame.lblStatus->text(), QStringLiteral("Salary processing posted"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT POSTED FROM PA_PAY_PERIODS")).toInt(), 3);
}

// A new period with the days of a stored one: the refusal is shown, then
// the deletion offered; Yes drops it. An edited period moved onto another's
// days shows the refusal and keeps its changes, with no deletion offered.
TEST_F(PayPeriodsFrame, ARefusedSaveShowsItsReasonAndOffersDeletionOnlyForANewDuplicate)
{
    addPeriod(30, 0);
    addPeriod(31, 0, 4, March1, March1 + 6);
    {
        ScopedDialogScript script({{DialogKind::Error, QStringLiteral("Pay period already exists")},
                                   {DialogKind::YesNoCancel, QStringLiteral("If the  period exists, it has to be deleted. Do you want to delete?"),
                                    DialogAnswer::Yes}});
        TfrPayPeriods& frame = open();
        click(frame.btnNew);
        typeDate(frame.dtpStarting, QDate(2024, 3, 1));
        pickCode(frame.dbluPeriodType, 1);
        click(frame.btnUpdate);
        script->verifyFinished();
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PA_PAY_PERIODS")).toInt(), 2);
        EXPECT_FALSE(frame.btnUpdate->isEnabled());
        EXPECT_EQ(extra->cdsPayPeriods->recordCount(), 2);
    }
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("Pay period already exists")},
                               {DialogKind::Message, QStringLiteral("The changes you made was not saved")}});
    TfrPayPeriods& frame = *qobject_cast<TfrPayPeriods*>(window->CurFrame());
    pickRow(*frame.DBGrid1, QStringLiteral("31"));
    click(frame.btnEdit);
    pickCode(frame.dbluPeriodType, 1);
    click(frame.btnUpdate);
    script->verifyFinished();
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    EXPECT_EQ(value(QStringLiteral("SELECT LAST_DATE FROM PA_PAY_PERIODS WHERE PERIOD_ID = 31")).toInt(), March1 + 6);
}

// From the salary run on: the chosen employee's gross, deductions and net,
// and beside them his department's, division's and all employees' totals;
// the employer's contributions of kind 6 counted from their amounts. A
// period without vouchers says so.
TEST_F(PayPeriodsFrame, TheChosenEmployeesSalaryAndHisGroupsTotals)
{
    addPeriod(40, 2);
    addTimeSheet(1, March1);
    struct Head {
        int id, type;
    };
    for (const Head& head : {Head{1, 2}, Head{2, 1}, Head{3, 3}, Head{4, 4}, Head{5, 5}, Head{6, 6}})
        execute("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE) VALUES (:H, 'Head', :T)",
                {{QStringLiteral("H"), head.id}, {QStringLiteral("T"), head.type}});
    struct Amount {
        int employee, head;
        const char* amount;
        const char* contribution;
    };
    for (const Amount& row : {Amount{1, 1, "5000", nullptr}, Amount{1, 2, "300", nullptr}, Amount{1, 3, "450", nullptr},
                              Amount{1, 4, nullptr, "600"}, Amount{2, 1, "4000", nullptr}, Amount{2, 3, "360", nullptr},
                              Amount{2, 5, nullptr, "100"}, Amount{2, 6, "40", nullptr}})
        execute("INSERT INTO PA_EARN_DEDUT_AMOUNTS (PAY_PERIOD_ID, EMPLOYEE_ID, HEAD_ID, AMOUNT, COMP_CONTRIBUTION)"
                " VALUES (40, :E, :H, :A, :C)",
                {{QStringLiteral("E"), row.employee},
                 {QStringLiteral("H"), row.head},
                 {QStringLiteral("A"), row.amount ? QVariant(QString::fromLatin1(row.amount)) : QVariant()},
                 {QStringLiteral("C"), row.contribution ? QVariant(QString::fromLatin1(row.contribution)) : QVariant()}});
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("No related records")}});
    TfrPayPeriods& frame = open();
    pickRow(*frame.DBGrid2, QStringLiteral("2"));
    ASSERT_TRUE(frame.pnlEmpSal->isVisibleTo(&frame));
    EXPECT_EQ(frame.edGross->text(), QStringLiteral("4,000.00"));
    EXPECT_EQ(frame.edStDeduct->text(), QStringLiteral("360.00"));
    EXPECT_EQ(frame.edNet->text(), QStringLiteral("3,640.00"));
    // Omar's department 2 and division 1, then all employees.
    QTableWidget* grid = frame.StringGrid1;
    ASSERT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(cell(grid, 0, 1), QStringLiteral("Department"));
    EXPECT_EQ(cell(grid, 0, 2), QStringLiteral("Division"));
    EXPECT_EQ(cell(grid, 0, 3), QStringLiteral("Employees"));
    EXPECT_EQ(cell(grid, 1, 0), QStringLiteral("Gross"));
    EXPECT_EQ(cell(grid, 1, 1), QStringLiteral("4,000.00"));
    EXPECT_EQ(cell(grid, 5, 1), QStringLiteral("140.00"));
    EXPECT_EQ(cell(grid, 1, 3), QStringLiteral("9,000.00"));
    EXPECT_EQ(cell(grid, 2, 3), QStringLiteral("810.00"));
    EXPECT_EQ(cell(grid, 3, 3), QStringLiteral("300.00"));
    EXPECT_EQ(cell(grid, 4, 3), QStringLiteral("600.00"));
    EXPECT_EQ(cell(grid, 5, 3), QStringLiteral("140.00"));
    EXPECT_EQ(cell(grid, 8, 3), QStringLiteral("7,890.00"));
    click(frame.btnEdit);
    click(frame.btnOrdInv);
    script->verifyFinished();
}

// An employee given no grade yet (as the first user of a new company) is
// shown as any other; one whose grade has left the grade list is named,
// with where to pick his grade.
TEST_F(PayPeriodsFrame, AnEmployeeWithoutAGradeIsShownAndALostGradeNamed)
{
    addPeriod(40, 2);
    addTimeSheet(1, March1);
    execute("UPDATE EMPLOYEES SET GRADE_ID = NULL WHERE EMPLOYEE_ID = 1");
    execute("UPDATE EMPLOYEES SET GRADE_ID = 7 WHERE EMPLOYEE_ID = 2");
    book.mis().cdsEmployees->refresh();
    ScopedDialogScript script;
    TfrPayPeriods& frame = open();
    pickRow(*frame.DBGrid2, QStringLiteral("1"));
    EXPECT_EQ(script->asked().size(), 0);
    script->expect({DialogKind::Error, QStringLiteral("The grade of employee Omar Saleh is not in the grade list: pick one on the"
                                                    " Payroll page of the employee's record")});
    pickRow(*frame.DBGrid2, QStringLiteral("2"));
    script->verifyFinished();
}

// The leave run lists what it refused under the header: here the
// company's leave categories, which the book does not name; the run ends
// with the leaves processed, the header and the buttons back.
TEST_F(PayPeriodsFrame, TheLeaveRunListsWhatItRefused)
{
    addPeriod(70, 0);
    execute("UPDATE EMPLOYEES SET PAYROLL_WAGE_TYPE = 1, SALARY = 6000, HIRE_DATE = '2020-01-01', EMPLOYMENT_TYPE = 1");
    execute("INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED, FORWARDED, BALANCE)"
            " SELECT 1, EMPLOYEE_ID, 0, 0, 0, 0 FROM EMPLOYEES");
    for (int day = March1; day <= March31; ++day) {
        addTimeSheet(1, day);
        addTimeSheet(2, day);
    }
    ScopedDialogScript none;
    TfrPayPeriods& frame = open();
    const QString header = frame.pnlHeader->text();
    click(frame.btnEdit);
    click(frame.btnProcess);
    ASSERT_FALSE(frame.lbFailed->isHidden());
    ASSERT_GT(frame.lbFailed->count(), 0);
    EXPECT_TRUE(frame.lbFailed->item(0)->text().contains(QStringLiteral("not defined"))) << frame.lbFailed->item(0)->text().toStdString();
    EXPECT_EQ(frame.pnlHeader->text(), header);
    EXPECT_EQ(value(QStringLiteral("SELECT POSTED FROM PA_PAY_PERIODS WHERE PERIOD_ID = 70")).toInt(), 1);
    EXPECT_EQ(frame.lblStatus->text(), QStringLiteral("Leave processing completed"));
    EXPECT_TRUE(frame.btnPost->isEnabled());
    EXPECT_TRUE(frame.DBNavigator1->isEnabled());
}

// The runs follow the time sheets the book holds: a period shown before
// its time sheets were entered (elsewhere, as the time grid and the time
// import write them) offers the salary run once its leaves are processed.
TEST_F(PayPeriodsFrame, TimeSheetsEnteredWhileThePeriodIsShownOpenTheSalaryRun)
{
    addPeriod(71, 0);
    execute("UPDATE EMPLOYEES SET PAYROLL_WAGE_TYPE = 1, SALARY = 6000, HIRE_DATE = '2020-01-01', EMPLOYMENT_TYPE = 1");
    ScopedDialogScript none;
    TfrPayPeriods& frame = open();
    click(frame.btnEdit);
    EXPECT_FALSE(frame.btnPost->isEnabled());
    for (int day = March1; day <= March31; ++day) {
        addTimeSheet(1, day);
        addTimeSheet(2, day);
    }
    click(frame.btnProcess);
    EXPECT_EQ(value(QStringLiteral("SELECT POSTED FROM PA_PAY_PERIODS WHERE PERIOD_ID = 71")).toInt(), 1);
    EXPECT_EQ(frame.lblStatus->text(), QStringLiteral("Leave processing completed"));
    EXPECT_TRUE(frame.btnPost->isEnabled());
    // And so after the window is opened again.
    TfrPayPeriods& again = open();
    click(again.btnEdit);
    EXPECT_TRUE(again.btnPost->isEnabled());
}

// A posting whose closing steps failed leaves its period marked: the frame
// offers "Finish closing", which writes them and clears the mark.
TEST_F(PayPeriodsFrame, APendingClosingIsFinishedFromTheFrame)
{
    addPeriod(60, 3);
    execute("UPDATE PA_PAY_PERIODS SET CLOSING_PENDING = 1 WHERE PERIOD_ID = 60");
    addPeriod(61, 3, 1, March31 + 1, toDayNumber(QDate(2024, 4, 30)));
    ScopedDialogScript none;
    TfrPayPeriods& frame = open();
    pickRow(*frame.DBGrid1, QStringLiteral("61"));
    click(frame.btnEdit);
    EXPECT_TRUE(frame.btnFinishClosing->isHidden());
    QTabBar* pages = frame.PageControl1->tabBar();
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(0).center());
    pickRow(*frame.DBGrid1, QStringLiteral("60"));
    click(frame.btnEdit);
    ASSERT_FALSE(frame.btnFinishClosing->isHidden());
    click(frame.btnFinishClosing);
    EXPECT_EQ(value(QStringLiteral("SELECT CLOSING_PENDING FROM PA_PAY_PERIODS WHERE PERIOD_ID = 60")).toInt(), 0);
    EXPECT_TRUE(frame.btnFinishClosing->isHidden());
}

// The payroll window closed with the periods shown leaves no window of its
// own behind: each opening of the periods kept a hidden box of its choice
// of journals (one for each or one for both) for the rest of the run.
TEST_F(PayPeriodsFrame, ClosedItLeavesNoWindowBehind)
{
    const auto windows = [] {
        QStringList classes;
        for (const QWidget* each : QApplication::topLevelWidgets())
            classes << QString::fromLatin1(each->metaObject()->className());
        classes.sort();
        return classes;
    };
    const QStringList before = windows();
    open();
    window.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows(), before);
}

// The modal host shows the frame by its class too, on the branch's periods;
// Escape shuts the host.
TEST_F(PayPeriodsFrame, TheModalHostShowsThePeriods)
{
    addPeriod(50, 1);
    extra->cdsPayPeriods->refresh();
    ScopedDialogScript none;
    fmHost = new TfmHost;
    const auto freed = qScopeGuard([] {
        delete fmHost;
        fmHost = nullptr;
    });
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (auto* frame = qobject_cast<TfrPayPeriods*>(fmHost->Frame())) {
            shown = frame->lblStatus->text();
            QTest::keyClick(fmHost, Qt::Key_Escape);
        }
    });
    fmHost->Enter(QStringLiteral("TfrPayPeriods"), -1, {});
    EXPECT_EQ(shown, QStringLiteral("Leave processing completed"));
    EXPECT_EQ(fmHost->Frame(), nullptr);
}

// The related records' viewer opens at the mouse, but whole on the screen
// and not below its middle.
TEST(PayPeriodsRelatedRecords, TheViewerStaysWholeOnTheScreen)
{
    const QRect room(0, 0, 1400, 900);
    const QSize size(300, 250);
    struct Case {
        QPoint mouse, place;
    };
    const Case cases[] = {
        {{200, 100}, {200, 100}},    // room enough: at the mouse
        {{1380, 100}, {1100, 100}},  // at the right edge: moved left
        {{200, 800}, {200, 450}},    // low: up to the middle
        {{1399, 899}, {1100, 450}},  // the corner
        {{-50, -20}, {0, 0}},        // left of and above the screen
    };
    for (const Case& each : cases)
        EXPECT_EQ(TfrPayPeriods::RelatedRecordsPlace(each.mouse, size, room), each.place) << each.mouse.x() << "," << each.mouse.y();
}

}
