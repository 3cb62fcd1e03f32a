/*
 * Turns an employee's pay data and his branch's working week into hourly, daily and overtime
 * rates. GetSalariedRates is the core: the overtime rates and the check of pay values both go
 * through it, so its refusals reach their callers too.
 */
#include "payroll/PayRates.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"

namespace {

[[noreturn]] void refuseBranch(const BranchWorkTime& branch, const char* message)
{
    throw AppError(tr(message).arg(branch.displayName()));
}

[[noreturn]] void refuseEmployee(const EmployeePayData& employee, const char* message)
{
    throw AppError(tr(message).arg(employee.displayName()));
}

// An hourly employee without a rate gives 0 here, while a salaried one without a salary raises.
Money baseHourlyRate(const EmployeePayData& employee, const BranchWorkTime& branch)
{
    return employee.salaried() ? GetSalariedRates(employee, branch).Hourly : employee.HourlyRate.value_or(Money());
}

} // namespace

void CheckBranchWorkTime(const BranchWorkTime& branch)
{
    if (branch.WeeklyHours.value_or(0) <= 0)
        refuseBranch(branch, "The weekly hours of branch %1 are not set");
    if (!branch.MonthOf30Days && branch.WeeklyWorkDaysCount.value_or(0) <= 0)
        refuseBranch(branch, "The weekly work days of branch %1 are not set");
    if (branch.DailyWorkHourCount <= Money())
        refuseBranch(branch, "The daily work hours of branch %1 are not set");
}

SalariedRates GetSalariedRates(const EmployeePayData& employee, const BranchWorkTime& branch)
{
    if (!employee.Salary)
        refuseEmployee(employee, "Salary is not set for the salaried employee %1");
    // Has to come before the divisions: it ensures that the work day count dereferenced below is
    // set and that both divisors are above 0.
    CheckBranchWorkTime(branch);
    const Money yearly = employee.Salary->multipliedBy(12);
    // A salary of 2600 with 5 work days and 8 daily hours gives 31200 / 260 = 120 a day and 15 an
    // hour.
    const std::int64_t days = branch.MonthOf30Days ? 364 : std::int64_t(*branch.WeeklyWorkDaysCount) * 52;
    SalariedRates rates;
    rates.Daily = yearly.dividedBy(Money::fromInt(days));
    rates.Hourly = rates.Daily.dividedBy(branch.DailyWorkHourCount);
    return rates;
}

OvertimeRates GetOvertimeRates(const EmployeePayData& employee, const BranchWorkTime& branch)
{
    if (employee.ExtraTimeAsRate == 1) {
        const Money base = baseHourlyRate(employee, branch);
        // Raw Money values count ten-thousandths, so 15000 is the factor 1.5.
        return {base.multipliedBy(branch.OverTimeRate.value_or(Money::fromRaw(15000))),
                base.multipliedBy(branch.DoublTimeRate.value_or(Money::fromInt(2)))};
    }
    return {branch.OverTimeRate.value_or(Money()), branch.DoublTimeRate.value_or(Money())};
}

Money MonthsOfServiceAt(const EmployeePayData& employee, int AtDay)
{
    if (!employee.HireDate)
        return {};
    // 487 days of service give 487 / 30.4375 = 16 months; a hire date after AtDay gives a negative
    // figure.
    return Money::fromInt(AtDay - *employee.HireDate).dividedBy(Money::fromRaw(304375));
}

void CheckEmployeePayValues(const EmployeePayData& employee, const BranchWorkTime& branch)
{
    if (employee.salaried()) {
        // Called for its refusals alone; the rates are dropped.
        GetSalariedRates(employee, branch);
        return;
    }
    if (!employee.HourlyRate)
        refuseEmployee(employee, "The hourly rate of the hourly employee %1 is not set");
}
