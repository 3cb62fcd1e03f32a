#pragma once

#include "payroll/PayrollValues.h"

// The day and hour counts of an employee's time sheet over a pay period,
// counted over his rows of the period (read once). The members count one
// kind of day each, for the time-entry frames' totals; CountPeriodDays
// gives them all, FillDailyHours the hours and amounts of each day of an
// employee paid by the hour. A branch without daily hours is refused,
// naming it.
class DayCounter {
public:
    DayCounter(const EmployeePayData& employee, const BranchWorkTime& branch, const std::vector<TimeSheetDay>& days);

    Money CountPresentDays() const;
    Money CountOnDutyDays() const;
    Money CountExtraHoursDays() const;
    Money CountRestDayDoubleTimeDays() const;
    Money CountDoubleTimeDays() const;
    int CountUnsetDays() const;
    Money CountUnpaidLeaveDays() const { return leaveDays(4); }
    Money CountAbsenceDays() const { return leaveDays(5); }
    Money CountSickDays() const { return leaveDays(6); }
    Money CountEarnedLeaveDays() const { return leaveDays(7); }
    int CountWeekendDays() const { return firstHalfCount(3); }
    int CountHolidayDays() const { return firstHalfCount(10); }
    int CountVacationDays() const { return firstHalfCount(11); }
    int CountMaternityDays() const { return firstHalfCount(12); }
    Money CountCourseDays() const { return paidLeaveDays(1); }
    Money CountFamilyPaidDays() const { return paidLeaveDays(2); }
    Money CountRelativePaidDays() const { return paidLeaveDays(3); }

    SalaryDayCounts CountPeriodDays() const;

private:
    template <typename Pred>
    int count(Pred pred) const;
    template <typename Pred>
    Money hours(Pred pred) const;
    Money perDay(Money totalHours) const;
    Money halfDays(int halfCount, Money halfHours) const;
    Money leaveDays(int type) const;
    Money paidLeaveDays(int subtype) const;
    int firstHalfCount(int type) const;

    const EmployeePayData& m_employee;
    const BranchWorkTime& m_branch;
    const std::vector<TimeSheetDay>& m_days;
};

// The hours and amounts of each day (the hourly rate, the branch's overtime
// and double-time factors, 1.5 and 2 when it gives none), with the day type
// of its first half.
std::vector<DailyHours> FillDailyHours(const EmployeePayData& employee, const BranchWorkTime& branch,
                                       const std::vector<TimeSheetDay>& days);
