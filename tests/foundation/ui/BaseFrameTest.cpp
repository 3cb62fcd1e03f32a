#include "foundation/Translate.h"
#include "foundation/ui/BaseFrameUnit.h"
#include "platform/ui/FrameMessages.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// A preference frame as the later subsystems write them: a label and two
// edits, counting what its hosts tell it.
class TfrCountingPref : public TBaseFrame {
public:
    TfrCountingPref(QWidget* owner, WId parentWnd = 0) : TBaseFrame(owner, parentWnd)
    {
        auto* layout = new QVBoxLayout(this);
        // The Arabic test looks this label up and compares its caption before and after
        // translation, so the text must stay one that has a translation.
        layout->addWidget(new QLabel(u"Total Selected"_s));
        first = new QLineEdit;
        layout->addWidget(first);
        layout->addWidget(new QLineEdit);
    }
    void FrameShown() override { ++shown; }
    void FrameHidden() override { ++hidden; }

    QLineEdit* first;
    int shown = 0;
    int hidden = 0;
};

// A frame of the workbook's kind: no parent window handle, no IFrame.
class TfrPlainList : public QWidget {
    Q_OBJECT
public:
    // Takes an owner only, yet it is created through the same FrameClass call that also passes a
    // window handle. Q_OBJECT inside a .cpp file is the reason for the .moc include at the end.
    explicit TfrPlainList(QWidget* owner) : QWidget(owner) {}
};

// A host window that records the frame commands it receives.
class RecordingHost : public QWidget {
public:
    QList<qintptr> commands;

protected:
    void customEvent(QEvent* event) override
    {
        // asFrameMessage() may give null for other events, so the pointer is tested before the
        // message number is compared.
        if (FrameMessageEvent* message = asFrameMessage(event); message && message->message() == HANDLE_FRAME_COMMAND)
            commands << message->wParam();
    }
};

class BaseFrameTest : public ::testing::Test {
protected:
    void SetUp() override { home.startProgram(home.installedExe()); }
    void TearDown() override { home.endTranslation(); }

    FoundationTestHome home;
};
}

TEST_F(BaseFrameTest, EachPageToldOnceWhenShownAndOnceWhenLeft)
{
    QWidget window;
    auto* pages = new QTabWidget(&window);
    (new QVBoxLayout(&window))->addWidget(pages);
    // Both frames start as children of the window and move to their page when its layout takes
    // them, which the parentWidget() check below confirms.
    auto* onFirst = new TfrCountingPref(&window, 0x4711); // a parent window handle changes nothing here
    auto* onSecond = new TfrCountingPref(&window);
    for (TfrCountingPref* frame : {onFirst, onSecond}) {
        auto* page = new QWidget;
        (new QVBoxLayout(page))->addWidget(frame);
        pages->addTab(page, u"Page"_s);
    }
    // Called after the pages are filled and before the window is shown, so the first showing is
    // already reported.
    TellFramesOnPages(pages);
    window.show();
    EXPECT_EQ(onFirst->parentWidget(), pages->widget(0));
    EXPECT_TRUE(onFirst->isVisible());
    EXPECT_EQ(onFirst->FParentWnd, WId(0x4711));
    EXPECT_EQ(onFirst->shown, 1);
    // The frame on the page behind hears nothing until its tab is chosen.
    EXPECT_EQ(onSecond->shown, 0);

    pages->setCurrentIndex(1);
    EXPECT_EQ(onFirst->hidden, 1);
    EXPECT_EQ(onSecond->shown, 1);
    window.close();
    EXPECT_EQ(onSecond->hidden, 1);
    // Closing the window told only the frame in front. The first one was left at the tab change
    // and must not be told again.
    EXPECT_EQ(onFirst->shown, 1);
    EXPECT_EQ(onFirst->hidden, 1);
}

TEST_F(BaseFrameTest, AShownFrameHasTheFocusOnItsFirstControl)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* outside = new QLineEdit;
    layout->addWidget(outside);
    auto* frame = new TfrCountingPref(&host);
    layout->addWidget(frame);
    // Hidden before the host appears, so the focus can first rest on the outside edit and the
    // later show() is what moves it.
    frame->hide();
    host.show();
    QApplication::setActiveWindow(&host);
    outside->setFocus();
    // QWidget::focusWidget() gives the window's own record of its focus child, so the check does
    // not depend on the platform really activating the window.
    ASSERT_EQ(host.focusWidget(), outside);
    frame->show();
    EXPECT_EQ(host.focusWidget(), frame->first);
    frame->hide();
    frame->setEnabled(false); // a frame that cannot take the focus leaves it where it is
    outside->setFocus();
    frame->show();
    EXPECT_EQ(host.focusWidget(), outside);
}

TEST_F(BaseFrameTest, HostsMakeFramesByClassAndFramesReachTheirHostByMessage)
{
    RecordingHost host;
    const FrameClass& pref = frameClassOf<TfrCountingPref>();
    const FrameClass& list = frameClassOf<TfrPlainList>();
    QWidget* made = pref.create(&host, 0x99);
    QWidget* plain = list.create(&host, 0x99);
    EXPECT_TRUE(pref.isClassOf(made));
    EXPECT_FALSE(pref.isClassOf(plain));
    EXPECT_TRUE(list.isClassOf(plain));
    EXPECT_EQ(static_cast<TBaseFrame*>(made)->FParentWnd, WId(0x99));
    EXPECT_EQ(made->parent(), &host);
    // A host can tell the two kinds apart by this query: null means the widget does not offer the
    // frame interface.
    EXPECT_NE(QueryIFrame(made), nullptr);
    EXPECT_EQ(QueryIFrame(plain), nullptr);
    EXPECT_STREQ(list.name, "TfrPlainList");

    static_cast<TBaseFrame*>(made)->SendToHost(HANDLE_FRAME_COMMAND, 41);
    static_cast<TBaseFrame*>(made)->PostToHost(HANDLE_FRAME_COMMAND, 1);
    // The sent command arrives before the call returns, while the posted one waits for the event
    // loop. Only 41 is here now, and 1 follows after processEvents().
    EXPECT_EQ(host.commands, QList<qintptr>{41});
    QApplication::processEvents();
    EXPECT_EQ(host.commands, (QList<qintptr>{41, 1}));
}

TEST_F(BaseFrameTest, InArabicAFrameSwitchesItselfWhenShownAndBackOnTheLanguageMessage)
{
    // Translation has to be running before the frame is shown, because the frame switches its
    // language at that moment.
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BIN_DIR));
    QWidget host;
    auto* frame = new TfrCountingPref(&host);
    (new QVBoxLayout(&host))->addWidget(frame);
    host.show();
    EXPECT_TRUE(frame->FormLanguageIsArabic);
    EXPECT_EQ(frame->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(frame->findChild<QLabel*>()->text(), TranslateCaption(u"Total Selected"_s));
    // The English caption must come back exactly, so translating may not lose the original text.
    sendFrameMessage(frame, RESET_FORM_LANGUAGE, 1);
    EXPECT_FALSE(frame->FormLanguageIsArabic);
    EXPECT_EQ(frame->findChild<QLabel*>()->text(), u"Total Selected"_s);
}

#include "BaseFrameTest.moc"
