#pragma once

#include <span>

// The day types of the halves of a worked day (PERIOD1_TYPE and
// PERIOD2_TYPE of PA_TIME_SHEETS): code, one-letter key (none for 14) and
// English name, as the day-type list shows them.
struct DayTypeRow {
    int code;
    const char* letter;
    const char* name;
};

std::span<const DayTypeRow> DayTypeRows();
