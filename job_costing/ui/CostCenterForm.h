#pragma once

#include "foundation/ui/LanguageDialog.h"

class DataSource;
class DBGrid;
class DBNavigator;
class QComboBox;
class QPushButton;
class QTabWidget;

// "Cost groups Form": the cost centres, the cost groups and a group's cost
// centres on three pages, over the job-costing module's datasets (the main
// window's "Cost Centers", a double click on the cost column of the job
// costs). Update saves the groups, then the costs, and closes; Cancel drops
// both and closes. Closing with changes asks "Data was modified, Do you
// want to save" on every page: Yes saves, No drops, Cancel stays. The
// report module's cost and group lookups follow what was saved.
class TfmCostCenter : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmCostCenter(QWidget* parent = nullptr);
    ~TfmCostCenter() override;

    DBNavigator* DBNavigator1;
    QComboBox* dbluGroup;
    QTabWidget* PageControl1;
    DBGrid* grdCosts;
    DBGrid* grdGroups;
    DBGrid* grdItems;
    QComboBox* dbluCost;
    QPushButton* btnAddItem;
    QPushButton* btnDeleteItem;
    QPushButton* btnNew;
    QPushButton* btnDelete;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;

    bool DataSetWasModified = false;
    bool EditingIsAllowed = false;

    void btnUpdateClick();
    void btnCancelClick();
    void btnNewClick();
    void btnDeleteClick();
    void PageControl1Change(int page);
    void DataSource1DataChange();
    // "&Add cost to current group" and "&Delete cost from current group".
    void btnAddItemClick();
    void btnDeleteItemClick();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fillBoxes();
    void groupChanged();

    DataSource* dsCosts;
    DataSource* dsGroups;
    DataSource* dsItems;
};
