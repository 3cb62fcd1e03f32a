#pragma once

#include "foundation/ui/LanguageDialog.h"

class DataSource;
class DBGrid;
class DBNavigator;
class QPushButton;
class QTabWidget;

// "Asset Movements": where the current asset of the register went (to
// which department, project or employee, when) and, for a consumable, how
// much was issued. "&New" and "&Edit" (also a double click on the list)
// open the record page; "&Update" saves through the asset movements
// service (the consumable's quantity and the movements in one
// transaction; a tool's holder follows the movement); "&Cancel" drops
// what is pending.
class TfmAssetMvmnt : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmAssetMvmnt(QWidget* parent = nullptr);

    DataSource* DataSource1;
    DBNavigator* DBNavigator1;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QTabWidget* PageControl1;
    DBGrid* DBGrid1;

    // The movements of the register's current asset read again, then the
    // window shown modally.
    int ShowForCurrentAsset();
    void btnNewClick();
    void btnEditClick();
    void btnUpdateClick();
    void btnCancelClick();
    void SetBtns();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};
