#pragma once

#include "foundation/ui/LanguageDialog.h"
#include "inventory/PartVendors.h"

#include <QString>

class ClientDataSet;
class DBGrid;
class DBLookupComboBox;
class QCheckBox;
class QPushButton;

// "Associate Part To Vendor Form": the vendor parts (PART_GROUP 1) of the
// part list and the vendors, each list in a grid of its own where several
// rows may be selected, narrowed by a part type and a part field, a vendor
// type and a vendor field (Delete in a box removes its condition), with
// "Current selected part only" and "Current selected vendor only" ticked at
// first. The lists are cursors of their own on dmMain->cdsInvParts and
// dmSales->cdsVendors: they start on the caller's current part and vendor
// and leave the caller's lists as they were.
class TfmAssociatePartToVend : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmAssociatePartToVend(QWidget* parent = nullptr);
    ~TfmAssociatePartToVend() override;

    DBGrid* grdParts;
    DBGrid* grdVendors;
    DBLookupComboBox* dbluPartType;
    DBLookupComboBox* dbluPartField;
    DBLookupComboBox* dbluVendType;
    DBLookupComboBox* dbluVendField;
    QCheckBox* cbCurPartOnly;
    QCheckBox* cbCurVendOnly;
    QPushButton* btnCreate;
    QPushButton* btnCancel;

    // The conditions of the boxes ("PART_TYPE = 2"; empty: none).
    QString PartFieldFilter;
    QString PartTypeFilter;
    QString VendFieldFilter;
    QString VendTypeFilter;

    ClientDataSet& Parts() const { return *m_parts; }
    ClientDataSet& Vendors() const { return *m_vendors; }
    // The lists narrowed again by the boxes.
    void FilterParts();
    void FilterVendors();
    // What the dialog was left with (selected rows, current rows, the rows
    // listed, the two boxes).
    PartVendors::TChoice Choice() const;

private:
    ClientDataSet* m_parts;
    ClientDataSet* m_vendors;
};

// The parts and vendors paired in bulk (the part list's "Admin Part
// Vendors", the vendor-part list): the dialog, then, on "Create", the rows
// its choice makes (CreateChosenPairs); Cancel makes none.
void AssociatePartsWithVendors();
// The rows of the dialog's choice (PartVendors::ChosenPairs). With neither
// box ticked and one part and one vendor selected, first asks "<n> parts
// will be set for <m> vendors. Total records to be created = <n×m>
// Continue?" (n and m the rows listed); No makes none. Returns the rows
// made.
int CreateChosenPairs(const TfmAssociatePartToVend& dialog);
