#pragma once

#include "foundation/ui/LanguageDialog.h"

class ClientDataSet;
class DBGrid;
class DataSource;
class ListLookupCombo;

// The record locator ("Select Record Form"): a read-only grid (DBGrid1) on
// DataSource1 with the dataset's own columns, under it a lookup combo
// (DBLookupComboBox1) listing the same rows, "Select" (OK, default) and
// "Cancel". Moving in the grid or choosing in the combo moves the dataset;
// a double click on the grid selects.
class TfmLocateRecord : public LanguageDialog {
    Q_OBJECT

public:
    explicit TfmLocateRecord(QWidget* parent = nullptr);
    ~TfmLocateRecord() override;

    DataSource* DataSource1;
    DBGrid* DBGrid1;
    ListLookupCombo* DBLookupComboBox1;

    // Shows aCds, the combo keyed by its first field and listing LstFld;
    // true on OK with aCds on the chosen row. The window lets go of aCds
    // in every case.
    bool LocateSelected(ClientDataSet& aCds, const QString& LstFld);
};
