#pragma once

#include "foundation/ui/LanguageDialog.h"

class ClientDataSet;
class DataSource;
class DBGrid;
class DBNavigator;
class QComboBox;

// The asset types under each asset class (dmMain->cdsAssetTypes, every
// post and delete applied at once): "Select category" narrows the list to
// one class; types are added, changed and deleted on the navigator and
// the grid, whose "Category" column takes the class (1 Consumable,
// 2 Tools). The class filter stays on the types after the window closes.
class TfmAssetTypes : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmAssetTypes(QWidget* parent = nullptr);

    QComboBox* dbluAssetCAtag;
    DBNavigator* DBNavigator1;
    DBGrid* DBGrid1;
    DataSource* DataSource1;

    // The types of the chosen class only (all types with no choice).
    void dbluAssetCAtagClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ClientDataSet* m_classes;
};
