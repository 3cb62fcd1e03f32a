// The modal host: nested hosts, the page choice, the "Missing" page, the
// read-only display and the questions asked before it closes.

#include "foundation/ui/TranslateUi.h"
#include "platform/ui/FrameMessages.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/shell/TestFrames.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

// Gives each test a started program, the test frame classes and a new host in the global fmHost.
// Enter and Display return only when the window has closed, so a test acts on the open frame from
// TestFrame::whenShown or from a zero timer, keeps what it saw in local variables and checks them
// after the call.
class HostFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.startProgram(home.installedExe());
        registerTestFrame("TfrBankDetail");
        registerTestFrame("TfrCurrencyDetail");
        FrameRegistry::Register<TestIFrame>();
        fmHost = new TfmHost;
    }
    void TearDown() override
    {
        // The hook refers to local variables of the finished test, so it goes before anything else
        // is taken down.
        TestFrame::whenShown = nullptr;
        // The host is deleted while its frame classes are still registered and the program is
        // still running.
        delete fmHost;
        fmHost = nullptr;
        FrameRegistry::Unregister(QStringLiteral("TfrBankDetail"));
        FrameRegistry::Unregister(QStringLiteral("TfrCurrencyDetail"));
        FrameRegistry::Unregister(QStringLiteral("TestIFrame"));
        home.endProgram();
    }
    FoundationTestHome home;
};

TEST_F(HostFormTest, AnEnterFromAHostedFrameOpensANestedHostAndComesBackToTheFirst)
{
    QWidget* outer = nullptr;
    QString innerClass;
    QString innerTitle;
    bool nestedWhileInner = false;
    TestFrame::whenShown = [&](TestFrame& frame) {
        outer = &frame;
        TestFrame::whenShown = [&](TestFrame& inner) {
            // The nested host must be a window of its own that holds the second frame; fmHost
            // keeps the first one.
            nestedWhileInner = NestedHost && NestedHost != fmHost && NestedHost->Frame() == &inner;
            innerClass = NestedHost->HostedClass();
            innerTitle = NestedHost->windowTitle();
            // The inner frame closes its host the way frames do.
            postFrameMessage(NestedHost, CLOSE_FORM_BY_FRAME, 1);
        };
        // Blocks until the message posted by the inner frame has closed the nested host, so the
        // checks after it see the state on return.
        fmHost->Enter(QStringLiteral("TfrCurrencyDetail"), 0, QStringLiteral("Currency"));
        // Back in the first host, its frame intact.
        EXPECT_EQ(NestedHost, nullptr);
        EXPECT_EQ(fmHost->Frame(), outer);
        // Closes the first host; without it the outer Enter would not return.
        sendFrameMessage(fmHost, HANDLE_FRAME_COMMAND, 1);
    };
    fmHost->Enter(QStringLiteral("TfrBankDetail"), -1, QStringLiteral("Bank"));
    EXPECT_TRUE(nestedWhileInner);
    EXPECT_EQ(innerClass, QStringLiteral("TfrCurrencyDetail"));
    EXPECT_EQ(innerTitle, QStringLiteral("Currency"));
    // The nested host had the title "Currency", and the first one still has its own.
    EXPECT_EQ(fmHost->windowTitle(), QStringLiteral("Bank"));
    // The frame is freed when the window has closed; the host is idle.
    EXPECT_EQ(fmHost->Frame(), nullptr);
    EXPECT_TRUE(fmHost->HostedClass().isEmpty());
    EXPECT_FALSE(fmHost->fmHostIsActive);
}

TEST_F(HostFormTest, MissingItemsMakeAPageOfTheirOwnAndOnePageCanBeShownAlone)
{
    QString page;
    QString memo;
    bool secondHidden = false;
    TestFrame::whenShown = [&](TestFrame& frame) {
        page = frame.PageControl1->tabText(frame.PageControl1->currentIndex());
        if (auto* text = frame.findChild<QPlainTextEdit*>())
            memo = text->toPlainText();
        secondHidden = !frame.PageControl1->isTabVisible(1);
        sendFrameMessage(fmHost, HANDLE_FRAME_COMMAND, 1);
    };
    // Semicolons, commas and line breaks all separate items, blanks around them are cut and empty
    // items dropped. This text therefore gives the three lines a, b and c.
    fmHost->ExtraTabSheetHelpStr = QStringLiteral("a; b,c\n,  ;");
    fmHost->Enter(QStringLiteral("TfrCurrencyDetail"), 0, {});
    EXPECT_EQ(page, QStringLiteral("Missing"));
    EXPECT_EQ(memo, QStringLiteral("a\nb\nc"));
    EXPECT_TRUE(secondHidden);
    // Enter uses the text up, so the items cannot turn up again for the next frame.
    EXPECT_TRUE(fmHost->ExtraTabSheetHelpStr.isEmpty());

    // Another frame class gets no such page.
    TestFrame::whenShown = [&](TestFrame& frame) {
        // The last page is still the frame's own "Second", so nothing was added behind it.
        page = frame.PageControl1->tabText(frame.PageControl1->count() - 1);
        sendFrameMessage(fmHost, HANDLE_FRAME_COMMAND, 1);
    };
    fmHost->ExtraTabSheetHelpStr = QStringLiteral("a;b");
    fmHost->Enter(QStringLiteral("TfrBankDetail"), -1, {});
    EXPECT_EQ(page, QStringLiteral("Second"));
}

TEST_F(HostFormTest, AFrameWithUnsavedWorkKeepsTheWindowUntilItAgrees)
{
    int askedWhileDirty = 0;
    bool openAfterRefusal = false;
    TestFrame::whenShown = [&](TestFrame& frame) {
        frame.dirty = true;
        fmHost->close();
        // Read directly after the refused close, so that a question asked by the closing command
        // below is not counted.
        askedWhileDirty = frame.asked;
        openAfterRefusal = fmHost->isVisible();
        // With the work no longer unsaved, the command below can close the window and let Enter
        // return.
        frame.dirty = false;
        sendFrameMessage(fmHost, HANDLE_FRAME_COMMAND, 1);
    };
    fmHost->Enter(QStringLiteral("TfrBankDetail"), -1, {});
    EXPECT_EQ(askedWhileDirty, 1);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_FALSE(fmHost->isVisible());
}

TEST_F(HostFormTest, AFrameOfferingIFrameIsToldAndNeverAskedOkToClose)
{
    TestIFrame* frame = nullptr;
    int shown = 0;
    int hidden = 0;
    // Starts at -1, so that a timer that never ran cannot pass for a frame that was never asked.
    int asked = -1;
    // The timer fires in the event loop that Enter runs, when the frame is already in the window.
    QTimer::singleShot(0, [&] {
        frame = qobject_cast<TestIFrame*>(fmHost->Frame());
        shown = frame->shown;
        fmHost->close();
        // The frame still exists right after close(), but the host has let go of it once Enter
        // returns, so its counters are copied here.
        hidden = frame->hidden;
        asked = frame->asked;
    });
    fmHost->Enter(QStringLiteral("TestIFrame"), -1, {});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(fmHost->isVisible());
}

TEST_F(HostFormTest, ADisplayIsReadOnlyAndTheNextEnterEditable)
{
    // Starts as true, the opposite of what Display must give, so the check fails if the hook does
    // not run.
    bool enabled = true;
    TestFrame::whenShown = [&](TestFrame&) {
        enabled = fmHost->pnlMain->isEnabled();
        sendFrameMessage(fmHost, HANDLE_FRAME_COMMAND, 1);
    };
    fmHost->Display(QStringLiteral("TfrBankDetail"), false, {});
    EXPECT_FALSE(enabled);
    TestFrame::whenShown = [&](TestFrame&) {
        enabled = fmHost->pnlMain->isEnabled();
        sendFrameMessage(fmHost, HANDLE_FRAME_COMMAND, 1);
    };
    // The same host is used again: the lock set by Display must not carry over to this Enter.
    fmHost->Enter(QStringLiteral("TfrBankDetail"), -1, {});
    EXPECT_TRUE(enabled);
}

TEST_F(HostFormTest, AClassNoModuleHasBuiltShowsThePlaceholder)
{
    QString text;
    // A placeholder stands in for the unknown class and does not call the TestFrame hook, so a
    // timer looks at it.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(FrameRegistry::IsPlaceholder(fmHost->Frame()));
        if (auto* label = fmHost->Frame()->findChild<QLabel*>())
            text = label->text();
        // With no answer of its own to give, the placeholder cannot hold the window open.
        EXPECT_FALSE(FrameRegistry::OffersOkToClose(fmHost->Frame()));
        sendFrameMessage(fmHost, HANDLE_FRAME_COMMAND, 1);
    });
    fmHost->Enter(QStringLiteral("TfrSomethingNotBuilt"), -1, {});
    EXPECT_EQ(text, QStringLiteral("This module is not available yet"));
}

TEST_F(HostFormTest, ARegisteredAnswerComesBeforeTheFramesOwn)
{
    // Two different things are registered: the class says that its frames can be asked, and the
    // separate function gives the answer, here a refusal.
    FrameRegistry::Register(FrameClass{"TfrKept", [](QWidget* owner, WId) -> QWidget* { return new TestFrame(owner); },
                                       [](const QWidget*) { return true; }},
                            [](QWidget*) { return false; });
    std::unique_ptr<QWidget> frame(FrameRegistry::Create(QStringLiteral("TfrKept"), nullptr));
    EXPECT_EQ(FrameRegistry::ClassOf(frame.get()), QStringLiteral("TfrKept"));
    EXPECT_TRUE(FrameRegistry::OffersOkToClose(frame.get()));
    EXPECT_FALSE(FrameRegistry::OkToClose(frame.get()));
    // The registered answer replaces the frame's own, which is not even asked for.
    EXPECT_EQ(static_cast<TestFrame*>(frame.get())->asked, 0);
    FrameRegistry::Unregister(QStringLiteral("TfrKept"));
    // Without the registration the frame's own answer counts.
    EXPECT_TRUE(FrameRegistry::OkToClose(frame.get()));
    // The frame has no unsaved work, so its own answer is yes, and the count shows that this time
    // it was asked.
    EXPECT_EQ(static_cast<TestFrame*>(frame.get())->asked, 1);
}
