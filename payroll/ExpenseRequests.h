#pragma once

#include "payroll/SalaryHeads.h"

#include <QDate>
#include <functional>
#include <vector>

class DbConnection;

// Temporary assignments (PA_ASSIGNMENTS) and work-expense reimbursements
// (PA_WORK_EXP_REQUESTS): the per-diem policy of a trip, and the approval
// that pays them directly (a voucher against cash or a bank) or with the
// salary (the reimbursement head, a voucher to the reimbursement payable),
// in one transaction with the approval itself.
namespace ExpenseRequests {

inline constexpr qint16 AssignmentKind = 222;
inline constexpr qint16 ReimbursementKind = 217;

// The policy band of a trip by its whole days (last minus start): 1 for 1
// to 4 days, 2 for 5 to 9, 3 for 10 to 14, else 0.
int PolicyBand(const QDate& start, const QDate& last);

// The equation of the head for the band: the first whose sources read
// "...=NN" with NN the band; -1 when none.
int FindAssignmentPolicyCalc(const std::vector<SalaryHeadEquation>& equations, int band);

// The policy amount of a trip: from the band's equation on, the first
// equation without sources whose range holds the hourly rate gives its
// amount for each day strictly between start and last that falls on or
// after the current pay period's first day; none gives 0. Equations with
// sources are passed over and named in `skipped`.
Money PolicyAmount(const std::vector<SalaryHeadEquation>& equations, int band, Money hourlyRate, const QDate& start,
                   const QDate& last, const QDate& periodStart, int* skipped = nullptr);

// The last day of the requests window of a fiscal year (its first day):
// the end of the year's last period, else the day before the year's first
// day a year on.
QDate FiscalYearWindowEnd(DbConnection& connection, const QDate& yearStart);

// Chooses one of several reimbursement heads (their HEAD_IDs); 0: none.
using HeadChooser = std::function<int(const std::vector<int>& heads)>;

// The salary head that carries reimbursements: a head whose
// EXPENSE_FINAN_CATID is the company's EMPLOYEE_REIMBURSEMENT; 0 when no
// head (or no category) is found, the chooser's pick among several.
int PickReimbursementHead(DbConnection& connection, int transaction, const HeadChooser& choose);

// The policy amount of the employee's trip read from the book: the
// reimbursement head's equations, his hourly rate, the latest pay period
// of his branch. Refuses without a reimbursement head or an equation of
// the band.
Money AssignmentPolicyAmount(DbConnection& connection, int employeeId, const QDate& start, const QDate& last,
                             const HeadChooser& choose);

// Approves the request for the logged-in named approver `userId` and pays
// it in the same transaction. PAID 1 pays directly: a voucher (8 / 808 /
// 222 or 807 / 217) debiting the expense category's account and crediting
// `bankAccount` (0: the company's cash category). PAID 0 pays with the
// salary: the employee's reimbursement head for the month of the request
// (assignments: amount source 0, the salary run sums them;
// reimbursements: the granted amount, PAID_ON the head's end) and a
// voucher to the reimbursement payable. An assignment paid on a day after
// the latest pay period's end asks whether to use that end; No aborts
// ("Updating was aborted"). An empty granted amount is the claimed one.
// Any failure writes nothing.
void ApproveAssignment(DbConnection& connection, qint64 assignmentId, qint64 userId, qint64 bankAccount,
                       const HeadChooser& choose);
void ApproveReimbursement(DbConnection& connection, qint64 entryId, qint64 userId, qint64 bankAccount,
                          const HeadChooser& choose);

}
