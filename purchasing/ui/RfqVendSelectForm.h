#pragma once

#include "purchasing/ui/VendorSelectionDialog.h"

class QCheckBox;
class QRadioButton;
struct TRfqVendChoice;

// "RFQ Generation Vendor Selection Form" of the sale order's Create: either
// the purchase orders from the parts' preferred vendors ("Generate RFQ
// based on Part Prefered Vendor", made by the sale order frame after the
// dialog, from the stock of every branch or of the user's branch), or a
// request for quotation of the order's open back-orderable quantities for
// each vendor the user picks ("Generate RFQ for for each selected vendor",
// only the parts a vendor sells or all of them with vendor-part rows made).
// The two choices exclude each other.
class TfmRfqVendSelect : public VendorSelectionDialog {
    Q_OBJECT
public:
    explicit TfmRfqVendSelect(QWidget* parent = nullptr);

    QCheckBox* cbSpecificRFQ;
    QCheckBox* cbGeneralRfq;
    // "Parts to include": 0 vendor parts only, 1 all parts.
    QRadioButton* rbVendorPartsOnly;
    QRadioButton* rbAllParts;
    // "Back Order Quantity based on": 0 all branches, 1 the user's branch.
    QRadioButton* rbAllBranches;
    QRadioButton* rbUserBranch;

    // The list filled from the vendors when it is empty; the preferred
    // vendors' choice ticked, the vendor list and its options disabled.
    void FormShow();
    void cbSpecificRFQClick();
    void cbGeneralRfqClick();
    void comKindClick();
    // With the general choice: the requests for quotation of the current
    // sale order for the selected vendors, the count told; then (and with
    // the preferred vendors' choice at once) the dialog closes accepted. A
    // failure keeps the dialog open (the requests made before it stay).
    void btnGenerateClick() override;

    // What the sale order frame does after the dialog: nothing when it was
    // closed without Generate.
    TRfqVendChoice Choice() const;
    // Shows the dialog modally and answers its choice.
    static TRfqVendChoice Choose(QWidget* parent);

private:
    void enableVendorChoice(bool enabled);
};
