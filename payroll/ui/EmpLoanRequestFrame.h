#pragma once

#include "payroll/ui/EmpRequestFrame.h"

#include <optional>

class DBEdit;
class DBRadioGroup;
class TDBDateTimePicker;

// Loans and advances (PA_EMP_LOANS, dmExtra->cdsEmpLoans and cdsLoans) on
// the employee request scheme, caption "EMPLOYEE ADVANCE REQUEST": Update
// first proposes the terms of the loan's type from the branch's policy and
// the employee's pay (EmpLoans::ComputeLoanTerms; a loan whose instalments
// cannot be decided is refused), then saves it; with "Approved" ticked by
// the named approver or the manager of the borrower's branch, the approval
// writes the deduction head and the payment voucher from the payment
// source chosen, all in one transaction.
class TfrEmpLoanRequest : public TfrEmpRequestFrame {
    Q_OBJECT
public:
    explicit TfrEmpLoanRequest(QWidget* owner);

    DBEdit* edLoanAmount;
    DBRadioGroup* rgAdvanceType;
    QWidget* pnlDetails;
    TDBDateTimePicker* dtpDeductionStart;
    DBEdit* edDeduction;

    // A type picked by the user: the details shown for an out-of-policy
    // loan, the amount open for types 0 and 3, and for the other types the
    // proposal made at once.
    void rgAdvanceTypeClick();

protected:
    bool ApprovalGateOpen() const override;
    QString ApprovalQuestion() const override;
    void ApplyChanges() override;
    void ApproveRequest(qint64 key) override;
    void ReReadAfterApproval(qint64 key) override;
    void RequestShown() override;
    void EmployeeChanged() override;

private:
    // The terms of the type proposed into the record; its instalments.
    std::optional<int> computeTerms(int type);
    void showType(int type);

    int m_instalments = 0;
};
