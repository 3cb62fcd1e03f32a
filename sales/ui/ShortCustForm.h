#pragma once

#include "sales/ui/RecordDialog.h"

// The quick customer form ("Customer quick form", a tool window) over the
// current row of dmSales->cdsCustomers: number, name and mobile. A new
// customer saved here joins the customer lookup list at once. Closing it
// clears the edit-state flags and leaves the customers writable.
class TfmShortCust : public TRecordDialog {
    Q_OBJECT
public:
    explicit TfmShortCust(QWidget* parent = nullptr);

protected:
    void saved(bool newRecord) override;
    void done(int result) override;
};
