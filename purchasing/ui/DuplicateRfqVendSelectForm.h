#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <QList>

class DBGrid;
class DataSource;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "RFQ Generation Vendor Selection Form": copies the purchase document shown
// (a request for quotation or a quotation, dmSales->cdsPurOrders) for the
// vendors the user picks in dmSales->cdsSelectVendForRfq (a double click
// toggles a row; the type and field boxes filter the list, Delete clears a
// box), or for every vendor listed but the document's own with "All
// vendors". Generate makes the copies (purchasing/RfqDuplicate.h) and
// closes the dialog.
class TfmDuplicateRfqVendSelect : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmDuplicateRfqVendSelect(QWidget* parent = nullptr);

    QRadioButton* rbAllVendors;
    QRadioButton* rbSelectedVendors;
    DBGrid* DBGrid1;
    QPushButton* btnSelAll;
    QPushButton* btnUnSelAll;
    QLineEdit* edTotalSelected;
    QComboBox* comKind;
    QComboBox* comField;
    QPushButton* btnGenerate;

    // The list filled from the vendors when it is empty; "All vendors".
    void FormShow();
    void rgRfqVendorsClick();
    // Toggles the current row.
    void DBGrid1DblClick();
    void btnSelAllClick();
    void btnUnSelAllClick();
    void comFieldClick();
    void btnGenerateClick();
    // The vendors Generate would take.
    QList<int> ChosenVendors();

private:
    void count(int delta);
    DataSource* m_list;
};
