/*
 * Shows costs, cost groups and the current group's items in three grids, with one record bar and
 * one row of buttons shared between them. m_bar names the list those controls act on; entering
 * another grid goes through enterList, which settles the list being left before m_bar changes.
 * Scrolling the costs or the groups runs rowChanged, which works out EditingIsAllowed again and,
 * for a group, reloads its items. The datasets belong to dmExtraSale, not to the frame, so the
 * constructor hangs its handlers on them and the destructor takes them off again.
 * SkipDataChngEvent keeps the frame's own dataset work from running rowChanged a second time.
 */
#include "job_costing/ui/CostCentersFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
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
#include "startup/MisDm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
ClientDataSet& costs()
{
    return *dmExtraSale->cdsCosts;
}

ClientDataSet& groups()
{
    return *dmExtraSale->cdsCostGroups;
}

ClientDataSet& items()
{
    return *dmExtraSale->cdsCostGroupItems;
}

// Items leaves the switch and is answered by the final return, so the function has a result on
// each path.
ClientDataSet& dataSetOf(TfrCostCenters::List list)
{
    switch (list) {
    case TfrCostCenters::List::Costs:
        return costs();
    case TfrCostCenters::List::Groups:
        return groups();
    case TfrCostCenters::List::Items:
        break;
    }
    return items();
}

// The title row of the grid under the record bar stands out.
void markTitle(DBGrid* grid, bool active)
{
    grid->setStyleSheet(active ? QStringLiteral("QHeaderView::section { background-color: fuchsia; }")
                               : QStringLiteral("QHeaderView::section { background-color: lime; }"));
}
}

TfrCostCenters::TfrCostCenters(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frCostCenters"));
    setProperty("FrameWi", 900);
    setProperty("FrameHi", 480);
    // The datasets are shared, so one that is already open stays as it is. They are opened before
    // any data source or grid is attached to them.
    for (ClientDataSet* rows : {&costs(), &groups(), &items()})
        if (!rows->active())
            rows->open();
    dsCosts = new DataSource(&costs(), this);
    dsGroups = new DataSource(&groups(), this);
    dsGroupCostItems = new DataSource(&items(), this);

    auto* title = new QLabel(QStringLiteral("Cost Centers"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(DBNavigator1);

    grdCenters = JobCostUi::Grid(this, dsCosts, "grdCenters", {{"COST_ID", "Cost Id"}, {"DESCRIPTION", "Description"}}, false);
    grdGroups = JobCostUi::Grid(this, dsGroups, "grdGroups", {{"COST_GROUP_ID", "Group"}, {"DESCRIPTION", "Description"}}, false);
    DBGrid3 = JobCostUi::Grid(this, dsGroupCostItems, "DBGrid3", {{"COST_ID", "Cost Id"}, {"Cost", "Cost"}}, true);
    // Column 0 is the id column in both grids: COST_ID for the costs and COST_GROUP_ID for the
    // groups. Only the description is left for typing.
    for (DBGrid* grid : {grdCenters, grdGroups})
        grid->columns().at(0).setReadOnly(true);
    grdCenters->onEnter = [this](DBGrid&) { enterList(List::Costs); };
    grdGroups->onEnter = [this](DBGrid&) { enterList(List::Groups); };
    DBGrid3->onEnter = [this](DBGrid&) { enterList(List::Items); };
    // An empty list ends this before the question, because the tests run from left to right. The
    // item is deleted only after a Yes.
    DBGrid3->onDblClick = [this](DBGrid&) {
        if (items().isEmpty()
            || !Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Cost item will be removed form the group, Continue?"))))
            return;
        runFormAction([] { items().deleteRecord(); });
    };
    auto* groupsColumn = new QVBoxLayout;
    groupsColumn->addWidget(grdGroups, 1);
    auto* itemsTitle = new QLabel(QStringLiteral("COST GROUP COST ITEMS"), this);
    groupsColumn->addWidget(itemsTitle);
    groupsColumn->addWidget(DBGrid3, 1);

    cbNotUsed = new QCheckBox(QStringLiteral("Show none used costs"), this);
    cbNotUsed->setObjectName(QStringLiteral("cbNotUsed"));
    Button1 = JobCostUi::Button(this, "Button1", "Add selected cost to the cost group ");
    dbluToCostGroup = new QComboBox(this);
    dbluToCostGroup->setObjectName(QStringLiteral("dbluToCostGroup"));
    dbluFromCostGroup = new QComboBox(this);
    dbluFromCostGroup->setObjectName(QStringLiteral("dbluFromCostGroup"));
    for (QComboBox* box : {dbluToCostGroup, dbluFromCostGroup})
        JobCostUi::EmptyOnDelete(box, [](qint64) {});
    btnDuplic = JobCostUi::Button(this, "btnDuplic", "Add");
    auto* side = new QVBoxLayout;
    side->addWidget(cbNotUsed);
    side->addWidget(Button1);
    side->addSpacing(12);
    side->addWidget(new QLabel(QStringLiteral("Add to group"), this));
    side->addWidget(dbluToCostGroup);
    side->addWidget(new QLabel(QStringLiteral("Select a group to add its items to this group"), this));
    side->addWidget(dbluFromCostGroup);
    side->addWidget(btnDuplic);
    side->addStretch();

    auto* grids = new QHBoxLayout;
    grids->addWidget(grdCenters, 1);
    grids->addLayout(groupsColumn, 1);
    grids->addLayout(side);

    btnUpdate = JobCostUi::Button(this, "btnUpdate", "&Update");
    btnCancel = JobCostUi::Button(this, "btnCancel", "&Cancel");
    btnNew = JobCostUi::Button(this, "btnNew", "&New");
    btnDelete = JobCostUi::Button(this, "btnDelete", "&Delete");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    for (QPushButton* button : {btnUpdate, btnCancel, btnNew, btnDelete})
        bottom->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grids, 1);
    layout->addLayout(bottom);

    connect(btnNew, &QPushButton::clicked, this, &TfrCostCenters::btnNewClick);
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &TfrCostCenters::btnCancelClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrCostCenters::btnDeleteClick);
    connect(btnDuplic, &QPushButton::clicked, this, &TfrCostCenters::btnDuplicClick);
    connect(Button1, &QPushButton::clicked, this, &TfrCostCenters::Button1Click);
    connect(cbNotUsed, &QCheckBox::clicked, this, &TfrCostCenters::cbNotUsedClick);
    // Both kinds of notification end in SetBtns, so starting an edit, typing and posting each
    // bring the buttons up to date. The source does not matter, since SetBtns looks at the bar's
    // list alone.
    for (DataSource* source : {dsCosts, dsGroups, dsGroupCostItems}) {
        source->onStateChange = [this](DataSource&) { SetBtns(); };
        source->onDataChange = [this](DataSource&, const Field*) { SetBtns(); };
    }
    // These handlers capture this and sit on datasets that outlive the frame, so the destructor
    // has to clear them.
    costs().afterScroll = [this](ClientDataSet&) { rowChanged(List::Costs); };
    groups().afterScroll = [this](ClientDataSet&) { rowChanged(List::Groups); };
    fillGroupBoxes();
    DBNavigator1->setDataSource(dsCosts);
    markTitle(grdCenters, true);
    markTitle(grdGroups, false);
    markTitle(DBGrid3, false);
    // Until this is set, SetBtns and rowChanged return at once, which covers notifications that
    // arrive while the frame is being built. The two rowChanged calls below then do by hand what a
    // first scroll would have done.
    FrameWasCreated = true;
    rowChanged(List::Groups);
    rowChanged(List::Costs);
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

// Hands the shared datasets back: unsaved costs dropped, filter off, the view of costs in no group
// ended, handlers cleared and read-only lifted. If dmExtraSale is already gone there is nothing to
// restore, and using the accessors would dereference null.
TfrCostCenters::~TfrCostCenters()
{
    if (!dmExtraSale)
        return;
    JobCostUi::DropChanges(costs());
    costs().setFiltered(false);
    if (CostCenters::ShowingCostsInNoGroup())
        CostCenters::ShowCostsInNoGroup(false);
    costs().afterScroll = nullptr;
    groups().afterScroll = nullptr;
    costs().setReadOnly(false);
    groups().setReadOnly(false);
}

ClientDataSet& TfrCostCenters::barDataSet() const
{
    return dataSetOf(m_bar);
}

// Run again after groups are saved or one is deleted, so that both boxes offer the groups that now
// exist.
void TfrCostCenters::fillGroupBoxes()
{
    for (QComboBox* box : {dbluToCostGroup, dbluFromCostGroup})
        JobCostUi::FillBox(box, &groups(), "COST_GROUP_ID");
}

// The list left is saved or dropped as the user answers; Cancel keeps it
// (and the record bar) as it was.
bool TfrCostCenters::settle(List list)
{
    // Items never hold up a move to another list: there is no question for them here, and
    // btnCancelClick does not drop them either.
    if (list == List::Items)
        return true;
    ClientDataSet& rows = dataSetOf(list);
    return JobCostUi::OkToClose(rows, [this] { return btnUpdateClick(); }, [this] { btnCancelClick(); });
}

// Moves the record bar, the title colours and the buttons to the given list. Entering the grid the
// bar is already on changes nothing, so coming back to it raises no question.
bool TfrCostCenters::enterList(List list)
{
    if (list == m_bar)
        return true;
    // This must come before m_bar changes: the save and cancel handlers that settle calls choose
    // their dataset by m_bar, which still has to name the list being left.
    if (!settle(m_bar))
        return false;
    m_bar = list;
    DBNavigator1->setDataSource(list == List::Costs ? dsCosts : list == List::Groups ? dsGroups : dsGroupCostItems);
    markTitle(grdCenters, list == List::Costs);
    markTitle(grdGroups, list == List::Groups);
    markTitle(DBGrid3, list == List::Items);
    SetBtns();
    return true;
}

// Brings editing rights and dependent rows in line with the row now current in the list. Dropping
// changes or refreshing in here can move the cursor and fire afterScroll again; SkipDataChngEvent
// makes such a nested call return at the first test.
void TfrCostCenters::rowChanged(List list)
{
    if (!FrameWasCreated || SkipDataChngEvent)
        return;
    // During a deletion the scroll is only noted in PrevRecordHasBeenDeleted; rights and items are
    // left alone.
    if (dmMis->Deleting) {
        dmMis->PrevRecordHasBeenDeleted = true;
        return;
    }
    ClientDataSet& rows = dataSetOf(list);
    SkipDataChngEvent = true;
    runFormAction([&] {
        // A row being inserted has to accept typing, so it is made editable without asking
        // JobCostEditingAllowed. The return leaves only the lambda; the flag is still reset and
        // the buttons are still set below.
        if (rows.state() == DataSetState::Insert) {
            EditingIsAllowed = true;
            rows.setReadOnly(false);
            dmMis->Inserting = true;
            return;
        }
        if (!rows.hasRows())
            return;
        // Changes exist, yet the current row has none, so they belong to a row the user has moved
        // away from. For example, after an edit on row A and a move to row B, changeCount() is
        // above 0 while B is Unmodified: the user is told and the changes are dropped.
        if (rows.changeCount() > 0 && rows.updateStatus() == UpdateStatus::Unmodified) {
            ShowTranslatedMessage(QStringLiteral("Changes were made but not saved, Changes will be canceled You may need to go back "
                                                 "to the last edited record and correct any error"));
            JobCostUi::DropChanges(rows);
        }
        EditingIsAllowed = JobCostEditingAllowed();
        rows.setReadOnly(!EditingIsAllowed);
        // The items depend on the current group and are read again for it, but not while they hold
        // changes of their own.
        if (list == List::Groups && items().changeCount() == 0)
            items().refresh();
    });
    SkipDataChngEvent = false;
    SetBtns();
}

// Update and Cancel are enabled exactly when Delete and Button1 are not: pending changes in the
// bar's list have to be saved or cancelled before anything is deleted or added to a group.
void TfrCostCenters::SetBtns()
{
    if (!FrameWasCreated)
        return;
    const bool changed = JobCostUi::Pending(barDataSet());
    btnUpdate->setEnabled(changed);
    btnCancel->setEnabled(changed);
    btnDelete->setEnabled(!changed);
    Button1->setEnabled(!changed);
}

void TfrCostCenters::btnNewClick()
{
    // Items are not appended as blank rows; they come from Button1 or from copying a group.
    if (!JobCostUi::ActualEmployee() || m_bar == List::Items)
        return;
    ClientDataSet& rows = barDataSet();
    try {
        // rowChanged may have left the dataset read-only for the previous row, so that is lifted
        // before the append.
        rows.setReadOnly(false);
        rows.append();
    } catch (const AppError& error) {
        JobCostUi::ShowAndOfferCancel(error, [] {
            JobCostUi::DropChanges(groups());
            JobCostUi::DropChanges(costs());
        });
    }
    SetBtns();
}

bool TfrCostCenters::btnUpdateClick()
{
    const bool saved = runFormAction([this] {
        if (m_bar == List::Groups) {
            CostCenters::SaveGroups();
            fillGroupBoxes();
        } else {
            CostCenters::SaveCosts();
        }
        // Reached only if the save threw nothing, so after a failed save the row still counts as
        // being inserted.
        dmMis->Inserting = false;
    });
    SetBtns();
    // settle passes this result on, so a save that failed keeps the user on the list with its
    // changes.
    return saved;
}

void TfrCostCenters::btnCancelClick()
{
    if (m_bar != List::Items)
        JobCostUi::DropChanges(barDataSet());
    SetBtns();
}

// Deletes the current row of the bar's list. Both flags are raised first because a deletion moves
// the cursor, and rowChanged must not reload or drop anything halfway through; they are lowered
// before SetBtns looks at the result.
void TfrCostCenters::btnDeleteClick()
{
    if (!EditingIsAllowed || !JobCostUi::ActualEmployee())
        return;
    SkipDataChngEvent = true;
    dmMis->Deleting = true;
    runFormAction([this] {
        switch (m_bar) {
        case List::Costs:
            CostCenters::DeleteCost(costs());
            break;
        case List::Groups:
            // The boxes are refilled only for the outcome Deleted; with any other outcome the
            // groups they offer are still there.
            if (CostCenters::DeleteGroup(groups()) == CostCenters::DeleteOutcome::Deleted)
                fillGroupBoxes();
            break;
        case List::Items:
            if (!items().isEmpty()
                && Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Sure you want to delete?"))))
                items().deleteRecord();
            break;
        }
    });
    dmMis->Deleting = false;
    SkipDataChngEvent = false;
    SetBtns();
}

void TfrCostCenters::btnDuplicClick()
{
    // A box without a selection gives id 0. With group 12 chosen as the target and nothing as the
    // source, the call below is CopyGroup(0, 12).
    const qint64 target = dbluToCostGroup->currentIndex() < 0 ? 0 : dbluToCostGroup->currentData().toLongLong();
    const qint64 source = dbluFromCostGroup->currentIndex() < 0 ? 0 : dbluFromCostGroup->currentData().toLongLong();
    runFormAction([&] {
        CostCenters::CopyGroup(source, target);
        // Makes the target the current group so that its items are the ones on view. The refresh
        // is explicit because no scroll need happen when the target was current already.
        if (groups().locate(QStringLiteral("COST_GROUP_ID"), target))
            items().refresh();
    });
}

// Joins the current row of the costs grid to the current row of the groups grid. Both need a row,
// since the two ids are read from those rows.
void TfrCostCenters::Button1Click()
{
    if (groups().isEmpty() || costs().isEmpty())
        return;
    CostCenters::AddCostToGroup(F(groups(), "COST_GROUP_ID").asLargeInt(), F(costs(), "COST_ID").asLargeInt());
}

void TfrCostCenters::cbNotUsedClick()
{
    // The box has already flipped when clicked arrives, so a refusal flips it back. setChecked
    // does not emit clicked, so this handler is not entered again.
    if (!settle(List::Costs)) {
        cbNotUsed->setChecked(!cbNotUsed->isChecked());
        return;
    }
    runFormAction([this] { CostCenters::ShowCostsInNoGroup(cbNotUsed->isChecked()); });
    // The view now holds other rows, so the rights for the current one are worked out by hand
    // rather than left to a scroll.
    rowChanged(List::Costs);
}

// A cost centre whose pending edit cannot be posted is not asked about:
// its edit is cancelled, saying so.
bool TfrCostCenters::OkToClose()
{
    // The groups are settled first, then the costs. A refusal at either point keeps the frame
    // open, and the steps after it do not run.
    if (!settle(List::Groups))
        return false;
    // An edit still open is posted first, so that it counts among the changes settle(List::Costs)
    // asks about. If the post fails, the edit is cancelled after two messages and closing goes on.
    if (costs().active() && (costs().state() == DataSetState::Edit || costs().state() == DataSetState::Insert)) {
        try {
            costs().post();
        } catch (const AppError& error) {
            Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
            ShowTranslatedMessage(QStringLiteral("Because of an error, modification will be canceled"));
            costs().cancel();
        }
    }
    if (!settle(List::Costs))
        return false;
    // An item still in edit is cancelled without a question, as the last step, when nothing can
    // keep the frame open any more.
    if (items().state() == DataSetState::Edit || items().state() == DataSetState::Insert)
        items().cancel();
    return true;
}

void TfrCostCenters::showEvent(QShowEvent* event)
{
    onShow(this, event);
    QWidget::showEvent(event);
}

// handleEvent has the first look; an event it reports as handled does not reach QWidget.
bool TfrCostCenters::event(QEvent* event)
{
    if (handleEvent(this, event))
        return true;
    return QWidget::event(event);
}
