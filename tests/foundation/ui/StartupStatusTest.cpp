/*
 * Tests of the startup status window and of the way status lines reach it. A posted text travels
 * as a frame message carrying a record, to the open status window or else to a fallback window,
 * and shows up as a memo line or in a status bar panel. Further tests cover where dialogs are
 * placed so that they leave the window uncovered, and how its title and lines turn Arabic. The
 * fallback and ArabicMode are shared by the whole process, so they are set back after use.
 */
#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "foundation/ui/SplashForm.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/StatusPanels.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

namespace {
QStringList memoLines(TfmSplash& splash)
{
    const QString text = splash.findChild<QPlainTextEdit*>(QStringLiteral("statusMemo"))->toPlainText();
    // Splitting an empty text would give one empty line, so an empty memo is turned into an empty
    // list here.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// Panels are counted from zero, so panel 1 is the second one.
QString panelText(TfmSplash& splash, int panel)
{
    return statusPanelText(splash.findChild<QStatusBar*>(QStringLiteral("statusBar")), panel);
}

// A window that records the status messages it receives.
class StatusReceiver : public QObject {
public:
    struct Received {
        quint32 kind;
        quint32 size;
        QString text;
    };
    QList<Received> received;

protected:
    void customEvent(QEvent* event) override
    {
        // Null for events of another kind, which are skipped along with frame messages other than
        // the status one.
        FrameMessageEvent* message = asFrameMessage(event);
        if (!message || message->message() != SHOW_START_UP_STATUS)
            return;
        const auto* record = reinterpret_cast<const StartupStatusRecord*>(message->lParam());
        // fromUtf16 copies up to the closing zero, so the recorded text stays valid after the
        // sender's record is gone.
        received.append({record->Kind, record->Size, QString::fromUtf16(record->Data)});
    }
};

class StartupStatusTest : public ::testing::Test {
protected:
    // The tests hand in lambdas that refer to their local windows. Those are gone once the test
    // body ends, so the fallback must be dropped before anything else is posted.
    void TearDown() override { SetStartupStatusFallback({}); }
};
}

// The two kinds of post behave differently: memo lines accumulate, while a bar text replaces the
// one before it. Five posts therefore leave three memo lines, one of them empty, and only the 80
// in the panel.
TEST_F(StartupStatusTest, PostedLinesAppendToTheMemoAndBarTextsReplacePanelOne)
{
    TfmSplash splash;
    splash.show();
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("STARTUP STATUS"));
    EXPECT_TRUE(IsSplashFormOpen(StartupStatusWindow()));

    const struct {
        const char* text;
        bool toStatusBar;
    } posts[] = {
        {"Loading configuration database tables", false},
        {"File download%: 40", true},
        {"", false},                                // an empty line is still a line
        {"تحميل الجداول", false},
        {"File download%: 80", true},
    };
    for (const auto& post : posts)
        PostStartupStatus(QString::fromUtf8(post.text), post.toStatusBar);

    EXPECT_EQ(memoLines(splash),
              QStringList({"Loading configuration database tables", "", QString::fromUtf8("تحميل الجداول")}));
    EXPECT_EQ(panelText(splash, 1), QStringLiteral("File download%: 80"));
    EXPECT_EQ(panelText(splash, 0), QString());
}

TEST_F(StartupStatusTest, SplashHandlesItsMessagesSentDirectly)
{
    TfmSplash splash;
    // Starts minimized to show that an arriving status message brings the window back.
    splash.showMinimized();
    const QString text = QStringLiteral("Lookup: Countries");
    // Size counts the UTF-16 units and the closing zero, here 17 + 1 = 18. Data points into the
    // string's own buffer, so text must stay alive and unchanged while the record is in use.
    const StartupStatusRecord record{7, quint32(text.size() + 1), reinterpret_cast<const char16_t*>(text.utf16())};
    sendFrameMessage(&splash, SHOW_START_UP_STATUS, 0, reinterpret_cast<qintptr>(&record));
    EXPECT_EQ(panelText(splash, 1), text);         // a kind other than 1 goes to the status bar
    EXPECT_TRUE(memoLines(splash).isEmpty());
    EXPECT_FALSE(splash.isMinimized());

    // What the first data module does for a detail status: StBarStr, then the panel refresh.
    QObject* window = StartupStatusWindow();
    ASSERT_EQ(window, &splash);
    // The text is handed over as a property, so the sender needs only a QObject. It has to be set
    // before the refresh message that displays it.
    window->setProperty(StBarStrProperty, QStringLiteral("ENG_COUNTRIES.XML"));
    // The message counts panels from one while panelText counts from zero: 2 fills panel 1 with
    // StBarStr, and 1 fills panel 0 with Status.
    sendFrameMessage(window, SHOW_SP_STATUS_BAR_INFO, 2, 1);
    sendFrameMessage(window, SHOW_SP_STATUS_BAR_INFO, 1, 1);
    sendFrameMessage(window, SHOW_SP_STATUS_BAR_INFO, 3, 1);      // no such panel: nothing
    EXPECT_EQ(splash.StBarStr, QStringLiteral("ENG_COUNTRIES.XML"));
    EXPECT_EQ(panelText(splash, 1), QStringLiteral("ENG_COUNTRIES.XML"));
    EXPECT_EQ(panelText(splash, 0), QStringLiteral("Status"));
}

// Goes through the order in which a receiver is chosen: the open status window first, then the
// fallback, then nobody. A post with no receiver must pass quietly.
TEST_F(StartupStatusTest, WithoutTheSplashTextsGoToTheFallbackOrNowhere)
{
    EXPECT_NO_THROW(PostStartupStatus(QStringLiteral("before any window")));

    StatusReceiver fallback;
    SetStartupStatusFallback([&] { return &fallback; });
    // Held by pointer so that it can be closed in the middle of the test.
    auto splash = std::make_unique<TfmSplash>();
    PostStartupStatus(QStringLiteral("to the splash"));
    EXPECT_TRUE(fallback.received.isEmpty());
    EXPECT_EQ(memoLines(*splash), QStringList{"to the splash"});

    // Kept only as an address, to ask about a window that no longer exists; it must not be
    // dereferenced after the reset.
    const QObject* gone = splash.get();
    splash.reset();
    EXPECT_EQ(StartupStatusWindow(), nullptr);
    EXPECT_FALSE(IsSplashFormOpen(gone));
    PostStartupStatus(QStringLiteral("User: Ahmad successfully logged to system"), true);
    ASSERT_EQ(fallback.received.size(), 1);
    EXPECT_EQ(fallback.received[0].kind, StartupStatusBarText);
    // The text has 41 characters, and the closing zero makes 42.
    EXPECT_EQ(fallback.received[0].size, 42u);
    EXPECT_EQ(fallback.received[0].text, QStringLiteral("User: Ahmad successfully logged to system"));

    // A form with a status bar that does not handle the message ignores it.
    QMainWindow form;
    form.statusBar()->showMessage(QStringLiteral("Ready"));
    SetStartupStatusFallback([&] { return &form; });
    EXPECT_NO_THROW(PostStartupStatus(QStringLiteral("Opening user tables"), true));
    EXPECT_EQ(form.statusBar()->currentMessage(), QStringLiteral("Ready"));

    SetStartupStatusFallback([] { return nullptr; });
    EXPECT_NO_THROW(PostStartupStatus(QStringLiteral("no active form")));
}

TEST(SplashPlacement, WindowsGoBelowTheStatusWindowElseBesideItElseAsLowAsTheScreenAllows)
{
    const QRect screen(0, 0, 1280, 800);
    // Covers x 400 to 880 and y 0 to 326, leaving 400 free on either side and 474 below.
    const QRect atTop(400, 0, 480, 326);     // the status window, frame included
    // Below means centred under the covered area with a gap of 8: x = 400 + (480 - 200) / 2 = 540,
    // y = 326 + 8 = 334. A height of 466 just fits, as 334 + 466 = 800. At 600 high the window
    // goes beside, to 880 + 8 = 888 on the right, or to 900 - 8 - 300 = 592 where the left has
    // more room. If neither side fits, it sits on the lower edge, 800 - 600 = 200. A centred x of
    // -60 is raised to the screen's edge, 0.
    const struct {
        const char* what;
        QSize size;
        QRect covered, available;
        QPoint expected;
    } cases[] = {
        {"room below", {200, 101}, atTop, screen, {540, 334}},
        {"exactly the room below", {300, 466}, atTop, screen, {490, 334}},
        {"too tall for below: beside it", {380, 600}, atTop, screen, {888, 0}},
        {"beside it on the side with more room", {300, 600}, QRect(900, 0, 380, 326), screen, {592, 0}},
        {"wider than the screen: at its left edge", {1400, 100}, atTop, screen, {0, 334}},
        {"no room anywhere: as low as the screen allows", {600, 600}, atTop, screen, {340, 200}},
        {"a screen that starts below a panel", {200, 101}, QRect(400, 30, 480, 326), QRect(0, 30, 1280, 770),
         {540, 364}},
        {"200% scaling: a small screen", {300, 200}, QRect(80, 0, 480, 326), QRect(0, 0, 640, 400), {170, 200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceClearOf(c.size, c.covered, c.available), c.expected) << c.what;
}

TEST_F(StartupStatusTest, ShownAtTheTopAndPaintedAtOnceItKeepsStartupDialogsOffItsLines)
{
    TfmSplash splash;
    splash.showPainted();
    ASSERT_NE(splash.windowHandle(), nullptr);
    // Checked without running the event loop first, because startup work may begin straight after
    // this call and the window must already be on the screen.
    EXPECT_TRUE(splash.windowHandle()->isExposed());
    const QRect available = splash.screen()->availableGeometry();
    EXPECT_EQ(splash.frameGeometry().top(), available.top());
    EXPECT_EQ(splash.frameGeometry().center().x(), available.center().x());
    EXPECT_FALSE(splash.findChild<QLabel*>(QStringLiteral("imgProgram"))->pixmap().isNull());

    // A dialog that would open over it (centred on it, its parent) and one
    // the program placed on it both go below it; one placed clear of it stays.
    QDialog centred(&splash);
    centred.resize(200, 100);
    QDialog placedOver;
    placedOver.resize(200, 100);
    placedOver.move(splash.pos());
    QDialog placedClear;
    placedClear.resize(100, 100);
    // Its height of 100 leaves about 50 to spare at the lower edge, so neither the window above
    // nor the screen gives a reason to move it.
    placedClear.move(available.left(), available.bottom() - 150);
    for (QDialog* dialog : {&centred, &placedOver}) {
        dialog->show();
        EXPECT_FALSE(dialog->frameGeometry().intersects(splash.frameGeometry()));
        EXPECT_GT(dialog->y(), splash.frameGeometry().bottom());
    }
    placedClear.show();
    EXPECT_EQ(placedClear.pos(), QPoint(available.left(), available.bottom() - 150));
}

// The first run's choice of Arabic turns the status window Arabic at once:
// right to left, its title and earlier lines in Arabic (they stayed English
// through the welcome and the questions, until the next line came), and
// the lines after them.
TEST_F(StartupStatusTest, TheWindowTurnsArabicWithTheInterface)
{
    FoundationTestHome home;
    home.startProgram(home.installedExe());
    TfmSplash splash;
    splash.showPainted();
    PostStartupStatus(TranslateMessageText(QStringLiteral("Creating Database or connecting to SERVER")));
    EXPECT_FALSE(splash.FormLanguageIsArabic);
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BIN_DIR));
    // The change of language reaches the window through the event loop.
    QCoreApplication::processEvents();
    EXPECT_TRUE(splash.FormLanguageIsArabic);
    // Read before the next line is posted, to show that the earlier line was translated by the
    // change itself and not by the arrival of a new one.
    const QStringList before = memoLines(splash);
    // The title's Latin name is kept apart from the text's direction.
    const QString title =
        splash.findChild<QLabel*>(QStringLiteral("lblProgram"))->text().remove(QChar(0x2066)).remove(QChar(0x2069));
    PostStartupStatus(TranslateMessageText(QStringLiteral("Creating a DEMO company database locally.")));
    const QStringList lines = memoLines(splash);
    EXPECT_EQ(before, lines.mid(0, 1));
    EXPECT_EQ(title, TranslateMessageText(QStringLiteral("QUILLMERE ACCOUNTING SYSTEM")));
    EXPECT_NE(title, QStringLiteral("QUILLMERE ACCOUNTING SYSTEM"));
    // The expected texts need the dictionaries, so they are looked up before the translation is
    // ended.
    const QStringList expected{TranslateMessageText(QStringLiteral("Creating Database or connecting to SERVER")),
                               TranslateMessageText(QStringLiteral("Creating a DEMO company database locally."))};
    // Global state is put back before the remaining checks, which also shows that the window keeps
    // its language and direction when ArabicMode alone changes.
    home.endTranslation();
    ArabicMode = false;
    EXPECT_TRUE(splash.FormLanguageIsArabic);
    EXPECT_EQ(splash.layoutDirection(), Qt::RightToLeft);
    // Makes sure the message really has a translation; otherwise the comparison of the lines could
    // pass in English.
    EXPECT_NE(expected[0], QStringLiteral("Creating Database or connecting to SERVER"));
    EXPECT_EQ(lines, expected);
}

TEST_F(StartupStatusTest, InArabicStatusLinesStartAtTheRightAndKeepPathsInOrder)
{
    FoundationTestHome home;
    home.startProgram(home.installedExe());
    // No dictionaries are needed, since the lines posted below are already Arabic.
    ArabicMode = true;
    TfmSplash splash;
    splash.showPainted();
    ASSERT_TRUE(splash.FormLanguageIsArabic);
    PostStartupStatus(QStringLiteral("جاري الاتصال بقاعدة البيانات"));
    PostStartupStatus(QStringLiteral("فتح /srv/books/ACME/PRUX.FDB"));
    // The mode matters only while the window is shown and the lines are posted; the memo keeps its
    // layout afterwards.
    ArabicMode = false;

    auto* memo = splash.findChild<QPlainTextEdit*>(QStringLiteral("statusMemo"));
    // Lets the memo lay out its lines before they are measured.
    QCoreApplication::processEvents();
    const QTextBlock first = memo->document()->firstBlock();
    ASSERT_TRUE(first.layout() && first.layout()->lineCount() > 0);
    const int width = memo->viewport()->width();
    const qreal start = first.layout()->lineAt(0).cursorToX(0);     // where its reading starts
    // A line that reads from the right begins in the right half of the viewport; one starting at
    // the left would give a value near zero.
    EXPECT_GT(start, width / 2) << start << " of " << width;
    // The path is wrapped in a left-to-right isolate, so its slashes and names keep their order
    // within the Arabic line.
    EXPECT_EQ(memoLines(splash).last(), QStringLiteral("فتح \u2066/srv/books/ACME/PRUX.FDB\u2069"));
}
