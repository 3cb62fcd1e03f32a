#pragma once

#include "payroll/ui/EmpRequestFrame.h"

class DBCheckBox;
class QPushButton;

// Service documents (PA_SERVICE_PERIODS, dmExtra->cdsEmpServicePeriods and
// cdsServicePeriods) on the employee request scheme, caption "EMPLOYEE
// SERVICE PERIODS": documents come from leave approvals (no New); the named
// approver approves one (ServicePeriods::Approve); an approved document
// shows the payment panel, where "&Post" writes the ticket's voucher
// (paid against the payment source, or payable) and, on a posted unpaid
// document, "Set as paid" pays the payable; "Print" prints the document.
// A document is read-only once posted.
class TfrEmpServicePeriods : public TfrEmpRequestFrame {
    Q_OBJECT
public:
    explicit TfrEmpServicePeriods(QWidget* owner);

    QWidget* pnlApproved;
    DBCheckBox* cbPaid;
    QPushButton* btnPost;
    QPushButton* BtnPrint;
    // The posted document's payable is paid by the next Post.
    bool SetAsPaidIsActive = false;

    void btnPostClick();
    void BtnPrintClick();
    void SetBtns() override;

protected:
    void ApproveRequest(qint64 key) override;
    void RequestShown() override;
    void EmployeeChanged() override;

private:
    bool posted() const;
    bool paid() const;
};
