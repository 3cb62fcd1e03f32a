#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <memory>

class ClientDataSet;
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class DBRadioGroup;
class DataSource;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;

// "Branch Wide Settings Form": the accounting, income calculation and
// work-week settings of the branch on the current row of dmMis->cdsBranches,
// which the caller positions (and puts into edit or insert as it chooses)
// before showing it modally. The main branch keeps the company's currency;
// a user below security level 2 sees the branches read-only. "&Update"
// applies the branch rows' changes, "&Cancel" drops them, "&Delete" deletes
// the branch and leaves it pending for the close question. Rules:
// BranchAccSettings.
class TfmBranchAccSettings : public LanguageDialog {
    Q_OBJECT

public:
    explicit TfmBranchAccSettings(QWidget* parent = nullptr);
    ~TfmBranchAccSettings() override;

    // A "Help" page listing missing (items split at ",", ";" and line
    // breaks) in front, then the form shown modally; the page is gone
    // afterwards.
    void AddHelpTabSheetAndShowForm(const QString& MissingConfig);

    QTabWidget* PageControl1;
    DBLookupComboBox* dbluCurrency;
    DBEdit* edTransferRate;
    QLabel* lblAdministeredBy;
    DBLookupComboBox* dbluBranchDep;
    DBEdit* edIncomeTax;
    DBEdit* edCommission;
    DBCheckBox* cbNoCommission;
    DBCheckBox* cbRemoveIncomeTax;
    DBCheckBox* cbCommissionFirst;
    DBEdit* edNolRegain;
    DBLookupComboBox* dbluTaxMethod;
    QGroupBox* gbOverhead;
    DBEdit* edOverheadRate;
    DBCheckBox* cbOverheadType;
    QGroupBox* gbBranchAccounts;
    DBLookupComboBox* dbluTransactionAcc;
    DBLookupComboBox* dbluStockMovementAcc;
    QWidget* tsPayroll;
    DBRadioGroup* rgFirstDay;
    DBRadioGroup* rgEmailPort;
    DBEdit* edMinimumWage;
    DBEdit* edWorkDays;
    DBEdit* edWeeklyHours;
    QPushButton* btnDelete;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;

    void btnUpdateClick();
    void btnCancelClick();
    void btnDeleteClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void reject() override;

private:
    struct Shown;
    // The parts of the form, built in this order.
    void buildAccountingPage();
    QGroupBox* buildGeneralBox();
    QGroupBox* buildIncomeBox();
    QGroupBox* buildOverheadBox();
    // The inter-branch accounts the configuration check asks for.
    QGroupBox* buildBranchAccountsBox();
    void buildPayrollPage();
    QHBoxLayout* buildButtonRow();
    void connectEvents();
    void FormShow();
    void FormClose();
    // The close question; false keeps the form open.
    bool FormCloseQuery();
    void BranchesAfterScroll();
    void ApplyEditRule();
    void SetBtns();

    ClientDataSet& m_branches;
    DataSource* DataSource1;
    ClientDataSet* m_taxMethods;
    bool SkipDataChngEvent = false;
    bool EditingIsAllowed = false;
    // The branch dataset's own scroll handler and read-only state while
    // the form is shown.
    std::unique_ptr<Shown> m_shown;
};
