#include "foundation/Globals.h"
#include "foundation/ui/GlobalsUi.h"
#include "tests/support/TestEnvironment.h"

#include <QGraphicsOpacityEffect>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Globals;
using namespace Qt::StringLiterals;

namespace {
// A fade time for the test, the preference put back afterwards.
class GlobalsWindows : public ::testing::Test {
protected:
    void SetUp() override { m_savedTime = PrefRec.App.AnimateTime; }
    void TearDown() override { PrefRec.App.AnimateTime = m_savedTime; }

private:
    int m_savedTime = 0;
};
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
        QWidget other;
        other.setObjectName(u"fmOther"_s);
        EXPECT_TRUE(IsFormOpen(u"fmOther"_s));
    }
    EXPECT_FALSE(IsFormOpen(u"fmOther"_s));
}

TEST_F(GlobalsWindows, PanelsFadeInAndOut)
{
    PrefRec.App.AnimateTime = 40;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new QWidget;
    layout->addWidget(panel);
    panel->hide();
    window.show();

    AnimateFormWindow(false, panel);
    EXPECT_TRUE(panel->isVisible()); // shown at once, fading in
    EXPECT_NE(panel->graphicsEffect(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(panel->graphicsEffect() == nullptr, 2000);
    EXPECT_TRUE(panel->isVisible());

    AnimateFormWindow(true, panel);
    EXPECT_TRUE(panel->isVisible()); // still fading out
    QTRY_VERIFY_WITH_TIMEOUT(panel->isHidden(), 2000);
    EXPECT_EQ(panel->graphicsEffect(), nullptr);

    // Shown again while a fade-out runs: the fade-out stops and never hides it.
    AnimateFormWindow(false, panel);
    AnimateFormWindow(true, panel);
    AnimateFormWindow(false, panel);
    QTest::qWait(150);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->graphicsEffect(), nullptr);
}

TEST_F(GlobalsWindows, WindowsFadeAndNoTimeMeansNoFade)
{
    PrefRec.App.AnimateTime = 40;
    QWidget window;
    AnimateFormWindow(false, &window);
    EXPECT_TRUE(window.isVisible());
    AnimateFormWindow(true, &window);
    QTRY_VERIFY_WITH_TIMEOUT(window.isHidden(), 2000);
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0); // ready for the next show

    PrefRec.App.AnimateTime = 0;
    AnimateFormWindow(false, &window);
    EXPECT_TRUE(window.isVisible());
    AnimateFormWindow(true, &window);
    EXPECT_TRUE(window.isHidden());
}
