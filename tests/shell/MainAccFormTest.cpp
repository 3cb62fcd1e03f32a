// The accounting workbook: module actions with their rights, frame
// commands, frames asked before they go and freed safely, in English and
// Arabic.

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/FrameDefaultButton.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/StatusPanels.h"
#include "shell/ShellRights.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/MainAccForm.h"
#include "shell/ui/ModuleWindows.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/shell/ShellBook.h"
#include "tests/shell/TestFrames.h"
#include "tests/startup/AdminFormsSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
const char* const Frames[] = {"TfrGlAccount", "TfrGlAccountDetail", "TfrJornales", "TfrApAccTotals", "TfrApAccTotalsDetail",
                              "TfrApAccBudjetDetail", "TfrShortSaleOrder"};

QString classOf(QWidget* frame)
{
    return FrameRegistry::ClassOf(frame);
}
}

class MainAccFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.createLedger();
        for (const char* name : Frames)
            registerTestFrame(name);
        workbook = std::make_unique<TfmMainAcc>();
        workbook->show();
    }
    void TearDown() override
    {
        workbook.reset();
        for (const char* name : Frames)
            FrameRegistry::Unregister(QString::fromLatin1(name));
    }
    QAction* action(const char* name) { return workbook->moduleAction(QString::fromLatin1(name)); }
    TestFrame* frame(QWidget* widget) { return qobject_cast<TestFrame*>(widget); }

    // The book is declared before the window and is therefore destroyed after it, so a window
    // still open can go on using the data modules.
    ShellBook book;
    std::unique_ptr<TfmMainAcc> workbook;
};

TEST_F(MainAccFormTest, AListOpensWithItsTitleAndStatusAndItsDetailComesAndGoesWithoutBeingMadeAgain)
{
    EXPECT_EQ(classOf(workbook->MainFrame), QStringLiteral("TfrBackGround"));
    EXPECT_EQ(workbook->pnlTitle->text(), QStringLiteral("QUILLMERE ACCOUNTING SYSTEM"));
    action("accGlAccounts")->trigger();
    EXPECT_EQ(classOf(workbook->MainFrame), QStringLiteral("TfrGlAccount"));
    // The action of the list on show is disabled, which keeps the user from opening the same list
    // over itself.
    EXPECT_FALSE(action("accGlAccounts")->isEnabled());
    EXPECT_EQ(workbook->pnlTitle->text(), QStringLiteral("GENERAL LEDGER / ACCOUNT LIST"));
    EXPECT_EQ(statusPanelText(workbook->StatusBar1, 0), QStringLiteral("General Ledger accounts"));
    EXPECT_EQ(statusPanelText(workbook->StatusBar1, 1), QStringLiteral("Status: Browsing Mode"));
    EXPECT_EQ(workbook->CurFrameWidth, 400);
    QWidget* list = workbook->MainFrame;

    // Code 2 asks for the account's detail. It is placed in DetailFrame beside the list, and just
    // the visible panel changes, so the list keeps its place and contents.
    workbook->HandleFrameCommand(2);
    QWidget* detail = workbook->DetailFrame;
    EXPECT_EQ(classOf(detail), QStringLiteral("TfrGlAccountDetail"));
    EXPECT_TRUE(workbook->pnlDetail->isVisible());
    EXPECT_FALSE(workbook->pnlMain->isVisible());
    EXPECT_EQ(statusPanelText(workbook->StatusBar1, 1), QStringLiteral("Status: Editing Mode"));

    // Back to the list (code 3): nothing is freed or made again, and a
    // command leaves no action disabled.
    workbook->HandleFrameCommand(3);
    // Comparing the pointers proves that the same frames are still there; a check by class name
    // would also pass for frames newly made.
    EXPECT_EQ(workbook->MainFrame, list);
    EXPECT_EQ(workbook->DetailFrame, detail);
    EXPECT_TRUE(workbook->pnlMain->isVisible());
    EXPECT_FALSE(workbook->pnlDetail->isVisible());
    workbook->HandleFrameCommand(2);
    EXPECT_EQ(workbook->DetailFrame, detail);
    // Codes outside the table change nothing.
    for (int code : {0, 9, 150, 999})
        workbook->HandleFrameCommand(code);
    EXPECT_EQ(workbook->DetailFrame, detail);
}

// A document frame showing a posted document: the status says it is
// posted, never the editing mode, in English and in Arabic; a document
// posted on its frame changes the status with it.
TEST_F(MainAccFormTest, APostedDocumentShowsItsPostedStateNotTheEditingMode)
{
    registerTestDocumentFrame("TfrPurReceiptDetail");
    // The guard also runs when an ASSERT leaves the test early. Otherwise the static flag would
    // make document frames of later tests start as posted.
    const auto unregister = qScopeGuard([] {
        FrameRegistry::Unregister(QStringLiteral("TfrPurReceiptDetail"));
        TestDocumentFrame::postedWhenMade = false;
    });
    const struct {
        bool arabic;
        bool posted;
        const char* mode;
    } cases[] = {{false, true, "POSTED"}, {false, false, "Editing Mode"}, {true, true, "POSTED"}, {true, false, "Editing Mode"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.arabic ? "Arabic, " : "English, ") + c.mode);
        // The old window is destroyed before the language changes and a new one is made
        // afterwards, so its captions are built in the language of this round.
        workbook.reset();
        if (c.arabic)
            book.fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        workbook = std::make_unique<TfmMainAcc>();
        workbook->show();
        // The flag is read when the frame is made, so it has to be set before the command that
        // makes it.
        TestDocumentFrame::postedWhenMade = c.posted;
        workbook->HandleFrameCommand(24);
        auto* document = qobject_cast<TestDocumentFrame*>(workbook->DetailFrame);
        ASSERT_NE(document, nullptr);
        // The prefix and the mode are translated separately and then joined, so the same
        // expectation serves both languages.
        const auto status = [](const char* mode) {
            return TranslateMessageText(QStringLiteral("Status: ")) + TranslateMessageText(QString::fromLatin1(mode));
        };
        EXPECT_EQ(statusPanelText(workbook->StatusBar1, 1), status(c.mode));
        if (c.arabic) {
            // A text without a translation could come back in English on both sides of the
            // comparison above and pass. Looking for the English word catches that.
            EXPECT_FALSE(statusPanelText(workbook->StatusBar1, 1).contains(QStringLiteral("Mode")));
        }
        // The document is posted on the frame with no further command, so the status has to follow
        // the frame's own change of state. In the rounds that began as posted it simply stays so.
        document->setPosted(true);
        EXPECT_EQ(statusPanelText(workbook->StatusBar1, 1), status("POSTED"));
        if (c.arabic)
            book.fixture.home().home.endTranslation();
    }
}

// The list's menus (View, Filter, Tools) leave the menu bar with the list
// and come back with it, the other titles moving into their room and back.
TEST_F(MainAccFormTest, TheMenuBarLaysOutTheListsMenusAsTheyComeAndGo)
{
    action("accGlAccounts")->trigger();
    QMenuBar& bar = *workbook->ActionMainMenuBar1;
    // A menu that is not laid out has an empty rectangle in the bar, so this measures what the
    // user sees and not merely whether the action is flagged visible.
    const auto shown = [&] {
        QList<bool> menus;
        for (int position : {2, 3, 6})
            menus << !bar.actionGeometry(workbook->menuItem(position)).isEmpty();
        return menus;
    };
    const QRect record = bar.actionGeometry(workbook->menuItem(4));
    EXPECT_EQ(shown(), QList<bool>({true, true, true}));
    workbook->HandleFrameCommand(2);
    EXPECT_EQ(shown(), QList<bool>({false, false, false}));
    // View and Filter stand before the menu at position 4, so once they leave it must move left.
    // The exact rectangle is compared again when the list returns.
    EXPECT_LT(bar.actionGeometry(workbook->menuItem(4)).left(), record.left());
    workbook->HandleFrameCommand(3);
    EXPECT_EQ(shown(), QList<bool>({true, true, true}));
    EXPECT_EQ(bar.actionGeometry(workbook->menuItem(4)), record);
}

TEST_F(MainAccFormTest, ADetailWithUnsavedWorkKeepsItsFramesAndTheNextActionStaysEnabled)
{
    action("accGlAccounts")->trigger();
    workbook->HandleFrameCommand(2);
    frame(workbook->DetailFrame)->dirty = true;
    QWidget* detail = workbook->DetailFrame;
    action("actGenVouch")->trigger();
    // The question is put once, and a refusal must leave everything as it was: both frames, the
    // disabled action of the list still shown, and the enabled action that was just tried.
    EXPECT_EQ(frame(detail)->asked, 1);
    EXPECT_EQ(workbook->DetailFrame, detail);
    EXPECT_EQ(classOf(workbook->MainFrame), QStringLiteral("TfrGlAccount"));
    EXPECT_TRUE(action("actGenVouch")->isEnabled());
    EXPECT_FALSE(action("accGlAccounts")->isEnabled());

    frame(detail)->dirty = false;
    // Triggering a disabled QAction does nothing, so this second attempt works just because the
    // refusal left the action enabled. Now both frames go, and DetailFrame must be null and not
    // point at a freed frame.
    action("actGenVouch")->trigger();
    EXPECT_EQ(classOf(workbook->MainFrame), QStringLiteral("TfrJornales"));
    EXPECT_EQ(workbook->DetailFrame, nullptr);
    EXPECT_TRUE(action("accGlAccounts")->isEnabled());
}

// The sales module's "Sale invoice" shows the counter's quick sale in the
// detail panel, with its own title.
TEST_F(MainAccFormTest, TheDbToolsSwitchTurnsTheAccountLookupsFilterOnAndOff)
{
    ASSERT_TRUE(dmReport);
    // The lookups belong to the shared report module, so both filters are put into a known state
    // before the switch is tried.
    dmReport->cdsAccNameLu->setFiltered(false);
    dmReport->cdsAccNmbrLu->setFiltered(false);
    QAction* toggle = workbook->Action7;
    toggle->trigger();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(dmReport->cdsAccNameLu->filtered());
    EXPECT_TRUE(dmReport->cdsAccNmbrLu->filtered());
    toggle->trigger();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(dmReport->cdsAccNameLu->filtered());
    EXPECT_FALSE(dmReport->cdsAccNmbrLu->filtered());
}

TEST_F(MainAccFormTest, TheSaleInvoiceActionShowsTheQuickSaleInTheDetailPanel)
{
    // This action fills the detail panel directly, with no list opened first, and the window must
    // still switch panels, title and status as it does for a detail reached from its list.
    action("actSaleInvoice")->trigger();
    EXPECT_EQ(classOf(workbook->DetailFrame), QStringLiteral("TfrShortSaleOrder"));
    EXPECT_TRUE(workbook->pnlDetail->isVisible());
    EXPECT_FALSE(workbook->pnlMain->isVisible());
    EXPECT_EQ(workbook->pnlTitle->text(), QStringLiteral("SALES / QUICK SALE"));
    EXPECT_EQ(statusPanelText(workbook->StatusBar1, 1), QStringLiteral("Status: Editing Mode"));
}

TEST_F(MainAccFormTest, AFrameThatAsksForTheBackgroundFromItsOwnButtonIsFreedSafelyAfterwards)
{
    action("accGlAccounts")->trigger();
    // A QPointer turns null when its widget is destroyed, which lets the test tell a frame that is
    // merely hidden from one that is gone.
    QPointer<QWidget> list = workbook->MainFrame;
    // The command arrives while the button's click is still running inside the frame. Deleting the
    // frame at once would return into a destroyed object.
    frame(list)->onClick = [this](TestFrame&) { sendFrameMessage(workbook.get(), HANDLE_FRAME_COMMAND, 1); };
    frame(list)->button->click();
    // The frame finished its own handler, then went.
    ASSERT_FALSE(list.isNull());
    EXPECT_EQ(frame(list)->clicksDone, 1);
    EXPECT_EQ(classOf(workbook->MainFrame), QStringLiteral("TfrBackGround"));
    EXPECT_FALSE(list->isVisible());
    // No event loop runs here, so the pending deletions are delivered by hand. Up to this call the
    // frame must be hidden but alive, and after it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(action("accGlAccounts")->isEnabled());
}

TEST_F(MainAccFormTest, ACommandForAListTheUserMayNotOpenShowsTheRefusalAndTheBackground)
{
    action("accGlAccounts")->trigger();
    workbook->HandleFrameCommand(2);
    // The user changes while the window and its frames stay open, so the rights have to be checked
    // when a command arrives and not just when the window is made.
    book.logInWith(2, {5}, 1); // purchasing only
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("general ledger authorization or a manager")}});
        // Going back normally reuses the list that is already there. With the right lost, the list
        // must not be shown again, and the background takes its place after one message.
        workbook->HandleFrameCommand(3);
        script->verifyFinished();
    }
    EXPECT_EQ(classOf(workbook->MainFrame), QStringLiteral("TfrBackGround"));
    // A detail code checks its list's rights too.
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("general ledger authorization or a manager")}});
        workbook->HandleFrameCommand(2);
        script->verifyFinished();
    }
    EXPECT_EQ(workbook->DetailFrame, nullptr);
    // What his bit allows opens.
    ScopedDialogScript none;
    action("actVendors")->trigger();
    EXPECT_EQ(classOf(workbook->MainFrame), QStringLiteral("TfrVendors"));
    EXPECT_TRUE(FrameRegistry::IsPlaceholder(workbook->MainFrame));
    none->verifyFinished();
}

TEST_F(MainAccFormTest, TheTotalsAndBudgetFramesSwapAndShowTheYearsPeriods)
{
    ClientDataSet& periods = *book.dm().cdsPeriods;
    // The dataset is emptied first so that the year has exactly the twelve periods added below,
    // each dated on the last day of its month.
    periods.emptyDataSet();
    for (int month = 1; month <= 12; ++month)
        periods.appendRecord({QDate(2024, month, QDate(2024, month, 1).daysInMonth()), QStringLiteral("P%1").arg(month), 0});
    action("actApAccTotals")->trigger();
    workbook->HandleFrameCommand(115);
    QWidget* totals = workbook->DetailFrame;
    EXPECT_EQ(classOf(totals), QStringLiteral("TfrApAccTotalsDetail"));
    workbook->HandleFrameCommand(116);
    EXPECT_EQ(classOf(workbook->DetailFrame), QStringLiteral("TfrApAccBudjetDetail"));
    EXPECT_EQ(workbook->pnlTitle->text(), QStringLiteral("ACCOUNT PAYABLE / ACCOUNT BUDGETS"));
    // The totals frame must be asked before the budgets take its place. Reading it after the swap
    // relies on a replaced frame being released later and not at once.
    EXPECT_EQ(frame(totals)->asked, 1);
    workbook->HandleFrameCommand(115);
    QWidget* again = workbook->DetailFrame;
    EXPECT_EQ(classOf(again), QStringLiteral("TfrApAccTotalsDetail"));
    // The period labels: the first named by its period, the thirteenth
    // hidden with its amount for a year of twelve periods.
    auto* first = new QLabel(again);
    // The labels are found by their object names, so giving plain labels these names makes them
    // stand for those of the real frame.
    first->setObjectName(QStringLiteral("lblPeriod1"));
    auto* last = new QLabel(again);
    last->setObjectName(QStringLiteral("lblPeriod13"));
    auto* amount = new QLabel(again);
    amount->setObjectName(QStringLiteral("edit13"));
    // Repeating the code of the frame already on show keeps the frame and fills its labels again,
    // which is how the labels added a moment ago get their texts.
    workbook->HandleFrameCommand(115);
    EXPECT_EQ(workbook->DetailFrame, again);
    // The text is the period's name, a colon and its date with the day first: P1, which ends on 31
    // January 2024, gives "P1:31-01-2024".
    EXPECT_EQ(first->text(), QStringLiteral("P1:31-01-2024"));
    EXPECT_TRUE(last->isHidden());
    EXPECT_TRUE(amount->isHidden());
}

TEST_F(MainAccFormTest, TheLocateEditMovesTheListByItsIndexAndAWrongDateClearsIt)
{
    ClientDataSet list;
    list.fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
    list.fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 30);
    list.fieldDefs().add(QStringLiteral("DAY"), FieldType::Date);
    list.createDataSet();
    list.appendRecord({1, QStringLiteral("Alpha"), QDate(2024, 1, 5)});
    list.appendRecord({2, QStringLiteral("Beta"), QDate(2024, 2, 7)});
    list.addIndex(QStringLiteral("ndxDate"), QStringLiteral("DAY"));
    list.addIndex(QStringLiteral("NdxName"), QStringLiteral("NAME"));
    // The window keeps a bare pointer to this local list and outlives it, so the pointer is
    // cleared at the end of the test before the list is destroyed.
    workbook->CurMasterDataSet = &list;
    list.setIndexName(QStringLiteral("NdxName"));
    // The current index decides which field is searched. With the name index, "be" finds "Beta",
    // so the beginning of the name is enough and case does not count.
    workbook->edDescrip->setText(QStringLiteral("be"));
    workbook->edDescripChange();
    EXPECT_EQ(list.fieldByName(QStringLiteral("ID")).asInteger(), 2);
    list.setIndexName(QStringLiteral("ndxDate"));
    // With the date index the text is read as a date with the day first, so this means 5 January
    // 2024, the day of record 1.
    workbook->edDescrip->setText(QStringLiteral("05-01-2024"));
    workbook->edDescripChange();
    EXPECT_EQ(list.fieldByName(QStringLiteral("ID")).asInteger(), 1);
    // Text that cannot be read as a date clears the box, so the user can start again.
    workbook->edDescrip->setText(QStringLiteral("no date"));
    workbook->edDescripChange();
    EXPECT_TRUE(workbook->edDescrip->text().isEmpty());
    workbook->CurMasterDataSet = nullptr;
}

TEST_F(MainAccFormTest, InArabicTheWorkbookReadsRightToLeftWithItsCaptionsTranslated)
{
    // The window made by SetUp has English captions. It is dropped before the translation starts
    // and made anew under it.
    workbook.reset();
    book.fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    workbook = std::make_unique<TfmMainAcc>();
    expectArabicAndBack(workbook.get(), {QStringLiteral("QUILLMERE")});
    workbook->hide();
    workbook->show();
    EXPECT_EQ(workbook->layoutDirection(), Qt::RightToLeft);
    action("actGenVouch")->trigger();
    EXPECT_EQ(workbook->pnlTitle->text(), TranslateMessageText(QStringLiteral("GENERAL LEDGER / JOURNAL VOUCHER LIST")));
    EXPECT_NE(workbook->pnlTitle->text(), QStringLiteral("GENERAL LEDGER / JOURNAL VOUCHER LIST"));
    // Every title and module text of the screens reads in Arabic, the
    // account list's and the account's own too.
    const struct {
        const char* action; // or the frame command's code
        int command;
        const char* title;
        const char* module;
    } screens[] = {{"accGlAccounts", 0, "GENERAL LEDGER / ACCOUNT LIST", "General Ledger accounts"},
                   {nullptr, 2, "GENERAL LEDGER / ACCOUNT DETAIL", "General Ledger accounts"},
                   {"actApAccTotals", 116, "ACCOUNT PAYABLE / ACCOUNT BUDGETS", "GENERAL LEDGER ACCOUNT BUDGET AND BALANCE"}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.title);
        if (screen.action)
            action(screen.action)->trigger();
        if (screen.command)
            workbook->HandleFrameCommand(screen.command);
        for (const auto& [shown, english] : {std::pair(workbook->pnlTitle->text(), screen.title),
                                             std::pair(statusPanelText(workbook->StatusBar1, 0), screen.module)}) {
            EXPECT_EQ(shown, TranslateMessageText(QString::fromLatin1(english)));
            // A missing translation would leave the text in English and still satisfy the line
            // above, so the text must also differ from the English one.
            EXPECT_NE(shown, QString::fromLatin1(english));
        }
    }
    book.fixture.home().home.endTranslation();
}

// Opening the workbook with the inventory panel runs the inventory's
// first-use check that the program's wiring registered.
TEST_F(MainAccFormTest, TheInventoryPanelRunsTheInventoryFirstUseCheck)
{
    // The inventory panel belongs to the window just when application 4 is in use, and without it
    // there would be no check to run.
    ASSERT_TRUE(ApplicationInList(4));
    int runs = 0;
    // The callback holds a reference to a local counter, so it must be unregistered before the
    // test ends.
    ModuleWindows::Register(QStringLiteral("InventoryInitialSetup"), [&runs](QWidget*) { ++runs; });
    {
        // The fixture's window was shown before the callback was registered and cannot have
        // counted. A second window is therefore opened, and it must run the check exactly once.
        TfmMainAcc another;
        another.show();
    }
    ModuleWindows::Unregister(QStringLiteral("InventoryInitialSetup"));
    EXPECT_EQ(runs, 1);
}

// With the user's animation on, the list and its detail change places at
// once and their pictures slide over the work place: the detail frame is
// there to be used from the start, and the pictures go at the end.
TEST_F(MainAccFormTest, WithAnimationOnTheDetailComesAtOnceAndItsPictureSlidesOver)
{
    // The preferences are copied by value and put back on leaving, also after a failed ASSERT, so
    // animation does not slow or disturb later tests.
    const auto restore = qScopeGuard([saved = Globals::PrefRec.App] { Globals::PrefRec.App = saved; });
    Globals::PrefRec.App.Animate = true;
    Globals::PrefRec.App.AnimateTime = 400;
    Globals::PrefRec.App.AnimateStyle = 262144;
    Globals::PrefRec.App.AnimateDireection = 1;
    action("accGlAccounts")->trigger();
    // Pictures are found by their object name, and hidden ones are not counted, since a picture no
    // longer shown does not matter to the user.
    const auto pictures = [this] {
        QList<QWidget*> found = workbook->findChildren<QWidget*>(QStringLiteral("AnimateFormWindowOverlay"));
        found.removeIf([](QWidget* w) { return !w->isVisible(); });
        return found;
    };
    // Opening the list starts a slide of its own. It must be over before the next command, or its
    // pictures would be counted with the two expected below.
    QTRY_VERIFY_WITH_TIMEOUT(pictures().isEmpty(), 2000);

    workbook->HandleFrameCommand(2);
    // The panels are checked straight after the command, with the pictures still moving: the
    // change itself must not wait for the 400 milliseconds of the slide.
    EXPECT_TRUE(workbook->pnlDetail->isVisible());
    EXPECT_FALSE(workbook->pnlMain->isVisible());
    const QList<QWidget*> sliding = pictures();
    ASSERT_EQ(sliding.size(), 2); // the list going, the detail coming
    for (QWidget* picture : sliding) {
        // The pictures are children of the window, so the place of the detail panel is converted
        // to window coordinates before the comparison.
        EXPECT_EQ(picture->geometry(), QRect(workbook->pnlDetail->mapTo(workbook.get(), QPoint()), workbook->pnlDetail->size()));
        EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    // The mouse goes through the pictures to the detail frame.
    QWidget* hit = workbook->childAt(workbook->pnlDetail->mapTo(workbook.get(), workbook->pnlDetail->rect().center()));
    // childAt passes over widgets that are transparent for the mouse, so it returns what a click
    // in the middle of the work place would really reach.
    EXPECT_TRUE(hit == workbook->pnlDetail || workbook->pnlDetail->isAncestorOf(hit));
    QTRY_VERIFY_WITH_TIMEOUT(pictures().isEmpty(), 2000);

    Globals::PrefRec.App.Animate = false;
    workbook->HandleFrameCommand(3);
    EXPECT_TRUE(pictures().isEmpty());
    EXPECT_TRUE(workbook->pnlMain->isVisible());
}

// Enter in a field that passes it on (the list's Locate box, a field of a
// frame) clicks no module panel's title and no button clicked before: the
// panel the user opened stays open. A frame's own default button still
// takes it.
TEST_F(MainAccFormTest, EnterInTheLocateBoxOrAFrameFieldOpensNoModulePanel)
{
    // Clicks and keys depend on focus, so the window has to be on the screen before any are sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(workbook.get()));
    ScopedDialogScript none;
    QWidget* ledger = workbook->findChild<QWidget*>(QStringLiteral("pnlGenLedger"));
    QWidget* payable = workbook->findChild<QWidget*>(QStringLiteral("pnlAccPayable"));
    // Real mouse clicks are used because a clicked push button could become the one that Enter
    // presses, and that is the effect this test must rule out.
    QTest::mouseClick(workbook->findChild<QPushButton*>(QStringLiteral("pnlGenLedgerTitle")), Qt::LeftButton);
    ASSERT_EQ(workbook->openModulePanel(), ledger);
    // The button's name is made of "btn", the action's name, an underscore and the tool bar's
    // object name.
    QTest::mouseClick(ledger->findChild<QToolButton*>(QStringLiteral("btnactGenVouch_") + ledger->findChild<QToolBar*>()->objectName()),
                      Qt::LeftButton);
    ASSERT_EQ(classOf(workbook->MainFrame), QStringLiteral("TfrJornales"));
    QTest::mouseClick(workbook->findChild<QPushButton*>(QStringLiteral("pnlAccPayableTitle")), Qt::LeftButton);
    // The title of this panel is now the last push button clicked. If Enter reached it, the open
    // panel would change, which the checks below would show.
    ASSERT_EQ(workbook->openModulePanel(), payable);

    // The list the stand-in journal frame shows.
    ClientDataSet list;
    list.fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
    list.createDataSet();
    list.appendRecord({1});
    list.addIndex(QStringLiteral("NdxID"), QStringLiteral("ID"));
    list.setIndexName(QStringLiteral("NdxID"));
    workbook->CurMasterDataSet = &list;
    // The guard is declared after the list and so runs before the list is destroyed, which leaves
    // the window no pointer to a dead dataset.
    const auto forget = qScopeGuard([this] { workbook->CurMasterDataSet = nullptr; });
    QLineEdit* locate = workbook->edDescrip;
    ASSERT_TRUE(locate->isVisible());
    QTest::mouseClick(locate, Qt::LeftButton);
    QTest::keyClicks(locate, QStringLiteral("1"));
    QTest::keyClick(locate, Qt::Key_Return);
    EXPECT_EQ(workbook->openModulePanel(), payable);
    EXPECT_TRUE(workbook->isVisible());

    // A plain field placed in the frame covers the second way for Enter to get out, this time with
    // the keypad's key.
    auto* field = new QLineEdit(workbook->MainFrame);
    field->show();
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_EQ(workbook->openModulePanel(), payable);
    for (QWidget* panel : workbook->modulePanels())
        EXPECT_FALSE(panel->findChild<QPushButton*>()->isDefault()) << panel->objectName().toStdString();

    // A button of the list clicked once (its "New") is not clicked again by
    // Enter in the Locate box; the button the frame chose as its default is.
    TestFrame* journals = frame(workbook->MainFrame);
    QTest::mouseClick(journals->button, Qt::LeftButton);
    ASSERT_EQ(journals->clicksDone, 1);
    QTest::mouseClick(locate, Qt::LeftButton);
    QTest::keyClick(locate, Qt::Key_Return);
    // The count is still 1: an earlier click alone does not make a button the target of Enter.
    EXPECT_EQ(journals->clicksDone, 1);
    EXPECT_FALSE(journals->button->isDefault());
    // From here the frame names its default button explicitly, and Enter in its field must press
    // it, raising the count from 1 to 2.
    SetFrameDefaultButton(journals->button);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(journals->clicksDone, 2);
}

// A frame's button with the focus (clicked or tabbed to) is pressed by
// Enter and drawn as the default in place of the frame's own default
// button, which takes Enter again from the frame's fields once the focus
// has left the button.
TEST_F(MainAccFormTest, AFrameButtonWithTheFocusIsPressedByEnterAndTheFramesDefaultAfterwards)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(workbook.get()));
    ScopedDialogScript none;
    action("actGenVouch")->trigger();
    ASSERT_EQ(classOf(workbook->MainFrame), QStringLiteral("TfrJornales"));
    QWidget* list = workbook->MainFrame;
    auto* field = new QLineEdit(list);
    QPushButton* update = namedButton(list, "btnUpdate", "&Update");
    QPushButton* post = namedButton(list, "btnPost", "&Post");
    // The buttons are moved below the field and apart from each other, so each mouse click lands
    // on the widget it is meant for.
    update->move(0, 40);
    post->move(120, 40);
    SetFrameDefaultButton(update);
    int updates = 0;
    int posts = 0;
    QObject::connect(update, &QPushButton::clicked, [&updates] { ++updates; });
    QObject::connect(post, &QPushButton::clicked, [&posts] { ++posts; });
    for (QWidget* each : {static_cast<QWidget*>(field), static_cast<QWidget*>(update), static_cast<QWidget*>(post)})
        each->show();
    QTest::mouseClick(field, Qt::LeftButton);
    QCoreApplication::processEvents();
    // With the focus in the field, the default button is drawn as such. This picture is the
    // reference for the two comparisons below, and the events are processed first so that the new
    // look has settled.
    const QImage updateAsDefault = update->grab().toImage();

    QTest::mouseClick(post, Qt::LeftButton);
    ASSERT_EQ(posts, 1);
    // The focus outranks the frame's default: Enter raises posts from 1 to 2 and leaves updates at
    // 0.
    QTest::keyClick(post, Qt::Key_Return);
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(updates, 0);
    EXPECT_NE(update->grab().toImage(), updateAsDefault) << "the frame's default still drawn as such";

    // The focus now arrives by Tab and not by a click, and passes over the default button on its
    // way. That passage must not leave the default button holding Enter.
    post->clearFocus();
    update->setFocus(Qt::TabFocusReason);
    post->setFocus(Qt::TabFocusReason);
    QTest::keyClick(post, Qt::Key_Enter);
    EXPECT_EQ(posts, 3);

    QTest::mouseClick(field, Qt::LeftButton);
    QCoreApplication::processEvents();
    // Once the focus is back in the field, the default must look exactly as before and take Enter
    // again, so updates becomes 1 while posts stays at 3.
    EXPECT_EQ(update->grab().toImage(), updateAsDefault);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(posts, 3);
}
