#pragma once

#include "payroll/PayrollValues.h"

// The questions of the payroll rules, asked through the dialog seam.

// The hours of a half day of activity or leave, or of a whole day without
// hours, as TOTAL_HOURS (none: nothing to store). With a first half of 1, 3
// or 10: on duty, extra hours and overtime ask "Enter hours duration: "
// (the answer is the hours); a leave or absence in the second half gives
// half the daily hours where the branch counts the minimum present time,
// else asks (the answer is the hours away, the daily hours less it is
// stored). A text that is no number is told and asked again; a blank
// answer stops. Both halves alike and no hours: the daily hours (1, 3, 6,
// 7, 11, 12, 13) or 0 (4, 5).
std::optional<Money> AskHoursDuration(const TimeSheetDay& day, const BranchWorkTime& branch, Money DefaultHours);
