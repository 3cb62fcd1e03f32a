#pragma once

#include "foundation/ui/LanguageDialog.h"

class DBGrid;
class DataSource;
class QComboBox;
class QMenu;
class QPushButton;
class QTabWidget;
class QTextEdit;

// "ACCOUNT STRUCTURE DESIGN" of job costing (the main window's "Job
// account design"): the accounts, financial categories, departments,
// divisions, jobs and cost centres on pages. Select ticks the jobs or the
// cost centres, Generate makes their job accounts in the generation dialog
// (no cost centre ticked: every cost centre of each job), each in its
// project's branch. New and Delete act on the list the page shows: an
// account or category in its dialog, a department, division or cost centre
// in its grid; Delete asks first and refuses a record in use, saying where.
// Print prints the accounts or the categories. A title click orders the
// accounts or the categories; "Filter on Class" restricts the categories,
// and a right click on them offers New, Edit and Delete.
class TfmJobCostAccount : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmJobCostAccount(QWidget* parent = nullptr);
    ~TfmJobCostAccount() override;

    QTabWidget* PageControl1;
    QWidget* tsAccounts;
    QWidget* tsFinancial;
    QWidget* tsDepartment;
    QWidget* tsDivision;
    QWidget* tsJob;
    QWidget* tsCost;
    DBGrid* grdAccounts;
    QComboBox* cbFinancial;
    QComboBox* cbBranch;
    DBGrid* grdFinancial;
    QComboBox* cbClass;  // "Filter on Class"
    QMenu* mnuFinancial;  // New, Edit, Delete on the categories
    QPushButton* btnSelect;
    QPushButton* btnGenerate;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnPrint;
    QPushButton* btnClose;
    QWidget* tsHelp = nullptr;
    QTextEdit* memHelp = nullptr;

    // Adds the page "Help" (the account-building help of the interface
    // language) and shows the window modally.
    void Enter();
    // "Print": "Account List" of the accounts as the page shows them, or
    // "Financial List" on the page "Financial", in the printing language.
    void btnPrintClick();

    void btnSelectClick();
    void btnGenerateClick();
    void btnNewClick();
    void btnEditClick();
    void btnDeleteClick();
    // The account list restricted to the chosen category and branch.
    void FilterAccounts();
    // The categories restricted to the class chosen in "Filter on Class".
    void FilterCategories();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* gridPage(const char* name, DataSource* source, std::initializer_list<std::pair<const char*, const char*>> columns,
                      bool readOnly);
    void pageChanged();
    void buildCategoryFilter();
    void connectOrdering();
};
