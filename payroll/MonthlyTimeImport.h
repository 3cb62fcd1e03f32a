#pragma once

#include "payroll/PayrollValues.h"

#include <QChar>
#include <QLocale>
#include <QStringList>
#include <array>
#include <functional>
#include <set>

// The monthly time file: one line per employee with his month's totals in
// days, its reading and the spreading of the totals over the days of a pay
// period. Nothing here needs a book or a window.

// The values of a line after the employee number, in file order.
enum class MonthlyTimeValue {
    Present, OnDuty, WeekEnd, UnpaidLeave, Absense, Sickness, EarnedOff, ExtraWork, DoubleTime, Vacation, Holiday,
    Maternity
};
constexpr int MonthlyTimeValueCount = 12;

struct MonthlyTimeLine {
    int LineNo = 0;  // 1 for the file's first line
    int EmployeeId = 0;
    std::array<std::optional<Money>, MonthlyTimeValueCount> Values;

    Money value(MonthlyTimeValue v) const { return Values[size_t(v)].value_or(Money()); }
    // The day counts: present, weekend, unpaid, absence, sick, vacation,
    // holiday and maternity days (on duty, earned leave and the hours of
    // extra and double time are not counted).
    Money Total() const;
};

struct RejectedTimeLine {
    int LineNo = 0;
    QString Reason;  // translated
};

struct MonthlyTimeFile {
    std::vector<MonthlyTimeLine> Lines;  // by employee number
    std::vector<RejectedTimeLine> Rejected;  // by line number
};

// A value of the file: read in Locale first, then in the C locale; none for
// text that is no number.
std::optional<Money> ReadMonthlyTimeNumber(const QString& Text, const QLocale& Locale);

// Reads every line of Text split at Separator (TAB, ";" or ","): the
// employee number, then up to twelve numbers, read in Locale first and then
// in the C locale; an empty field is no value, text after the thirteenth is
// ignored, blank lines are passed over. A line with no employee number, a
// value that is no number or is negative, an employee KnownEmployee refuses
// or one listed twice is rejected with its number and reason; the others
// are kept.
MonthlyTimeFile ReadMonthlyTime(const QString& Text, QChar Separator, const QLocale& Locale,
                                const std::function<bool(int)>& KnownEmployee);

// The clock times of a placed day, minutes after midnight. The outer ends
// are the branch's REPORT_TO_WORK_AT and REPORT_OFF_WORK_AT; the inner ends
// its ReportOffWork1 and ReportToWork2.
struct PlacedDayTimes {
    std::optional<int> ReportToWorkAt, ReportOffWork1, ReportToWork2, ReportOffWorkAt;
};

struct MonthlyTimeSpread {
    bool Saved = true;             // false: the counts did not fit, nothing of his is written
    std::vector<TimeSheetDay> Rows;  // every row of the period, by day
    QStringList Log;               // translated lines
};

// Spreads the totals of Line over the days of Period. Prepared holds his
// rows after the calendar and his approved leaves: their dates are passed
// over without counting. Whole days of present, unpaid leave, absence,
// sickness and earned leave take the free dates in turn (a fraction gives a
// half-present day whose second half takes the leave); on duty, extra and
// double time become hours on the second halves of the regular days, half
// of DailyHours at most on each. Counts needing more free dates than the
// period has leave the employee unsaved; hours finding no place are logged
// and the rest is kept.
MonthlyTimeSpread SpreadMonthlyTime(const MonthlyTimeLine& Line, const QString& Name, const PayPeriod& Period,
                                    std::vector<TimeSheetDay> Prepared, Money DailyHours,
                                    const PlacedDayTimes& Times);
