#pragma once

#include "hr/ui/PayrollListFrame.h"

#include <memory>

// The payee banks (BENEFICIARY_BANKS, dmExtra->cdsBeneficerBanks) and the
// beneficiaries (BENEFICIAIES, dmExtra->cdsBeneficiaries) on the payroll
// list-and-edit scheme, caption "EMPLOYEE/ BENEFICIARY BANKS": the banks
// with the beneficiaries of the selected bank below, a bank's and a
// beneficiary's edit pages, and the employees who bank with the selected
// bank. New and Edit act on the list the user worked in last. Update saves
// the banks first, then the beneficiaries; new rows join the lookup lists.
class TfrBenefBanks : public TfrPayrollListFrame {
    Q_OBJECT
public:
    explicit TfrBenefBanks(QWidget* owner);
    ~TfrBenefBanks() override;

    DBGrid* dbgBanks;
    DBGrid* dbgBenef;
    DBGrid* dbgEmployees;
    QWidget* tsEditBenef;
    QWidget* tsEmployees;

    bool BankIsSelected = true;

    void NewClick();
    void EditClick();

protected:
    bool PendingWork() const override;
    void ApplyChanges() override;
    void DropPending() override;
    void RecordShown() override;

private:
    void PageChange();
    ClientDataSet& Beneficiaries() const;
    int SelectedBank() const;

    DataSource* dsBeneficiaries;
    std::unique_ptr<DataSetSettingsGuard> m_keptLists;
};
