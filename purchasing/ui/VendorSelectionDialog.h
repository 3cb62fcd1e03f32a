#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <QList>

class DBGrid;
class DataSource;
class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// What the two "RFQ Generation Vendor Selection Form" dialogs share: the
// vendors listed in dmSales->cdsSelectVendForRfq (filled from the vendors
// when empty), a double click toggling a row's Selected and the counter,
// "Select all records" / "UnSelect all records" over the filtered list, and
// the vendor type and field boxes that filter it (Delete clears a box).
// Each dialog puts its own options above the list and its own Generate.
class VendorSelectionDialog : public LanguageDialog {
    Q_OBJECT
public:
    explicit VendorSelectionDialog(QWidget* parent = nullptr);

    DBGrid* DBGrid1;
    QPushButton* btnSelAll;
    QPushButton* btnUnSelAll;
    QLineEdit* edTotalSelected;
    QComboBox* comKind;
    QComboBox* comField;
    QPushButton* btnGenerate;

    // Toggles the current row.
    void DBGrid1DblClick();
    void btnSelAllClick();
    void btnUnSelAllClick();
    virtual void btnGenerateClick() = 0;

protected:
    // The list opened without change log and filled from dmSales->cdsVendors
    // when it holds no row; the counter at 0.
    void FillList();
    // The list's filter from the type and field boxes.
    void ApplyFilter();
    // The vendors of the (filtered) list that are selected.
    QList<int> SelectedVendors();
    // Where a dialog adds its options, above the filter boxes.
    QVBoxLayout* Options;

private:
    void count(int delta);
    DataSource* m_list;
};
