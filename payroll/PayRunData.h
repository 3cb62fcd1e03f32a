#pragma once

#include "payroll/HeadAmounts.h"
#include "payroll/PayPeriods.h"
#include "payroll/PayrollValues.h"
#include "payroll/SalaryHeads.h"

#include <QDate>
#include <QVariantMap>
#include <map>
#include <optional>
#include <set>
#include <vector>

class DbConnection;
class PayrollRunSink;

// What the salary run and the posting of a pay period read and write, in
// the run's transaction: the period's employees, the company's payroll
// account categories, the employees' accounts, bound statements.

// The company's account categories the runs book on (COMPANY).
struct PayRunCompany {
    int SalariesAndWages = 0;
    int SalariesPayable = 0;
    int VacationPayable = 0;
    int VacationExpense = 0;
    int SicknessExpense = 0;
    int HolidayExpense = 0;
    int FactoryOverhead = 0;
    int JobcostPayroll = 0;
};

// A head as the runs book it: its limit (null: none) and its categories.
struct HeadBooking {
    std::optional<Money> LimitTo;
    int ExpenseCategory = 0;
    int LiabilityCategory = 0;
};

// An employee of the period (EMPLOYEES) with the heads he holds for it.
struct PayRunEmployee {
    EmployeePayData Pay;
    QString FirstName, LastName;
    int GradeId = 0;
    int SalaryExpenseType = 0;
    int EmploymentType = 0;
    bool Terminated = false;
    int Status = 0;
    std::optional<int> LastPayDate, EndEmploymentDate;  // day numbers
    // Read by ReadPayInputs: his heads, those whose STARTED_ON <= the
    // period's last day <= END_BY (no END_BY: no end), his assignments and
    // work expense requests, UNPAID_SICKNESS of his salary details, whether
    // he has head amounts of the period.
    std::map<int, EmployeeHeadRow> Heads;
    std::set<int> ValidHeads;
    std::vector<EmployeeAssignment> Assignments;
    std::vector<ExpenseReimbursement> Reimbursements;
    Money UnpaidSickness;
};

// The employees of the period's branch and pay period type, by grade and
// number, read in the run's transaction (without their heads).
std::vector<PayRunEmployee> ReadPayRunEmployees(DbConnection& connection, int transaction, const PayPeriodRecord& period);
// Why the employee may not be paid for the period, in the user's language
// (logged too, naming him), or none: not active, on unpaid leave, his pay
// (salary or hourly rate) not set, paid up to the period's end or beyond,
// or his service ended before his last pay.
// A first pay run stores LAST_PAY_DATE a month before the period's end.
std::optional<QString> PayRefusal(DbConnection& connection, int transaction, const PayPeriodRecord& period,
                                  const PayRunEmployee& employee);
// The line of a refused employee on the run's list: "LAST_NAME; NAME: why".
QString RefusedEmployeeLine(const PayRunEmployee& employee, const QString& reason);

class PayRunContext {
public:
    PayRunContext(DbConnection& connection, int transaction, const PayPeriodRecord& period);

    DbConnection& Connection;
    const int Transaction;
    const PayPeriodRecord Period;
    BranchWorkTime Branch;
    PayRunCompany Company;
    std::map<int, SalaryHead> Heads;
    std::map<int, HeadBooking> Bookings;

    // Runs a statement in the run's transaction; the rows it changed.
    qint64 Execute(const QString& sql, const QVariantMap& params) const;
    // The employees of the period's branch and pay period type, by grade
    // and number.
    std::vector<PayRunEmployee> ReadEmployees() const;
    // What the head rules read of each employee, one statement a table.
    void ReadPayInputs(std::vector<PayRunEmployee>& employees) const;
    // Every pay grade, in order.
    std::vector<int> ReadGrades() const;
    // The pay eligibility of the employee for the period: a terminated
    // employee is skipped unlisted, one PayRefusal refuses is listed with
    // his reason on the sink.
    bool Eligible(const PayRunEmployee& employee, PayrollRunSink& sink) const;
    // The account of the category for the employee (and the branch, -1:
    // his own); raises Caption + " account was not found, record can not be
    // posted" when there is none.
    qint64 EmployeeAccount(int employee, int category, const QString& caption, int branch = -1) const;
    // The same, 0 when there is none.
    qint64 OptionalAccount(int employee, int category, int branch = -1) const;

private:
    mutable std::map<std::tuple<int, int, int>, qint64> m_accounts;
};

// The branch's working week and overtime figures, read in the transaction;
// "Branch was not found" when it is missing.
BranchWorkTime ReadBranchWorkTime(DbConnection& connection, int transaction, int branch);

// A day number as the DATE columns take it.
QDate PayRunDate(int day);
// Today's day number.
int PayRunToday();
// Empties dmMain's two journal buffers.
void EmptyJournalBuffers();
