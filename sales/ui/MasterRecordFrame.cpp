/*
 * Drives a form over the current row of one shared dataset, with Back, Update, Cancel and Delete
 * as its actions. The constructor builds the buttons and the data source; the member then adds its
 * boxes and calls FinishConstruction, which hooks the dataset's scroll event and shows the first
 * row. From then on a scroll runs ShowRecord, and a state or data change runs SetBtns, which
 * derives the buttons from the pending changes. Update, Cancel and Delete work through the virtual
 * SaveRecord and CancelChanges and, when clicked, end in Back. The frame shares the dataset's
 * read-only mark and the Inserting, updating and Deleting flags of dmMis with code outside it.
 */
#include "sales/ui/MasterRecordFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
bool recordEditing(const ClientDataSet& records)
{
    return records.active() && (records.state() == DataSetState::Edit || records.state() == DataSetState::Insert);
}

// The flags live in dmMis and outlast the frame. A Deleting left true would make ShowRecord return
// early on later scrolls.
void clearRecordEditFlags()
{
    dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
}
}

// Kept behind a pointer so that the handler can be taken late, in FinishConstruction, and given
// back first in the destructor.
struct TMasterRecordFrame::Hooks {
    Hooks(ClientDataSet& records, ClientDataSet::Notify scroll) : afterScroll(records.afterScroll, std::move(scroll)) {}
    ScopedHandler<ClientDataSet::Notify> afterScroll;
};

TMasterRecordFrame::TMasterRecordFrame(ClientDataSet& records, QWidget* owner) : QWidget(owner)
{
    DataSource1 = new DataSource(&records, this);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("pnlRecord"));
    btnBack = new QPushButton(this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    btnUpdate = button("btnUpdate", "&Update");
    btnCancel = button("btnCancel", "&Cancel");
    btnDelete = button("btnDelete", "&Delete");
    // Disabled by hand because SetBtns does nothing until DetailFrameWasCreated is set.
    btnUpdate->setEnabled(false);
    btnCancel->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->addWidget(btnBack);
    buttons->addStretch();
    for (QPushButton* b : {btnUpdate, btnCancel, btnDelete})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_body);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(btnBack, &QPushButton::clicked, this, [this] { runFormAction([this] { btnBackClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    DataSource1->onStateChange = [this](DataSource&) { SetBtns(); };
    DataSource1->onDataChange = [this](DataSource&, const Field*) { SetBtns(); };
}

TMasterRecordFrame::~TMasterRecordFrame()
{
    // The scroll handler goes first: the member's part is already destroyed here, so a scroll
    // reaching ShowRecord would call its pure virtual DecideEditingIsAllowed. The dataset outlives
    // the frame, so the read-only mark set for the last row is taken off at the end.
    m_hooks.reset();
    DataSource1->onStateChange = nullptr;
    DataSource1->onDataChange = nullptr;
    DataSet().setReadOnly(false);
}

ClientDataSet& TMasterRecordFrame::DataSet() const
{
    return *DataSource1->dataSet();
}

void TMasterRecordFrame::FinishConstruction()
{
    // Copied once, so the member must set both sizes before it calls this method.
    setProperty("FrameWi", FrameWi);
    setProperty("FrameHi", FrameHi);
    m_hooks = std::make_unique<Hooks>(DataSet(), [this](ClientDataSet&) { runFormAction([this] { ShowRecord(); }); });
    // Must be true before ShowRecord runs, or its SetBtns would return without touching the
    // buttons. The direct call is needed because the dataset already stands on its row and no
    // scroll announces it.
    DetailFrameWasCreated = true;
    runFormAction([this] { ShowRecord(); });
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
    AfterLanguageSwitch(this);
}

void TMasterRecordFrame::EnableSaveWithoutRows()
{
    ClientDataSet& records = DataSet();
    // True for a closed dataset, or for an empty one that is not inserting. The effect lasts until
    // the next SetBtns, which works the buttons out from the pending changes again.
    if (!records.active() || (records.isEmpty() && records.state() != DataSetState::Insert)) {
        btnUpdate->setEnabled(true);
        btnCancel->setEnabled(true);
    }
}

void TMasterRecordFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TMasterRecordFrame::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

void TMasterRecordFrame::ShowRecord()
{
    if (dmReport->Reporting)
        return;
    // Deleting a row moves the dataset to a neighbour, which scrolls. During the frame's own
    // delete that scroll is just noted, so the neighbour is neither read again nor given its own
    // editing right.
    if (dmMis->Deleting) {
        dmMis->PrevRecordHasBeenDeleted = true;
        SetBtns();
        return;
    }
    // Comes before the insert branch, which sets Inserting again for a new row.
    if (ClearsFlagsWhenShown())
        clearRecordEditFlags();
    EditingIsAllowed = DecideEditingIsAllowed();
    SkipDataChngEvent = true;
    ClientDataSet& records = DataSet();
    // A row being inserted is editable whatever DecideEditingIsAllowed answered, and the dataset
    // must be writable to take it.
    if (records.active() && records.state() == DataSetState::Insert) {
        EditingIsAllowed = true;
        records.setReadOnly(false);
        dmMis->Inserting = true;
    } else if (records.active() && !records.isEmpty()) {
        // On false the read-only mark and the buttons stay as they were for the row before.
        if (!ReadRowAgain()) {
            SkipDataChngEvent = false;
            return;
        }
        records.setReadOnly(!EditingIsAllowed);
    }
    SkipDataChngEvent = false;
    SetBtns();
}

void TMasterRecordFrame::SetBtns()
{
    if (!DetailFrameWasCreated)
        return;
    // Back and Delete are the reverse of Update and Cancel. With nothing pending and
    // EditingIsAllowed false, Delete is still enabled while DeleteNeedsTheRight answers false;
    // btnDeleteClick checks the right itself.
    const bool changing = SalesUi::Pending(DataSet());
    btnUpdate->setEnabled(changing);
    btnCancel->setEnabled(changing);
    btnBack->setEnabled(!changing);
    btnDelete->setEnabled(!changing && (EditingIsAllowed || !DeleteNeedsTheRight()));
}

bool TMasterRecordFrame::ReadRowAgain()
{
    ClientDataSet& records = DataSet();
    // Pending changes with an unmodified current row belong to another row. Example: row A is
    // changed and the user moves to B; changeCount is 1 and B is Unmodified, so the changes are
    // dropped, the count is 0 and B is read again below. If the current row holds the change, both
    // steps are skipped and it stays.
    if (records.changeCount() > 0 && records.updateStatus() == UpdateStatus::Unmodified) {
        ShowTranslatedMessage(QStringLiteral("Changes were made but not saved, Changes will be canceled You may need to go back to"
                                             " the last edited record and correct any error"));
        SalesUi::DropChanges(records);
    }
    if (records.changeCount() == 0)
        refreshRecord(records);
    return true;
}

bool TMasterRecordFrame::SaveRecord()
{
    ClientDataSet& records = DataSet();
    try {
        SalesUi::PostAndApply(records);
    } catch (const AppError& error) {
        // The reason first, then what to do; the frame stays with the changes.
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
    }
    // Success is judged by what is left, not by the call. A row whose post was refused may have
    // added nothing to the change count, so the editing state is tested as well.
    return records.changeCount() == 0 && !recordEditing(records);
}

bool TMasterRecordFrame::IsNewRecord() const
{
    return dmMis->Inserting || DataSet().state() == DataSetState::Insert;
}

void TMasterRecordFrame::ChangesRemain()
{
    SalesUi::ShowNotSaved();
}

void TMasterRecordFrame::CancelChanges()
{
    SalesUi::DropChanges(DataSet());
}

bool TMasterRecordFrame::btnUpdateClick(bool FromButton)
{
    if (!MayUpdate())
        return false;
    // Asked before the save, which ends the insert state that IsNewRecord looks at.
    const bool newRecord = IsNewRecord();
    if (!SaveRecord()) {
        ChangesRemain();
        SetBtns();
        return false;
    }
    if (newRecord)
        RecordAdded();
    // Back with false also clears the edit flags; a call that stays on the frame has to clear them
    // here.
    if (FromButton)
        btnBackClick(false);
    else
        clearRecordEditFlags();
    SetBtns();
    return true;
}

void TMasterRecordFrame::btnCancelClick(bool FromButton)
{
    SkipDataChngEvent = true;
    CancelChanges();
    SkipDataChngEvent = false;
    SetBtns();
    if (FromButton)
        btnBackClick(false);
}

void TMasterRecordFrame::btnDeleteClick(bool FromButton)
{
    ClientDataSet& records = DataSet();
    if (!EditingIsAllowed || !records.active() || records.isEmpty())
        return;
    bool applied = false;
    SkipDataChngEvent = true;
    // Set before deleteRecord so that the scroll it causes finds the flag in ShowRecord. An
    // AppError leaves applied false, so it ends in the same branch as a refused save.
    dmMis->Deleting = true;
    try {
        records.deleteRecord();
        applied = SaveRecord();
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
    }
    dmMis->Deleting = false;
    SkipDataChngEvent = false;
    if (!applied) {
        ChangesRemain();
        SetBtns();
        return;
    }
    if (FromButton)
        btnBackClick(false);
}

void TMasterRecordFrame::btnBackClick(bool FromButton)
{
    // False marks the call that follows a finished save, cancel or delete, when the flags are no
    // longer needed. The user's own click leaves them as they are.
    if (!FromButton)
        clearRecordEditFlags();
    SetBtns();
    SalesUi::SendBackCommand(this, BackCommand());
}

bool TMasterRecordFrame::OkToClose()
{
    ClientDataSet& records = DataSet();
    // Posting turns half-typed values into a counted change, so the question below covers them. A
    // row that cannot be posted is cancelled.
    if (recordEditing(records)) {
        try {
            records.post();
        } catch (const AppError&) {
            records.cancel();
        }
    }
    if (records.changeCount() == 0)
        return true;
    // Both actions are called with false: the frame is already on its way out, so they must not
    // send Back themselves.
    if (SaveOrDropChanges([this] { return btnUpdateClick(false); }, [this] { btnCancelClick(false); }))
        return true;
    SetBtns();
    return false;
}
