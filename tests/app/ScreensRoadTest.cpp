// Windows that fit a laptop's screen, and the Payroll Portal beside the
// work book's lists.
#include "tests/app/RoadLanguages.h"

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
using RoadLanguages::sampleNames;

class PortalBesideListsRoad : public ::testing::TestWithParam<Language> {};

// With the work book's stock movement list open, the Payroll Portal is
// opened from the main window and its pay processing shown (which picks
// the user's branch), then left with one click on Exit: back in the work
// book, the list still names the sample movement's receiving store of the
// other branch.
TEST_P(PortalBesideListsRoad, OneExitLeavesThePortalAndTheListsOfOtherWindowsAsTheyWere)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Stock Movements"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("before"));
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Payroll Portal"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    road.click(QStringLiteral("Pay Processing"));
    road.click(QStringLiteral("Exit"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.click(QStringLiteral("Work book"));
    road.waitWindow(QStringLiteral("fmMainAcc"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("after"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QString jeddah = named("Jeddah warehouse", "مستودع جدة");
    for (const char* time : {"before", "after"}) {
        const QList<QStringList> shown = road.rows(QString::fromLatin1(time));
        ASSERT_FALSE(shown.isEmpty()) << time;
        EXPECT_TRUE(shown[0].contains(jeddah)) << time << ": " << Road::joined(shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, PortalBesideListsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
}
