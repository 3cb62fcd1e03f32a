#pragma once

#include "sales/ui/RecordDialog.h"

// The quick vendor form ("Vendor quick form", a tool window) over the
// current row of dmSales->cdsVendors: number, name and mobile. A new
// vendor saved here joins the vendor lookup list at once. The vendor
// frame's rule decides who may save: a user it refuses is told "You are
// not allowed to add vendors" when the form opens, the row's changes are
// dropped and the form closes. Closing it clears the edit-state flags and
// leaves the vendors writable.
class TfmShortVend : public TRecordDialog {
    Q_OBJECT
public:
    explicit TfmShortVend(QWidget* parent = nullptr);

    // Whether the logged-in user may save the vendors' current row (a new
    // vendor, or a change of an existing one).
    static bool MayChangeVendor();

protected:
    void saved(bool newRecord) override;
    void done(int result) override;
    void showEvent(QShowEvent* event) override;
};
