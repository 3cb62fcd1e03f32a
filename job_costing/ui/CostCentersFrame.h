#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>

class ClientDataSet;
class DataSource;
class DBGrid;
class DBNavigator;
class QCheckBox;
class QComboBox;
class QPushButton;

// The cost centres and cost groups of the job-costing window (command 1):
// three grids side by side, the cost centres, the groups and the current
// group's cost centres. The record bar and the buttons act on the list
// whose grid was entered last; entering another grid first saves or drops
// the changes of the list that is left ("Data was modified, Do you want to
// save"). A cost is added to the current group, a group's cost centres are
// copied into another group, and the view can show the costs in no group.
class TfrCostCenters : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    enum class List { Costs, Groups, Items };

    explicit TfrCostCenters(QWidget* owner);
    ~TfrCostCenters() override;

    DBNavigator* DBNavigator1;
    DBGrid* grdCenters;
    DBGrid* grdGroups;
    DBGrid* DBGrid3;
    QCheckBox* cbNotUsed;
    QPushButton* Button1;
    QComboBox* dbluToCostGroup;
    QComboBox* dbluFromCostGroup;
    QPushButton* btnDuplic;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnNew;
    QPushButton* btnDelete;

    bool FrameWasCreated = false;
    bool EditingIsAllowed = false;
    bool SkipDataChngEvent = false;

    Q_INVOKABLE bool OkToClose();
    void SetBtns();
    void btnNewClick();
    bool btnUpdateClick();
    void btnCancelClick();
    void btnDeleteClick();
    // "Add": the cost centres of the group in "Select a group to add its
    // items to this group" added to the group in "Add to group".
    void btnDuplicClick();
    // "Add selected cost to the cost group ".
    void Button1Click();
    void cbNotUsedClick();
    // The record bar moves to the list when the list it leaves is settled;
    // false when the user kept that list's changes pending (Cancel).
    bool enterList(List list);
    List barList() const { return m_bar; }

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    ClientDataSet& barDataSet() const;
    bool settle(List list);
    void rowChanged(List list);
    void fillGroupBoxes();

    DataSource* dsCosts;
    DataSource* dsGroups;
    DataSource* dsGroupCostItems;
    List m_bar = List::Costs;
};
