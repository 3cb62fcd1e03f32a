// The main roads, walked in the real program from its first run with mouse
// clicks and keys, in English and in Arabic.
#include "tests/app/Road.h"

#include <gtest/gtest.h>

namespace {
using Language = Road::Language;

std::string languageName(Language language)
{
    return language == Language::Arabic ? "Arabic" : "English";
}

const ::testing::internal::ValueArray<Language, Language> BothLanguages =
    ::testing::Values(Language::English, Language::Arabic);

// ---- First run and login, for each sample employee as the manager.

struct SampleManager {
    const char* name;  // as the employee list shows him
    const char* login; // as he types it
};

// Every sample employee the first run offers (Nora was terminated) who has
// a login of his own (James has none), the login typed in any letter case.
const SampleManager SampleManagers[] = {
    {"Khalid Al-Harbi", "KHALID"}, {"سارة القحطاني", "sara"}, {"Omar Haddad", "Omar"}, {"ليلى الدوسري", "LAYLA"}};

class FirstRunRoad : public ::testing::TestWithParam<std::tuple<Language, SampleManager>> {};

// The manager picked in the first run is reminded of his login, and logs in
// with it and the password he was given there.
TEST_P(FirstRunRoad, TheSampleEmployeePickedAsManagerLogsIn)
{
    const auto& [language, manager] = GetParam();
    Road road(language);
    road.firstRun(Road::Company::Sample, QString::fromUtf8(manager.name));
    road.expect(QChar(0x2068) + QString::fromLatin1(manager.login).toUpper() + QChar(0x2069));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("OK"));
    road.login(QString::fromLatin1(manager.login));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, FirstRunRoad, ::testing::Combine(BothLanguages, ::testing::ValuesIn(SampleManagers)),
                         [](const auto& info) {
                             return languageName(std::get<0>(info.param)) + "_"
                                    + QString::fromLatin1(std::get<1>(info.param).login).toUpper().toStdString();
                         });
}
