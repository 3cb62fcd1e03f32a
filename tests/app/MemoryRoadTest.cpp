// The program's objects over rounds of its main roads.
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"
#include "tests/app/RoadRounds.h"

#include <gtest/gtest.h>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;

class MemoryRoad : public ::testing::TestWithParam<Language> {};

// The first round of the main roads makes what the program keeps for the
// rest of the run (the windows it keeps, the lists' data), and a later
// round may make a thing it keeps once more; but no class of object counts
// more after each of the second and third rounds than after the round
// before: a window, frame, box or model made at each opening and kept
// after its closing would.
TEST_P(MemoryRoad, NoObjectIsLeftBehindByEachRoundOfTheMainRoads)
{
    Road road(GetParam());
    road.startAsSampleManager();
    for (int round = 1; round <= 3; ++round) {
        RoadRounds::round(road);
        road.readMemory(QStringLiteral("round %1").arg(round));
    }
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    QList<Road::Memory> after;
    for (int round = 1; round <= 3; ++round)
        after << road.memoryAt(QStringLiteral("round %1").arg(round));
    ASSERT_GT(after[0].objects, 0);
    QStringList grown;
    for (auto it = after[2].classes.cbegin(); it != after[2].classes.cend(); ++it) {
        const int first = after[0].classes.value(it.key());
        const int second = after[1].classes.value(it.key());
        if (second > first && it.value() > second)
            grown << QStringLiteral("%1: %2 %3 %4").arg(it.key()).arg(first).arg(second).arg(it.value());
    }
    EXPECT_TRUE(grown.isEmpty()) << grown.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, MemoryRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
}
