#pragma once

#include "payroll/PayrollValues.h"

#include <map>

// The working calendar of an employee's branch over the days of a pay
// period, the preparation of his time sheet from it and from his leave
// requests, and the hours of a day from its clock times.

// The branch's weekend days as ISO week days: 7 - WEEKLY_WORK_DAYS_COUNT
// days (three at most) ending the day before FIRST_DAY_OF_THE_WEEK.
std::vector<int> BranchWeekendDays(const BranchWorkTime& branch);

struct CalendarDay {
    bool Holiday = false;
    bool Weekend = false;
};
// The special days of the branch from FirstDay to LastDay: each weekend
// day, and each holiday with its ADDITIONAL following days. Ordinary days
// are not in it.
using WorkCalendar = std::map<int, CalendarDay>;
WorkCalendar BuildWorkCalendar(const BranchWorkTime& branch, const std::vector<BranchHoliday>& holidays,
                               int FirstDay, int LastDay);

// A leave request (PA_LEAVE_REQUESTS) with its leave type's SHORT_KEY.
struct LeaveRequest {
    int BeginDate = 0;
    int EndDate = 0;
    bool Approved = false;
    QString ShortKey;
    int LeaveCode = 0;  // 2 or 3: a half day, the first half present
};

// The day type a leave key stands for: its first letter ("Z" for "PL")
// among the day-type letters; "Leave has no code" when there is none.
int LeaveKeyDayType(const QString& shortKey);

// The employee's time sheet of the period made ready: the calendar's
// weekends and holidays marked (a holiday on a weekend day moves to the
// next day when the branch says so), then his approved leave requests that
// overlap the period written on the days they cover (a holiday stays a
// holiday, a weekend day takes the leave only where its row exists). Posted
// rows stay as they are. Days holds his existing rows; the result holds
// every row, ordered by day.
struct TimeSheetPreparation {
    bool VacationWeekendNeedsWorkDay = false;  // the company's VACATION_WEEKEND_REQ_1_WORK_DAY
};
std::vector<TimeSheetDay> PrepareTimeSheet(const BranchWorkTime& branch, const WorkCalendar& calendar,
                                           const PayPeriod& period, std::vector<TimeSheetDay> Days,
                                           const std::vector<LeaveRequest>& requests,
                                           const TimeSheetPreparation& options = {});

// The hours of a day from its clock times: two stretches, or one less the
// lunch break; a shortfall within the minutes allowed counts as the full
// day. No value (the day's hours come from elsewhere) for a second half of
// weekend, holiday, vacation or maternity, or of an activity with hours.
struct DayHoursRules {
    Money DailyWorkHours;
    int LunchBreakMinutes = 0;
    int MinutesUnderTimeAllowed = 0;
};
std::optional<Money> ComputeDayWorkedHours(const TimeSheetDay& day, const DayHoursRules& rules);

// The hours of the rows without any (TOTAL_HOURS null) whose halves are
// alike: the daily hours for present, weekend, sick, earned, vacation,
// maternity and paid-leave days, 0 for unpaid leave and absence; the rows
// given hours are marked Filled. A row without hours whose second half needs
// them (on duty, a leave or absence, extra hours, overtime, double time,
// paid leave) refuses the time sheet: the result is its day (none: every
// row passes). Rows with hours are not looked at.
std::optional<int> CheckTimeSheetHours(std::vector<TimeSheetDay>& days, Money DailyWorkHours,
                                       std::vector<size_t>* Filled = nullptr);
