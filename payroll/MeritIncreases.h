#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

class DbConnection;

// Merit bands and salary increases: the new pay an evaluation proposes from
// the band that holds the employee's pay, limited by his grade, and the
// save of an increase that writes it into the employee's record once, in
// the named approver's own approval.
namespace MeritIncreases {

// NEW_SALARY of an increase that proposes nothing.
inline const Money NoIncrease = Money::fromInt(-1);

// The grade limits as the company keeps them: monthly amounts, or hourly
// ones with HOURLY_GRADE_LIMITS 1.
struct GradeLimits {
    Money SalaryMin, SalaryMax;
    bool HourlyLimits = false;
};

struct LimitedBase {
    Money Base;
    QString Message;  // English, empty when the pay is within the grade
};

// The base of an increase: the pay capped at the grade maximum in the unit
// of the pay (a month of 30 days of the exact daily hours converts). No
// lower limit.
LimitedBase LimitSalaryToGrade(Money base, bool salaried, const GradeLimits& grade, Money dailyWorkHours);

// A band of PA_MERITES: LOWER_LIMIT <= pay < UPPER_LIMIT, the percent of
// each evaluation code 1 to 5.
struct MeritBand {
    Money LowerLimit, UpperLimit;
    std::array<double, 5> Rates{};
};

struct Proposal {
    Money Salary;  // the pay before the increase
    Money Base;
    Money NewSalary = NoIncrease;
    QStringList Messages;  // English, in the order they arose
    bool proposes() const { return NewSalary >= Money(); }
};

// The band walk (bands ascending by LOWER_LIMIT): the first band holding
// the base, else the last one; a base above its UPPER_LIMIT proposes
// nothing. The raise is the code's percent of the unlimited pay.
Proposal ProposeFromBands(const std::vector<MeritBand>& bands, Money salary, const LimitedBase& base, int code);

// The proposal for the employee read from the book: his pay by wage type,
// his grade, its bands, his branch's daily hours. Refuses a code other
// than 1 to 5.
Proposal Propose(DbConnection& connection, int employeeId, int code);

// The employee's pay an increase starts from: SALARY for wage types 1
// and 3, HOURLY_RATE for the others.
Money PayBeforeIncrease(DbConnection& connection, int employeeId);

// An increase as the window saves it.
struct IncreaseRow {
    qint64 IncreaseId = 0;
    int EmployeeId = 0;
    int Code = 0;
    QDate EffectiveBy;
    QString Remarks;
    QVariant EvaluatedBy;
    QVariant ApprovedBy;
    bool Approved = false;
};

enum class SaveOutcome { Saved, Applied, Unchanged };

// Saves the increase in one transaction with SALARY and NEW_SALARY proposed
// afresh. Ticked as approved, the approval checks of the request scheme
// run (only the named approver, neither the employee nor who entered it,
// with payroll approval authority or managing the employee's branch), a
// NEW_SALARY below 0 is refused, and the employee's SALARY (wage types 1
// and 3) or HOURLY_RATE takes NEW_SALARY; the increase keeps the pay
// before the raise and PAY_APPLIED. An approved increase is not written
// again. Any refusal writes nothing.
SaveOutcome Save(DbConnection& connection, const IncreaseRow& row, qint64 userId);

}
