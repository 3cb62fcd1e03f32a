#pragma once

#include "hr/ui/PayrollListFrame.h"

class DBEdit;
class DBLookupComboBox;
class QLineEdit;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class TDBDateTimePicker;

// Payment processing of the branch's pay periods (dmExtra->cdsPayPeriods;
// caption "PAYMENT PROCESSING") on the payroll list-and-edit scheme: the
// periods, a period's paying bank and dates with its bank wage lists (a
// double click shows a list's text), its employee and beneficiary checks.
// "Generate Checks" (a posted period, state 3 and up) and "&Post" run the
// payroll's payment routines; the employees without a check or a reference
// are listed beside. Periods are neither added nor deleted here.
class TfrPayPayments : public TfrPayrollListFrame {
    Q_OBJECT
public:
    explicit TfrPayPayments(QWidget* owner);
    ~TfrPayPayments() override;

    QWidget* tsEmpChecks;
    QWidget* tsBenefChecks;
    DBGrid* DBGrid2;
    DBGrid* DBGrid3;
    DBGrid* DBGrid4;
    QLineEdit* edtFiscalYear;
    DBLookupComboBox* dbluBank;
    TDBDateTimePicker* DBDateTimePicker1;
    QPlainTextEdit* Memo1;
    QListWidget* lbFailed;
    QPushButton* btnGenerate;
    QPushButton* btnPost;
    // "Payment branch": the branch whose periods are listed, for a user of
    // level 4 in a company of several branches; hidden for the others.
    QComboBox* dbluBranchSel;

    bool SkipPymentScrollEvent = false;

    void btnGenerateClick();
    void btnPostClick();
    void DBGrid4DblClick();
    void dbluBranchSelClick();

protected:
    void RecordShown() override;

private:
    void SetPaymentBtns();
    void ChecksPageChange();
    void RereadPeriod();
    qint64 CurrentPeriod() const;
    int CurrentState() const;

    DataSource* dsChecks;
    DataSource* dsWageLists;
};
