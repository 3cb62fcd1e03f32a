#pragma once

#include "tests/app/Road.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>

// What the road test files share: both languages a road runs in, the
// language in a test's name, the sample book's names as shown.
namespace RoadLanguages {

inline std::string languageName(Road::Language language)
{
    return language == Road::Language::Arabic ? "Arabic" : "English";
}

inline const ::testing::internal::ValueArray<Road::Language, Road::Language> BothLanguages =
    ::testing::Values(Road::Language::English, Road::Language::Arabic);

// The sample book's names as the road's language shows them: named("Jeddah
// warehouse", "مستودع جدة").
inline auto sampleNames(const Road& road)
{
    return [arabic = road.arabic()](const char* english, const char* arabicName) {
        return arabic ? QString::fromUtf8(arabicName) : QString::fromLatin1(english);
    };
}

}
