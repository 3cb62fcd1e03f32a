#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>
#include <memory>

namespace BranchRecords {
class TBranchEditSession;
}

class DataSetSettingsGuard;
class DataSource;
class DBGrid;
class DBLookupComboBox;
class DBNavigator;
class QButtonGroup;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

// "Edit Branch ": the current row of dmMis->cdsBranches, which the caller
// has put into edit or insert, with its departments and divisions
// (cdsBrDepartments, cdsBrDivisions) on their tabs as the organisation chart
// lays them out. "&Update" writes the branch with the unit deletions of the
// tabs in one transaction (BranchRecords::SaveBranch); "&Cancel" drops every
// pending change; "&Delete" removes the branch (never branch 0), written by
// the close question's Yes.
class TfmBranchEd : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmBranchEd(QWidget* parent = nullptr);
    ~TfmBranchEd() override;

    QTabWidget* PageControl1;
    QWidget* tsDepartments;
    QWidget* tsDivisions;
    DBNavigator* Navigator;
    DBLookupComboBox* dbluAdministeredBy;
    QLabel* lblAdministeredBy;
    QPushButton* btnChangeAdmin;
    DBLookupComboBox* dbluCurrency;
    QPushButton* btnChangePassword;
    DBGrid* grdDepartments;
    DBGrid* grdDivisions;
    QPushButton* btnNewDep;
    QPushButton* btnEditDep;
    QPushButton* btnDeleteDep;
    QPushButton* btnNewDiv;
    QPushButton* btnEditDiv;
    QPushButton* btnDeleteDiv;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnDelete;
    QPushButton* btnBack;
    QButtonGroup* rgImageTarget;

    // True when everything was written; otherwise the cause was shown and
    // the changes are kept. Pressed (not from the close question): closes.
    bool btnUpdateClick(bool Pressed = true);
    void btnCancelClick(bool Pressed = true);
    void btnDeleteClick();
    void btnChangeAdminClick();
    void btnChangePasswordClick();
    void LoadPictureFromFile(const QString& FileName);
    // The unit tabs: Departments true for the department tab.
    void NewUnit(bool Departments);
    void EditUnit(bool Departments);
    void DeleteUnit(bool Departments);
    // Whether the form may close (the pending edit posted, the changes saved
    // or dropped as the user answers).
    bool FormCloseQuery();

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    void reject() override;

private:
    QWidget* generalTab();
    QWidget* accountingTab();
    QWidget* unitTab(bool departments);
    QWidget* authorizedTab();
    QWidget* logoTab();
    void layOutUnits();
    void SetBtns();
    void tabChanged(int index);
    void showUnitForm(bool departments);

    DataSource* m_branch;
    DataSource* m_departments;
    DataSource* m_divisions;
    std::unique_ptr<BranchRecords::TBranchEditSession> m_session;
    bool m_skipDataChange = false;
    bool m_closing = false;
};

// "Branch List Form": the branches (dmMis->cdsBranches) by branch number,
// the head office first, with "&New" (a new branch in the branch editor),
// "&Edit" (the current one) and "Close". The rows' own order (by name) is
// back when the list goes.
class TfmBranches : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmBranches(QWidget* parent = nullptr);
    ~TfmBranches() override;

    DBGrid* grdBranches;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* btnClose;

    void btnNewClick();
    void btnEditClick();

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void showEditor();

    std::unique_ptr<DataSetSettingsGuard> m_order;
};

// The branch records as the main window's "Branches" action opens them: the
// list when the company has branches (COMPANY.BRANCH_TYPE above 0), else the
// editor on the one branch (a new one when the table does not hold exactly
// one row).
void ShowBranchRecords(QWidget* parent);
