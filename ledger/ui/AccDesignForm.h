#pragma once

#include "foundation/ui/LanguageDialog.h"

class ClientDataSet;
class DBGrid;
class QAction;
class QComboBox;
class QLabel;
class QTextEdit;
class QMenuBar;
class QPushButton;
class QTabWidget;
class TfmDepSelect;
class TfmDivSelect;
class TfmFinancSelect;
class TfmFundSelect;
class TfmJobSelect;
class TfmCostSelect;

// "ACCOUNT STRUCTURE DESIGN": the chart of accounts as a whole, one page
// each for the accounts, the financial categories, the departments, the
// divisions and the funds. Accounts and categories are edited in their
// dialogs; departments, divisions and funds in their grids. The rules
// (structure, generation, copies, guarded deletion) are AccountChart's; the
// window only forwards to them and shows their failures.
class TfmAccDesign : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmAccDesign(QWidget* parent = nullptr);
    ~TfmAccDesign() override;

    // 0 full design, 1 Department page, 2 Division page, 3 Fund page, 4
    // Financial page; shows the window modally.
    int fldOpCode = 0;
    void Enter(int OpCode);
    // The new-company wizard's last call: the help page, then the window
    // shown modally.
    void AddHelpTabSheetAndShowForm();
    // Adds the "Help" page with the account-building help of the interface
    // language from the documentation folder ("Account building help file
    // was not found" when it cannot be read) and makes it current; hides
    // the department, division and fund pages whose lists are empty.
    void AddHelpTabSheet();

    QMenuBar* MainMenu;
    QTabWidget* PageControl1;
    QWidget* tsAccount;
    QWidget* tsFinancial;
    QWidget* tsDepartment;
    QWidget* tsDivision;
    QWidget* tsFund;
    DBGrid* dbgAccount;
    DBGrid* dbgFinance;
    DBGrid* dbgDep;
    DBGrid* dbgDiv;
    DBGrid* dbgFund;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* BtnPrint;
    QPushButton* btnAllAcc;
    QPushButton* btnClearFilter;
    QPushButton* btnShowFilter;
    // The account page's filter panel: branch, category, department,
    // division and fund boxes.
    QWidget* pnlAccFilter;
    QComboBox* dbluBranch;
    QComboBox* dbluFinancial;
    QComboBox* dbluDepartment;
    QComboBox* dbluDivision;
    QComboBox* dbluFund;
    // The category page's filter panel: class and group boxes.
    QWidget* pnlFinFilter;
    QComboBox* dbluFinanClass;
    QComboBox* dbluFinanGroup;
    QPushButton* btnFinClearFilter;
    // The help page (AddHelpTabSheet).
    QWidget* tsHelp = nullptr;
    QTextEdit* memHelp = nullptr;
    QAction* actPrintAccounts;
    QAction* actPrintFinancial;
    // "Select account jobs" and "Select account cost centers": offered
    // where job costing is and the structure holds jobs (4) or cost
    // centres (5); the generation takes their ticks.
    QAction* actSelectJobs;
    QAction* actSelectCosts;
    bool AccountStructureReminderWasShown = false;

    void btnNewClick();
    void btnEditClick();
    void btnDeleteClick();
    void BtnPrintClick();
    void btnAllAccClick();
    void btnClearFilterClick();
    void btnShowFilterClick();
    // Any box of the account page's panel picked: the account filter made
    // again from the boxes holding a value.
    void dbluBranchClick();
    void dbluFinanFilterClick();
    void btnFinFiltCloseClick();
    void Button3Click();     // "Account Structure"
    void Generate1Click();   // "Generate"
    void Button1Click();     // "Duplicate all accounts": the branch copy
    void Button6Click();     // "Duplicate current financial accounts"
    void PrintAccountList();
    void PrintFinancialList();
    void PageControl1Change();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // The construction's steps.
    void buildPages();
    void buildAccountFilter();
    void buildCategoryFilter();
    void buildButtons();
    void buildMenus();
    void connectControls();
    void makeSelectionForms();
    // The page's dataset and table of the chart.
    ClientDataSet* pageDataSet() const;
    void selectPage(QWidget* page);
    void FormClose();
    int pickCategory(const QString& prompt);

    TfmFinancSelect* fmSelectFinanc = nullptr;
    TfmDepSelect* fmSelectDep = nullptr;
    TfmDivSelect* fmSelectDiv = nullptr;
    TfmFundSelect* fmSelectFund = nullptr;
    TfmJobSelect* fmSelectJob = nullptr;
    TfmCostSelect* fmSelectCost = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The read-only page "Help" (page, "tsHelp") added to pages with its memo
// ("memHelp"), which it returns.
QTextEdit* AddAccountHelpPage(QTabWidget& pages, QWidget*& page);
// The account-building help of the interface language (from the program's
// documents folder) as plain text in memo, right to left in Arabic; its
// absence is said ("Account building help file was not found").
void ShowAccountHelp(QTextEdit& memo);
