#pragma once

#include "payroll/ExpenseRequests.h"
#include "payroll/ui/EmpRequestFrame.h"

class DBCheckBox;
class DBEdit;
class DBMemo;
class DBRadioGroup;
class QFormLayout;
class QSpinBox;
class TDBDateTimePicker;
class TfmDocuments;

// What the assignment and reimbursement frames share beyond the request
// scheme: the expense category, the payment processing (with the salary or
// directly), the payment source, the documents of the current request with
// their picture window, and the pick among several reimbursement heads.
class TfrExpenseRequestFrame : public TfrEmpRequestFrame {
    Q_OBJECT
public:
    ~TfrExpenseRequestFrame() override;

    DBLookupComboBox* dbluExpenseAccCat;
    DBRadioGroup* rgPaid;
    DBGrid* grdDocuments;
    QPushButton* Button1;  // &Save
    QPushButton* Button4;  // &Cancel
    QPushButton* Button5;  // Delete
    QPushButton* Button6;  // Show
    // Made by the first Show, kept while the frame lives.
    TfmDocuments* fmDocuments = nullptr;

protected:
    TfrExpenseRequestFrame(const RequestFrameKind& kind, QWidget* owner);
    // The documents' grid with its buttons, for the member's edit page.
    QWidget* DocumentsPanel() const { return m_documentsPanel; }
    // The edit page: the member's request boxes, and beside them the
    // payment (with its day), the approval and the documents.
    void LayOutEditPage(QFormLayout* request, QWidget* paidOn);
    // The bank account of the payment source; 0 for cash.
    qint64 PaymentAccount() const;
    static ExpenseRequests::HeadChooser ChooseHead();
    void RequestShown() override;
    void ReReadAfterApproval(qint64 key) override;
    // The employee's requests read at once, before the record is shown.
    void EmployeeChanged() override;

private:
    void showDocuments();
    QWidget* m_documentsPanel;
    std::unique_ptr<DataSetSettingsGuard> m_documentsKept;
};

// "EMPLOYEE TEMPORARY ASSIGNMENTS" (PA_ASSIGNMENTS, payroll action 10): the
// trip's days give its policy band; with "Policy amount" ticked the other
// costs come from the per-diem policy of the reimbursement head.
class TfrEmpAssignments : public TfrExpenseRequestFrame {
    Q_OBJECT
public:
    explicit TfrEmpAssignments(QWidget* owner);

    DBEdit* edtDescription;
    TDBDateTimePicker* dtpEntryDate;
    TDBDateTimePicker* dtpStartDate;
    TDBDateTimePicker* dtpLastDate;
    TDBDateTimePicker* dtpPaidOn;
    QSpinBox* seDuration;
    DBCheckBox* cbPolicy;
    DBEdit* edtTravelCost;
    DBEdit* edtOtherCosts;
    DBMemo* edtRemarks;

protected:
    void NewRecordDefaults() override;
    QString ApprovalQuestion() const override;
    void ApproveRequest(qint64 key) override;
    void ApplyChanges() override;
    void RequestShown() override;

private:
    // The band of the trip's days; with the policy, the other costs.
    void DatesChanged();
};

// "EMPLOYEE REIMBURSEMENT REQUEST FORM" (PA_WORK_EXP_REQUESTS, payroll action
// 14): the amount claimed and the amount granted (the claimed one when
// left empty).
class TfrEmpRembursments : public TfrExpenseRequestFrame {
    Q_OBJECT
public:
    explicit TfrEmpRembursments(QWidget* owner);

    DBEdit* edtDescription;
    DBEdit* edtAmountClaimed;
    DBEdit* edtRembursement;
    TDBDateTimePicker* dtpRequestDate;
    TDBDateTimePicker* dtpPaidOn;
    DBMemo* edtRemarks;

protected:
    QString ApprovalQuestion() const override;
    void ApproveRequest(qint64 key) override;
    void ApplyChanges() override;
};
