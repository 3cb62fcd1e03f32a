/*
 * Drives AnimateFormWindow on panels and whole windows and checks what is left visible, what
 * picture is drawn meanwhile and when it goes away. Each animated test first writes the shared
 * PrefRec.App, then makes its window, then calls AnimateFormWindow, and finds the picture as a
 * named child of the window. The fixture restores the preferences after each test, so none depends
 * on the one before. Two further tests cover MirroredDirection and IsFormOpen.
 */
#include "foundation/Globals.h"
#include "foundation/ui/GlobalsUi.h"
#include "tests/support/TestEnvironment.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Globals;
using namespace Qt::StringLiterals;

namespace {
// The overlay is found by this object name alone, so it has to match the one AnimateFormWindow
// gives it.
const QString OverlayName = u"AnimateFormWindowOverlay"_s;

// The animation preferences of a test, put back afterwards.
class GlobalsWindows : public ::testing::Test {
protected:
    void SetUp() override { m_saved = PrefRec.App; }
    void TearDown() override { PrefRec.App = m_saved; }

    // Call this before AnimateFormWindow. The default of 400 ms is what the parameterised cases
    // count on when they look at 0, 200 and 400. It also switches Animate on, so a test that wants
    // it off must clear it afterwards.
    static void animate(quint32 style, quint32 direction = 0, int time = 400)
    {
        PrefRec.App.Animate = true;
        PrefRec.App.AnimateTime = time;
        PrefRec.App.AnimateStyle = style;
        PrefRec.App.AnimateDireection = direction;
    }

private:
    TAppPref m_saved;
};

// A window on the screen with a 200 x 100 panel at (50, 40) holding a button.
struct PanelWindow {
    explicit PanelWindow(Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        window.setLayoutDirection(direction);
        window.resize(400, 300);
        panel->setGeometry(50, 40, 200, 100);
        button->setGeometry(10, 10, 80, 30);
        window.show();
    }
    // Null means that no picture is running, and the tests use it to see that one has ended.
    QWidget* overlay() const { return window.findChild<QWidget*>(OverlayName); }

    // The order of these members matters: panel takes window as its parent and button takes panel,
    // and members are initialised as declared. The window owns both and deletes them with itself.
    QWidget window;
    QWidget* panel = new QWidget(&window);
    QPushButton* button = new QPushButton(u"Go"_s, panel);
};

// What the overlay should report at one time: the picture's rectangle in the overlay's own
// coordinates, where (0, 0) is the panel's corner, and its opacity from 0 to 1.
struct Moment {
    QRect place;
    qreal opacity;
};

struct AnimationCase {
    const char* name;
    quint32 style;
    quint32 direction;
    bool hide;
    Qt::LayoutDirection layout;
    Moment start, middle, end;
};
}

// Deriving from the fixture gives every case the same restoring of preferences as the plain tests.
class AnimatedPanels : public GlobalsWindows, public ::testing::WithParamInterface<AnimationCase> {};

// The panel changes at once; its picture moves over its place, frame by
// frame as the animation's clock is set to the start, the middle and the end.
TEST_P(AnimatedPanels, ThePictureMovesByStyleAndDirection)
{
    const AnimationCase& c = GetParam();
    animate(c.style, c.direction);
    PanelWindow screen(c.layout);
    // The panel starts in the state opposite to the one asked for, so that there is a change to
    // animate.
    screen.panel->setHidden(!c.hide);

    AnimateFormWindow(c.hide, screen.panel);
    EXPECT_EQ(screen.panel->isHidden(), c.hide);
    QWidget* overlay = screen.overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->geometry(), QRect(50, 40, 200, 100));
    auto* clock = overlay->findChild<QVariantAnimation*>();
    ASSERT_NE(clock, nullptr);
    // Paused, the clock no longer follows real time, and the loop alone decides which frame is
    // shown.
    clock->pause();
    for (const auto& [time, moment] : {std::pair(0, c.start), std::pair(200, c.middle), std::pair(400, c.end)}) {
        // Setting 400, the whole duration, finishes the animation even though it was paused. The
        // overlay can still be read at that step, as the event loop has not run since; the wait
        // below runs it until the overlay is gone.
        clock->setCurrentTime(time);
        EXPECT_EQ(overlay->property("pictureRect").toRect(), moment.place) << time << " ms";
        EXPECT_DOUBLE_EQ(overlay->property("pictureOpacity").toReal(), moment.opacity) << time << " ms";
    }
    QTRY_VERIFY_WITH_TIMEOUT(screen.overlay() == nullptr, 2000);
    EXPECT_EQ(screen.panel->isHidden(), c.hide);
}

const QRect Whole(0, 0, 200, 100);
// Half the size about the same middle: (200 - 100) / 2 = 50 across and (100 - 50) / 2 = 25 down.
const QRect Half(50, 25, 100, 50);
// QRect puts the right edge of Whole at 199 and the bottom at 99, so its centre in whole numbers
// is (99, 49), not (100, 50).
const QRect Centre(99, 49, 0, 0);

// Direction is a sum of 1 right, 2 left, 4 down and 8 up, and only the slides move by it. A slide
// covers the panel's full size, so its middle is half of that: 100 across, 50 down. In a
// right-to-left window right and left change places first: 10, up and left, acts as 9, up and
// right, and the picture therefore starts at (-200, 100).
INSTANTIATE_TEST_SUITE_P(Styles, AnimatedPanels,
      ::testing::Values(
            AnimationCase{"CollapseShowGrowsFromTheCentre", 16, 5, false, Qt::LeftToRight, {Centre, 1}, {Half, 1}, {Whole, 1}},
            AnimationCase{"CollapseHideShrinksToTheCentre", 16, 5, true, Qt::LeftToRight, {Whole, 1}, {Half, 1}, {Centre, 1}},
            AnimationCase{"BlendShowFadesIn", 524288, 5, false, Qt::LeftToRight, {Whole, 0}, {Whole, 0.5}, {Whole, 1}},
            AnimationCase{"BlendHideFadesOut", 524288, 5, true, Qt::LeftToRight, {Whole, 1}, {Whole, 0.5}, {Whole, 0}},
            AnimationCase{"SlideRightShowComesFromTheLeft", 262144, 1, false, Qt::LeftToRight,
                  {Whole.translated(-200, 0), 1}, {Whole.translated(-100, 0), 1}, {Whole, 1}},
            AnimationCase{"SlideRightHideLeavesToTheRight", 262144, 1, true, Qt::LeftToRight, {Whole, 1},
                  {Whole.translated(100, 0), 1}, {Whole.translated(200, 0), 1}},
            AnimationCase{"SlideRightInArabicComesFromTheRight", 262144, 1, false, Qt::RightToLeft,
                  {Whole.translated(200, 0), 1}, {Whole.translated(100, 0), 1}, {Whole, 1}},
            AnimationCase{"SlideLeftInArabicLeavesToTheRight", 262144, 2, true, Qt::RightToLeft, {Whole, 1},
                  {Whole.translated(100, 0), 1}, {Whole.translated(200, 0), 1}},
            AnimationCase{"SlideUpShowComesFromBelow", 262144, 8, false, Qt::LeftToRight,
                  {Whole.translated(0, 100), 1}, {Whole.translated(0, 50), 1}, {Whole, 1}},
            AnimationCase{"SlideDownRightHideLeavesDiagonally", 262144, 5, true, Qt::LeftToRight, {Whole, 1},
                  {Whole.translated(100, 50), 1}, {Whole.translated(200, 100), 1}},
            AnimationCase{"SlideUpLeftInArabicMirrorsOnlyAcross", 262144, 10, false, Qt::RightToLeft,
                  {Whole.translated(-200, 100), 1}, {Whole.translated(-100, 50), 1}, {Whole, 1}}),
      [](const ::testing::TestParamInfo<AnimationCase>& info) { return std::string(info.param.name); });

TEST_F(GlobalsWindows, MirroringExchangesOnlyRightAndLeft)
{
    // Values 1 and 2 change places while 4 and 8 stay, so 5 = 4 + 1 gives 6 = 4 + 2, and 10 = 8 +
    // 2 gives 9 = 8 + 1.
    for (const auto& [stored, mirrored] : {std::pair(1u, 2u), std::pair(2u, 1u), std::pair(4u, 4u), std::pair(8u, 8u),
                                           std::pair(5u, 6u), std::pair(10u, 9u), std::pair(0u, 0u)})
        EXPECT_EQ(MirroredDirection(stored), mirrored) << stored;
}

TEST_F(GlobalsWindows, TheAnimationLeavesTheMouseAndKeysToThePanel)
{
    animate(262144, 1);
    PanelWindow screen;
    screen.panel->hide();
    QWidget* focus = new QLineEdit(screen.panel);
    focus->setGeometry(100, 10, 80, 30);

    // The point (70, 60) used below is (20, 20) within the panel, which lies inside the button and
    // also under the overlay.
    AnimateFormWindow(false, screen.panel);
    ASSERT_NE(screen.overlay(), nullptr);
    EXPECT_EQ(screen.window.childAt(70, 60), screen.button); // not the picture on top
    int clicks = 0;
    QObject::connect(screen.button, &QPushButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(screen.window.childAt(70, 60), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    focus->setFocus();
    QTest::keyClicks(focus, u"12"_s);
    EXPECT_EQ(static_cast<QLineEdit*>(focus)->text(), u"12"_s);
    EXPECT_EQ(screen.overlay()->focusPolicy(), Qt::NoFocus);
}

// Animate off, no time, a style of none of the three, a panel whose window
// is not on the screen: the panel is shown or hidden and nothing is drawn.
TEST_F(GlobalsWindows, NoAnimationShowsAndHidesAtOnce)
{
    struct Case {
        const char* name;
        bool animateOn;
        int time;
        quint32 style;
        bool windowShown;
    };
    for (const Case& c : {Case{"Animate off", false, 400, 262144, true}, Case{"no time", true, 0, 16, true},
                          Case{"other style", true, 400, 4, true}, Case{"window not shown", true, 400, 16, false}}) {
        animate(c.style, 1, c.time);
        // This has to follow animate(), which sets the flag to true.
        PrefRec.App.Animate = c.animateOn;
        PanelWindow screen;
        screen.window.setVisible(c.windowShown);
        AnimateFormWindow(true, screen.panel);
        // isHidden() tells the panel's own state, so it also holds in the case where the window
        // itself is not shown; isVisible() would be false there either way.
        EXPECT_TRUE(screen.panel->isHidden()) << c.name;
        AnimateFormWindow(false, screen.panel);
        EXPECT_FALSE(screen.panel->isHidden()) << c.name;
        EXPECT_EQ(screen.overlay(), nullptr) << c.name;
    }
}

TEST_F(GlobalsWindows, ShownAgainWhileGoingEndsThePictureGoing)
{
    animate(16);
    PanelWindow screen;
    // The four calls run without returning to the event loop, so each comes while the picture
    // before it is still unfinished. A leftover overlay would raise the count of child widgets
    // below above two.
    AnimateFormWindow(true, screen.panel);
    AnimateFormWindow(false, screen.panel);
    AnimateFormWindow(true, screen.panel);
    AnimateFormWindow(false, screen.panel);
    // Only the last picture runs; at its end the panel and its button are left.
    QTRY_COMPARE_WITH_TIMEOUT(screen.window.findChildren<QWidget*>().size(), qsizetype(2), 2000);
    EXPECT_TRUE(screen.panel->isVisible());
}

TEST_F(GlobalsWindows, IsFormOpenFindsWindowsByTheirExactName)
{
    QWidget form;
    form.setObjectName(u"fmPartEd"_s);
    QWidget child(&form);
    child.setObjectName(u"fmChild"_s);
    EXPECT_TRUE(IsFormOpen(u"fmPartEd"_s)); // created, not yet shown
    EXPECT_FALSE(IsFormOpen(u"FMPARTED"_s));
    EXPECT_FALSE(IsFormOpen(u"fmChild"_s)); // a panel, not a window
    {
        // The inner scope destroys this window at its end, after which its name must no longer be
        // found.
        QWidget other;
        other.setObjectName(u"fmOther"_s);
        EXPECT_TRUE(IsFormOpen(u"fmOther"_s));
    }
    EXPECT_FALSE(IsFormOpen(u"fmOther"_s));
}

TEST_F(GlobalsWindows, WindowsFadeAndNoTimeMeansNoFade)
{
    animate(16, 0, 40);
    QWidget window;
    AnimateFormWindow(false, &window);
    EXPECT_TRUE(window.isVisible());
    // A fading window is hidden only when the fade ends, hence the wait; with no time, further
    // down, it is hidden on return.
    AnimateFormWindow(true, &window);
    QTRY_VERIFY_WITH_TIMEOUT(window.isHidden(), 2000);
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0); // ready for the next show

    PrefRec.App.AnimateTime = 0;
    AnimateFormWindow(false, &window);
    EXPECT_TRUE(window.isVisible());
    AnimateFormWindow(true, &window);
    EXPECT_TRUE(window.isHidden());
}
