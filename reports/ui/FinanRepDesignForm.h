#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The designer of the statement layout: the headings in a tree under the
// company (majors, their minors, the minors' details, and the categories
// attached to each), the unattached categories in a grid beside it.
// Categories are dragged from the grid onto a heading and from the tree
// back onto the grid; a heading dragged onto a sibling takes its place.
// Headings are added and deleted through the tree's pop-up menu and
// renamed by editing their label. Each change is written at once
// (FinanLayout::Layout).
class TfmFinanRepDesign : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmFinanRepDesign(QWidget* parent = nullptr);
    ~TfmFinanRepDesign() override;

    QLabel* Label1;
    QComboBox* DBLookupComboBox1;
    QCheckBox* cbShowNegativeAcc;
    QTreeWidget* TreeView1;
    QTableWidget* DBGrid1;
    QMenu* PopupMenu1;
    QAction* AddNode;
    QAction* AddCh1;
    QAction* Remove1;
    QMenu* PopupMenu2;
    QAction* Delete1;
    QAction* CurrentFiscalyearbalance1;

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;

    void rebuild();
    void fillGrid();
    void selectNode(int level, int id);
    void TreeView1Change(QTreeWidgetItem* item);
    void SetCategoryGridFilter();
    void PopupMenu1Popup(const QPoint& pos);
    void AddNodeClick();
    void AddCh1Click();
    void Remove1Click();
    void addHeading(int level, int parentId);
    void nodeEdited(QTreeWidgetItem* item);
    void locate(int index);
    void CurrentFiscalyearbalance1Click();
    void dropped(QWidget* source, const QPoint& globalPos);
};
