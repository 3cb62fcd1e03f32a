#pragma once

#include "configuration/ui/PrefPage.h"

class DataSource;
class ListLookupCombo;
class QCheckBox;

// The Accounts preference page (section ACCOUNTS): the fiscal year and
// period that new vouchers and documents are posted to by default (both 0
// when "Use the below period for transaction posting" is clear) and the
// default source ledger of journal vouchers. The period list offers the
// periods of the chosen year only while it has the focus.
class TfrAccPref : public TPrefPage {
    Q_OBJECT

public:
    explicit TfrAccPref(QWidget* AOwner, WId AParentWnd = 0);
    ~TfrAccPref() override;

    QCheckBox* cbPeriodActivate;
    ListLookupCombo* dbluFiscalYear;
    ListLookupCombo* dbluPeriodSelect;
    ListLookupCombo* dbluJorVochLedger;

    // The chosen year's start and period's end as whole day numbers; 0
    // when the list shows none.
    int ChosenYear() const;
    int ChosenPeriod() const;

protected:
    void LoadStep() override;
    bool StoreStep() override;
    bool ControlsChanged() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PeriodActivateClick(bool ticked);
    void FiscalYearChosen();
    void EnterPeriodList();
    void LeavePeriodList();

    DataSource* m_years;
    DataSource* m_periods;
    DataSource* m_ledgers;
};
