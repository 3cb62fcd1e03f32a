/*
 * Lays out the editing screen for one row of the shared data set dmMain->cdsAssets and decides
 * what the user may do with it. The controls write through DataSource1 straight into that data
 * set. Each scroll reaches AssetScrolled, which sets the read-only state and then runs showPanels
 * and SetBtns. Update and Delete go through AssetRegister, Cancel through ChartUi::Drop, and all
 * three can end in btnBackClick, which shows the list again. The flags on dmMis are shared with
 * other screens, and the constructor's scroll hook has to be taken off again by the destructor.
 */
#include "general_ledger/ui/AssetDetailFrame.h"

#include "startup/ui/AdminFormUtil.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "general_ledger/AssetRegister.h"
#include "general_ledger/ui/AssetsFrame.h"
#include "ledger/MainDm.h"
#include "ledger/ui/ChartUi.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/ReportDm.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

std::function<void(QWidget* parent)> TfrAssetDetail::CreateInvoice;

namespace {
// While the type box has the focus it offers only the types of the asset's
// class; the list is whole again when the focus leaves (not for its own
// drop-down list). The focus coming back from the drop-down list leaves the
// list as it is: filtering it again would reset the box before the row
// picked is written.
class TypesOfTheClass : public QObject {
public:
    using QObject::QObject;

protected:
    // The filter acts on the shared dmMain->cdsAssetTypes, so it narrows the types for whoever
    // else reads that data set while the box has the focus. The event itself is passed on to the
    // base class, which returns false, so the box still handles its focus as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        ClientDataSet& types = *dmMain->cdsAssetTypes;
        if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason
            && types.active() && !dmMain->cdsAssets->isEmpty()) {
            // The old filter is switched off before its text changes and switched on afterwards.
            // An asset with CLASS 2 gives "CATAGORY_ID = 2", so only types of class 2 stay in the
            // list.
            types.setFiltered(false);
            types.setFilter(
                QStringLiteral("CATAGORY_ID = %1").arg(dmMain->cdsAssets->fieldByName(QStringLiteral("CLASS")).asInteger()));
            types.setFiltered(true);
        } else if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason
                   && types.active()) {
            // A filter that was set before the box got the focus is not restored: the text is
            // emptied and the whole list is back.
            types.setFiltered(false);
            types.setFilter(QString());
        }
        return QObject::eventFilter(watched, event);
    }
};
}

TfrAssetDetail::TfrAssetDetail(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frAssetDetail"));
    m_classes = NewMemoryDataSet(*this, QStringLiteral("cdsDbluValues1"));
    AssetRegister::FillAssetClasses(*m_classes);
    DataSource1 = new DataSource(dmMain->cdsAssets, this);
    // The object name is "ed" plus the field name, for example edASSET_ID. The findChild call
    // below relies on that pattern, so a change of prefix must be made in both places.
    const auto edit = [this](const char* field, QWidget* parent) {
        auto* e = new DBEdit(parent);
        e->setObjectName(QStringLiteral("ed") + QString::fromLatin1(field));
        e->setDataSource(DataSource1);
        e->setDataField(QString::fromLatin1(field));
        return e;
    };
    const auto picker = [this](const char* field, QWidget* parent) {
        auto* p = new TDBDateTimePicker(parent);
        p->setObjectName(QStringLiteral("dtp") + QString::fromLatin1(field));
        p->setDataSource(DataSource1);
        p->setDataField(QString::fromLatin1(field));
        p->setBlankWhenEmpty(true);
        return p;
    };
    // dmReport may be absent; both department lookups are then given a null list.
    ClientDataSet* departments = dmReport ? dmReport->cdsBrDepLu : nullptr;

    auto* generalPage = new QWidget(this);
    auto* general = new QFormLayout(generalPage);
    general->addRow(QStringLiteral("Asset id"), edit("ASSET_ID", this));
    // addRow has moved the edit under generalPage by now. findChild still reaches it because it
    // searches all descendants of the frame, not only direct children.
    findChild<DBEdit*>(QStringLiteral("edASSET_ID"))->setReadOnly(true);
    general->addRow(QStringLiteral("Name"), edit("NAME", this));
    general->addRow(QStringLiteral("Description"), edit("DESCRIPTION", this));
    DBLookupComboBox1 = ChartUi::addLookup(general, DataSource1, "Class", "CLASS", m_classes, "ID", "Description");
    DBLookupComboBox2 =
        ChartUi::addLookup(general, DataSource1, "Type", "CATAGORY", dmMain->cdsAssetTypes, "TYPE_ID", "DESCRIPTION");
    // The filter object is a child of the box it watches, so it is destroyed together with it.
    DBLookupComboBox2->installEventFilter(new TypesOfTheClass(DBLookupComboBox2));
    dbluOwnerDep = ChartUi::addLookup(general, DataSource1, "Owner department", "OWNER_DEP", departments, "DEP_ID", "NAME");
    dbluUserDep = ChartUi::addLookup(general, DataSource1, "User department", "USER_DEP", departments, "DEP_ID", "NAME");
    general->addRow(QStringLiteral("Branch"), edit("BRANCH_ID", this));
    general->addRow(QStringLiteral("Location"), edit("LOCATION", this));
    general->addRow(QStringLiteral("Maker"), edit("MAKER", this));
    general->addRow(QStringLiteral("Serial no"), edit("SERIAL_NO", this));

    auto* cost = new QFormLayout;
    edQuantity = edit("QUANTITY_LEFT", this);
    cost->addRow(QStringLiteral("Quantity"), edQuantity);
    cost->addRow(QStringLiteral("Purchase cost"), edit("PURCHASE_COST", this));
    cost->addRow(QStringLiteral("Active cost"), edit("ACTIVE_COST", this));
    cost->addRow(QStringLiteral("Acquired date"), picker("ACQUIRED_DATE", this));
    edExpenseAcc = edit("EXPENSE_ACC_ID", this);
    BitBtn3 = new QPushButton(QStringLiteral("..."), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setToolTip(QStringLiteral("Select a financial category"));
    auto* expense = new QHBoxLayout;
    expense->addWidget(edExpenseAcc, 1);
    expense->addWidget(BitBtn3);
    cost->addRow(QStringLiteral("Expense account"), expense);
    edInvoice = edit("INVOICE_ID", this);
    edInvoice->setReadOnly(true);
    cost->addRow(QStringLiteral("Invoice"), edInvoice);
    cbDisposed = new DBCheckBox(this);
    cbDisposed->setObjectName(QStringLiteral("cbDisposed"));
    cbDisposed->setText(QStringLiteral("Disposed"));
    cbDelivered = new DBCheckBox(this);
    cbDelivered->setObjectName(QStringLiteral("cbDelivered"));
    cbDelivered->setText(QStringLiteral("Full Quantity Delivered"));
    // Each box is bound to its own field here: cbDisposed to DISPOSED and cbDelivered to
    // DELIVERED.
    for (auto [box, field] : {std::pair(cbDisposed, "DISPOSED"), std::pair(cbDelivered, "DELIVERED")}) {
        box->setDataSource(DataSource1);
        box->setDataField(QString::fromLatin1(field));
        cost->addRow(box);
    }

    pnlDep = new QGroupBox(QStringLiteral("Depreciation"), this);
    pnlDep->setObjectName(QStringLiteral("pnlDep"));
    // The depreciation's figures in two columns across the record, so that
    // the record keeps its buttons on a screen 900 high.
    auto* dep = new QHBoxLayout(pnlDep);
    auto* depFigures = new QFormLayout;
    auto* depResult = new QFormLayout;
    dep->addLayout(depFigures, 1);
    dep->addLayout(depResult, 1);
    depFigures->addRow(QStringLiteral("ACCUMULATED"), edit("ACCUM_DEPRECIATION", pnlDep));
    depFigures->addRow(QStringLiteral("DEPRECIATION Date"), picker("DEPRECIATION_D", pnlDep));
    depFigures->addRow(QStringLiteral("Rate"), edit("DEPRECIATION_R", pnlDep));
    depResult->addRow(QStringLiteral("Years"), edit("DEPRI_YEARS", pnlDep));
    DBEdit* bookValue = edit("BOOK_VALUE", pnlDep);
    bookValue->setReadOnly(true);
    depResult->addRow(QStringLiteral("Book value"), bookValue);
    pnlDisposed = new QGroupBox(QStringLiteral("Disposal"), this);
    pnlDisposed->setObjectName(QStringLiteral("pnlDisposed"));
    auto* disposal = new QFormLayout(pnlDisposed);
    disposal->addRow(QStringLiteral("DISPOSAL_COST"), edit("DISPOSAL_COST", pnlDisposed));
    disposal->addRow(QStringLiteral("SALE_AMOUNT"), edit("SALE_AMOUNT", pnlDisposed));
    disposal->addRow(QStringLiteral("retired date"), picker("RETIRED_DATE", pnlDisposed));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    const auto button = [this, buttons](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), Panel1);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    btnCreate = button("btnCreate", "Create invoice");
    buttons->addStretch();
    btnCancel = button("btnCancel", "&Cancel");
    btnUpdate = button("btnUpdate", "&Update");
    btnDelete = button("btnDelete", "&Delete");
    btnBack = button("btnBack", "Back");

    auto* columns = new QHBoxLayout;
    columns->addWidget(generalPage, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(cost);
    right->addWidget(pnlDisposed);
    right->addStretch();
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(pnlDep);
    layout->addWidget(Panel1);

    // The lambdas drop the bool that clicked carries. Connected directly, that value (false for a
    // plain button) would land in FromButton and the click would no longer lead back to the list;
    // called without an argument, the default true applies.
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    connect(btnBack, &QPushButton::clicked, this, [this] { runFormAction([this] { btnBackClick(); }); });
    connect(btnCreate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCreateClick(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn3Click(); }); });
    // toggled fires both for a user's click and when the box is set by code, so the panels also
    // follow the box on a change of row. activated, used for the class, fires only on a user's
    // choice; AssetScrolled covers the change of row there.
    connect(cbDisposed, &QCheckBox::toggled, this, [this] { showPanels(); });
    connect(cbDelivered, &QCheckBox::toggled, this, [this] { showPanels(); });
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this] { showPanels(); });
    DataSource1->onStateChange = [this](DataSource&) { SetBtns(); };
    DataSource1->onUpdateData = [this](DataSource&) { SetBtns(); };
    setProperty("FrameWi", FrameWi);
    setProperty("FrameHi", FrameHi);

    if (!dmMain->cdsAssets->active())
        dmMain->cdsAssets->open();
    // The hook is set after the data set is open, so opening it here does not run AssetScrolled.
    // The lambda holds this frame's pointer, which is why it must not outlive the frame.
    dmMain->cdsAssets->afterScroll = [this](ClientDataSet&) { runFormAction([this] { AssetScrolled(); }); };
    // This must come before the direct AssetScrolled call, because SetBtns does nothing until the
    // flag is set. The call itself is needed to bring the controls in line with the row that is
    // already current, as no scroll happens for it.
    DetailFrameWasCreated = true;
    AssetScrolled();
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

// Undoes what the frame left on the shared data set. The scroll hook would otherwise call into a
// destroyed frame, and a read-only state set for the last row shown would stay in force for other
// users of cdsAssets. With dmMain already gone there is nothing to undo.
TfrAssetDetail::~TfrAssetDetail()
{
    if (!dmMain)
        return;
    dmMain->cdsAssets->afterScroll = nullptr;
    dmMain->cdsAssets->setReadOnly(false);
}

// Works from the field values of the current row, not from the state of the boxes. Without a row
// only the disposal group is switched off, and the depreciation group keeps the visibility it had.
// The depreciation is hidden for a consumable, while the disposal stays visible and is merely
// disabled unless DISPOSED is 1.
void TfrAssetDetail::showPanels()
{
    const ClientDataSet& ds = *dmMain->cdsAssets;
    if (!ds.active() || ds.isEmpty()) {
        pnlDisposed->setEnabled(false);
        return;
    }
    const Field& cls = ds.fieldByName(QStringLiteral("CLASS"));
    pnlDep->setVisible(cls.asInteger() != AssetRegister::Consumable);
    pnlDisposed->setEnabled(ds.fieldByName(QStringLiteral("DISPOSED")).asInteger() == 1);
}

// Brings rights, read-only state, panels and buttons in line with the row just reached. It runs
// from the scroll hook, at the end of the constructor and after btnCreateClick. The early returns
// leave everything as it was during a report, during a delete and while the frame itself is
// working on the data set.
void TfrAssetDetail::AssetScrolled()
{
    if (dmReport && dmReport->Reporting)
        return;
    // During a delete the scroll is only recorded in PrevRecordHasBeenDeleted; the row the cursor
    // lands on is not evaluated.
    if (dmMis->Deleting) {
        dmMis->PrevRecordHasBeenDeleted = true;
        return;
    }
    if (SkipDataChngEvent)
        return;
    dmMis->Inserting = dmMis->updating = false;
    EditingIsAllowed = AssetRegister::EditingIsAllowed();
    // Calls further down, such as cancelUpdates, can move the cursor and come back here through
    // the hook. The flag stops that second pass, and the guard clears it on every way out,
    // including an exception.
    SkipDataChngEvent = true;
    const auto clear = qScopeGuard([this] { SkipDataChngEvent = false; });
    ClientDataSet& ds = *dmMain->cdsAssets;
    // A new row is open for entry whatever EditingIsAllowed returned above. The read-only state
    // must be lifted explicitly, since the row shown before may have set it. No invoice can be
    // made until the asset is stored, so btnCreate is off.
    if (ds.state() == DataSetState::Insert) {
        EditingIsAllowed = true;
        ds.setReadOnly(false);
        dmMis->Inserting = true;
        edQuantity->setEnabled(true);
        btnCreate->setEnabled(false);
        showPanels();
        SetBtns();
        return;
    }
    if (ds.isEmpty()) {
        SetBtns();
        return;
    }
    // The current row is untouched but the change log is not empty, so the pending changes belong
    // to another row. For example, after an edit of row A a move to row B finds B Unmodified and
    // changeCount 1: the user is told and A's change is dropped. If the current row is itself the
    // changed one, nothing is cancelled.
    if (ds.updateStatus() == UpdateStatus::Unmodified && ds.changeCount() > 0) {
        ShowTranslatedMessage(QStringLiteral("Changes were made but not saved, Changes will be canceled You may need to go "
                                             "back to the last edited record and correct any error"));
        ds.cancelUpdates();
    }
    const bool delivered = ds.fieldByName(QStringLiteral("DELIVERED")).asInteger() == 1;
    // Either condition alone locks the row: with the right to edit and DELIVERED 1 the result is
    // !true || true, thus read-only. It comes after cancelUpdates, so the lock is set for the row
    // that is current then.
    ds.setReadOnly(!EditingIsAllowed || delivered);
    showPanels();
    const bool moved = AssetRegister::HasMovements(ds.fieldByName(QStringLiteral("ASSET_ID")).asLargeInt());
    edQuantity->setEnabled(!moved);
    btnCreate->setEnabled(ds.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt() == 0);
    ClientDataSet& movements = *dmMain->cdsAssMovements;
    // The movements are read again only when nothing is being edited or waiting to be saved there,
    // so the refresh does not run over someone's open entry.
    if (movements.active() && movements.changeCount() == 0 && movements.state() == DataSetState::Browse)
        movements.refresh();
    SetBtns();
}

// Pending changes split the buttons into two groups: with changes only Update and Cancel work,
// without them Back does, and Delete too if editing is allowed and there is a row. The user thus
// has to save or cancel before leaving by Back. The data source hooks can call this while the
// constructor is still running, hence the check at the top.
void TfrAssetDetail::SetBtns()
{
    if (!DetailFrameWasCreated)
        return;
    const bool editing = dmMain->cdsAssets->hasPendingChanges();
    btnUpdate->setEnabled(editing);
    btnCancel->setEnabled(editing);
    btnBack->setEnabled(!editing);
    btnDelete->setEnabled(!editing && EditingIsAllowed && !dmMain->cdsAssets->isEmpty());
}

// Stays on the record when the outcome is NotSaved, or Refused for a user who may edit and so can
// correct the entry. A refusal for a user without the right does lead back, as there is nothing
// for them to correct. OkToClose passes false, because the frame is being closed already and must
// not open the list itself.
void TfrAssetDetail::btnUpdateClick(bool FromButton)
{
    const AssetRegister::TSaveOutcome outcome = AssetRegister::SaveAsset(EditingIsAllowed);
    SetBtns();
    if (outcome == AssetRegister::TSaveOutcome::NotSaved
        || (outcome == AssetRegister::TSaveOutcome::Refused && EditingIsAllowed))
        return;
    if (FromButton)
        btnBackClick(true);
}

// Drops the pending changes without asking, then goes back to the list unless OkToClose called it.
void TfrAssetDetail::btnCancelClick(bool FromButton)
{
    ChartUi::Drop(*dmMain->cdsAssets);
    SetBtns();
    if (FromButton)
        btnBackClick(true);
}

void TfrAssetDetail::btnDeleteClick()
{
    if (!EditingIsAllowed) {
        ShowTranslatedMessage(QStringLiteral("This record can not be modified"));
        return;
    }
    // Deleting moves the cursor to a neighbouring row. With the flag set, AssetScrolled leaves
    // that row alone until this method ends.
    SkipDataChngEvent = true;
    const auto clear = qScopeGuard([this] { SkipDataChngEvent = false; });
    if (AssetRegister::DeleteAsset())
        btnBackClick(true);
}

// With FromButton true the flags on dmMis are left as they stand; with false the inserting,
// updating and deleting marks are cleared before the list is shown.
void TfrAssetDetail::btnBackClick(bool FromButton)
{
    if (!FromButton)
        dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    TfrAssets::ShowAssetList(this);
}

void TfrAssetDetail::btnCreateClick()
{
    if (!CreateInvoice) {
        ShowTranslatedMessage(QStringLiteral("This module is not available yet"));
        return;
    }
    CreateInvoice(this);
    // Evaluates the row again, so that btnCreate goes off as soon as INVOICE_ID is no longer 0.
    AssetScrolled();
}

// A result of 0 or less counts as no choice and changes nothing. The chosen category is only put
// into the row; it is stored when the user presses Update.
void TfrAssetDetail::BitBtn3Click()
{
    const int category = dmMain->SelectFinancialCategory({});
    if (category <= 0)
        return;
    ClientDataSet& ds = *dmMain->cdsAssets;
    // A row already in edit or insert state takes the value as it is; only a row being browsed has
    // to be opened first.
    if (ds.state() == DataSetState::Browse)
        ds.edit();
    ds.fieldByName(QStringLiteral("EXPENSE_ACC_ID")).setAsLargeInt(category);
}

// Returns whether the frame may go. An open edit is posted first, so that it shows up in
// changeCount; if the post raises AppError, that edit is cancelled and no longer counts. When
// changes remain, SaveOrDropChanges gets one action to save and one to drop, both called with
// false so that neither jumps to the list.
bool TfrAssetDetail::OkToClose()
{
    ClientDataSet& ds = *dmMain->cdsAssets;
    if (!ds.active())
        return true;
    if (ds.editing()) {
        try {
            ds.post();
        } catch (const AppError&) {
            ds.cancel();
        }
    }
    if (ds.changeCount() == 0)
        return true;
    // A save that fails keeps the frame with its changes.
    const auto save = [this, &ds] {
        btnUpdateClick(false);
        // Success is judged by an empty change log, not by the outcome of the save.
        return ds.changeCount() == 0;
    };
    return SaveOrDropChanges(save, [this] { btnCancelClick(false); });
}

void TfrAssetDetail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TfrAssetDetail::customEvent(QEvent* event)
{
    // Events that handleEvent does not take go on to the base class.
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}
