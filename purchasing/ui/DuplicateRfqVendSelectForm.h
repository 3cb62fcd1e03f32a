#pragma once

#include "purchasing/ui/VendorSelectionDialog.h"

class QRadioButton;

// "RFQ Generation Vendor Selection Form": copies the purchase document shown
// (a request for quotation or a quotation, dmSales->cdsPurOrders) for the
// vendors the user picks (purchasing/ui/VendorSelectionDialog.h), or for
// every vendor listed but the document's own with "All vendors". Generate
// makes the copies (purchasing/RfqDuplicate.h) and closes the dialog.
class TfmDuplicateRfqVendSelect : public VendorSelectionDialog {
    Q_OBJECT
public:
    explicit TfmDuplicateRfqVendSelect(QWidget* parent = nullptr);

    QRadioButton* rbAllVendors;
    QRadioButton* rbSelectedVendors;

    // The list filled from the vendors when it is empty; "All vendors".
    void FormShow();
    void rgRfqVendorsClick();
    void comFieldClick();
    void btnGenerateClick() override;
    // The vendors Generate would take.
    QList<int> ChosenVendors();
};
