/*
 * Shows the movements in dmMain->cdsAssMovements on two pages, a list (index 0) and a record
 * (index 1), that share one data source and therefore one current row. New and Edit put the data
 * set into an editing state and turn to the record; a successful save or a cancel turns back to
 * the list. The buttons follow the data set through the hooks on DataSource1. Closing passes
 * through done, which settles pending changes first. Callers enter by ShowForCurrentAsset, so that
 * the rows are read again before the window appears.
 */
#include "general_ledger/ui/AssetMvmntForm.h"

#include "general_ledger/AssetMovements.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/ui/ChartUi.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Looks the data set up through dmMain at each call, so dmMain must exist before the window is
// constructed.
ClientDataSet& movements()
{
    return *dmMain->cdsAssMovements;
}
}

TfmAssetMvmnt::TfmAssetMvmnt(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmAssetMvmnt"));
    setWindowTitle(QStringLiteral("Asset Movements"));
    DataSource1 = new DataSource(&movements(), this);
    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(DataSource1);
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    btnNew = button("btnNew", "&New");
    btnEdit = button("btnEdit", "&Edit");
    btnUpdate = button("btnUpdate", "&Update");
    btnUpdate->setDefault(true);
    btnCancel = button("btnCancel", "&Cancel");
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGrid1 = new DBGrid(PageControl1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setReadOnly(true);
    DBGrid1->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::Titles);
    // The department, the project and the employee by their names.
    for (const char* field : {"MOVEMENT_ID", "ASSET_ID", "Department", "Project", "Employee", "MOVEMENT_DATE", "RETURN_DATE",
                              "COMMENTS"})
        DBGrid1->columns().add(QString::fromLatin1(field));
    // The double click calls btnEditClick directly, past the enabled state of btnEdit, so that
    // method has to check for an empty list itself.
    DBGrid1->onDblClick = [this](DBGrid&) { runFormAction([this] { btnEditClick(); }); };
    PageControl1->addTab(DBGrid1, QStringLiteral("List"));

    auto* record = new QWidget(PageControl1);
    record->setObjectName(QStringLiteral("tsRecord"));
    auto* form = new QFormLayout(record);
    const auto edit = [this, record](const char* field, bool enabled) {
        auto* e = new DBEdit(record);
        e->setObjectName(QStringLiteral("ed") + QString::fromLatin1(field));
        e->setDataSource(DataSource1);
        e->setDataField(QString::fromLatin1(field));
        e->setEnabled(enabled);
        return e;
    };
    form->addRow(QStringLiteral("Movement no"), edit("MOVEMENT_ID", false));
    form->addRow(QStringLiteral("Asset no"), edit("ASSET_ID", false));
    auto* assetName = new DBEdit(record);
    assetName->setObjectName(QStringLiteral("edAssetName"));
    // The name comes from the current row of cdsAssets, not from the movement, and so needs a data
    // source of its own. It is a child of the edit and goes with it.
    assetName->setDataSource(new DataSource(dmMain->cdsAssets, assetName));
    assetName->setDataField(QStringLiteral("NAME"));
    assetName->setEnabled(false);
    form->addRow(QStringLiteral("Asset name"), assetName);
    form->addRow(QStringLiteral("Quantity"), edit("QUANTITY", true));
    form->addRow(QStringLiteral("Comments"), edit("COMMENTS", true));
    for (const auto& [field, caption] : {std::pair("MOVEMENT_DATE", "Movement date"), std::pair("RETURN_DATE", "Return date")}) {
        auto* picker = new TDBDateTimePicker(record);
        picker->setObjectName(QStringLiteral("dtp") + QString::fromLatin1(field));
        picker->setDataSource(DataSource1);
        picker->setDataField(QString::fromLatin1(field));
        picker->setBlankWhenEmpty(true);
        form->addRow(QString::fromLatin1(caption), picker);
    }
    // dmReport may be absent, which leaves the department and project lookups with a null list.
    // dmMis is used without a check, so it has to exist by now.
    ChartUi::addLookup(form, DataSource1, "Department", "DEP_ID", dmReport ? dmReport->cdsBrDepLu : nullptr, "DEP_ID", "NAME");
    ChartUi::addLookup(form, DataSource1, "Project", "PROJECT_ID", dmReport ? dmReport->cdsProjectLu : nullptr, "PROJECT_ID",
                       "DESCRIPTION");
    ChartUi::addLookup(form, DataSource1, "Employee", "EMPLOYEE_ID", dmMis->cdsEmpLu, "EMPLOYEE_ID", "NAME");
    PageControl1->addTab(record, QStringLiteral("Record"));

    auto* top = new QHBoxLayout;
    top->addWidget(DBNavigator1);
    top->addStretch();
    for (QPushButton* b : {btnNew, btnEdit, btnUpdate, btnCancel})
        top->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);
    resize(720, 420);

    connect(btnNew, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    DataSource1->onStateChange = [this](DataSource&) { SetBtns(); };
    // Data changes count as well as state changes, since Edit depends on whether the list has a
    // row.
    DataSource1->onDataChange = [this](DataSource&, const Field*) { SetBtns(); };
}

void TfmAssetMvmnt::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. It must not throw the user from the record page back to the list.
    if (event->spontaneous())
        return;
    PageControl1->setCurrentIndex(0);
    // Opens the data set only if it is still closed; after ShowForCurrentAsset it is already open
    // and is not read twice.
    runFormAction([] {
        if (!movements().active())
            movements().open();
    });
    SetBtns();
}

// An open data set may still hold rows read earlier, so it is refreshed instead of being used as
// it is. This happens before exec, whose showEvent then finds it active. The return value is the
// dialog's result code.
int TfmAssetMvmnt::ShowForCurrentAsset()
{
    if (movements().active())
        movements().refresh();
    else
        movements().open();
    return exec();
}

// Update and Cancel work only with pending changes, New and Edit only without them. An empty list
// with nothing pending leaves New alone enabled.
void TfmAssetMvmnt::SetBtns()
{
    const bool editing = movements().hasPendingChanges();
    btnUpdate->setEnabled(editing);
    btnCancel->setEnabled(editing);
    btnNew->setEnabled(!editing);
    btnEdit->setEnabled(!editing && movements().active() && !movements().isEmpty());
}

// There is no call to SetBtns here: the change of state reaches it through DataSource1's hook.
void TfmAssetMvmnt::btnNewClick()
{
    movements().append();
    PageControl1->setCurrentIndex(1);
}

void TfmAssetMvmnt::btnEditClick()
{
    if (movements().isEmpty())
        return;
    movements().edit();
    PageControl1->setCurrentIndex(1);
}

// Only the outcome Saved refreshes the asset and turns to the list. After another outcome the page
// stays as it is, so the entry can be corrected, and the buttons are set again in either case.
void TfmAssetMvmnt::btnUpdateClick()
{
    const AssetMovements::TSaveOutcome outcome = AssetMovements::SaveAssetMovements();
    if (outcome == AssetMovements::TSaveOutcome::Saved) {
        // The asset row shows the quantity or the holder the save wrote.
        ClientDataSet& assets = *dmMain->cdsAssets;
        // The asset row is read again only while it is being browsed and no asset change is
        // waiting, so an unsaved edit in the register is left alone.
        if (assets.active() && !assets.isEmpty() && assets.changeCount() == 0 && assets.state() == DataSetState::Browse)
            refreshRecord(assets);
        PageControl1->setCurrentIndex(0);
    }
    SetBtns();
}

void TfmAssetMvmnt::btnCancelClick()
{
    ChartUi::Drop(movements());
    PageControl1->setCurrentIndex(0);
    SetBtns();
}

// Accepting, rejecting and closing the window all end here in a QDialog, which makes it the one
// place to ask about unsaved movements. Returning without calling the base class keeps the window
// open; that happens on the answer Cancel and when a save fails with changes still pending.
void TfmAssetMvmnt::done(int result)
{
    if (movements().hasPendingChanges()) {
        const DialogAnswer answer =
            Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")));
        if (answer == DialogAnswer::Cancel)
            return;
        if (answer == DialogAnswer::Yes) {
            // Starts as false, so a save that throws before the assignment counts as not saved. An
            // outcome other than Failed counts as saved here, which is wider than the test in
            // btnUpdateClick.
            bool saved = false;
            runFormAction([&] { saved = AssetMovements::SaveAssetMovements() != AssetMovements::TSaveOutcome::Failed; });
            if (!saved && movements().hasPendingChanges())
                return;
        } else {
            btnCancelClick();
        }
    }
    LanguageDialog::done(result);
}
