/*
 * Edits the statement layout as a tree of headings beside a grid of unattached categories.
 * rebuild() reads the whole layout into d->read and recreates the tree, the look-up box and the
 * grid from it, so tree item pointers live only until the next rebuild. Edits on nodes therefore
 * copy level and id out of the items first, run the change through runFormAction, rebuild, and
 * find the node again with selectNode. Selecting a heading or category sets the filter fields that
 * fillGrid applies. Mouse drags are tracked in eventFilter and carried out by dropped().
 */
#include "reports/ui/FinanRepDesignForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/GenGridForm.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldValue.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "reports/FinanLayout.h"
#include "reports/ui/AccTypeForm.h"
#include "startup/MisDm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace FinanLayout;

namespace {
// The node record of a tree item (TStatementNodeRec): its level, id and
// the id of the heading above it.
constexpr int LevelRole = Qt::UserRole;
// A financial id for a category, a heading id otherwise. The company node leaves it unset, which
// toInt() reads as 0.
constexpr int IdRole = Qt::UserRole + 1;
// Majors store 0, since no heading stands above them.
constexpr int ParentRole = Qt::UserRole + 2;
// A major's account type; a category's class.
constexpr int KindRole = Qt::UserRole + 3;

// A null item counts as the company level, so callers can ask about currentItem() or parent()
// without a check. Code that must tell "nothing" from the company node has to test the pointer
// itself, as PopupMenu1Popup does.
NodeLevelSet levelOf(const QTreeWidgetItem* item)
{
    return item ? NodeLevelSet(item->data(0, LevelRole).toInt()) : ESTABLISHMENT;
}
int idOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, IdRole).toInt() : 0;
}
// The comparison leans on the order of the enumeration: a new heading level must lie between MAJOR
// and DETAIL, and the company and category levels outside them.
bool isHeading(const QTreeWidgetItem* item)
{
    return levelOf(item) >= MAJOR && levelOf(item) <= DETAIL;
}

// The account type of the major above (or at) the node.
int majorTypeOf(const QTreeWidgetItem* item)
{
    // For a category under a detail the climb takes three steps: detail, minor, major. From the
    // company node or null it ends without a major and gives 0.
    while (item && levelOf(item) != MAJOR)
        item = item->parent();
    return item ? item->data(0, KindRole).toInt() : 0;
}
}

struct TfmFinanRepDesign::Private {
    explicit Private(TdmMis& mis) : layout(mis) {}

    // Built from the dmMis that the constructor dereferences, so that module must exist before the
    // form does.
    FinanLayout::Layout layout;
    StatementLayout read;
    // The node the pop-up menu was opened on (AnItem).
    QTreeWidgetItem* menuItem = nullptr;
    // The grid shows the classes of the last node selected: a heading's
    // major type, or a category's class under its major; none: every class.
    QTreeWidgetItem* filterItem = nullptr;
    bool filterByCategory = false;
    // A major's account type while filterByCategory is false, a category's financial class while
    // it is true, so the two must be set together.
    int filterValue = 0;
    int filterMajorType = 0;
    // While false, fillGrid lists the unattached categories of every class and ignores the three
    // values above.
    bool filtered = false;
    // A rebuild fills the tree: its item changes are no edits.
    bool building = false;
    // A mouse drag: the view it started in, where, and whether it moved far
    // enough to be one.
    QWidget* dragSource = nullptr;
    // In viewport coordinates, like the positions of the later move events, so the two can be
    // subtracted.
    QPoint pressPos;
    bool dragging = false;
    // Taken at the press, so a drop acts on the node first pressed and not on one passed later. It
    // is null when the drag began in the grid.
    QTreeWidgetItem* dragItem = nullptr;
};

// The actions are made by addAction in the initialiser list, so each menu must be initialised
// before its actions. C++ follows the order of declaration in the class, not the order written
// here; the declarations must therefore keep each menu ahead of its actions.
TfmFinanRepDesign::TfmFinanRepDesign(QWidget* parent)
    : QDialog(parent), Label1(new QLabel(QStringLiteral("Locate"), this)), DBLookupComboBox1(new QComboBox(this)),
      cbShowNegativeAcc(new QCheckBox(QStringLiteral("Show counter accounts"), this)), TreeView1(new QTreeWidget(this)),
      DBGrid1(new QTableWidget(this)), PopupMenu1(new QMenu(this)), AddNode(PopupMenu1->addAction(QStringLiteral("New &Major"))),
      AddCh1(PopupMenu1->addAction(QStringLiteral("Add Minor"))), Remove1(PopupMenu1->addAction(QStringLiteral("&Delete"))),
      PopupMenu2(new QMenu(this)), Delete1(PopupMenu2->addAction(QStringLiteral("Delete"))),
      CurrentFiscalyearbalance1(PopupMenu2->addAction(QStringLiteral("Current Fiscal year balance"))), d(std::make_unique<Private>(*dmMis))
{
    setObjectName(QStringLiteral("fmFinanRepDesign"));
    setWindowTitle(QStringLiteral("Financial Statement Layout"));
    resize(820, 560);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(240);
    Label1->setBuddy(DBLookupComboBox1);
    cbShowNegativeAcc->setObjectName(QStringLiteral("cbShowNegativeAcc"));
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    AddNode->setObjectName(QStringLiteral("AddNode"));
    AddCh1->setObjectName(QStringLiteral("AddCh1"));
    Remove1->setObjectName(QStringLiteral("Remove1"));
    Delete1->setObjectName(QStringLiteral("Delete1"));
    CurrentFiscalyearbalance1->setObjectName(QStringLiteral("CurrentFiscalyearbalance1"));

    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The views' own drags stay off: a drag here is the mouse pressed on a
    // node or rows, moved and let go over the other place (eventFilter).
    TreeView1->setDragEnabled(true);
    // An item view receives its mouse events on its viewport, so the filter goes there and
    // eventFilter compares with the viewports.
    TreeView1->viewport()->installEventFilter(this);

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(2);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Financial id"), QStringLiteral("Description")});
    DBGrid1->setColumnWidth(0, 75);
    DBGrid1->setColumnWidth(1, 208);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be dragged together; dropped() hands all their ids to the heading in one
    // call.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setDragEnabled(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->viewport()->installEventFilter(this);

    auto* tools = new QHBoxLayout;
    tools->addWidget(Label1);
    tools->addWidget(DBLookupComboBox1);
    tools->addWidget(cbShowNegativeAcc);
    tools->addStretch();
    auto* split = new QSplitter(this);
    split->addWidget(TreeView1);
    split->addWidget(DBGrid1);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(split, 1);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { TreeView1Change(item); });
    connect(TreeView1, &QTreeWidget::customContextMenuRequested, this, &TfmFinanRepDesign::PopupMenu1Popup);
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (!d->building)
            nodeEdited(item);
    });
    connect(AddNode, &QAction::triggered, this, &TfmFinanRepDesign::AddNodeClick);
    connect(AddCh1, &QAction::triggered, this, &TfmFinanRepDesign::AddCh1Click);
    connect(Remove1, &QAction::triggered, this, &TfmFinanRepDesign::Remove1Click);
    connect(DBGrid1, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Both actions work on currentRow(), so they are greyed out while there is none.
        Delete1->setEnabled(DBGrid1->currentRow() >= 0);
        CurrentFiscalyearbalance1->setEnabled(DBGrid1->currentRow() >= 0);
        PopupMenu2->popup(DBGrid1->viewport()->mapToGlobal(pos));
    });
    connect(Delete1, &QAction::triggered, this, [this] {
        const int row = DBGrid1->currentRow();
        // Column 0 holds the financial id as text, and it is read back here as the key. The
        // rebuild runs only when runFormAction returned true.
        if (row >= 0 && runFormAction([&] { d->layout.DeleteLayoutRow(DBGrid1->item(row, 0)->text().toInt()); }))
            rebuild();
    });
    connect(CurrentFiscalyearbalance1, &QAction::triggered, this, &TfmFinanRepDesign::CurrentFiscalyearbalance1Click);
    connect(cbShowNegativeAcc, &QCheckBox::toggled, this, [this] { SetCategoryGridFilter(); });
    // activated fires only for a choice by the user, so refilling the box in rebuild() starts no
    // search.
    connect(DBLookupComboBox1, &QComboBox::activated, this, &TfmFinanRepDesign::locate);
}

TfmFinanRepDesign::~TfmFinanRepDesign() = default;

void TfmFinanRepDesign::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    onShow(this, event);
    // The column titles whole in the form's language.
    QHeaderView* titles = DBGrid1->horizontalHeader();
    // A title with a size hint of 60 leaves the width at 75; one of 110 widens the column to 110.
    DBGrid1->setColumnWidth(0, std::max(75, titles->sectionSizeHint(0)));
    // Both columns in view beside the tree.
    DBGrid1->setMinimumWidth(DBGrid1->columnWidth(0) + 208 + 2 * DBGrid1->frameWidth()
                             + DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, DBGrid1));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Changes still pending in cdsFinancial are applied before the layout's categories are
    // synchronised. The rebuild below follows even when runFormAction returns false, so the form
    // then still shows the stored layout.
    runFormAction([this] {
        if (dmMain && dmMain->cdsFinancial->active() && dmMain->cdsFinancial->changeCount() > 0)
            dmMain->cdsFinancial->applyUpdates(0);
        d->layout.SyncLayoutCategories();
    });
    // The filter is dropped at each showing; if rebuild() then finds the earlier heading or
    // category again, selecting it sets the filter anew.
    d->filtered = false;
    rebuild();
    QApplication::restoreOverrideCursor();
}

void TfmFinanRepDesign::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QDialog::customEvent(event);
}

// The tree and the grid from the book, the node of (level, id) selected
// again when there is one.
void TfmFinanRepDesign::rebuild()
{
    // The selection is kept as level and id because clear() deletes the items. When reading fails,
    // the function returns before it touches the tree, and the earlier contents stay on screen.
    const QTreeWidgetItem* current = TreeView1->currentItem();
    const int level = levelOf(current);
    const int id = idOf(current);
    if (!runFormAction([this] { d->read = d->layout.ReadLayout(); }))
        return;
    // Set from before clear() until the last node is in, so that neither the selection handler nor
    // the edit handler reacts to a half-built tree. The pointers reset below refer to items that
    // clear() is about to delete.
    d->building = true;
    d->menuItem = nullptr;
    d->filterItem = nullptr;
    d->dragItem = nullptr;
    TreeView1->clear();
    const QStyle* look = style();
    // The company is the only top-level item, and selectNode falls back on it. It gets no editable
    // flag, so its name cannot be changed here.
    auto* root = new QTreeWidgetItem(TreeView1, {dmMis->cdsCompany->fieldByName(QStringLiteral("NAME")).asString()});
    root->setData(0, LevelRole, int(ESTABLISHMENT));
    root->setIcon(0, look->standardIcon(QStyle::SP_ComputerIcon));
    const auto node = [&](QTreeWidgetItem* parent, NodeLevelSet nodeLevel, int nodeId, int parentId, const QString& text, int kind) {
        auto* item = new QTreeWidgetItem(parent, {text});
        item->setData(0, LevelRole, int(nodeLevel));
        item->setData(0, IdRole, nodeId);
        item->setData(0, ParentRole, parentId);
        item->setData(0, KindRole, kind);
        item->setIcon(0, look->standardIcon(nodeLevel == FINANCIAL ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
        // Categories stay without the editable flag: nodeEdited ends in RenameHeading, which is
        // meant for headings.
        if (nodeLevel != FINANCIAL)
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        return item;
    };
    const auto categories = [&](QTreeWidgetItem* parent, const LayoutHeading& heading) {
        for (const LayoutCategory& category : heading.categories)
            node(parent, FINANCIAL, category.financialId, heading.id, category.description, category.financialClass);
    };
    // The three nested loops match the three heading levels. A heading's own categories are added
    // before its sub-headings, so a walk from the top, as in locate(), meets them first.
    for (const LayoutHeading& major : d->read.majors) {
        QTreeWidgetItem* majorItem = node(root, MAJOR, major.id, 0, major.title, major.accountType);
        categories(majorItem, major);
        for (const LayoutHeading& minor : major.children) {
            QTreeWidgetItem* minorItem = node(majorItem, MINOR, minor.id, major.id, minor.title, 0);
            categories(minorItem, minor);
            for (const LayoutHeading& detail : minor.children)
                categories(node(minorItem, DETAIL, detail.id, minor.id, detail.title, 0), detail);
        }
    }
    TreeView1->expandAll();
    d->building = false;

    // Clearing the box loses its choice, so the text is kept and looked up again. If that category
    // is gone, findText gives -1 and the box is left without a choice.
    const QString located = DBLookupComboBox1->currentText();
    DBLookupComboBox1->clear();
    for (const LayoutCategory& category : d->read.categories)
        DBLookupComboBox1->addItem(category.description, category.financialId);
    DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->findText(located));
    // With building false again, selecting a heading or category runs TreeView1Change, which sets
    // the filter and fills the grid. Selecting the company node does not, so the fillGrid() after
    // this is still needed.
    selectNode(level, id);
    fillGrid();
}

// Falls back on the company node when no node matches, for instance after the wanted heading has
// been deleted. A changed selection does more than move the highlight: through TreeView1Change it
// also sets the grid's filter.
void TfmFinanRepDesign::selectNode(int level, int id)
{
    QTreeWidgetItem* found = TreeView1->topLevelItem(0);
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if (levelOf(*it) == level && idOf(*it) == id && level != ESTABLISHMENT) {
            found = *it;
            break;
        }
    }
    TreeView1->setCurrentItem(found);
    TreeView1->scrollToItem(found);
}

// The unattached categories of the classes the last selection asked for.
void TfmFinanRepDesign::fillGrid()
{
    QList<int> classes;
    if (d->filtered)
        classes = d->filterByCategory ? ClassesForCategory(d->filterValue, d->filterMajorType, cbShowNegativeAcc->isChecked())
                                      : ClassesForAccountType(d->filterValue, cbShowNegativeAcc->isChecked());
    DBGrid1->clearContents();
    DBGrid1->setRowCount(0);
    for (const LayoutCategory& category : d->read.categories) {
        // A category whose level is ESTABLISHMENT hangs on no heading; the others are already in
        // the tree and are skipped. With classes {1, 4}, an unattached category of class 2 is left
        // out and one of class 4 gets a row.
        if (category.level != ESTABLISHMENT || (d->filtered && !classes.contains(category.financialClass)))
            continue;
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        DBGrid1->setItem(row, 0, new QTableWidgetItem(QString::number(category.financialId)));
        DBGrid1->setItem(row, 1, new QTableWidgetItem(category.description));
    }
}

void TfmFinanRepDesign::TreeView1Change(QTreeWidgetItem* item)
{
    if (d->building || !item)
        return;
    const NodeLevelSet level = levelOf(item);
    // The company node has no account type, so the grid keeps the filter of the node selected
    // before.
    if (level == ESTABLISHMENT)
        return;
    d->filtered = true;
    d->filterByCategory = level == FINANCIAL;
    // Under a major of type 2, selecting the major, a minor or a detail gives filterValue 2. A
    // category of class 7 there gives filterValue 7, with the 2 in filterMajorType.
    d->filterValue = d->filterByCategory ? item->data(0, KindRole).toInt() : majorTypeOf(item);
    d->filterMajorType = majorTypeOf(item);
    fillGrid();
}

// "Show counter accounts" shows the counter classes of the last selection.
void TfmFinanRepDesign::SetCategoryGridFilter()
{
    // fillGrid reads the check box itself, so filling again is enough and the stored selection
    // stays untouched.
    fillGrid();
}

void TfmFinanRepDesign::PopupMenu1Popup(const QPoint& pos)
{
    QTreeWidgetItem* item = TreeView1->itemAt(pos);
    if (!item)
        return;
    d->menuItem = item;
    // Everything is hidden first and each case shows its own actions, so nothing is left over from
    // the last node clicked.
    for (QAction* action : PopupMenu1->actions())
        action->setVisible(false);
    // AddNode adds on the clicked node's own level and AddCh1 one level below, so their captions
    // change with the node.
    switch (levelOf(item)) {
    case ESTABLISHMENT:
        // An empty layout starts here.
        AddNode->setText(captionText(QStringLiteral("New &Major")));
        AddNode->setVisible(true);
        break;
    case MAJOR:
        AddNode->setText(captionText(QStringLiteral("New &Major")));
        AddCh1->setText(captionText(QStringLiteral("Add Minor")));
        AddNode->setVisible(true);
        AddCh1->setVisible(true);
        Remove1->setVisible(true);
        break;
    case MINOR:
        AddNode->setText(captionText(QStringLiteral("&New Minor")));
        AddCh1->setText(captionText(QStringLiteral("Add &Detail")));
        AddNode->setVisible(true);
        AddCh1->setVisible(true);
        Remove1->setVisible(true);
        break;
    case DETAIL:
        AddNode->setText(captionText(QStringLiteral("&New Detail")));
        AddNode->setVisible(true);
        Remove1->setVisible(true);
        break;
    case FINANCIAL:
        Remove1->setVisible(true);
        break;
    }
    PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(pos));
}

void TfmFinanRepDesign::AddNodeClick()
{
    const QTreeWidgetItem* item = d->menuItem;
    switch (levelOf(item)) {
    case ESTABLISHMENT:
    case MAJOR: {
        // Closed without a choice: no major.
        const int type = AskAccountType(this);
        if (type == 0)
            return;
        int id = 0;
        // The id is handed out through the capture because runFormAction itself returns only
        // success or failure. The new node exists in the tree only after the rebuild; its label is
        // then opened so that the user can replace the placeholder title.
        if (runFormAction([&] { id = d->layout.AddMajor(type, ::tr("Enter the title")); })) {
            rebuild();
            selectNode(MAJOR, id);
            TreeView1->editItem(TreeView1->currentItem());
        }
        break;
    }
    case MINOR:
    case DETAIL:
        // The new heading becomes a sibling of the clicked one, so it gets the same parent id.
        addHeading(levelOf(item), item->data(0, ParentRole).toInt());
        break;
    case FINANCIAL:
        break;
    }
}

void TfmFinanRepDesign::AddCh1Click()
{
    const QTreeWidgetItem* item = d->menuItem;
    // Adding 1 turns MAJOR into MINOR and MINOR into DETAIL, which needs these levels to be
    // neighbours in the enumeration. The test repeats the limit that the menu sets by showing this
    // action on those two levels only.
    if (levelOf(item) == MAJOR || levelOf(item) == MINOR)
        addHeading(NodeLevelSet(levelOf(item) + 1), idOf(item));
}

void TfmFinanRepDesign::addHeading(int level, int parentId)
{
    int id = 0;
    // On failure the tree is not rebuilt, so the selection and the expanded nodes stay as they
    // were. After a success the heading is already stored with its placeholder title; a title
    // typed over it goes through nodeEdited like any other renaming.
    if (!runFormAction([&] { id = d->layout.AddHeading(NodeLevelSet(level), parentId, ::tr("Enter the title")); }))
        return;
    rebuild();
    selectNode(level, id);
    TreeView1->editItem(TreeView1->currentItem());
}

void TfmFinanRepDesign::Remove1Click()
{
    const QTreeWidgetItem* item = d->menuItem;
    if (!item || levelOf(item) == ESTABLISHMENT)
        return;
    // Copied now because rebuild() deletes both the item and its parent.
    const NodeLevelSet level = levelOf(item);
    const int id = idOf(item);
    const QTreeWidgetItem* parent = item->parent();
    const int parentLevel = levelOf(parent);
    const int parentId = idOf(parent);
    // A category is only detached from its heading, while a heading is removed from the layout.
    const bool done = runFormAction([&] {
        if (level == FINANCIAL)
            d->layout.DetachCategory(id);
        else
            d->layout.RemoveHeading(level, id);
    });
    // Without a current item rebuild() does not search for the removed node and settles on the
    // company node. After a success the selection then moves on to the former parent.
    TreeView1->setCurrentItem(nullptr);
    rebuild();
    if (done)
        selectNode(parentLevel, parentId);
}

// A label edited: the question comes after the new text is in the node.
void TfmFinanRepDesign::nodeEdited(QTreeWidgetItem* item)
{
    const NodeLevelSet level = levelOf(item);
    const int id = idOf(item);
    const QString text = item->text(0);
    // This slot runs inside the tree's own itemChanged signal, and rebuild() deletes the items, so
    // the question waits for the event loop. The lambda holds copies of level, id and text because
    // the item may be gone by then.
    QTimer::singleShot(0, this, [this, level, id, text] {
        const DialogAnswer answer = Dialogs::instance().askYesNoCancel({}, ::tr("Do you want to save changes?"));
        // Any answer but Yes writes nothing, and the rebuild below brings the stored title back
        // into the label.
        if (answer == DialogAnswer::Yes)
            runFormAction([&] { d->layout.RenameHeading(level, id, text); });
        rebuild();
        selectNode(level, id);
    });
}

// The first node that shows the category chosen in the look-up box.
void TfmFinanRepDesign::locate(int index)
{
    const QString text = DBLookupComboBox1->itemText(index);
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        // Labels are compared without regard to case. Only the tree is searched, so a category
        // that is still in the grid has no node to find and leads to the message below.
        if ((*it)->text(0).compare(text, Qt::CaseInsensitive) == 0) {
            TreeView1->setCurrentItem(*it);
            TreeView1->scrollToItem(*it);
            TreeView1->setFocus();
            return;
        }
    }
    tell("Not found!");
}

// The year-to-date balances of the accounts of the grid's current category:
// one in a message, several in a list.
void TfmFinanRepDesign::CurrentFiscalyearbalance1Click()
{
    const int row = DBGrid1->currentRow();
    if (row < 0)
        return;
    const int financialId = DBGrid1->item(row, 0)->text().toInt();
    runFormAction([&] {
        const QList<AccountBalance> balances = CategoryYearBalances(financialId);
        if (balances.isEmpty()) {
            inform("This financial category has no accounts");
            return;
        }
        if (balances.size() == 1) {
            Dialogs::instance().showMessage(DialogKind::Information, {}, ::tr("Account total = ") + FieldValue::figureText(balances.first().amount));
            return;
        }
        ClientDataSet rows;
        rows.fieldDefs().add(QStringLiteral("Account"), FieldType::String, 100);
        rows.fieldDefs().add(QStringLiteral("Amount"), FieldType::Money);
        rows.createDataSet();
        for (const AccountBalance& balance : balances)
            rows.appendRecord({balance.name, QVariant::fromValue(balance.amount)});
        rows.first();
        // Declared after rows and therefore destroyed before it. The data source is also detached
        // from rows once exec() returns, so the grid no longer refers to the data set when both go
        // out of scope.
        TfmGenGrid grid(this);
        grid.setWindowTitle(captionText(QStringLiteral("Current Fiscal year balance")));
        grid.DataSource1->setDataSet(&rows);
        grid.exec();
        grid.DataSource1->setDataSet(nullptr);
    });
}

// Turns press, move and release on either viewport into a drag. Returning true keeps the event
// from the view; a break lets it through, so a plain click still selects.
bool TfmFinanRepDesign::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* view = watched == TreeView1->viewport() ? static_cast<QWidget*>(TreeView1)
                    : watched == DBGrid1->viewport() ? static_cast<QWidget*>(DBGrid1)
                                                     : nullptr;
    if (!view)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Pressing another button clears the source, so the moves that follow are not taken for a
        // drag.
        d->dragSource = mouse->button() == Qt::LeftButton ? view : nullptr;
        d->dragging = false;
        d->pressPos = mouse->position().toPoint();
        d->dragItem = view == TreeView1 ? TreeView1->itemAt(d->pressPos) : nullptr;
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (d->dragSource != view || !(mouse->buttons() & Qt::LeftButton))
            break;
        // The Manhattan length adds the horizontal and vertical distances. With a start distance
        // of 10, moving 6 right and 5 down gives 11 and starts the drag, while 4 and 5 give 9 and
        // do not. Override cursors stack, so the dragging flag lets only one be set per drag, to
        // match the single restore at the release.
        if (!d->dragging && (mouse->position().toPoint() - d->pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            d->dragging = true;
            QApplication::setOverrideCursor(Qt::DragMoveCursor);
        }
        // The views neither start drags of their own nor change the
        // selection while the mouse is held.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the widget where the button went down, so view is the source
        // even when the pointer is over the other view. That is why dropped() gets a global
        // position.
        const bool wasDrag = d->dragSource == view && d->dragging;
        d->dragSource = nullptr;
        if (!wasDrag)
            break;
        d->dragging = false;
        QApplication::restoreOverrideCursor();
        // Called last, with the flags and the cursor already reset, since it can rebuild the whole
        // tree. dragItem is left alone until then because dropped() still reads it.
        dropped(view, mouse->globalPosition().toPoint());
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// A drag let go: categories of the grid onto a heading; a category of the
// tree back onto the grid; a heading onto a sibling.
void TfmFinanRepDesign::dropped(QWidget* source, const QPoint& globalPos)
{
    // widgetAt gives the viewport under the pointer, not the view around it. A release outside
    // both viewports, or from the grid onto itself, matches no branch and changes nothing.
    QWidget* target = QApplication::widgetAt(globalPos);
    if (source == DBGrid1 && target == TreeView1->viewport()) {
        QTreeWidgetItem* heading = TreeView1->itemAt(TreeView1->viewport()->mapFromGlobal(globalPos));
        // Empty space, the company node and a category take no drop.
        if (!isHeading(heading))
            return;
        QList<int> ids;
        for (const QModelIndex& row : DBGrid1->selectionModel()->selectedRows(0))
            ids.append(DBGrid1->item(row.row(), 0)->text().toInt());
        if (ids.isEmpty())
            return;
        const NodeLevelSet level = levelOf(heading);
        const int id = idOf(heading);
        runFormAction([&] { d->layout.AssignDroppedCategories(level, id, ids); });
        rebuild();
        selectNode(level, id);
    } else if (source == TreeView1 && target == DBGrid1->viewport()) {
        // A heading let go over the grid has no effect. A press on empty tree space left dragItem
        // null, which levelOf reads as the company level, so it ends here too.
        if (levelOf(d->dragItem) != FINANCIAL)
            return;
        const int id = idOf(d->dragItem);
        const int parentLevel = levelOf(d->dragItem->parent());
        const int parentId = idOf(d->dragItem->parent());
        runFormAction([&] { d->layout.DetachCategory(id); });
        rebuild();
        selectNode(parentLevel, parentId);
    } else if (source == TreeView1 && target == TreeView1->viewport()) {
        QTreeWidgetItem* destination = TreeView1->itemAt(TreeView1->viewport()->mapFromGlobal(globalPos));
        if (!isHeading(d->dragItem) || !destination || destination == d->dragItem)
            return;
        const NodeLevelSet level = levelOf(d->dragItem);
        const int sourceId = idOf(d->dragItem);
        const NodeLevelSet destinationLevel = levelOf(destination);
        const int destinationId = idOf(destination);
        const bool moved = runFormAction([&] { d->layout.MoveHeading(level, sourceId, destinationLevel, destinationId); });
        rebuild();
        // After major 5 is moved onto major 2, the node with id 2 is selected; if the action
        // fails, 5 is selected again.
        selectNode(level, moved ? destinationId : sourceId);
    }
}
