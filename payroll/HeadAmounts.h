#pragma once

#include "payroll/PayrollValues.h"
#include "payroll/SalaryFormula.h"
#include "payroll/SalaryHeads.h"

#include <map>

// The amount of each salary head of an employee for a pay period, by the
// head's role, source, method and equations. Plain values in, plain values
// out: the salary run fills the inputs once per employee and writes back
// what the calculator leaves (operand amounts, assignment lines, employee
// heads lowered to their band).

// An assignment of the employee (PA_ASSIGNMENTS). Paid: paid directly, or
// with the salary of another pay period (PAID_PERIOD_ID).
struct EmployeeAssignment {
    qint64 AssignmentId = 0;
    QString Description;
    bool Approved = false;
    bool Paid = false;
    int LastDate = 0;
    Money TravelCost, OtherCosts;
    int ApplicablePolicy = 0;
};

// The paid flag of an assignment or reimbursement row T read for the pay
// period :PERIOD: paid directly (PAID 1), or by the salary run of another
// period (PAID_PERIOD_ID); a row the period's own run paid is summed again
// when the period is run again.
inline const QString PaidColumn = QStringLiteral(
    " IIF(T.PAID = 1 OR (T.PAID_PERIOD_ID IS NOT NULL AND T.PAID_PERIOD_ID <> :PERIOD), 1, 0)");

// A work expense request of the employee (PA_WORK_EXP_REQUESTS).
struct ExpenseReimbursement {
    bool Approved = false;
    bool Paid = false;
    Money Rembursement;
    qint64 EntryId = 0;
};

// A line of an assignment-based amount (cdsGenAmountItems).
struct GenAmountItem {
    qint64 Master = 0;
    int ItemId = 0;
    QString Description;
    Money Amount;
};

// The attendance pay of the employee's period, computed once per employee.
struct AttendanceAmounts {
    Money OnDutyPay, VacationPay, MaternityPay, IllnessPay, HolidayPay, OvertimePay, DoubleTimePay, UnpaidSicknessPay;
};

struct HeadRunInputs {
    EmployeePayData Employee;
    BranchWorkTime Branch;
    PayPeriod Period;
    SalaryDayCounts Counts;
    std::vector<DailyHours> Days;
    std::map<int, SalaryHead> Heads;               // every head, by HEAD_ID
    std::map<int, EmployeeHeadRow> EmployeeHeads;  // the employee's rows, by HEAD_ID
    std::map<int, Money> PeriodAmounts;            // the employee's amounts of the period, by HEAD_ID
    std::map<int, Money> PreparedAmounts;          // amounts the run prepared, by HEAD_ID
    std::vector<EmployeeAssignment> Assignments;
    std::vector<ExpenseReimbursement> Reimbursements;
    Money GrossPay;        // of the run's first pass: base of method 4
    Money EarnedBasicPay;  // the run's current basic pay: base of method 5
};

class HeadCalculator {
public:
    explicit HeadCalculator(HeadRunInputs& inputs);

    // The amount of the head for the employee and period. FixedBasicPay
    // below 0 asks a day-type or hour-limit head for its rate only.
    Money ComputeHeadAmount(int HeadId, Money FixedBasicPay, Money ActualBasicPay);

    // Set when a new employee starts: the first attendance head computes
    // the attendance pay again.
    bool AttendanceStale = true;
    AttendanceAmounts Attendance;
    // The lines of the last assignment-based amount.
    std::vector<GenAmountItem> GenAmountItems;
    // The assignments and reimbursements the last amount summed.
    std::vector<qint64> SummedAssignments, SummedReimbursements;
    // Operand heads computed on the way (also put into PeriodAmounts).
    std::map<int, Money> ComputedOperandAmounts;
    // Employee heads lowered to their service band.
    std::vector<EmployeeHeadRow> ModifiedEmployeeHeads;

    // The value of an equation's band for X: 0 below FROM_AMOUNT, X capped
    // at UPTO_AMOUNT (none when 0 or null), the flat value or its percent.
    static Money ComputeBandValue(const SalaryHeadEquation& equation, Money X);

private:
    struct Bases {
        Money FixedBasic;
        bool RatesOnly = false;
        Money ActualBasic;
    };

    Money computeByDefinition(const SalaryHead& head, const Bases& bases);
    Money computeDirectAmount(const SalaryHead& head, const Bases& bases);
    Money computeFormulaValue(const SalaryHead& head, const Bases& bases);
    Money computeOptionValue(const SalaryHead& head);
    Money computeAttendancePay(const SalaryHead& head);
    Money evaluateDayTypeFormula(const SalaryHead& head, const Bases& bases);
    Money evaluateDayTypes(const SalaryHead& head, const SalaryHeadEquation& equation, bool ratesOnly);
    Money computeHourLimitAmount(const SalaryHead& head, const Bases& bases);
    Money operandAmount(const SalaryHead& head, const SalaryHeadOperand& operand);
    Money sumEquationSources(const SalaryHeadEquation& equation) const;
    const SalaryHeadEquation* bandHoldingHourlyRate(const SalaryHead& head) const;
    [[noreturn]] void refuseDivision(const SalaryHead& head) const;

    HeadRunInputs& m_in;
    FormulaEvalGuard m_guard;
};
