#pragma once

// What every road test suite is run with: both languages, named for the
// test's name.
#include "tests/app/Road.h"

#include <gtest/gtest.h>
#include <string>

inline std::string languageName(Road::Language language)
{
    return language == Road::Language::Arabic ? "Arabic" : "English";
}

inline const ::testing::internal::ValueArray<Road::Language, Road::Language> BothLanguages =
    ::testing::Values(Road::Language::English, Road::Language::Arabic);
