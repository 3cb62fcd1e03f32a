#pragma once

#include "foundation/ui/LanguageDialog.h"

class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBNavigator;
class DataSource;
class QPushButton;
class QTabWidget;
class TDBDateTimePicker;

// The vacation requests of the employee list's current employee
// (dmExtra->cdsEmpLeaveRequests): a browse page, filtered to the employee
// chosen or showing every loaded request ("All records"), and a detail
// page of one request. A request that has begun or is approved is shown
// read-only; "&Edit" opens an unapproved one to a user the request rule
// allows, "&New" a new one; "&Update" saves through the leave requests'
// save, "&Cancel" drops the changes, "&Delete" deletes; each then closes.
class TfmVacation : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmVacation(QWidget* parent = nullptr);
    ~TfmVacation() override;

    QTabWidget* PageControl1;
    QWidget* tsBrowse;
    QWidget* tsDetails;
    DBLookupComboBox* DBLookupComboBox2;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* btnShowAll;
    DBNavigator* DBNavigator1;
    DBGrid* DBGrid1;
    DBEdit* dbedEntryId;
    DBLookupComboBox* dbluEmp;
    DBEdit* dbedLeaveCode;
    TDBDateTimePicker* dtpRequestDate;
    TDBDateTimePicker* dtpBeginDate;
    TDBDateTimePicker* dtpApprovalDate;
    TDBDateTimePicker* dtpEndDate;
    DBEdit* dbedActualDays;
    DBLookupComboBox* dbluLeave;
    DBLookupComboBox* dbluBranch;
    QPushButton* btnDelete;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;

    void btnNewClick();
    void btnEditClick();
    void btnShowAllClick();
    void btnUpdateClick();
    void btnCancelClick();
    void btnDeleteClick();
    // The employee chosen in the browse page's lookup.
    void EmployeeChosen();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dataChanged(const class Field* field);
    void setButtons();
    void protectRecord();
    bool OkToClose();
    void unhook();

    DataSource* DataSource1;
    DataSource* dsEmpLu;
    bool SkipDataChngEvent = false;
    bool m_hooked = false;
};
