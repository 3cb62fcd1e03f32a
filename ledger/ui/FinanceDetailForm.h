#pragma once

#include "ledger/ui/ChartRecordPanel.h"

// "Account Financial Detail Form": one financial category of
// dmMain->cdsFinancial (the caller positions the row or inserts one). A new
// category is checked against the numbers kept for the system (c990 to c999
// of its class); a reserved category keeps its number.
class TfmFinanceDetail : public TChartRecordDialog {
    Q_OBJECT
public:
    explicit TfmFinanceDetail(QWidget* parent = nullptr);
};

// The category's boxes on a record panel over dmMain->cdsFinancial, with
// its check before saving and the lookups after; shared by the dialog and
// the workbook's category frame. The number box is read-only for a
// reserved category.
void BuildCategoryPanel(TChartRecordPanel& panel);
