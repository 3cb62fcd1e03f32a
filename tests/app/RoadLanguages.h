#pragma once

#include "tests/app/Road.h"

#include <gtest/gtest.h>
#include <string>

// What the roads of every file share: their two languages, the test names
// they give, and the sample book's names as the road's language shows them.
namespace {
using Language = Road::Language;

std::string languageName(Language language)
{
    return language == Language::Arabic ? "Arabic" : "English";
}

const ::testing::internal::ValueArray<Language, Language> BothLanguages =
    ::testing::Values(Language::English, Language::Arabic);

// The sample book's names as the road's language shows them: named("Jeddah
// warehouse", "مستودع جدة").
auto sampleNames(const Road& road)
{
    return [arabic = road.arabic()](const char* english, const char* arabicName) {
        return arabic ? QString::fromUtf8(arabicName) : QString::fromLatin1(english);
    };
}
}
