#pragma once

#include "banking/ui/RecordListFrame.h"

// The tax codes of the current branch (dmMain->cdsVatTaxes): "Tax" (the
// key), the description, the rate, the sales-tax and purchase-tax
// categories and the code's name. Edit opens the tax record (workbook
// command 38, or the modal host); New adds a row first, for a manager only
// (security level 2 or the database administrator), as the list itself is.
class TfrTaxes : public TRecordListFrame {
    Q_OBJECT
public:
    explicit TfrTaxes(QWidget* owner = nullptr);

    void btnNewClick() override;
};
