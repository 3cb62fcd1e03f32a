/*
 * Lays out a payroll list-and-edit frame and runs its buttons, record moves and closing on the one
 * dataset that DataSource1 stands on. Construction has two steps: the constructor builds and
 * connects the widgets, then the derived class calls FinishConstruction, which takes the scroll
 * handler and shows the first record. From then on a scroll runs RecordChanged, which settles the
 * editing right and the read-only flag, and SetBtns derives the buttons from PendingWork. Saving
 * and dropping go through virtual methods that a derived class can widen. The insert and delete
 * flags live in dmMis, not in the frame.
 */
#include "hr/ui/PayrollListFrame.h"

#include "hr/ui/PayrollFrameUtil.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSetSettingsGuard.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"
#include "startup/GenDBUtil.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace PayrollFrameUtil;

namespace {
// The flags belong to dmMis, so closing the frame would not lower them by itself.
void clearEditFlags()
{
    dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
}

}

// The settings guard is made in the initializer list, before the body opens the dataset or a
// handler is set, so it keeps the state the frame found.
TfrPayrollListFrame::TfrPayrollListFrame(ClientDataSet& records, QWidget* owner, CloseQuestion closeQuestion)
    : QWidget(owner), m_closeQuestion(closeQuestion), m_kept(std::make_unique<DataSetSettingsGuard>(QList{&records}))
{
    if (!records.active())
        records.open();
    DataSource1 = new DataSource(&records, this);
    DBNavigator1 = named(new DBNavigator(this), "DBNavigator1");
    using B = DBNavigator::Button;
    DBNavigator1->setVisibleButtons(B::First | B::Prior | B::Next | B::Last | B::Post | B::Cancel | B::Refresh);
    DBNavigator1->setDataSource(DataSource1);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    tsBrowse = named(new QWidget, "tsBrowse");
    tsEdit = named(new QWidget, "tsEdit");
    PageControl1->addTab(tsBrowse, QStringLiteral("Browse"));
    PageControl1->addTab(tsEdit, QStringLiteral("Edit"));
    DBGrid1 = NamedGrid("DBGrid1", DataSource1);
    DBGrid1->setReadOnly(true);
    auto* browse = new QVBoxLayout(tsBrowse);
    browse->addWidget(DBGrid1);
    m_editBody = named(new QWidget(tsEdit), "pnlEditBody");
    auto* edit = new QVBoxLayout(tsEdit);
    edit->addWidget(m_editBody);
    edit->addStretch();

    pnlBrowse = named(new QWidget(this), "pnlBrowse");
    btnNew = NamedButton("btnNew", "&New");
    btnEdit = NamedButton("btnEdit", "&Edit");
    btnBack = NamedButton("btnBack", "Close");
    btnBack->hide();
    auto* browseButtons = new QHBoxLayout(pnlBrowse);
    browseButtons->addStretch();
    for (QPushButton* button : {btnNew, btnEdit, btnBack})
        browseButtons->addWidget(button);
    pnlEdit = named(new QWidget(this), "pnlEdit");
    btnUpdate = NamedButton("btnUpdate", "&Update", false);
    btnCancel = NamedButton("btnCancel", "&Cancel", false);
    btnDelete = NamedButton("btnDelete", "&Delete");
    btnDelete->hide();
    btnUpdate->setDefault(true);
    auto* editButtons = new QHBoxLayout(pnlEdit);
    editButtons->addStretch();
    for (QPushButton* button : {btnUpdate, btnCancel, btnDelete})
        editButtons->addWidget(button);
    // The browse page comes first, so the edit buttons wait hidden; PageControl1Change swaps the
    // two panels.
    pnlEdit->hide();

    pnlTop = named(new QWidget(this), "pnlTop");
    auto* top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->addStretch();
    top->addWidget(DBNavigator1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlTop);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(pnlBrowse);
    layout->addWidget(pnlEdit);

    connect(btnNew, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    connect(btnBack, &QPushButton::clicked, this, [this] { runFormAction([this] { btnBackClick(); }); });
    // Connected after both tabs were added: the first addTab already emits currentChanged, which
    // would otherwise run the page handling before the button panels exist.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    DBGrid1->onDblClick = [this](DBGrid&) { runFormAction([this] { btnEditClick(); }); };
    DataSource1->onStateChange = [this](DataSource&) { SetBtns(); };
    // RecordChanged and btnDeleteClick raise SkipDataChngEvent while they cause data changes of
    // their own and set the buttons once they are done. State changes are not held back by it.
    DataSource1->onDataChange = [this](DataSource&, const Field*) {
        if (!SkipDataChngEvent)
            SetBtns();
    };
}

TfrPayrollListFrame::~TfrPayrollListFrame()
{
    // The handlers capture this frame, and DataSource1 is a child that goes later, in the QObject
    // part of the destruction. Clearing them first keeps a late event from calling into a frame
    // already partly gone.
    DataSource1->onStateChange = nullptr;
    DataSource1->onDataChange = nullptr;
    // The dataset's scroll handler, read-only flag and filters as they were
    // before the frame.
    m_kept.reset();
}

ClientDataSet& TfrPayrollListFrame::DataSet() const
{
    return *DataSource1->dataSet();
}

// Kept apart from the constructor because RecordChanged calls virtual methods, and from a base
// constructor these would not reach the derived class's overrides. Call it once the derived class
// has built its own controls.
void TfrPayrollListFrame::FinishConstruction()
{
    ClientDataSet& records = DataSet();
    records.afterScroll = [this](ClientDataSet&) { runFormAction([this] { RecordChanged(); }); };
    // Raised before the first RecordChanged, since SetBtns returns at once while it is down.
    FrameWasCreated = true;
    runFormAction([this] { RecordChanged(); });
    if (ArabicMode) {
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
        AfterLanguageSwitch(this);
    }
    // Overrules what SetBtns has just decided for an empty list, and holds until SetBtns runs
    // again.
    if (records.isEmpty() && records.state() != DataSetState::Insert) {
        btnUpdate->setEnabled(true);
        btnCancel->setEnabled(true);
    }
}

void TfrPayrollListFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TfrPayrollListFrame::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

bool TfrPayrollListFrame::DecideEditingIsAllowed() const
{
    return MayChangeRecords();
}

// Works out the state of the record now shown, in the order report, delete, insert, empty list,
// existing row. The early returns leave out RecordShown, so an override of that hook can count on
// a current record.
void TfrPayrollListFrame::RecordChanged()
{
    if (dmReport && dmReport->Reporting)
        return;
    // A scroll during btnDeleteClick stops here. Going on would raise and then lower
    // SkipDataChngEvent, which the delete still needs up, because RaisedFlag sets it to false on
    // leaving rather than to its former value.
    if (dmMis->Deleting) {
        dmMis->PrevRecordHasBeenDeleted = true;
        SetBtns();
        return;
    }
    ClientDataSet& records = DataSet();
    {
        RaisedFlag skipping(SkipDataChngEvent);
        if (records.state() == DataSetState::Insert) {
            EditingIsAllowed = true;
            records.setReadOnly(false);
            dmMis->Inserting = true;
        } else if (records.isEmpty()) {
            // Lowered by hand so that SetBtns runs with the flag down; the guard lowers it once
            // more on return, which changes nothing.
            SkipDataChngEvent = false;
            SetBtns();
            return;
        } else {
            // An unmodified row with a change count above zero means the change sits in another
            // row. Say row 5 was edited and the user moves to row 6: row 6 is unmodified, the
            // count is 1, so the change to row 5 is dropped. Had the event come for row 5 itself,
            // its status would not be Unmodified and the change would stay.
            if (records.updateStatus() == UpdateStatus::Unmodified) {
                if (records.changeCount() > 0) {
                    ShowTranslatedMessage(QStringLiteral("Changes were made but not saved, Changes will be canceled You may need "
                                                         "to go back to the last edited record and correct any error"));
                    btnCancelClick();
                }
                refreshRecord(records);
            }
            // Asked again at every move, since an override may decide differently from one record
            // or page to the next.
            EditingIsAllowed = DecideEditingIsAllowed();
            records.setReadOnly(!EditingIsAllowed);
        }
    }
    SetBtns();
    RecordShown();
}

// Pending work switches Update and Cancel on and Close and Delete off, and the reverse. A delete
// therefore starts with nothing else pending that its apply would carry along.
void TfrPayrollListFrame::SetBtns()
{
    if (!FrameWasCreated)
        return;
    const bool editing = PendingWork();
    btnUpdate->setEnabled(editing);
    btnCancel->setEnabled(editing);
    btnBack->setEnabled(!editing);
    btnDelete->setEnabled(btnBack->isEnabled());
}

// True means the refusal has already been shown and the caller just returns.
bool TfrPayrollListFrame::refusedToDbAdmin() const
{
    if (!CurUserIsDbAdmin)
        return false;
    ShowTranslatedMessage(QStringLiteral("an actual employee is required to do this operation"));
    return true;
}

void TfrPayrollListFrame::btnNewClick()
{
    if (refusedToDbAdmin())
        return;
    // Whoever may not change the records adds none either.
    if (!DecideEditingIsAllowed()) {
        ShowTranslatedMessage(QStringLiteral("You are not allowed"));
        return;
    }
    openEditPage([this] {
        ClientDataSet& records = DataSet();
        // RecordChanged may have left the dataset read-only for the row shown before, and append
        // needs it writable.
        records.setReadOnly(false);
        // At the end of the list, where its number puts it.
        records.append();
        NewRecordDefaults();
    });
}

void TfrPayrollListFrame::btnEditClick()
{
    if (refusedToDbAdmin())
        return;
    openEditPage([this] {
        ClientDataSet& records = DataSet();
        // The row is read again only when nothing of the user's is in it: neither a posted change
        // nor an open edit.
        if (!records.isEmpty() && records.updateStatus() == UpdateStatus::Unmodified && !records.editing())
            refreshRecord(records);
    });
}

// The edit page after `prepare`; a failure is shown and the user asked
// whether to drop the changes.
void TfrPayrollListFrame::openEditPage(const std::function<void()>& prepare)
{
    try {
        prepare();
        // Reached only when prepare went through, so a failed append or refresh does not turn the
        // page.
        ShowEditPage();
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to cancel the updates?"))))
            btnCancelClick();
    }
}

bool TfrPayrollListFrame::btnUpdateClick()
{
    ClientDataSet& records = DataSet();
    try {
        // Posts an open edit first, so the status and the pending check below see it.
        records.checkBrowseMode();
        // Taken between post and apply: a row that has been applied no longer counts as inserted,
        // and RecordAdded would never run.
        const bool added = records.updateStatus() == UpdateStatus::Inserted;
        if (PendingWork())
            ApplyChanges();
        if (PendingWork()) {
            ShowChangesNotSaved();
        } else if (added) {
            RecordAdded();
            dmMis->Inserting = false;
        }
    } catch (const AbortError&) {
        // Declined by the user: the changes stay as they are, unsaid.
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        if (PendingWork())
            ShowChangesNotSaved();
    }
    SetBtns();
    // Also true when there was nothing to save. After a declined or failed save it is false while
    // changes remain, which OkToClose relies on.
    return !PendingWork();
}

bool TfrPayrollListFrame::PendingWork() const
{
    return DataSet().hasPendingChanges();
}

void TfrPayrollListFrame::ApplyChanges()
{
    ApplyUpdatesOrRaise(DataSet(), ReconcileAction::Abort);
}

void TfrPayrollListFrame::DropPending()
{
    DropPendingChanges(DataSet());
}

void TfrPayrollListFrame::DeleteNotApplied()
{
    ShowChangesNotSaved();
}

void TfrPayrollListFrame::btnCancelClick()
{
    DropPending();
    SetBtns();
}

// Deletes and applies in one go. The right is checked before the question, so a user who may not
// delete is not asked.
void TfrPayrollListFrame::btnDeleteClick()
{
    if (!EditingIsAllowed || !ConfirmDelete())
        return;
    ClientDataSet& records = DataSet();
    {
        RaisedFlag skipping(SkipDataChngEvent);
        // Tells RecordChanged that the coming scroll is caused by the delete and not by the user.
        RaisedFlag deleting(dmMis->Deleting);
        try {
            records.deleteRecord();
            if (records.changeCount() > 0)
                ApplyUpdatesOrRaise(records, ReconcileAction::Abort);
        } catch (const AppError& error) {
            Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        }
    }
    // Checked after the block, so both flags are down again before DeleteNotApplied shows its
    // message.
    if (records.changeCount() > 0)
        DeleteNotApplied();
    SetBtns();
}

// Saves and drops nothing itself: SetBtns keeps the button off while work is pending, and the
// message leaves the closing to the host window.
void TfrPayrollListFrame::btnBackClick()
{
    clearEditFlags();
    SetBtns();
    if (QWidget* host = window())
        sendFrameMessage(host, HANDLE_FRAME_COMMAND, 1);
}

void TfrPayrollListFrame::ShowEditPage()
{
    PageControl1->setCurrentWidget(tsEdit);
    // Called directly too, because setCurrentWidget emits no signal when the edit page is already
    // up, and the panels must be right in that case as well.
    PageControl1Change();
}

void TfrPayrollListFrame::PageControl1Change()
{
    const bool browsing = PageControl1->currentWidget() == tsBrowse;
    pnlBrowse->setVisible(browsing);
    pnlEdit->setVisible(!browsing);
}

// True means drop the failed edit and go on closing; No and Cancel both count as staying. Form C
// shows three dialogs in a row: the error, its own message, then B's question.
bool TfrPayrollListFrame::askCancelAfterPostError(const QString& error)
{
    Dialogs::instance().showMessage(DialogKind::Error, {}, error);
    auto yes = [](const char* question) {
        return Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QString::fromLatin1(question))) == DialogAnswer::Yes;
    };
    switch (m_closeQuestion) {
    case CloseQuestion::A:
        return yes("Do you want to cancel modification?");
    case CloseQuestion::C:
        ShowTranslatedMessage(QStringLiteral("Modification error, modification will be canceled"));
        [[fallthrough]];
    case CloseQuestion::B:
        break;
    }
    return yes("You can reedit the record. Do you want to cancel modifications and exit?");
}

bool TfrPayrollListFrame::OkToClose()
{
    ClientDataSet& records = DataSet();
    if (!records.active())
        return true;
    try {
        records.checkBrowseMode();
    } catch (const AppError& error) {
        if (!askCancelAfterPostError(error.message()))
            return false;
        // Gives up just the edit that would not post. Changes posted earlier are still pending and
        // are asked about below.
        records.cancel();
    }
    if (!PendingWork())
        return true;
    // A save that fails keeps the frame, its message shown, the changes
    // still there to mend.
    if (SaveOrDropChanges([this] { return btnUpdateClick(); }, [this] { btnCancelClick(); }))
        return true;
    SetBtns();
    return false;
}
