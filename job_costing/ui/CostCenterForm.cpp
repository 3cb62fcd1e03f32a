/*
 * Edits the cost centres, the cost groups and the costs of a group in one dialog, directly on the
 * shared datasets of dmExtraSale. A move to another group reaches groupChanged, which sets the
 * editing right again and reloads the group's items. Changes gather in the datasets until Update
 * saves them, Cancel drops them, or closing the window asks what to do. While shown, the dialog
 * hangs a handler on the groups dataset, which has to be taken off before the dialog is gone.
 */
#include "job_costing/ui/CostCenterForm.h"

#include "foundation/Translate.h"
#include "job_costing/CostCenters.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/ProjectRules.h"
#include "job_costing/ui/JobCostUi.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Tab positions, which depend on the order of the addTab calls in the constructor. The items page
// follows the groups page at 2 and is written as GroupsPage + 1.
constexpr int CostsPage = 0;
constexpr int GroupsPage = 1;

ClientDataSet& costRows()
{
    return *dmExtraSale->cdsCosts;
}

ClientDataSet& groupRows()
{
    return *dmExtraSale->cdsCostGroups;
}

ClientDataSet& itemRows()
{
    return *dmExtraSale->cdsCostGroupItems;
}

}

TfmCostCenter::TfmCostCenter(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmCostCenter"));
    setWindowTitle(QStringLiteral("Cost groups Form"));
    resetGrids = true;
    dsCosts = new DataSource(&costRows(), this);
    dsGroups = new DataSource(&groupRows(), this);
    dsItems = new DataSource(&itemRows(), this);
    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    dbluGroup = new QComboBox(this);
    dbluGroup->setObjectName(QStringLiteral("dbluGroup"));
    auto* top = new QHBoxLayout;
    top->addWidget(DBNavigator1);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("Cost Group"), this));
    top->addWidget(dbluGroup, 1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    grdCosts = JobCostUi::Grid(this, dsCosts, "grdCosts", {{"COST_ID", "COST ID"}, {"DESCRIPTION", "Description"}}, false);
    grdGroups = JobCostUi::Grid(this, dsGroups, "grdGroups", {{"COST_GROUP_ID", "GROUP ID"}, {"DESCRIPTION", "Description"}}, false);
    // The first column holds the id, which the user may see but not type over.
    for (DBGrid* grid : {grdCosts, grdGroups})
        grid->columns().at(0).setReadOnly(true);
    PageControl1->addTab(grdCosts, QStringLiteral("Cost Centers"));
    PageControl1->addTab(grdGroups, QStringLiteral("Cost Groups"));
    auto* itemsPage = new QWidget(this);
    grdItems = JobCostUi::Grid(itemsPage, dsItems, "grdItems", {{"Cost", "Cost"}}, true);
    dbluCost = new QComboBox(itemsPage);
    dbluCost->setObjectName(QStringLiteral("dbluCost"));
    btnAddItem = JobCostUi::Button(itemsPage, "btnAddItem", "&Add cost to current group");
    btnDeleteItem = JobCostUi::Button(itemsPage, "btnDeleteItem", "&Delete cost from current group");
    auto* itemSide = new QVBoxLayout;
    itemSide->addWidget(new QLabel(QStringLiteral("Cost Center"), itemsPage));
    itemSide->addWidget(dbluCost);
    itemSide->addWidget(btnAddItem);
    itemSide->addWidget(btnDeleteItem);
    itemSide->addStretch();
    auto* itemsLayout = new QHBoxLayout(itemsPage);
    itemsLayout->addWidget(grdItems, 1);
    itemsLayout->addLayout(itemSide);
    PageControl1->addTab(itemsPage, QStringLiteral("Group items"));

    btnNew = JobCostUi::Button(this, "btnNew", "&New");
    btnDelete = JobCostUi::Button(this, "btnDelete", "&Delete");
    btnUpdate = JobCostUi::Button(this, "btnUpdate", "&Update");
    btnCancel = JobCostUi::Button(this, "btnCancel", "&Cancel");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnNew);
    bottom->addWidget(btnDelete);
    bottom->addStretch();
    bottom->addWidget(btnUpdate);
    bottom->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);
    resize(640, 420);

    connect(btnUpdate, &QPushButton::clicked, this, &TfmCostCenter::btnUpdateClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmCostCenter::btnCancelClick);
    connect(btnNew, &QPushButton::clicked, this, &TfmCostCenter::btnNewClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfmCostCenter::btnDeleteClick);
    connect(btnAddItem, &QPushButton::clicked, this, &TfmCostCenter::btnAddItemClick);
    connect(btnDeleteItem, &QPushButton::clicked, this, &TfmCostCenter::btnDeleteItemClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfmCostCenter::PageControl1Change);
    // The box is not bound to the dataset: a choice has to move the groups to the chosen row
    // itself. If the row is not found, nothing changes.
    connect(dbluGroup, &QComboBox::activated, this, [this] {
        if (groupRows().locate(QStringLiteral("COST_GROUP_ID"), dbluGroup->currentData()))
            groupChanged();
    });
    for (DataSource* source : {dsCosts, dsGroups, dsItems}) {
        source->onStateChange = [this](DataSource&) { DataSource1DataChange(); };
        source->onDataChange = [this](DataSource&, const Field* field) {
            // A null field stands for a change that is not tied to one field, and is let through.
            // Changes of calculated fields are skipped, as they are not input by the user.
            if (!field || field->fieldKind() != FieldKind::Calculated)
                DataSource1DataChange();
        };
    }
}

TfmCostCenter::~TfmCostCenter()
{
    // The handler holds a pointer to this dialog, and the dataset outlives it: left in place, the
    // next scroll would call a destroyed object. At shutdown the module may already be gone, hence
    // the test.
    if (dmExtraSale)
        groupRows().afterScroll = nullptr;
}

// Fills both boxes again from the datasets and selects the current group. To be called after
// groups were added, deleted or saved, as the boxes hold copies of the rows.
void TfmCostCenter::fillBoxes()
{
    JobCostUi::FillBox(dbluGroup, &groupRows(), "COST_GROUP_ID");
    JobCostUi::FillBox(dbluCost, dmReport ? dmReport->cdsCostlu : nullptr, "COST_ID");
    // With no report module, or an empty lookup, the costs of this dialog's own dataset are
    // offered instead.
    if (dbluCost->count() == 0)
        JobCostUi::FillBox(dbluCost, &costRows(), "COST_ID");
    // Without a current group, or with one missing from the box, the index is -1 and the box shows
    // no choice.
    const int at = groupRows().hasRows() ? dbluGroup->findData(F(groupRows(), "COST_GROUP_ID").asLargeInt()) : -1;
    dbluGroup->setCurrentIndex(at);
}

// Runs after a choice in the box, on a scroll of the groups and when the dialog is shown. It reads
// the right anew each time, sets costs and groups read-only to match, and brings the box in line
// with the current row.
void TfmCostCenter::groupChanged()
{
    runFormAction([this] {
        EditingIsAllowed = JobCostEditingAllowed();
        costRows().setReadOnly(!EditingIsAllowed);
        groupRows().setReadOnly(!EditingIsAllowed);
        // Items with unsaved changes are not reloaded, so that a refresh cannot disturb them.
        if (itemRows().changeCount() == 0)
            itemRows().refresh();
    });
    if (groupRows().hasRows())
        dbluGroup->setCurrentIndex(dbluGroup->findData(F(groupRows(), "COST_GROUP_ID").asLargeInt()));
}

void TfmCostCenter::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimised window is restored.
    // The dialog is already set up then and is left as it is.
    if (event->spontaneous())
        return;
    runFormAction([] {
        for (ClientDataSet* rows : {&costRows(), &groupRows(), &itemRows()})
            if (!rows->active())
                rows->open();
    });
    PageControl1->setLayoutDirection(ArabicMode ? Qt::RightToLeft : Qt::LeftToRight);
    // Set only after the datasets were opened, so that opening them does not call groupChanged
    // while the boxes are still empty.
    groupRows().afterScroll = [this](ClientDataSet&) { groupChanged(); };
    fillBoxes();
    groupChanged();
    PageControl1Change(PageControl1->currentIndex());
    DataSource1DataChange();
}

void TfmCostCenter::PageControl1Change(int page)
{
    DBNavigator1->setDataSource(page == CostsPage ? dsCosts : page == GroupsPage ? dsGroups : dsItems);
    // The items page has its own add and delete buttons. Keeping New and Delete off there also
    // lets their handlers treat a page other than the groups page as the costs page.
    btnNew->setEnabled(page != GroupsPage + 1);
    btnDelete->setEnabled(page != GroupsPage + 1);
}

void TfmCostCenter::DataSource1DataChange()
{
    // Worked out afresh from both datasets on each change, so Update goes off again once nothing
    // is pending.
    DataSetWasModified = JobCostUi::Pending(costRows()) || JobCostUi::Pending(groupRows());
    btnUpdate->setEnabled(DataSetWasModified);
    btnCancel->setEnabled(true);
}

void TfmCostCenter::btnNewClick()
{
    if (!JobCostUi::ActualEmployee())
        return;
    ClientDataSet& rows = PageControl1->currentIndex() == GroupsPage ? groupRows() : costRows();
    runFormAction([&rows] {
        rows.setReadOnly(false);
        rows.append();
    });
}

void TfmCostCenter::btnDeleteClick()
{
    if (!EditingIsAllowed || !JobCostUi::ActualEmployee())
        return;
    runFormAction([this] {
        if (PageControl1->currentIndex() == GroupsPage) {
            // Only a group that was really deleted changes the boxes; after a refusal they are
            // still right.
            if (CostCenters::DeleteGroup(groupRows()) == CostCenters::DeleteOutcome::Deleted)
                fillBoxes();
        } else {
            CostCenters::DeleteCost(costRows());
        }
    });
}

void TfmCostCenter::btnAddItemClick()
{
    const qint64 group = dbluGroup->currentIndex() < 0 ? 0 : dbluGroup->currentData().toLongLong();
    const qint64 cost = dbluCost->currentIndex() < 0 ? 0 : dbluCost->currentData().toLongLong();
    // No choice in the group box gives 0, and then nothing is added. Otherwise the chosen group is
    // made the current one first, so that the new item appears under the group the user sees.
    if (group != 0 && groupRows().locate(QStringLiteral("COST_GROUP_ID"), group))
        CostCenters::AddCostToGroup(group, cost);
}

void TfmCostCenter::btnDeleteItemClick()
{
    if (!itemRows().isEmpty())
        runFormAction([] { itemRows().deleteRecord(); });
}

void TfmCostCenter::btnUpdateClick()
{
    // Groups are saved before costs. If either save fails, runFormAction returns false and the
    // dialog stays open with the message shown, so the user can correct the entry.
    const bool saved = runFormAction([this] {
        CostCenters::SaveGroups();
        CostCenters::SaveCosts();
        fillBoxes();
    });
    if (!saved)
        return;
    accept();
}

void TfmCostCenter::btnCancelClick()
{
    JobCostUi::DropChanges(groupRows());
    JobCostUi::DropChanges(costRows());
    // Calls the base class by name: the dialog's own reject would go through closeEvent, which is
    // where the question about changes is asked.
    QDialog::reject();
}

void TfmCostCenter::reject()
{
    // Escape arrives here. Turning it into a close sends it through closeEvent, so that it cannot
    // lose changes without the question.
    close();
}

void TfmCostCenter::closeEvent(QCloseEvent* event)
{
    // A row still being edited is posted first, so that it is counted in changeCount below. If it
    // cannot be posted, the dialog stays open.
    bool posted = runFormAction([] {
        for (ClientDataSet* rows : {&costRows(), &groupRows()})
            if (rows->state() == DataSetState::Edit || rows->state() == DataSetState::Insert)
                rows->post();
    });
    if (!posted) {
        event->ignore();
        return;
    }
    if (costRows().changeCount() > 0 || groupRows().changeCount() > 0) {
        // False means the dialog has to stay. The first function saves in the same order as Update
        // and reports whether it worked; the second drops both datasets as Cancel does.
        const bool goOn = SaveOrDropChanges(
            [this] {
                return runFormAction([] {
                    CostCenters::SaveGroups();
                    CostCenters::SaveCosts();
                });
            },
            [] {
                JobCostUi::DropChanges(groupRows());
                JobCostUi::DropChanges(costRows());
            });
        if (!goOn) {
            event->ignore();
            return;
        }
        // Reached after saving and after dropping alike; the lookups are simply loaded again in
        // both cases.
        if (dmReport) {
            dmReport->UpdateCostLookup();
            dmReport->UpdateCostGroupLookup();
        }
    }
    // Taken off only now that closing is certain; a close that was refused above still needs the
    // handler.
    groupRows().afterScroll = nullptr;
    event->accept();
    // Ends the dialog through the base class, since reject would call close again from within the
    // close event.
    QDialog::done(QDialog::Rejected);
}
