// The main window over a company book: the administrator actions by level,
// refused actions, a rule for every action (the statements and the payroll
// portal tried with a clerk's own login on the test server), the language
// switch both ways and the workbook opened from it.

#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/MainWindowRights.h"
#include "shell/ShellRights.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/JcMainForm.h"
#include "shell/ui/MainAccForm.h"
#include "shell/ui/ModuleWindows.h"
#include "startup/MisDm.h"
#include "tests/sales/ClerkLogin.h"
#include "tests/shell/ShellBook.h"
#include "tests/startup/AdminFormsSupport.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QLabel>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

// Drives the main window over a company book: each test logs a user in at a chosen level, triggers
// actions by name and compares the dialogs, windows and captions that follow. The window, the host
// and the workbook sit in shared pointers (fmJcMain, fmHost, fmMainAcc), so whoever creates them
// also deletes and clears them. The expected dialogs are scripted before an action is triggered
// and checked off afterwards. Where a page opens in the host, a timer started beforehand looks at
// it and closes it, because the triggering call is still running at that point.
class JcMainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ledger comes first, so the three forms are built over a book that already exists.
        book.createLedger();
        fmHost = new TfmHost;
        fmMainAcc = new TfmMainAcc;
        fmJcMain = new TfmJcMain;
    }
    void TearDown() override
    {
        // Deleted in the reverse of the order of creation. Each pointer is cleared at once because
        // it outlives the test and would otherwise keep the address of a deleted form.
        delete fmJcMain;
        fmJcMain = nullptr;
        delete fmMainAcc;
        fmMainAcc = nullptr;
        delete fmHost;
        fmHost = nullptr;
    }
    QAction* action(const char* name) { return fmJcMain->action(QString::fromLatin1(name)); }

    // As a member of the fixture, the book is constructed before SetUp and destroyed after
    // TearDown, so it outlives the forms.
    ShellBook book;
};

TEST_F(JcMainFormTest, TheAdministratorActionsAreEnabledFromLevelThree)
{
    // Level 2 goes first, so the same window has to show the actions disabled and then, after the
    // next login and refresh, enabled. The applications are the same in both passes, which leaves
    // the level as the only difference.
    for (int level : {2, 3}) {
        book.logInWith(1, {1, 2, 3, 4, 5, 6, 8, 9}, level);
        fmJcMain->RefreshMainWindow();
        for (const QString& name : MainWindowRights::AdministratorActions()) {
            const bool expected = level == 3;
            EXPECT_EQ(fmJcMain->action(name)->isEnabled(), expected) << qPrintable(name) << " at level " << level;
        }
    }
    EXPECT_EQ(fmJcMain->windowTitle(), QStringLiteral("Accounting Books for: Ledger Test Co"));
}

TEST_F(JcMainFormTest, ALevelOneUserIsRefusedClosingTheYear)
{
    book.logInWith(2, {1, 2, 3}, 1);
    // The script has to exist before the trigger: trigger() runs the connected slots directly, so
    // the message appears and is answered inside that call.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("A manager is needed to modify this info")}});
    action("actCloseYear")->trigger();
    script->verifyFinished();
    EXPECT_FALSE(fmHost->isVisible());
}

// The vendor parts from the main window: below a manager "Not allowed" and
// nothing opens; a manager gets the list in the host, with every tab page
// while the company keeps inventory, else with the first page only.
TEST_F(JcMainFormTest, TheVendorPartsOpenInTheHostForAManager)
{
    // A bare widget with two tabs takes the place of the page. Its object name must be set on
    // creation, since the matcher below recognises the frame by that name alone.
    FrameRegistry::Register(FrameClass{"TfrVendParts",
                                       [](QWidget* owner, WId) -> QWidget* {
                                           auto* frame = new QWidget(owner);
                                           frame->setObjectName(QStringLiteral("TfrVendParts"));
                                           auto* pages = new QTabWidget(frame);
                                           pages->addTab(new QWidget, QStringLiteral("List"));
                                           pages->addTab(new QWidget, QStringLiteral("Filter"));
                                           return frame;
                                       },
                                       [](const QWidget* frame) { return frame->objectName() == u"TfrVendParts"; }});
    // A guard rather than a last statement, because the ASSERT in the loop returns from the test
    // early and the registration would then stay behind for later tests.
    const auto unregister = qScopeGuard([] { FrameRegistry::Unregister(QStringLiteral("TfrVendParts")); });
    ClientDataSet& applications = *book.mis().cdsApplic;
    // The level decides whether the list opens, the inventory flag which tabs it shows. Level 1 is
    // refused even with inventory, so no page is seen and the list stays empty; level 2 without
    // inventory expects {true, false}, the second tab hidden.
    const struct {
        int level;
        bool inventory;
        const char* refusal; // null: the list opens
        QList<bool> pagesShown;
    } cases[] = {
        {1, true, "Not allowed", {}},
        {2, true, nullptr, {true, true}},
        {2, false, nullptr, {true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.inventory ? " with inventory" : " without inventory"));
        book.logInWith(1, {1, 2, 3, 4, 5}, c.level);
        // The login grants applications 1 to 5, and code 4 is the one for inventory. Removing its
        // record after the login leaves the user's level and other applications as they were.
        if (!c.inventory && applications.locate(QStringLiteral("CODE"), 4))
            applications.deleteRecord();
        // Confirms the setup before the action is tried; otherwise a wrong application list would
        // look like a wrong choice of tabs.
        ASSERT_EQ(ApplicationInList(4), c.inventory);
        QList<bool> pagesShown;
        QTimer poll;
        // Runs while the trigger below is still inside the host's dialog. Ticks before the host is
        // visible do nothing; the first one after that records the tabs and closes it.
        QObject::connect(&poll, &QTimer::timeout, fmHost, [&pagesShown] {
            if (!fmHost->isVisible())
                return;
            if (auto* pages = fmHost->findChild<QTabWidget*>())
                pagesShown = {pages->isTabVisible(0), pages->isTabVisible(1)};
            // Without this the dialog would stay open and the trigger would not return.
            fmHost->done(0);
        });
        poll.start(10);
        ScopedDialogScript script(c.refusal ? QList<DialogStep>{{DialogKind::Message, QString::fromLatin1(c.refusal)}}
                                            : QList<DialogStep>{});
        action("actVendParts")->trigger();
        poll.stop();
        script->verifyFinished();
        EXPECT_EQ(pagesShown, c.pagesShown);
    }
}

// Every action the window offers has its rule: one left without is refused.
TEST_F(JcMainFormTest, EveryEnabledActionHasItsRule)
{
    // The count keeps the loop from passing on nothing: if the search found no named, enabled
    // actions, no rule would be checked, yet the test would succeed. 60 actions still fail, 61
    // pass.
    int actions = 0;
    for (const QAction* each : fmJcMain->findChildren<QAction*>()) {
        // Rules are looked up by object name, so an unnamed action cannot be asked about.
        if (each->objectName().isEmpty() || !each->isEnabled())
            continue;
        ++actions;
        EXPECT_TRUE(MainWindowRights::HasRule(each->objectName())) << qPrintable(each->objectName());
    }
    EXPECT_GT(actions, 60);
}

namespace {
// The parameter is the clerk's level. This suite does not share the fixture above, so its test
// builds and removes its own book and forms.
class JcMainRights : public ::testing::TestWithParam<int> {};
}

// The statements and the payroll portal, for a clerk's own login of level
// 1 and 2: below a manager each needs its application (general ledger,
// payroll); a refusal says so and opens nothing.
TEST_P(JcMainRights, TheStatementsAndThePayrollPortalNeedTheirApplicationBelowAManager)
{
    // Stands first, so that a skipped run has no book or form to clean up.
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    const int level = GetParam();
    ShellBook book(TestDatabase::Where::Server);
    book.createLedger();
    fmHost = new TfmHost;
    fmJcMain = new TfmJcMain;
    QStringList shown;
    // Each opener only notes its window's name, so no real window is needed. The name is captured
    // by value because the loop variable changes, the list by reference so that the test sees the
    // entries.
    for (const char* window : {"TfmFinanReports", "TfmMainPayroll"})
        ModuleWindows::Register(QString::fromLatin1(window), [&shown, window](QWidget*) { shown << QString::fromLatin1(window); });
    // Declared after the book and the list, so it runs before either is destroyed: the openers go
    // while the list they refer to still exists, and the forms while the book does.
    const auto cleanUp = qScopeGuard([] {
        ModuleWindows::Unregister(QStringLiteral("TfmFinanReports"));
        ModuleWindows::Unregister(QStringLiteral("TfmMainPayroll"));
        delete fmJcMain;
        fmJcMain = nullptr;
        delete fmHost;
        fmHost = nullptr;
    });
    ClerkLogin clerk(book, 2, {}, level);
    const QString ledger = QStringLiteral("Access is only allowed for users with general ledger authorization or a manager");
    const QString payroll = QStringLiteral("A manager or employee with payroll access is needed");
    // Each action is tried without its application and then with it. With App(9) the statements
    // are refused at level 1 and open at level 2; with App(1) they open at both. The payroll
    // portal does the same with App(1) and App(8).
    const struct {
        const char* action;
        quint32 applications;
        const char* window;
        QString refusal; // empty: the window opens
    } cases[] = {
        {"actStatements", App(9), "TfmFinanReports", level >= 2 ? QString() : ledger},
        {"actStatements", App(1), "TfmFinanReports", {}},
        {"actMainPayroll", App(1), "TfmMainPayroll", level >= 2 ? QString() : payroll},
        {"actMainPayroll", App(8), "TfmMainPayroll", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " with applications " + std::to_string(c.applications));
        // The access is changed in the table itself, so the employees are then refreshed and the
        // clerk logged in again, in that order, before the action is tried.
        book.fixture.db().connect()->execute(
            QStringLiteral("UPDATE EMPLOYEES SET APPLIC_ACCESS = %1 WHERE EMPLOYEE_ID = 2").arg(c.applications));
        book.mis().cdsEmployees->refresh();
        book.logIn(2);
        // The list is shared by all the cases; without clearing, a window opened by an earlier
        // case would count for this one.
        shown.clear();
        ScopedDialogScript script(c.refusal.isEmpty() ? QList<DialogStep>{}
                                                      : QList<DialogStep>{{DialogKind::Message, c.refusal}});
        fmJcMain->action(QString::fromLatin1(c.action))->trigger();
        script->verifyFinished();
        // Comparing the whole list also catches a window that opens twice or the wrong one of the
        // two.
        EXPECT_EQ(shown, c.refusal.isEmpty() ? QStringList{QString::fromLatin1(c.window)} : QStringList());
    }
}

// Names the runs Level1 and Level2 instead of by their index.
INSTANTIATE_TEST_SUITE_P(Levels, JcMainRights, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

TEST_F(JcMainFormTest, ArabicAndBackRestoresTheModeTheActionsAndTheHelp)
{
    book.fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // The interface started in English for this window.
    SetEnglishResources();
    ArabicMode = false;
    fmJcMain->show();
    EXPECT_TRUE(action("actArabic")->isEnabled());
    EXPECT_FALSE(action("actEnglish")->isEnabled());
    {
        // The question is answered No, yet the window still turns Arabic: the answer leads to the
        // message that the change holds for this session only.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("To start application using Arabic language"), DialogAnswer::No},
                                   {DialogKind::Message, TranslateMessageText(QStringLiteral("Will be set to arabic for this session only"))}});
        action("actArabic")->trigger();
        script->verifyFinished();
    }
    EXPECT_TRUE(ArabicMode);
    EXPECT_FALSE(action("actArabic")->isEnabled());
    EXPECT_TRUE(action("actEnglish")->isEnabled());
    EXPECT_TRUE(fmJcMain->HelpFile().endsWith(QStringLiteral("Help/ARB/")));
    EXPECT_EQ(fmJcMain->layoutDirection(), Qt::RightToLeft);
    // Only the prefix is translated; the company's name stays as it is in both languages.
    EXPECT_EQ(fmJcMain->windowTitle(), TranslateMessageText(QStringLiteral("Accounting Books for: ")) + QStringLiteral("Ledger Test Co"));
    {
        ScopedDialogScript script({{DialogKind::Warning, QString()}});
        action("actEnglish")->trigger();
        script->verifyFinished();
    }
    EXPECT_FALSE(ArabicMode);
    EXPECT_TRUE(action("actArabic")->isEnabled());
    EXPECT_FALSE(action("actEnglish")->isEnabled());
    EXPECT_TRUE(fmJcMain->HelpFile().endsWith(QStringLiteral("Help/ENG/")));
    EXPECT_EQ(fmJcMain->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(fmJcMain->windowTitle(), QStringLiteral("Accounting Books for: Ledger Test Co"));
    // Still reached when a check above fails, since EXPECT records the failure and carries on.
    book.fixture.home().home.endTranslation();
}

TEST_F(JcMainFormTest, EveryCaptionOfTheMainWindowHasItsArabicText)
{
    book.fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    expectArabicAndBack(fmJcMain, {QStringLiteral("QUILLMERE ACCOUNTING"), QStringLiteral("&English")});
    book.fixture.home().home.endTranslation();
}

TEST_F(JcMainFormTest, TheWorkBookOpensWithItsGeneralLedgerPanelOnceTheChecksPass)
{
    // A company with its accounts, a bank and nothing to ask.
    for (const char* key : {"ReConfirmCompanyIncomeTaxesAcc", "ReConfirmCompanyPricingFactor", "ReConfirmCompanyVendPartInvAcc",
                            "ReConfirmCompanyProdPartInvAcc", "ReConfirmCompanyVendPartCostAcc", "ReConfirmCompanyProdPartCostAcc",
                            "ReConfirmCompanyVendPartSaleAcc", "ReConfirmCompanyProdPartSaleAcc", "ReConfirmWorkBookRequiredConf"})
        ApplicData::SettingsStore().writeBool(QStringLiteral("USER_CONFIG"), QString::fromLatin1(key), true);
    book.addBank(QStringLiteral("Riyad Bank"));
    QStringList hosted;
    QString title;
    bool generalLedgerOpen = false;
    // The matcher accepts whatever widget it is given, so this page needs no object name, unlike
    // the vendor parts page.
    FrameRegistry::Register(FrameClass{"TfrCompanyWideConfig", [](QWidget* owner, WId) -> QWidget* { return new QWidget(owner); },
                                       [](const QWidget*) { return true; }});
    // The host with the company-wide page (the company misses accounts) is
    // noted and closed; then the workbook stays open beside the main window.
    QObject watcher;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &watcher, [&] {
        if (fmHost->isVisible()) {
            // Noted before the host is closed, one entry for each time it is closed, so the list
            // also tells how often a page came up.
            hosted << fmHost->HostedClass();
            fmHost->done(0);
        }
    });
    poll.start(10);
    // An empty script that stays in force for both openings and the closing; it is checked only
    // after the workbook has closed.
    ScopedDialogScript none;
    fmJcMain->actWorkBookExecute();
    // From here no timer closes the host, so the second opening below has to return by itself.
    poll.stop();
    ASSERT_TRUE(fmMainAcc->isVisible());
    EXPECT_FALSE(fmMainAcc->isModal());
    // Read before the account list is triggered, so it is the panel the workbook opened with and
    // not one brought up by that action.
    generalLedgerOpen = fmMainAcc->openModulePanel() == fmMainAcc->modulePanels().value(0);
    fmMainAcc->moduleAction(QStringLiteral("accGlAccounts"))->trigger();
    title = fmMainAcc->pnlTitle->text();
    // "Work book" again brings the open workbook to the front, with no check.
    fmJcMain->actWorkBookExecute();
    EXPECT_EQ(hosted.size(), 1);
    EXPECT_TRUE(fmJcMain->closeWorkBook());
    none->verifyFinished();
    FrameRegistry::Unregister(QStringLiteral("TfrCompanyWideConfig"));
    EXPECT_EQ(hosted, QStringList{QStringLiteral("TfrCompanyWideConfig")});
    EXPECT_TRUE(generalLedgerOpen);
    EXPECT_EQ(title, QStringLiteral("GENERAL LEDGER / ACCOUNT LIST"));
    EXPECT_FALSE(fmMainAcc->isVisible());
    // The lookups were not reloaded at the first opening; the time is recorded.
    EXPECT_TRUE(fmJcMain->CurrentTime.isValid());
}
