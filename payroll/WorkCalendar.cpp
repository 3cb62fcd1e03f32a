/*
 * Turns a branch's weekly pattern and holidays into a map of special days, and lays that map and
 * then the approved leave over an employee's rows for a period. PrepareTimeSheet drives this:
 * DayRows holds the rows sorted by day number while markCalendar and applyLeave add to them, both
 * passing over posted rows. The hours are a separate step on single rows: ComputeDayWorkedHours
 * derives them from clock times, CheckTimeSheetHours fills in or refuses rows still without any.
 */
#include "payroll/WorkCalendar.h"

#include "foundation/Translate.h"
#include "hr/DayTypes.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"

#include <QDate>
#include <algorithm>

namespace {

constexpr int Present = 1, Weekend = 3, Holiday = 10, Vacation = 11;

int weekDay(int day)
{
    return fromDayNumber(day).dayOfWeek();
}

// An employee's days by date, kept in order in one block: a period's few
// rows, looked up and added to without a node each. The first of two rows
// of one date stands.
class DayRows {
public:
    explicit DayRows(std::vector<TimeSheetDay> days) : m_days(std::move(days))
    {
        const auto earlier = [](const TimeSheetDay& a, const TimeSheetDay& b) { return a.WorkedDate < b.WorkedDate; };
        // The sort has to be stable: unique below keeps the first row of a run of equal dates,
        // which must still be the one that came first in the input.
        if (!std::is_sorted(m_days.begin(), m_days.end(), earlier))
            std::stable_sort(m_days.begin(), m_days.end(), earlier);
        const auto same = [](const TimeSheetDay& a, const TimeSheetDay& b) { return a.WorkedDate == b.WorkedDate; };
        m_days.erase(std::unique(m_days.begin(), m_days.end(), same), m_days.end());
    }
    const TimeSheetDay* find(int day)
    {
        const auto found = lowerBound(day);
        return found != m_days.end() && found->WorkedDate == day ? &*found : nullptr;
    }
    // The day's row, made when missing (isNew tells).
    TimeSheetDay& rowOf(int day, bool& isNew)
    {
        auto found = lowerBound(day);
        isNew = found == m_days.end() || found->WorkedDate != day;
        if (isNew) {
            TimeSheetDay row;
            row.WorkedDate = day;
            // Inserting at the place found keeps the order lowerBound depends on. It can move the
            // whole block, so a pointer from find or an earlier reference from rowOf must not be
            // used afterwards.
            found = m_days.insert(found, row);
        }
        return *found;
    }
    std::vector<TimeSheetDay> take() { return std::move(m_days); }

private:
    std::vector<TimeSheetDay>::iterator lowerBound(int day)
    {
        return std::lower_bound(m_days.begin(), m_days.end(), day, [](const TimeSheetDay& row, int d) { return row.WorkedDate < d; });
    }

    std::vector<TimeSheetDay> m_days;
};

// The first half takes Type; a new row's second half too; an existing row
// keeps a worked second half as Type when it was present, and an unset one
// clears the first half again.
void markSpecial(TimeSheetDay& row, bool isNew, int type, bool presentTakesType)
{
    // An existing row of 1 and 1 marked as weekend becomes 3 and 3 with presentTakesType, 3 and 1
    // without; a row of 1 and 7 becomes 3 and 7 either way.
    row.Period1Type = type;
    if (isNew)
        row.Period2Type = type;
    else if (row.Period2Type == 0)
        row.Period1Type = 0;
    else if (presentTakesType && row.Period2Type == Present)
        row.Period2Type = type;
}

void markCalendar(DayRows& rows, const BranchWorkTime& branch, const WorkCalendar& calendar,
                  const PayPeriod& period)
{
    bool carry = false;
    for (int day = period.StartDate; day <= period.LastDate; ++day) {
        const auto special = calendar.find(day);
        bool isNew = false;
        if (special != calendar.end()) {
            TimeSheetDay& row = rows.rowOf(day, isNew);
            if (row.Posted)
                continue;
            const CalendarDay& kind = special->second;
            if (kind.Holiday && kind.Weekend) {
                markSpecial(row, isNew, branch.EffectiveWeekendHoliday ? Weekend : Holiday, false);
                // The moved holiday waits through further special days and lands on the first day
                // missing from the calendar: with a Saturday and Sunday weekend, a Saturday
                // holiday leaves Saturday as weekend and goes to Monday.
                carry = branch.EffectiveWeekendHoliday;
            } else {
                markSpecial(row, isNew, kind.Holiday ? Holiday : Weekend, true);
            }
        } else if (carry) {
            TimeSheetDay& row = rows.rowOf(day, isNew);
            if (!row.Posted)
                row.Period1Type = row.Period2Type = Holiday;
            carry = false;
        }
    }
}

void applyLeave(DayRows& rows, const BranchWorkTime& branch, const WorkCalendar& calendar,
                const PayPeriod& period, const LeaveRequest& request, int type, bool vacationWeekendNeedsWorkDay)
{
    const std::vector<int> weekend = BranchWeekendDays(branch);
    bool weekendPassed = false;
    const int first = std::max(period.StartDate, request.BeginDate);
    const int last = std::min(period.LastDate, request.EndDate);
    for (int day = first; day <= last; ++day) {
        const auto special = calendar.find(day);
        if (vacationWeekendNeedsWorkDay && type == Vacation && !weekendPassed && !weekend.empty()
            && weekDay(day) == weekend.front()) {
            // Done once per request. The loop's own ++day adds the last step: with a weekend of 6
            // and 7, Saturday moves on by 1 to Sunday and then to Monday.
            weekendPassed = true;
            day += int(weekend.size()) - 1;
            continue;
        }
        const TimeSheetDay* existing = rows.find(day);
        if (special != calendar.end()) {
            if (special->second.Holiday || !existing || existing->Posted)
                continue;
        } else if (existing && existing->Posted) {
            continue;
        }
        bool isNew = false;
        TimeSheetDay& row = rows.rowOf(day, isNew);
        const bool halfDay = request.LeaveCode == 2 || request.LeaveCode == 3;
        row.Period1Type = halfDay ? Present : type;
        row.Period2Type = type;
    }
}

} // namespace

std::vector<int> BranchWeekendDays(const BranchWorkTime& branch)
{
    const int workDays = branch.WeeklyWorkDaysCount.value_or(0);
    std::vector<int> days;
    if (workDays <= 0 || workDays >= 7 || branch.FirstDayOfTheWeek < 1)
        return days;
    const int count = std::min(3, 7 - workDays);
    // With 5 work days and a week starting on 7, 7 - 2 gives 5 and the weekend is 5 and 6;
    // starting on 1, 1 - 2 gives -1, which wraps to 6, and the weekend is 6 and 7.
    int day = branch.FirstDayOfTheWeek - (7 - workDays);
    if (day < 1)
        day += 7;
    for (int i = 0; i < count; ++i, day = day % 7 + 1)
        days.push_back(day);
    return days;
}

WorkCalendar BuildWorkCalendar(const BranchWorkTime& branch, const std::vector<BranchHoliday>& holidays,
                               int FirstDay, int LastDay)
{
    WorkCalendar calendar;
    const std::vector<int> weekend = BranchWeekendDays(branch);
    for (int day = FirstDay; day <= LastDay; ++day)
        if (std::find(weekend.begin(), weekend.end(), weekDay(day)) != weekend.end())
            calendar[day].Weekend = true;
    // Only the part inside the range is marked: a holiday on the day before FirstDay with
    // Additional 2 still marks FirstDay and the day after. A day can carry both flags, which
    // markCalendar tests for.
    for (const BranchHoliday& holiday : holidays)
        for (int day = std::max(FirstDay, holiday.TheDate); day <= std::min(LastDay, holiday.TheDate + holiday.Additional); ++day)
            calendar[day].Holiday = true;
    return calendar;
}

int LeaveKeyDayType(const QString& shortKey)
{
    const QString key = shortKey.trimmed().toUpper();
    const QString letter = key == QLatin1String("PL") ? QStringLiteral("Z") : key.left(1);
    // An empty key matches no row and ends in the error below, as an unknown letter does.
    for (const DayTypeRow& row : DayTypeRows())
        if (row.code > 0 && !letter.isEmpty() && letter == QLatin1String(row.letter))
            return row.code;
    throw AppError(tr("Leave has no code"));
}

std::vector<TimeSheetDay> PrepareTimeSheet(const BranchWorkTime& branch, const WorkCalendar& calendar,
                                           const PayPeriod& period, std::vector<TimeSheetDay> Days,
                                           const std::vector<LeaveRequest>& requests,
                                           const TimeSheetPreparation& options)
{
    DayRows rows(std::move(Days));
    // Every code is read before a day is written.
    std::vector<std::pair<const LeaveRequest*, int>> leaves;
    for (const LeaveRequest& request : requests)
        if (request.Approved && request.BeginDate <= period.LastDate && request.EndDate >= period.StartDate)
            leaves.push_back({&request, LeaveKeyDayType(request.ShortKey)});
    // The calendar goes first because leave is written over it; in the other order markSpecial
    // would replace the first half of leave on a special day.
    markCalendar(rows, branch, calendar, period);
    for (const auto& [request, type] : leaves)
        applyLeave(rows, branch, calendar, period, *request, type, options.VacationWeekendNeedsWorkDay);
    return rows.take();
}

std::optional<Money> ComputeDayWorkedHours(const TimeSheetDay& day, const DayHoursRules& rules)
{
    const int second = day.Period2Type;
    if (second == 3 || second == 10 || second == 11 || second == 12)
        return std::nullopt;
    if (second == 2 || (second >= 4 && second <= 9) || second == 13) {
        if (day.TotalHours)
            return std::nullopt;
        return Money();
    }
    if (!day.ReportTime1)
        return Money();
    auto span = [](int from, int to) { return std::abs(to - from); };
    int minutes = 0;
    // A first departure followed by only a second departure, with no second arrival, is not taken
    // as a stretch: the day then runs from first arrival to last departure less lunch. From 480 to
    // 1020 with a 60 minute break that is 480 minutes, or 8 hours.
    if (day.LeaveTime1 && (day.ReportTime2 || !day.LeaveTime2)) {
        minutes = span(*day.ReportTime1, *day.LeaveTime1);
        if (day.ReportTime2 && day.LeaveTime2)
            minutes += span(*day.ReportTime2, *day.LeaveTime2);
    } else {
        if (!day.LeaveTime2)
            return Money();
        minutes = span(*day.ReportTime1, *day.LeaveTime2) - rules.LunchBreakMinutes;
    }
    const Money hours = Money::fromInt(minutes).dividedBy(Money::fromInt(60));
    if (hours <= Money())
        return Money();
    const Money shortfall = rules.DailyWorkHours - hours;
    // With 8 daily hours and 15 minutes allowed, 465 minutes are 7.75 hours, 15 minutes short, and
    // count as 8; 450 minutes are 30 short and stay 7.5.
    if (rules.MinutesUnderTimeAllowed > 0 && shortfall.multipliedBy(60) <= Money::fromInt(rules.MinutesUnderTimeAllowed))
        return rules.DailyWorkHours;
    return hours;
}

std::optional<int> CheckTimeSheetHours(std::vector<TimeSheetDay>& days, Money DailyWorkHours, std::vector<size_t>* Filled)
{
    const auto oneOf = [](int type, std::initializer_list<int> types) { return std::find(types.begin(), types.end(), type) != types.end(); };
    for (size_t i = 0; i < days.size(); ++i) {
        TimeSheetDay& day = days[i];
        if (day.TotalHours)
            continue;
        if (day.Period1Type == day.Period2Type) {
            if (oneOf(day.Period1Type, {1, 3, 6, 7, 11, 12, 13}))
                day.TotalHours = DailyWorkHours;
            else if (oneOf(day.Period1Type, {4, 5}))
                day.TotalHours = Money();
            if (day.TotalHours) {
                if (Filled)
                    Filled->push_back(i);
                continue;
            }
        }
        // The second half alone decides for unlike halves: 1 and 7 without hours refuses the
        // sheet, 7 and 1 passes and stays without hours. Rows filled before the refused one keep
        // their hours.
        if (day.Period2Type == 2 || (day.Period2Type >= 4 && day.Period2Type <= 9) || day.Period2Type == 13)
            return day.WorkedDate;
    }
    return std::nullopt;
}
