/*
 * Turns the rows of an employee's time sheet into day and hour figures for payroll. DayCounter's
 * methods test the two day-type codes of a row through count and hours, and perDay converts hours
 * to days. CountPeriodDays gathers the results in one SalaryDayCounts. FillDailyHours works apart
 * from the class and makes one output row, with hours and amounts, for each input row.
 */
#include "payroll/DayCounts.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"

namespace {

bool oneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

// The three arguments are held by reference, so they must outlive the counter. Daily hours of zero
// or less are refused because perDay divides by them.
DayCounter::DayCounter(const EmployeePayData& employee, const BranchWorkTime& branch, const std::vector<TimeSheetDay>& days)
    : m_employee(employee), m_branch(branch), m_days(days)
{
    if (branch.DailyWorkHourCount <= Money())
        throw AppError(tr("The daily work hours of branch %1 are not set").arg(branch.displayName()));
}

template <typename Pred>
int DayCounter::count(Pred pred) const
{
    int n = 0;
    for (const TimeSheetDay& day : m_days)
        n += pred(day) ? 1 : 0;
    return n;
}

template <typename Pred>
Money DayCounter::hours(Pred pred) const
{
    Money sum;
    for (const TimeSheetDay& day : m_days)
        if (pred(day))
            sum += day.TotalHours.value_or(Money());
    return sum;
}

Money DayCounter::perDay(Money totalHours) const
{
    return totalHours.dividedBy(m_branch.DailyWorkHourCount);
}

// Half days of leave: halves when a salaried employee's branch counts the
// minimum present time, else the hours not worked on them in days.
Money DayCounter::halfDays(int halfCount, Money halfHours) const
{
    if (m_employee.salaried() && m_branch.UseMinimumPresentTime)
        return Money::fromInt(halfCount).dividedBy(Money::fromInt(2));
    // With 8 daily hours and two half days on which 4 and 5 hours were worked, this gives (16 - 9)
    // / 8 = 0.875 days; the branch above would give 1.
    return perDay(m_branch.DailyWorkHourCount.multipliedBy(halfCount) - halfHours);
}

Money DayCounter::leaveDays(int type) const
{
    const int full = count([type](const TimeSheetDay& d) { return d.Period1Type == type && d.Period2Type == type; });
    // A half day has type 1 first and the leave type second, so for a leave type no row matches
    // both this test and the one for full days.
    auto half = [type](const TimeSheetDay& d) { return d.Period1Type == 1 && d.Period2Type == type; };
    return Money::fromInt(full) + halfDays(count(half), hours(half));
}

Money DayCounter::paidLeaveDays(int subtype) const
{
    const int full = count([subtype](const TimeSheetDay& d) {
        return d.Period1Type == 13 && d.Period2Type == 13 && d.PaidLeaveSubtype == subtype;
    });
    auto half = [subtype](const TimeSheetDay& d) { return d.Period1Type == 1 && d.Period2Type == 13 && d.PaidLeaveSubtype == subtype; };
    return Money::fromInt(full) + halfDays(count(half), hours(half));
}

int DayCounter::firstHalfCount(int type) const
{
    return count([type](const TimeSheetDay& d) { return d.Period1Type == type; });
}

Money DayCounter::CountPresentDays() const
{
    // A second half below 3 includes 0, so a row whose second half is unset still counts as a
    // whole present day.
    const int present = count([](const TimeSheetDay& d) {
        return d.Period1Type == 1 && (d.Period2Type < 3 || d.Period2Type == 8 || d.Period2Type == 9);
    });
    Money days = Money::fromInt(present);
    if (!m_employee.salaried()) {
        Money missing;
        for (const TimeSheetDay& d : m_days)
            if (d.Period1Type == 1 && oneOf(d.Period2Type, {13, 5, 6}))
                missing += m_branch.DailyWorkHourCount - d.TotalHours.value_or(Money());
        return days + perDay(missing);
    }
    // The present half of a half day of leave (an earned-off half too).
    auto half = [](const TimeSheetDay& d) { return d.Period1Type == 1 && ((d.Period2Type >= 4 && d.Period2Type <= 7) || d.Period2Type == 13); };
    // Mirrors the choice in halfDays, so that for a salaried employee the present and leave parts
    // of a day add up to 1. With 8 daily hours and 5 worked it is 0.625 here and 0.375 there, or
    // 0.5 in both under the minimum present time.
    if (m_branch.UseMinimumPresentTime)
        return days + Money::fromInt(count(half)).dividedBy(Money::fromInt(2));
    return days + perDay(hours(half));
}

Money DayCounter::CountOnDutyDays() const
{
    return perDay(hours([](const TimeSheetDay& d) { return d.Period2Type == 2 && oneOf(d.Period1Type, {1, 3, 10}); }));
}

Money DayCounter::CountExtraHoursDays() const
{
    return perDay(hours([](const TimeSheetDay& d) { return d.Period2Type == 8 && oneOf(d.Period1Type, {1, 3, 10}); }));
}

// CountDoubleTimeDays tests AllowedDoubltimeHours the other way round, so at least one of the two
// is zero and no hours are counted in both.
Money DayCounter::CountRestDayDoubleTimeDays() const
{
    if (m_branch.AllowedDoubltimeHours == 0)
        return {};
    return perDay(hours([](const TimeSheetDay& d) { return d.Period2Type == 9 && oneOf(d.Period1Type, {3, 10}); }));
}

Money DayCounter::CountDoubleTimeDays() const
{
    if (m_branch.AllowedDoubltimeHours != 0)
        return {};
    return perDay(hours([](const TimeSheetDay& d) { return d.Period2Type == 9 && oneOf(d.Period1Type, {1, 3, 10}); }));
}

int DayCounter::CountUnsetDays() const
{
    return count([](const TimeSheetDay& d) { return d.Period1Type == 0 && d.Period2Type == 0; });
}

SalaryDayCounts DayCounter::CountPeriodDays() const
{
    SalaryDayCounts c;
    c.OnDuty = CountOnDutyDays();
    c.ExtraHours = CountExtraHoursDays();
    c.Overtime = CountDoubleTimeDays();
    c.DblTime = CountRestDayDoubleTimeDays();
    c.UnpaidLeave = CountUnpaidLeaveDays();
    c.Absence = CountAbsenceDays();
    c.Illness = CountSickDays();
    c.EarnedLeave = CountEarnedLeaveDays();
    c.Weekend = Money::fromInt(CountWeekendDays());
    c.Holidays = Money::fromInt(CountHolidayDays());
    c.Vacation = Money::fromInt(CountVacationDays());
    c.MaternityLeave = Money::fromInt(CountMaternityDays());
    c.FamilyPaid = CountFamilyPaidDays();
    c.RelativePaid = CountRelativePaidDays();
    c.Course = CountCourseDays();
    c.Regular = CountPresentDays();
    // These two look at the first half alone and count whole rows: a row of types 1 and 13 is in
    // PresentCount and not in PaidLeaveCount.
    c.PresentCount = count([](const TimeSheetDay& d) { return oneOf(d.Period1Type, {1, 10, 11, 12}); });
    c.PaidLeaveCount = count([](const TimeSheetDay& d) { return oneOf(d.Period1Type, {6, 7, 13}); });
    c.UnsetDays = CountUnsetDays();
    // Ignores the second half, so it is at least UnsetDays, which needs both halves at 0.
    c.FirstHalfUnsetDays = firstHalfCount(0);
    return c;
}

std::vector<DailyHours> FillDailyHours(const EmployeePayData& employee, const BranchWorkTime& branch,
                                       const std::vector<TimeSheetDay>& days)
{
    const Money hourly = employee.HourlyRate.value_or(Money());
    const Money overtimeRate = hourly.multipliedBy(branch.OverTimeRate.value_or(Money::fromRaw(15000)));
    const Money doubleRate = hourly.multipliedBy(branch.DoublTimeRate.value_or(Money::fromInt(2)));
    const Money daily = branch.DailyWorkHourCount;
    std::vector<DailyHours> result;
    result.reserve(days.size());
    int number = 0;
    for (const TimeSheetDay& d : days) {
        Money r, t, u, m;
        const int p1 = d.Period1Type, p2 = d.Period2Type;
        // Without recorded hours the day types decide. With 8 daily hours, types 1 and 1 give 8
        // regular hours and types 1 and 5 give 4; a first half of 3 gives 8 if the branch has
        // MonthOf30Days, else 0.
        if (!d.TotalHours) {
            if (p1 == 1)
                r = oneOf(p2, {1, 6, 13}) ? daily : daily.dividedBy(Money::fromInt(2));
            else if (oneOf(p1, {6, 7, 10, 11, 12, 13}))
                r = daily;
            else if (p1 == 3 && branch.MonthOf30Days)
                r = daily;
        } else {
            const Money h = *d.TotalHours;
            if (p1 == 6 || oneOf(p1, {11, 12, 13})) {
                r = h;
            } else if (p1 == 1) {
                // A second half of 9 or 2 means that h comes on top of a full regular day: with 8
                // daily hours and h = 3, r is 8 and the 3 goes to t or m.
                r = p2 == 1 ? h : (oneOf(p2, {9, 2, 8}) ? daily : daily - h);
                if (p2 == 9)
                    t = h;
                else if (p2 == 2)
                    m = h;
            } else if (p1 == 3 || p1 == 10) {
                r = oneOf(p2, {9, 2}) ? daily : h;
                // For these first halves AllowedDoubltimeHours picks the rate: zero sends the
                // hours to t at the overtime rate, another value to u at the double rate.
                if (p2 == 9)
                    (branch.AllowedDoubltimeHours == 0 ? t : u) = h;
                else if (p2 == 2)
                    m = h;
            }
        }
        DailyHours row;
        row.Day = ++number;
        row.RegularHours = r;
        row.RegularAmount = r.multipliedBy(hourly);
        // At most one of t and u is set, and both land in the overtime columns. At an hourly rate
        // of 10 and the default factors, 3 hours pay 45 from t and 60 from u.
        if (t > Money()) {
            row.OvertimeHours = t;
            row.OvertimeAmount = t.multipliedBy(overtimeRate);
        } else if (u > Money()) {
            row.OvertimeHours = u;
            row.OvertimeAmount = u.multipliedBy(doubleRate);
        }
        if (m > Money()) {
            row.OnDutyHours = m;
            row.OnDutyAmount = m.multipliedBy(overtimeRate);
        }
        // Two digits with a leading zero, so 3 becomes "03"; for a type not listed DayType keeps
        // its default.
        if (oneOf(p1, {1, 3, 6, 10, 11, 12}))
            row.DayType = QStringLiteral("%1").arg(p1, 2, 10, QChar(u'0'));
        result.push_back(row);
    }
    return result;
}
