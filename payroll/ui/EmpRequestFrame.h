#pragma once

#include "hr/RequestApproval.h"
#include "hr/ui/PayrollListFrame.h"

#include <memory>

class DBLookupComboBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;

// What an employee request frame is made of: its two datasets of dmExtra
// (the employee's requests, following the employee list, and every
// employee's within a date window, parameters BD and ED), its table, its
// record kind in the related records, the captions of its show mode and
// the approver's mail.
struct RequestFrameKind {
    ClientDataSet* Records;
    ClientDataSet* AllRecords;
    RequestApproval::RequestKind Request;
    qint16 RecordKind;
    const char* ShowCaption;
    const char* MailPrefix;
    const char* MailSubject;
};

// The scheme the employee request frames share, on the payroll
// list-and-edit scheme: the requests of the chosen employee or of every
// employee in a fiscal year ("One employee" / "All Employees"), in the
// modal host only the logged-in employee's; the approver named in the
// approver combo checked (payroll approval bit or the manager of the
// user's branch) and mailed; "Approved" opened only for the named approver
// who is logged in (ApprovalGateOpen); Update with it ticked asks the
// member's question and runs the member's approval in one transaction
// (ApproveRequest) from what the book holds; the payment source and the
// related records of the request.
class TfrEmpRequestFrame : public TfrPayrollListFrame {
    Q_OBJECT
public:
    ~TfrEmpRequestFrame() override;

    DataSource* dsEmp;
    DataSource* dsAll;
    DBGrid* grdEmp;
    QComboBox* dbluBranches;
    QGroupBox* RadioGroup1;
    QRadioButton* rbOneEmployee;
    QRadioButton* rbAllEmployees;
    DBLookupComboBox* dbluFiscalYear;
    DBLookupComboBox* dbluApproval;
    QCheckBox* cbApproved;
    QPushButton* btnShowRelRecords;
    // Only in the frames that pay (AddPaidUsing): "Cash" and the banks.
    QComboBox* cmbPaidUsing = nullptr;
    // Shown in the modal host: the logged-in employee alone.
    bool HostMode = false;

    // The show mode: the employee's requests or everybody's in the window.
    void RadioGroup1Click();
    // The date window of everybody's requests: the chosen fiscal year (from
    // its first day to its last period's end), or, with none chosen, from
    // 20000 days before to 1000 days after the current year's start.
    void dbluFiscalYearClick();
    void dbluBranchesClick();
    // Edit, also of a request chosen among everybody's (its employee and
    // the request found first, else "Record was not found").
    void EditRequest();
    // Leaving the approver combo: the approver checked and mailed.
    void dbluApprovalExit();
    void btnShowRelRecordsClick();
    // The credit account of the payment source: the bank's, or for "Cash"
    // the company's cashier category for the employee.
    qint64 PaidUsingAccount() const;
    // The logged-in employee's number (0 without one).
    static qint64 CurrentUser();
    // Whether the approver named in the records' APPROVED_BY may approve
    // for the user's branch; if not, says so and clears APPROVED_BY.
    static bool NamedApproverQualifies(ClientDataSet& records, const QVariant& approver);
    // Mails the approver that the request waits for him; says so when he
    // has no address, warns when the mail was not sent.
    static void MailApprover(qint64 approver, const char* prefix, const char* subject, qint64 requestNo, qint64 employeeId,
                             const QString& fullName);

protected:
    TfrEmpRequestFrame(const RequestFrameKind& kind, QWidget* owner, CloseQuestion closeQuestion = CloseQuestion::A);
    // The end of the member's construction (instead of the scheme's).
    void FinishRequestFrame();
    // Adds cmbPaidUsing beside the approval box.
    void AddPaidUsing();
    const RequestFrameKind& Kind() const { return m_kind; }
    qint64 RequestKey() const;
    bool RequestApproved() const;

    // Who may tick "Approved": the named approver who is logged in, on a
    // saved request not yet approved, neither his own nor entered by him.
    virtual bool ApprovalGateOpen() const;
    // The member's confirmation before the approval (only Yes goes on).
    virtual QString ApprovalQuestion() const;
    // Any further question before the approval (false: stop, changes kept).
    virtual bool ReadyToApprove() { return true; }
    // The member's approval transaction of the saved request.
    virtual void ApproveRequest(qint64 key) = 0;
    // After the approval, or its failure: the member's datasets read again.
    virtual void ReReadAfterApproval(qint64 /*key*/) {}
    // The record shown, after the scheme's handling.
    virtual void RequestShown() {}
    // The employee list moved to another employee.
    virtual void EmployeeChanged() {}

    bool DecideEditingIsAllowed() const override;
    bool PendingWork() const override;
    void ApplyChanges() override;
    void RecordShown() override;
    void SetBtns() override;

private:
    void sendApprovalRequest(qint64 approver);
    void placeHostMode();

    RequestFrameKind m_kind;
    bool m_employeePending = false;
    std::unique_ptr<DataSetSettingsGuard> m_kept;
};

// The request rule: the logged-in user may enter and change employee
// requests when his security level is 2 and up or he holds an application
// right, and he may change payroll records or holds the payroll right.
bool RequestEditingAllowed();
