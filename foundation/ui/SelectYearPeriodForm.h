#pragma once

#include "foundation/ui/LanguageDialog.h"

class ClientDataSet;
class DataSource;
class ListLookupCombo;

// "Select Year and Period", a tool window without buttons: dbluYear
// ("Year") over the fiscal years (key FISCAL_YEAR_START, shown YearDate)
// and dbluPeriod ("Period") over the periods (key END_DATE, shown
// DESCRIPTION), as the third data module keeps them (the periods follow the
// chosen year). The caller sets both keys (setKeyValue), shows the window
// and reads them back (keyValue).
class TfmSelectYearPeriod : public LanguageDialog {
    Q_OBJECT

public:
    TfmSelectYearPeriod(ClientDataSet& fiscalYears, ClientDataSet& periods, QWidget* parent = nullptr);
    ~TfmSelectYearPeriod() override;

    ListLookupCombo* dbluYear;
    ListLookupCombo* dbluPeriod;

private:
    DataSource* m_years;
    DataSource* m_periods;
};
