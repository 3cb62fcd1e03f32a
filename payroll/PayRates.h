#pragma once

#include "payroll/PayrollValues.h"

// The rates of an employee's pay: daily, hourly, overtime and double time.
// Failures raise AppError in the user's language, naming the employee or
// the branch.

// The branch's working week that a salaried employee's rates divide by:
// WEEKLY_HOURS, and WEEKLY_WORK_DAYS_COUNT unless the branch counts months
// of 30 days, set and above 0, and its daily hours above 0.
void CheckBranchWorkTime(const BranchWorkTime& branch);

struct SalariedRates {
    Money Daily;   // SALARY x 12 / 364 (30-day months) or / (work days x 52)
    Money Hourly;  // Daily / the branch's daily hours
};
SalariedRates GetSalariedRates(const EmployeePayData& employee, const BranchWorkTime& branch);

struct OvertimeRates {
    Money Overtime;
    Money DoubleTime;
};
// Multiples of the hourly rate (1.5 and 2 when the branch gives none) when
// EXTRA_TIME_AS_RATE is 1, else the branch's amounts per hour (0 when none).
OvertimeRates GetOvertimeRates(const EmployeePayData& employee, const BranchWorkTime& branch);

// Months of service (30.4375 days each) from the hire date to AtDay (the
// pay period's last day, so that a run made again gives the same amounts);
// 0 without a hire date.
Money MonthsOfServiceAt(const EmployeePayData& employee, int AtDay);

// The pay data a pay run needs, by wage type; raises naming the employee.
void CheckEmployeePayValues(const EmployeePayData& employee, const BranchWorkTime& branch);
