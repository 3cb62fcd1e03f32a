/*
 * Proposes a merit raise for an employee from the bands of the grade, stores it as an increase
 * row, and writes the new pay to the employee on approval. A proposal reads the pay, limits it to
 * the grade maximum, picks the band holding the limited pay and adds the percent of the evaluation
 * code. Propose and Save share this path, so a preview and a save follow the same rules. Save
 * works the figures out again inside its own transaction, and a row once approved or applied is no
 * longer changed.
 */
#include "payroll/MeritIncreases.h"

#include "foundation/Translate.h"
#include "hr/RequestApproval.h"
#include "ledger/ConflictRetry.h"
#include "payroll/PayRunData.h"
#include "platform/core/AppError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"

namespace MeritIncreases {

namespace {
// The table and key column by which the approval check finds an increase.
constexpr RequestApproval::RequestKind Increases{"PA_EMP_INCREASES", "INCREASE_ID"};
const char* const AboveGradeMaximum =
    "Salary is greater than the employee grade maximum, salary will be set to the grade maximum.";

// The code's percent of the pay, rounded once to four decimals.
Money raiseOf(Money salary, double percent)
{
    // The product of two raw values carries the scale twice, so one division by Scale * 100
    // removes the extra scale and the percent together: 1000 at 3.5 gives 35. The 128-bit product
    // keeps a large salary from overflowing before that division.
    const Money rate = Money::fromDouble(percent);
    return Money::fromRaw(std::int64_t(Money::divideRounded(__int128(salary.raw()) * rate.raw(), __int128(Money::Scale) * 100,
                                                             Rounding::HalfEven)));
}

// Pay is the monthly salary when salaried is set, else the hourly rate; whoever compares or writes
// it has to look at the flag. Grade stays a QVariant so that a missing grade can still be told
// from a number.
struct EmployeePay {
    bool salaried = false;
    Money pay;
    QVariant grade;
    int branch = 0;
};

EmployeePay readEmployee(DbConnection& connection, int transaction, int employeeId)
{
    DbQuery query(connection, QStringLiteral("SELECT PAYROLL_WAGE_TYPE, SALARY, HOURLY_RATE, GRADE_ID, BRANCH_ID FROM EMPLOYEES"
                                             " WHERE EMPLOYEE_ID = :ID"));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("ID"), employeeId);
    query.open();
    if (query.eof())
        fail("Employee was not found");
    EmployeePay e;
    const int type = query.value(0).toInt();
    // Wage types 1 and 3 are paid by SALARY; any other value, null included, falls to HOURLY_RATE.
    e.salaried = type == 1 || type == 3;
    e.pay = moneyOf(query.value(e.salaried ? 1 : 2));
    e.grade = query.value(3);
    e.branch = query.value(4).toInt();
    return e;
}

// The order matters to ProposeFromBands, which treats the last band as the top one; MERIT_ID
// settles equal lower limits. CASE1_RATE to CASE5_RATE land in Rates 0 to 4, so code n is found at
// n - 1.
std::vector<MeritBand> readBands(DbConnection& connection, int transaction, const QVariant& grade)
{
    DbQuery query(connection, QStringLiteral("SELECT LOWER_LIMIT, UPPER_LIMIT, CASE1_RATE, CASE2_RATE, CASE3_RATE, CASE4_RATE,"
                                             " CASE5_RATE FROM PA_MERITES WHERE GRADE_ID = :GRADE ORDER BY LOWER_LIMIT, MERIT_ID"));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("GRADE"), grade);
    std::vector<MeritBand> bands;
    for (query.open(); !query.eof(); query.next()) {
        MeritBand band{moneyOf(query.value(0)), moneyOf(query.value(1)), {}};
        for (int i = 0; i < 5; ++i)
            band.Rates[std::size_t(i)] = query.value(2 + i).toDouble();
        bands.push_back(band);
    }
    return bands;
}

void execute(DbConnection& connection, int transaction, const QString& sql, const QVariantMap& params)
{
    DbQuery query(connection, sql);
    query.setTransaction(transaction);
    query.setParams(params);
    query.execute();
}
}

// Brings the grade maximum to the unit of the pay before comparing, with a month of 30 working
// days. At 8 hours a day the month is 240 hours: an hourly limit of 25 caps a salary at 6000, and
// a monthly limit of 6000 caps an hourly rate at 25. Only the maximum is applied, and a message is
// set only when the pay was cut.
LimitedBase LimitSalaryToGrade(Money base, bool salaried, const GradeLimits& grade, Money dailyWorkHours)
{
    const Money month = dailyWorkHours.multipliedBy(30);
    Money maximum = grade.SalaryMax;
    if (salaried && grade.HourlyLimits)
        maximum = grade.SalaryMax.multipliedBy(month);
    else if (!salaried && !grade.HourlyLimits)
        maximum = grade.SalaryMax.dividedBy(month);
    if (base > maximum)
        return {maximum, QString::fromLatin1(AboveGradeMaximum)};
    return {base, {}};
}

// Expects code within 1 to 5 and bands in ascending order; proposeFor sees to both. When no new
// salary can be given, NewSalary stays NoIncrease and Messages says why.
Proposal ProposeFromBands(const std::vector<MeritBand>& bands, Money salary, const LimitedBase& base, int code)
{
    Proposal p{salary, base.Base, NoIncrease, {}};
    if (!base.Message.isEmpty())
        p.Messages << base.Message;
    // Has to come before the search, which dereferences the first band and steps past it.
    if (bands.empty()) {
        p.Messages << QStringLiteral("The employee grade has no merit bands");
        return p;
    }
    auto band = bands.begin();
    // A band holds its lower limit but not its upper one: with bands 0-1000 and 1000-2000, a base
    // of 1000 takes the second. The last band is reached without a test, so a base of exactly 2000
    // still gets its rates, while anything above is turned down below.
    while (std::next(band) != bands.end() && !(band->LowerLimit <= base.Base && base.Base < band->UpperLimit))
        ++band;
    if (base.Base > band->UpperLimit) {
        p.Messages << QStringLiteral("The salary is larger than the largest merit upper limit");
        return p;
    }
    // The percent is taken of the pay as it stands, while the sum starts from the limited base:
    // 5200 limited to 5000, at 4 percent, gives 5208.
    p.NewSalary = base.Base + raiseOf(salary, band->Rates[std::size_t(code - 1)]);
    return p;
}

namespace {
// A code out of range raises, as it would index past the rates. Missing pay, grade or bands
// instead return a proposal without a new salary, which Save can still store unapproved.
Proposal proposeFor(DbConnection& connection, int transaction, const EmployeePay& e, int code)
{
    if (code < 1 || code > 5)
        fail("The evaluation has to be one of the codes 1 to 5");
    Proposal none{e.pay, {}, NoIncrease, {}};
    if (e.pay <= Money()) {
        none.Messages << QStringLiteral("The employee pay has to be set first");
        return none;
    }
    DbQuery grade(connection, QStringLiteral("SELECT G.SALARY_MIN, G.SALARY_MAX, (SELECT FIRST 1 C.HOURLY_GRADE_LIMITS FROM COMPANY C)"
                                             " FROM PAYROL_GRADES G WHERE G.GRADE_ID = :GRADE"));
    grade.setTransaction(transaction);
    grade.setParam(QStringLiteral("GRADE"), e.grade);
    grade.open();
    if (e.grade.isNull() || grade.eof()) {
        none.Messages << QStringLiteral("Employee grade was not found");
        return none;
    }
    // With no COMPANY row the subselect yields null, which reads as 0: the limits then count as
    // monthly.
    const GradeLimits limits{moneyOf(grade.value(0)), moneyOf(grade.value(1)), grade.value(2).toInt() == 1};
    const Money daily = ReadBranchWorkTime(connection, transaction, e.branch).DailyWorkHourCount;
    return ProposeFromBands(readBands(connection, transaction, e.grade), e.pay,
                            LimitSalaryToGrade(e.pay, e.salaried, limits, daily), code);
}
}

// Writes nothing; the employee, grade and bands are read in one transaction.
Proposal Propose(DbConnection& connection, int employeeId, int code)
{
    DbTransactionScope scope(connection);
    return proposeFor(connection, scope.id(), readEmployee(connection, scope.id(), employeeId), code);
}

// Returns the pay stored now, so once an increase is applied it gives the raised pay.
Money PayBeforeIncrease(DbConnection& connection, int employeeId)
{
    DbTransactionScope scope(connection);
    return readEmployee(connection, scope.id(), employeeId).pay;
}

SaveOutcome Save(DbConnection& connection, const IncreaseRow& row, qint64 userId)
{
    // A save that lost a row to another workstation (the employee's pay
    // the approval applies) is made again.
    SaveOutcome outcome = SaveOutcome::Unchanged;
    // The body may run more than once, so it reads everything anew and sets outcome on each path
    // that returns normally; a value left by an earlier attempt must not survive.
    RunInRetriedTransaction(connection, [&](int tx) {
        DbQuery stored(connection, QStringLiteral("SELECT COALESCE(APPROVED, 0), COALESCE(PAY_APPLIED, 0) FROM PA_EMP_INCREASES"
                                                  " WHERE INCREASE_ID = :ID"));
        stored.setTransaction(tx);
        stored.setParam(QStringLiteral("ID"), row.IncreaseId);
        stored.open();
        const bool exists = !stored.eof();
        // This stops a second application: 5000 raised by 4 percent is 5200, and applying it again
        // would make 5408.
        if (exists && (stored.value(0).toInt() == 1 || stored.value(1).toInt() == 1)) {
            outcome = SaveOutcome::Unchanged;
            return;
        }
        stored.close();

        const EmployeePay employee = readEmployee(connection, tx, row.EmployeeId);
        // The figures come from the pay stored at this moment, so they can differ from what
        // Propose showed earlier.
        const Proposal p = proposeFor(connection, tx, employee, row.Code);
        QVariantMap values{{QStringLiteral("ID"), row.IncreaseId},
                           {QStringLiteral("EMPLOYEE_ID"), row.EmployeeId},
                           {QStringLiteral("SALARY"), QVariant::fromValue(p.Salary)},
                           {QStringLiteral("CODE"), row.Code},
                           {QStringLiteral("NEW_SALARY"), QVariant::fromValue(p.NewSalary)},
                           {QStringLiteral("EFFECTIVE_BY"), row.EffectiveBy},
                           {QStringLiteral("REMARKS"), row.Remarks},
                           {QStringLiteral("EVALUATED_BY"), row.EvaluatedBy},
                           {QStringLiteral("APPROVED_BY"), row.ApprovedBy}};
        // Only the insert names USER_ID; an update leaves ENTERED_BY as it was.
        if (!exists)
            values.insert(QStringLiteral("USER_ID"), userId);
        // The row is written unapproved first even when approval is asked for, since the check
        // below is handed only its key. APPROVED turns 1 after the pay has been updated.
        execute(connection, tx,
                exists ? QStringLiteral("UPDATE PA_EMP_INCREASES SET EMPLOYEE_ID = :EMPLOYEE_ID, SALARY = :SALARY,"
                                        " EVALUATION_1TO5 = :CODE, NEW_SALARY = :NEW_SALARY, EFFECTIVE_BY = :EFFECTIVE_BY,"
                                        " REMARKS = :REMARKS, EVALUATED_BY = :EVALUATED_BY, APPROVED_BY = :APPROVED_BY, APPROVED = 0"
                                        " WHERE INCREASE_ID = :ID")
                       : QStringLiteral("INSERT INTO PA_EMP_INCREASES (INCREASE_ID, EMPLOYEE_ID, SALARY, EVALUATION_1TO5, NEW_SALARY,"
                                        " EFFECTIVE_BY, REMARKS, EVALUATED_BY, APPROVED_BY, APPROVED, ENTERED_BY, PAY_APPLIED)"
                                        " VALUES (:ID, :EMPLOYEE_ID, :SALARY, :CODE, :NEW_SALARY, :EFFECTIVE_BY, :REMARKS,"
                                        " :EVALUATED_BY, :APPROVED_BY, 0, :USER_ID, 0)"),
                values);
        if (!row.Approved) {
            outcome = SaveOutcome::Saved;
            return;
        }
        RequestApproval::CheckApproval(connection, tx, Increases, row.IncreaseId, userId);
        // A row without a new salary may be saved but not approved; raising here comes before the
        // employee's pay is touched.
        if (!p.proposes())
            fail("The increase has no new salary: it can not be approved");
        // Writes the same column readEmployee took the pay from. EFFECTIVE_BY plays no part: the
        // pay changes with the approval.
        execute(connection, tx,
                employee.salaried
                    ? QStringLiteral("UPDATE EMPLOYEES SET SALARY = :PAY WHERE EMPLOYEE_ID = :ID")
                    : QStringLiteral("UPDATE EMPLOYEES SET HOURLY_RATE = :PAY WHERE EMPLOYEE_ID = :ID"),
                {{QStringLiteral("PAY"), QVariant::fromValue(p.NewSalary)}, {QStringLiteral("ID"), row.EmployeeId}});
        // Both flags are set in the transaction that changes the pay, so the next Save of this row
        // finds them and returns Unchanged.
        execute(connection, tx,
                QStringLiteral("UPDATE PA_EMP_INCREASES SET APPROVED = 1, PAY_APPLIED = 1 WHERE INCREASE_ID = :ID"),
                {{QStringLiteral("ID"), row.IncreaseId}});
        outcome = SaveOutcome::Applied;
    });
    return outcome;
}

}
