#pragma once

#include <QList>
#include <QtGlobal>
#include <optional>

class DbConnection;

// The copies of one employee's salary head or leave type to the other
// employees (PA_EMP_SALARY_HEADS, PA_EMP_LEAVES). A copy reaches only
// employees still working (TERMINATED 0) and, given a branch, only
// employees of that branch; employees who have the head or leave type
// already keep theirs. Each copy is written in one transaction; returns the
// rows written.
namespace EmpPayrollCopies {

// The branch a copy is held to for the logged-in user: none (every branch)
// for the database administrator and a security level of 3 and up, else
// his own branch.
std::optional<int> CopyBranchOfCurrentUser();

// The head with its dates, amount, amount source and beneficiary; with
// sameGrade only to employees of the employee's grade.
int DuplicateEmpHead(DbConnection& connection, qint64 employee, int head, bool sameGrade, std::optional<int> branch);

// The leave type to the employees of the employee's grade, each copy
// starting at zero: nothing earned, used or in the period's balance, and
// FORWARDED empty so that the carried days can be entered once.
int DuplicateEmpLeave(DbConnection& connection, qint64 employee, int leave, std::optional<int> branch);

// Every head of the employee to each of the chosen employees, with its
// dates, amount and amount source, and its beneficiary when it names one;
// chosen employees out of reach are passed over.
int CopyEmpHeads(DbConnection& connection, qint64 employee, const QList<qint64>& employees, std::optional<int> branch);

// What a bulk assignment gives: salary heads (PA_EMP_SALARY_HEADS, a new
// row with AMOUNT_SOURCE 0 and nothing else) or leave types (PA_EMP_LEAVES,
// a new row with no figures).
enum class Feature { SalaryHead, Leave };

// Gives each employee each of the features he lacks, employees and
// features in their order, all in one transaction: a failure at any of them
// writes nothing. Rows that exist are left as they are. Refused with "You
// are not allowed" to a user who may not change payroll records
// (PayrollRights). Returns the rows written.
int AssignToEmployees(DbConnection& connection, Feature feature, const QList<qint64>& employees, const QList<qint64>& features);

}
