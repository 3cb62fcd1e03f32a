/*
 * Checks where windows are placed: first the plain calculation of a rectangle from a kept place, a
 * designed size and a screen, then its use on real windows that save and restore their place
 * through the settings store, and last the application-wide guard that brings windows back into
 * the screen's free area. A place is saved under the window's object name, so two windows with one
 * name share it. The second test starts the program in a test home before it touches the settings.
 */
#include "foundation/ApplicData.h"
#include "foundation/ui/WindowPlacement.h"
#include "platform/settings/SettingsStore.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QRect>
#include <QScreen>
#include <gtest/gtest.h>

TEST(WindowPlacement, KeptPlaceOrDesignedSizeCentredAlwaysInsideTheScreen)
{
    const QRect screen(0, 0, 1280, 800);
    const QRect scaled(0, 0, 640, 400);             // the same screen at 200%
    const QSize designed(1024, 700);
    // Without a usable kept place the designed size is limited to nine tenths of the screen in
    // each direction and centred: 1280 - 1024 leaves 256, so x is 128; below the panel nine tenths
    // of 768 give a height of 691, and y is 32 + 38 = 70. A kept place is not held to nine tenths,
    // only to the whole screen, and is moved no further than needed: 1280 - 900 = 380.
    const struct {
        const char* what;
        std::optional<QRect> kept;
        QRect available;
        QRect expected;
    } cases[] = {
        {"nothing kept: the designed size, centred", std::nullopt, screen, QRect(128, 50, 1024, 700)},
        {"nothing kept at 200%: nine tenths of the screen", std::nullopt, scaled, QRect(32, 20, 576, 360)},
        {"kept inside the screen", QRect(10, 20, 900, 600), screen, QRect(10, 20, 900, 600)},
        {"kept partly beyond the right edge: moved in", QRect(1000, 100, 900, 600), screen,
         QRect(380, 100, 900, 600)},
        {"kept larger than the screen now at 200%", QRect(10, 20, 1200, 760), scaled, QRect(0, 0, 640, 400)},
        {"kept on a screen no longer there", QRect(2000, 100, 900, 600), screen, QRect(128, 50, 1024, 700)},
        {"a screen below a top panel", std::nullopt, QRect(0, 32, 1280, 768), QRect(128, 70, 1024, 691)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceWindow(c.kept, designed, c.available), c.expected) << c.what;
}

TEST(WindowPlacement, AWindowOpensWhereItWasLastClosed)
{
    FoundationTestHome home;
    home.startProgram(home.installedExe());
    const QRect available = QMainWindow().screen()->availableGeometry();

    QMainWindow first;
    first.setObjectName(QStringLiteral("fmJcMain"));
    RestoreWindowPlacement(&first, QSize(400, 300));
    EXPECT_EQ(first.size(), QSize(400, 300));
    EXPECT_EQ(first.geometry().center(), available.center());
    first.move(available.topLeft() + QPoint(30, 40));
    first.resize(500, 350);
    SaveWindowPlacement(&first);

    // A second object with the same name plays the next opening; the 400 by 300 passed to it must
    // give way to the saved 500 by 350.
    QMainWindow next;
    next.setObjectName(QStringLiteral("fmJcMain"));
    RestoreWindowPlacement(&next, QSize(400, 300));
    EXPECT_EQ(next.pos(), available.topLeft() + QPoint(30, 40));
    EXPECT_EQ(next.size(), QSize(500, 350));
    EXPECT_FALSE(next.windowState() & Qt::WindowMaximized);

    // Closed maximised: it opens maximised, with its normal place kept.
    ApplicData::SettingsStore().writeString(QStringLiteral("WINDOWS"), QStringLiteral("fmJcMain"),
                                            QStringLiteral("30,40,500,350,1"));
    QMainWindow maximised;
    maximised.setObjectName(QStringLiteral("fmJcMain"));
    RestoreWindowPlacement(&maximised, QSize(400, 300));
    EXPECT_TRUE(maximised.windowState() & Qt::WindowMaximized);

    // A damaged value is ignored.
    for (const char* damaged : {"30,40,500", "a,b,c,d,e", "30,40,0,350,0", ""}) {
        // Too few numbers, letters or a zero width spoil the whole value: the designed size
        // applies, not the parts that could still be read.
        ApplicData::SettingsStore().writeString(QStringLiteral("WINDOWS"), QStringLiteral("fmJcMain"),
                                                QString::fromLatin1(damaged));
        QMainWindow window;
        window.setObjectName(QStringLiteral("fmJcMain"));
        RestoreWindowPlacement(&window, QSize(400, 300));
        EXPECT_EQ(window.size(), QSize(400, 300)) << damaged;
    }
}

// A window shown past the screen's right edge, one grown past it, and one
// larger than the screen that may be smaller: each ends inside the
// screen's free area; one that may not be smaller keeps its least size,
// at the screen's top left.
TEST(WindowPlacement, AWindowShownOrGrownPastTheEdgeIsMovedBackInsideTheScreen)
{
    KeepWindowsOnScreen(*qApp);
    QDialog probe;
    const QRect available = probe.screen()->availableGeometry();

    QDialog shown;
    shown.resize(300, 200);
    // A dialog 300 wide placed here has 199 of its columns beyond the right edge.
    shown.move(available.right() - 100, available.top() + 10);
    shown.show();
    EXPECT_TRUE(available.contains(shown.frameGeometry())) << shown.frameGeometry().x();

    QDialog grown;
    grown.resize(300, 200);
    grown.move(available.left() + 200, available.top() + 10);
    grown.show();
    // From 200 inside the left edge this width would stick out by 150; it still fits the screen,
    // so the dialog must be moved and not cut.
    grown.resize(available.width() - 50, 200);
    EXPECT_TRUE(available.contains(grown.frameGeometry())) << grown.frameGeometry().x();
    EXPECT_EQ(grown.width(), available.width() - 50);

    QDialog large;
    large.show();
    large.resize(available.size() + QSize(200, 200));
    EXPECT_TRUE(available.contains(large.frameGeometry()));

    QDialog least;
    least.setMinimumSize(available.size() + QSize(100, 0));
    least.move(available.left() + 30, available.top() + 30);
    least.show();
    EXPECT_EQ(least.frameGeometry().topLeft(), available.topLeft());
    EXPECT_EQ(least.width(), available.width() + 100);
}
