// The two payroll windows themselves: who may run which action, the
// pressed button, exit, growing to a frame, the set-up warnings and the
// payroll set-up state kept when the grades, heads and leave types close;
// offscreen, on fresh company books, questions answered through the dialog
// seam.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "hr/ExtraDm.h"
#include "hr/PayrollRights.h"
#include "hr/ui/EmpLeavesFrame.h"
#include "hr/ui/GradesFrame.h"
#include "hr/ui/PayrolLeavesFrame.h"
#include "payroll/ui/MainPayrollForm.h"
#include "payroll/ui/PayrollMastersForm.h"
#include "payroll/ui/SalaryHeadsFrame.h"
#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/ModuleWindows.h"
#include "startup/MisDm.h"
#include "startup/RecordScreens.h"
#include "startup/ui/RecordScreensUi.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/startup/MisDmOnDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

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

// A book with the report lists and the payroll module open; Sara (level 4)
// logged in; the grades, leave types, heads and employee leaves registered.
class PayrollWindows : public ::testing::Test {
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
        FrameRegistry::Register<TfrEmpLeaves>();
        for (const char* key : {"ReConfirmSalaryHeadParts", "wBranchHolidaysNotAdded"})
            settings().writeBool(UserConfig, QString::fromLatin1(key), true);
        Globals::ConfigRec.Initialize.InitialPayroll = 0;
    }
    void TearDown() override
    {
        portal.reset();
        masters.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char* name : {"TfrGrades", "TfrPayrolLeaves", "TfrSalaryHeads", "TfrEmpLeaves", "TfrBenefBanks",
                                 "TfrImportedMonthlyTime", "TfrPayPeriods", "TfrPayDbConfig", "TfrEmpPayData"})
            FrameRegistry::Unregister(QString::fromLatin1(name));
        CurUserIsDbAdmin = false;
        dmExtra = nullptr;
        extra.reset();
        dmReport = nullptr;
    }
    static ::SettingsStore& settings() { return ApplicData::SettingsStore(); }
    static inline const QString UserConfig = QStringLiteral("USER_CONFIG");

    void execute(const char* sql) { book.conn().execute(QString::fromUtf8(sql)); }
    QVariant value(const char* sql) { return readValue(book.conn(), QString::fromUtf8(sql)); }
    void addGrade(int grade, const char* description)
    {
        book.conn().execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (:G, :D)"),
                            {{QStringLiteral("G"), grade}, {QStringLiteral("D"), QString::fromLatin1(description)}});
        extra->cdsPayGrades->refresh();
    }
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
        if (!masters) {
            masters = std::make_unique<TfmPayrollMasters>();
            masters->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(masters.get()));
        }
        return *masters;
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

    LedgerBook book;
    std::unique_ptr<TdmReport> report;
    std::unique_ptr<TdmExtra> extra;
    std::unique_ptr<TfmMainPayroll> portal;
    std::unique_ptr<TfmPayrollMasters> masters;
};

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
        ASSERT_EQ(masters->CurFrameClass(), QStringLiteral("TfrGrades"));
        press(*masters, TfmPayrollMasters::Exit);
        EXPECT_EQ(masters->CurFrame(), nullptr);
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
    EXPECT_TRUE(masters->CloseCurrentFrame());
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
        auto* heads = qobject_cast<TfrSalaryHeads*>(masters->CurFrame());
        ASSERT_NE(heads, nullptr);
        QTest::mouseClick(heads->btnEdit, Qt::LeftButton);
        QTest::mouseClick(heads->btnDelete, Qt::LeftButton);
        script->verifyFinished();
    }
    ScopedDialogScript none;
    ASSERT_EQ(value("SELECT COUNT(*) FROM PA_SALARY_HEADS").toInt(), 0);
    press(*masters, TfmPayrollMasters::Exit);
    expectSetupState(5);
    execute("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, HEAD_ELEMENT_SOURCE) VALUES (2, 'Housing', 2)");
    extra->cdsSalaryHeads->refresh();
    press(*masters, TfmPayrollMasters::SalaryHeads);
    ASSERT_EQ(masters->CurFrameClass(), QStringLiteral("TfrSalaryHeads"));
    press(*masters, TfmPayrollMasters::Exit);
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
// buttons as they were; exit closes the frame, then the window; 19 does
// nothing.
TEST_F(PayrollWindows, OneButtonWaitsPressedAndExitClosesTheFrameThenTheWindow)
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
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.ActionOf(TfmMainPayroll::ImportedMonthlyTime)->isEnabled());
    press(window, TfmMainPayroll::Exit);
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

// Every show warns of missing grades, leave types and heads; the
// configuration window warns of the branch without holidays until the
// box is ticked.
TEST_F(PayrollWindows, EveryShowWarnsOfWhatIsMissingUntilSilenced)
{
    TfmMainPayroll window;
    for (int show = 0; show < 2; ++show) {
        ScopedDialogScript script({{DialogKind::Warning, QStringLiteral("Grades were not set, Try to set them for correct operation")},
                                   {DialogKind::Warning, QStringLiteral("Leaves were not difined, It has to be defined for correct operation")},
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
