#pragma once

#include "payroll/PayrollValues.h"

#include <QString>
#include <functional>
#include <optional>

class ClientDataSet;
class DbConnection;
class PayrollRunSink;

// The leave run of a pay period: for every employee of the period's branch
// and pay period type, grade by grade, the eligibility and time-sheet
// checks, the day counts of the period (PA_SALARY_DETAILS) and the leave
// days each leave type earns (PA_EMP_LEAVES). One transaction: every row
// and the period's state 1, or nothing.

// A leave type of the employee's grade (PAYROLL_LEAVES).
struct LeaveTypeRule {
    int LeaveId = 0;
    QString ShortKey;  // trimmed
    Money AllotedDaysPerPeriod;
    std::optional<Money> NewDurationDays;
    std::optional<int> WorkedMonthLimit;
    int FixedLeave = 0;
    int GenderLimit = 0;  // 2 ratio deduction, 3 cancel if the limit is not reached
    int RepeateionNo = 0;
};

// An employee's balance of one leave type (PA_EMP_LEAVES).
struct LeaveBalance {
    int LeaveId = 0;
    Money YearlyEarned, YearlyUsed, Balance, LastAmount;
    int SpecialRepeationLimit = 0;
};

// What the day rules know of the employee in the period.
struct LeaveRuleInputs {
    SalaryDayCounts Counts;
    Money DailyRate;           // R
    Money PeriodFactor;        // F: pay periods a year / 12
    Money MonthsOfService;     // to the period's last day
};

// The days a leave type earns in the period (c), or none when the row is
// left as it is. `balance` takes what a rule changes besides the earned
// days (the maternity repetition and amount); UnpaidSickness the amount of
// the industrial-accident rule's unpaid sick days. `applies` is whether the
// account check lets the VL, SK, MT and IA rules count at all.
struct LeaveDays {
    std::optional<Money> Days;
    std::optional<Money> UnpaidSickness;
};
LeaveDays LeaveDaysEarned(const LeaveTypeRule& type, LeaveBalance& balance, const LeaveRuleInputs& inputs, bool applies);

// The service rule: NEW_DURATION_DAYS once the months of service exceed
// WORKED_MONTH_LIMIT, else ALLOTED_DAYS_PER_PERIOD (also when either is not
// set).
Money ServiceRuleDays(const LeaveTypeRule& type, Money monthsOfService);
// The sick days of the period that are not paid.
Money UnpaidSickDays(Money illness, Money allotedDays, int fixedLeave, Money yearlyUsed);

struct LeaveRunOptions {
    // The employees of the user's branch: the run stops once more than
    // half of them were refused.
    int EmployeeCount = 0;
    // The account of a financial category for the employee (0: none).
    // Unset: the ledger's resolution for the employee's branch.
    std::function<qint64(int category, int employeeId)> ResolveAccount;
    // The job-cost list kept per grade (dmMain's cdsJvAccData); none: not
    // kept.
    ClientDataSet* JobCostList = nullptr;
};

struct LeaveRunOutcome {
    bool NoEmployees = false;  // "all employees of this pay period were processed"
    int Processed = 0;
    int Refused = 0;
};

// Runs the leave run on the period for its branch. Refused employees and
// missing settings go to the sink; a failure (the state the period is in
// now, too many refusals, a refused time sheet, an account not found, the
// database) rolls everything back and is raised.
LeaveRunOutcome RunLeaveProcessing(DbConnection& connection, qint64 periodId, PayrollRunSink& sink,
                                   const LeaveRunOptions& options);
