// The names of the book's code tables in the user's second language, kept
// beside the tables without changing them.
#include "tests/app/RoadLanguages.h"

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;

class SecondLanguageRoad : public ::testing::TestWithParam<Language> {};

// Work book, Setup, Configuration, the Application page's "Config": "Part
// Units" chosen, the main language's names loaded, then the second
// language's (the sample keeps each unit's other name); the first unit's
// other name typed over and saved. The book keeps it under the unit's
// table, and the unit itself is unchanged. The Arabic book's second
// language is English: its grid shows the units' English names.
TEST_P(SecondLanguageRoad, APartUnitsOtherNameIsChangedBesideTheUnit)
{
    Road road(GetParam());
    road.allowEnglishNames();
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Configuration"));
    road.click(QStringLiteral("Application"));
    road.click(QStringLiteral("Config"));
    road.waitWindow(QStringLiteral("fmSecondLangLuData"));
    road.clickItem(QStringLiteral("Part Units"));
    road.click(QStringLiteral("Load main language"));
    road.see(QStringLiteral("dbgMain"), QStringLiteral("units"));
    road.click(QStringLiteral("Load secondary language"));
    road.clickCell(QStringLiteral("dbgSecondary"), 1, QStringLiteral("DESCRIPTION"));
    road.type(QStringLiteral("Qitaa"));
    road.shot(QStringLiteral("second-language"));
    road.click(QStringLiteral("Save secondary language"));
    road.see(QStringLiteral("dbgSecondary"), QStringLiteral("second"));
    road.press(QStringLiteral("Escape"));
    road.expectNo(QStringLiteral("Load main language"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT DESCRIPTION FROM SECOND_LANG_TBLS WHERE TABLE_NAME = 'PART_UNITS' AND CODE = 1"))),
              "Qitaa");
    EXPECT_NE(Road::joined(road.rows(QStringLiteral("second"))).find("Qitaa"), std::string::npos)
        << Road::joined(road.rows(QStringLiteral("second")));
    const std::string units = Road::joined(road.rows(QStringLiteral("units")));
    EXPECT_EQ(units.find("Qitaa"), std::string::npos) << units;
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT DESCRIPTION FROM PART_UNITS WHERE CODE = 1"))),
              road.arabic() ? "قطعة" : "Piece");
}

INSTANTIATE_TEST_SUITE_P(Roads, SecondLanguageRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
}
