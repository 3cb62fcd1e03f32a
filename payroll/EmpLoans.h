#pragma once

#include "hr/RequestApproval.h"
#include "platform/core/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class DbConnection;

// Loans and advances of employees (PA_EMP_LOANS): the terms proposed from
// the branch's policy and the employee's pay, and the approval that makes
// the deduction head, the payment voucher and its link in one transaction.
namespace EmpLoans {

inline constexpr qint16 LoanRecords = 212;

enum LoanType { IncidentalAdvance = 0, HousingAdvance = 1, PolicyLoan = 2, OutOfPolicyLoan = 3 };

// The branch's policy: pays lent and instalments of a housing advance and
// of a policy loan (null where the branch has none).
struct LoanPolicy {
    QVariant HousingMonths, HousingInstalments, GeneralMonths, GeneralInstalments;
};

// The terms of a loan as the request holds them; ComputeLoanTerms changes
// them.
struct LoanTerms {
    int Type = IncidentalAdvance;
    Money Total;
    // Null: not given.
    std::optional<Money> Deduction;
    QDate RequestDate;
    QDate DeductionStart;
};

// Asks the number of instalments of an out-of-policy loan; empty when the
// user gives none.
using InstalmentQuestion = std::function<QString()>;

// Proposes the terms from the type and returns the number of instalments,
// none when it cannot be decided (a policy type whose branch count is empty
// or 0, an out-of-policy loan whose question is left empty or answered
// with no positive number): then nothing is changed. Types 1 and 2 take the
// policy amounts whatever was typed; an incidental advance deducts all at
// once from the request month; policy types start the month after it.
// Money is rounded to four decimals, half to even.
std::optional<int> ComputeLoanTerms(LoanTerms& terms, Money monthlyPay, const LoanPolicy& policy,
                                    const InstalmentQuestion& ask);

// The policy of the employee's branch and his monthly pay (SALARY, or the
// month of his hourly rate for hourly and commissioned employees).
LoanPolicy BranchPolicy(DbConnection& connection, int employeeId);
Money MonthlyPay(DbConnection& connection, int employeeId);

// A salary head booked on the company's advances category.
struct AdvanceHead {
    int HeadId = 0;
    QString Description;
};
// Chooses one of several heads whose RECURRING is above 0; returns its
// index, or -1 to refuse.
using HeadChoice = std::function<int(const std::vector<AdvanceHead>&)>;

struct LoanApproval {
    qint64 LoanId = 0;
    qint64 UserId = 0;
    // From ComputeLoanTerms; refused below 1.
    int Instalments = 0;
    // The bank's ledger account the money is paid from; 0: cash.
    qint64 PayingAccount = 0;
    HeadChoice PickHead;
};

// In one transaction: the approval checks of RequestApproval (the named
// approver or the requester's branch manager), the employee's deduction
// head (AMOUNT_SOURCE 1, AMOUNT the instalment, from DEDUCTION_START_DATE
// for the instalments' months, LOAN_ID the loan), the payment voucher
// (debit the advances account, credit the bank or cash) linked as record
// kind 212, and the loan marked APPROVED by the user with its link group.
// Any failure leaves none of it. Returns the link group.
qint64 Approve(DbConnection& connection, const LoanApproval& approval);

}
