/*
 * Gives the single-record detail frames their common behaviour: bound rows, the four buttons, and
 * the cycle of showing, changing, saving and deleting a record. The dataset drives it: a scroll
 * runs AfterScroll, which settles whether the record may be edited, and changes of state or data
 * run SetBtns. The button methods write to the dataset and usually end in btnBackClick, which
 * returns to the list. They share the Inserting, updating and Deleting flags of dmMis with other
 * code, so each path has to leave those flags cleared.
 */
#include "sales/ui/RecordDetailFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Holds the frame's afterScroll handler on the dataset; the destructor drops this object before
// anything else.
struct TRecordDetailFrame::Hooks {
    Hooks(ClientDataSet& dataSet, ClientDataSet::Notify scroll) : afterScroll(dataSet.afterScroll, std::move(scroll)) { }
    ScopedHandler<ClientDataSet::Notify> afterScroll;
};

TRecordDetailFrame::TRecordDetailFrame(ClientDataSet& dataSet, int listCommand, QWidget* owner)
    : QWidget(owner), m_listCommand(listCommand)
{
    DataSource1 = new DataSource(&dataSet, this);
    Form = new QFormLayout;
    btnUpdate = named(new QPushButton(QStringLiteral("&Update"), this), "btnUpdate");
    btnCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "btnCancel");
    btnDelete = named(new QPushButton(QStringLiteral("&Delete"), this), "btnDelete");
    btnBack = named(new QPushButton(QStringLiteral("&Back"), this), "btnBack");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnBack);
    buttons->addStretch();
    for (QPushButton* b : {btnUpdate, btnCancel, btnDelete})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(Form);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    connect(btnBack, &QPushButton::clicked, this, [this] { runFormAction([this] { btnBackClick(); }); });
    // Both may fire while the frame is still being built; SetBtns ignores them until
    // FinishConstruction has run.
    DataSource1->onStateChange = [this](DataSource&) { SetBtns(); };
    DataSource1->onDataChange = [this](DataSource&, const Field*) { SetBtns(); };
    FrameWi = 600;
    FrameHi = 420;
    setProperty("FrameWi", FrameWi);
    setProperty("FrameHi", FrameHi);
    // Hooked last, so a scroll cannot reach AfterScroll before the buttons and the data source
    // exist.
    m_hooks = std::make_unique<Hooks>(dataSet, [this](ClientDataSet&) { runFormAction([this] { AfterScroll(); }); });
}

TRecordDetailFrame::~TRecordDetailFrame()
{
    // The handlers go first, so lifting the read-only state below cannot call into the dying
    // frame. That state must be lifted because AfterScroll may have locked the dataset for a
    // record not open to editing.
    m_hooks.reset();
    DataSource1->onStateChange = nullptr;
    DataSource1->onDataChange = nullptr;
    DataSet().setReadOnly(false);
}

ClientDataSet& TRecordDetailFrame::DataSet() const
{
    return *DataSource1->dataSet();
}

void TRecordDetailFrame::FinishConstruction()
{
    // Has to be set before AfterScroll, whose call to SetBtns would otherwise return at once and
    // leave the buttons unset.
    DetailFrameWasCreated = true;
    runFormAction([this] { AfterScroll(); });
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
    AfterLanguageSwitch(this);
}

QWidget* TRecordDetailFrame::addEdit(const char* caption, const char* field, bool readOnly)
{
    return SalesUi::AddEditRow(*Form, DataSource1, caption, field, readOnly);
}

QWidget* TRecordDetailFrame::addCheck(const char* caption, const char* field)
{
    return SalesUi::AddCheckRow(*Form, DataSource1, caption, field);
}

QWidget* TRecordDetailFrame::addLookup(const char* caption, const char* field, ClientDataSet* list, const char* key,
                                       const char* shown)
{
    return SalesUi::AddLookupRow(*Form, DataSource1, caption, field, list, key, shown);
}

void TRecordDetailFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TRecordDetailFrame::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

// Brings the frame in line with the record the dataset now stands on: permission first, then a
// fresh copy of the row, then the read-only state and the buttons.
void TRecordDetailFrame::AfterScroll()
{
    if (dmReport->Reporting)
        return;
    ClientDataSet& dataSet = DataSet();
    EditingIsAllowed = DecideEditingIsAllowed();
    // A delete moves the cursor to a neighbouring row. That scroll is only noted, and the
    // neighbour is neither refreshed nor locked.
    if (dmMis->Deleting) {
        dmMis->PrevRecordHasBeenDeleted = true;
        SetBtns();
        return;
    }
    // A new record in an empty dataset still counts as a record, hence the test for Insert.
    if (!dataSet.active() || (dataSet.isEmpty() && dataSet.state() != DataSetState::Insert))
        return;
    dmMis->Inserting = dmMis->updating = false;
    SkipDataChngEvent = true;
    if (dataSet.state() == DataSetState::Insert) {
        // A new record can be edited whatever DecideEditingIsAllowed answered above.
        EditingIsAllowed = true;
        dataSet.setReadOnly(false);
        dmMis->Inserting = true;
    } else {
        // If the refresh fails, the read-only state and the buttons stay as they were, but the
        // skip flag must still be lowered.
        if (!RefreshRow()) {
            SkipDataChngEvent = false;
            return;
        }
        dataSet.setReadOnly(!EditingIsAllowed);
    }
    SkipDataChngEvent = false;
    SetBtns();
}

bool TRecordDetailFrame::RefreshRow()
{
    return dmMain->RefreshButCancelAllChangesIfNeccessay(DataSet());
}

void TRecordDetailFrame::SetBtns()
{
    if (!DetailFrameWasCreated)
        return;
    // Pending changes split the buttons in two groups: with changes Update and Cancel are on,
    // without them Back is. A clean record that may not be edited leaves Back alone enabled.
    const bool dirty = DataSet().hasPendingChanges();
    btnUpdate->setEnabled(dirty);
    btnCancel->setEnabled(dirty);
    btnBack->setEnabled(!dirty);
    btnDelete->setEnabled(!dirty && EditingIsAllowed);
}

// Returns false when the frame has to stay open because the changes were neither saved nor
// dropped.
bool TRecordDetailFrame::OkToClose()
{
    ClientDataSet& dataSet = DataSet();
    // An edit still open is posted first so that changeCount includes it; if the row is refused,
    // that edit is dropped.
    if (dataSet.editing()) {
        try {
            dataSet.post();
        } catch (const AppError&) {
            dataSet.cancel();
        }
    }
    if (dataSet.changeCount() == 0)
        return true;
    // False is passed to both methods, so they save or cancel without sending the command that
    // returns to the list.
    if (SaveOrDropChanges([this] { return btnUpdateClick(false); }, [this] { btnCancelClick(false); }))
        return true;
    SetBtns();
    return false;
}

bool TRecordDetailFrame::btnUpdateClick(bool FromButton)
{
    // A refused row is told and kept: the frame stays on it.
    if (!ApplyRecord()) {
        SetBtns();
        return false;
    }
    // Going back with false clears the dmMis flags as well, so the other branch has to clear them
    // itself.
    if (FromButton)
        btnBackClick(false);
    else
        dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    SetBtns();
    return true;
}

void TRecordDetailFrame::btnCancelClick(bool FromButton)
{
    // Dropping changes raises data events of its own; the flag is up while that happens.
    SkipDataChngEvent = true;
    SalesUi::DropChanges(DataSet());
    SkipDataChngEvent = false;
    SetBtns();
    if (FromButton)
        btnBackClick(false);
}

void TRecordDetailFrame::btnDeleteClick(bool FromButton)
{
    ClientDataSet& dataSet = DataSet();
    if (!EditingIsAllowed || !dataSet.active() || dataSet.isEmpty())
        return;
    // Raised before the delete, because deleteRecord scrolls and AfterScroll has to see the flag
    // by then.
    dmMis->Deleting = true;
    SkipDataChngEvent = true;
    bool applied = false;
    try {
        dataSet.deleteRecord();
        applied = ApplyRecord();
    } catch (const AppError&) {
        // Both flags are lowered before the error is passed on; left up, they would make later
        // scrolls look like part of a delete.
        dmMis->Deleting = false;
        SkipDataChngEvent = false;
        throw;
    }
    dmMis->Deleting = false;
    SkipDataChngEvent = false;
    // A delete that could not be applied keeps the frame open instead of returning to the list.
    if (!applied) {
        SetBtns();
        return;
    }
    if (FromButton)
        btnBackClick(false);
}

void TRecordDetailFrame::btnBackClick(bool FromButton)
{
    // Calls from the other button methods pass false and end their operation here; a press of Back
    // itself leaves the flags alone.
    if (!FromButton)
        dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    SetBtns();
    SalesUi::SendBackCommand(this, m_listCommand);
}
