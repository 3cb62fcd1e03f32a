/*
 * Runs the entry screen of a sales or purchasing document: a header panel over an item grid, bound
 * to two datasets the frame borrows and does not own. A scroll of the header drives everything:
 * MasterAfterScroll decides whether the row may be edited, reads it again with its items, and
 * SetBtns derives the buttons and badges from the result. Lines posted or deleted in the grid
 * recalculate the totals, which mark the header as changed until Update saves or Cancel drops both
 * datasets. The flags in dmMis and SkipDataChngEvent hold the handlers back while the code itself
 * moves or deletes rows. FinishConstruction must follow the constructor, since SetBtns and the
 * item change handler do nothing before it.
 */
#include "sales/ui/DocumentFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "inventory/ui/PartSearchForm.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/ui/BusyScope.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "sales/CustInvoiceEntry.h"
#include "sales/SaveContext.h"
#include "sales/ui/DocListFrame.h"
#include "sales/ui/SalesUi.h"
#include "sales/ui/ShowRefrencedInfoForm.h"
#include "platform/ui/FrameMessages.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/MainAccForm.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {
// A closed or empty dataset and a missing field all give 0, so flags such as POSTED, VOID or CASH
// read as not set and callers need no check of their own.
int intField(const ClientDataSet& dataSet, const char* name)
{
    const Field* field = dataSet.active() && !dataSet.isEmpty() ? dataSet.findField(QString::fromLatin1(name)) : nullptr;
    return field ? field->asInteger() : 0;
}

// The pending changes dropped, else the pending edit cancelled.
void cancelOne(ClientDataSet& dataSet)
{
    // A closed dataset is left alone, so callers may pass either dataset without knowing whether a
    // document is loaded.
    if (!dataSet.active())
        return;
    if (dataSet.changeCount() > 0) {
        // The open edit is ended first, so that cancelUpdates works on a dataset at rest.
        if (dataSet.editing())
            dataSet.cancel();
        dataSet.cancelUpdates();
    } else if (dataSet.editing()) {
        dataSet.cancel();
    }
}

// These flags live in the shared data module, not in the frame: one left raised would still steer
// the next document shown.
void clearEditFlags()
{
    dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
}

// Holds a flag up for a scope and lowers it even when an exception leaves the scope. It sets false
// rather than the former value, so it does not nest: an inner guard on the same flag ends the
// outer one's effect. SetItemsTotal therefore saves and restores by hand.
template <class Flag>
struct Raised {
    Flag& flag;
    explicit Raised(Flag& f) : flag(f) { flag = true; }
    ~Raised() { flag = false; }
};
}

// The datasets' events the frame holds while it lives.
struct TDocumentFrame::Hooks {
    // The totals handler is copied into both afterPost and afterDelete, since either event changes
    // the sums. The items' beforeScroll gets an empty handler for the frame's life.
    Hooks(ClientDataSet& header, ClientDataSet& items, ClientDataSet::Notify scroll, ClientDataSet::Notify totals)
        : afterScroll(header.afterScroll, std::move(scroll)), afterPost(items.afterPost, totals),
          afterDelete(items.afterDelete, totals), beforeScroll(items.beforeScroll, ClientDataSet::Notify([](ClientDataSet&) {}))
    {
    }
    ScopedHandler<ClientDataSet::Notify> afterScroll;
    ScopedHandler<ClientDataSet::Notify> afterPost;
    ScopedHandler<ClientDataSet::Notify> afterDelete;
    ScopedHandler<ClientDataSet::Notify> beforeScroll;
};

// The datasets must outlive the frame, which keeps references to them through its data sources.
// The record kind is handed on to the viewer of related records, the list command is what Back
// sends.
TDocumentFrame::TDocumentFrame(ClientDataSet& header, ClientDataSet& items, int listCommand, int recordKind,
                               QWidget* owner)
    : QWidget(owner), m_listCommand(listCommand), m_recordKind(recordKind)
{
    MasterDs = new DataSource(&header, this);
    ChildeDs = new DataSource(&items, this);
    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    itemsGrid = new DBGrid(this);
    itemsGrid->setObjectName(QStringLiteral("itemsGrid"));
    itemsGrid->setDataSource(ChildeDs);
    itemsGrid->setOptions(DBGrid::Option::Editing | DBGrid::Option::Titles);
    lblDep = new QLabel(QStringLiteral("Department"), pnlMain);
    lblDiv = new QLabel(QStringLiteral("Division"), pnlMain);
    dbluDep = new DBLookupComboBox(pnlMain);
    dbluDep->setObjectName(QStringLiteral("dbluDep"));
    dbluDiv = new DBLookupComboBox(pnlMain);
    dbluDiv->setObjectName(QStringLiteral("dbluDiv"));
    btnBack = namedButton(this, "btnBack", "");
    btnBack->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    btnUpdate = namedButton(this, "btnUpdate", "&Update");
    btnPost = namedButton(this, "btnPost", "&Post");
    btnCancel = namedButton(this, "btnCancel", "&Cancel");
    btnDelete = namedButton(this, "btnDelete", "Delete");
    BtnPrint = namedButton(this, "BtnPrint", "Print");
    btnDevelop = namedButton(this, "btnDevelop", "Develop");
    btnDevelop->setVisible(false);
    btnLongInfo = namedButton(pnlMain, "btnLongInfo", "...");
    btnLongInfo->setVisible(false);
    lblStatus = new QLabel(QStringLiteral("POSTED"), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lblStatus->setVisible(false);
    imgStatus = new QLabel(QStringLiteral("POSTED"), this);
    imgStatus->setObjectName(QStringLiteral("imgStatus"));
    imgStatus->setStyleSheet(QStringLiteral("color: darkgreen; font-weight: bold; border: 2px solid darkgreen"));
    imgStatus->setVisible(false);
    imgVoid = new QLabel(QStringLiteral("VOID"), this);
    imgVoid->setObjectName(QStringLiteral("imgVoid"));
    imgVoid->setStyleSheet(QStringLiteral("color: red; font-weight: bold; border: 2px solid red"));
    imgVoid->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnBack);
    buttons->addWidget(imgStatus);
    buttons->addWidget(imgVoid);
    buttons->addWidget(lblStatus);
    buttons->addStretch();
    for (QPushButton* b : {btnUpdate, btnPost, btnCancel, btnDelete, BtnPrint, btnDevelop})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    // The work book's own margins frame it: the item grid keeps the height.
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left(), 2, margins.right(), 2);
    layout->addWidget(pnlMain);
    layout->addWidget(itemsGrid, 1);
    layout->addLayout(buttons);

    const auto recordButton = [this](QPushButton* button, std::function<void()> click) {
        connectRecordButton(button, this, std::move(click));
    };
    recordButton(btnBack, [this] { btnBackClick(); });
    recordButton(btnUpdate, [this] { btnUpdateClick(); });
    recordButton(btnPost, [this] { btnPostClick(); });
    recordButton(btnCancel, [this] { btnCancelClick(); });
    recordButton(btnDelete, [this] { btnDeleteClick(); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { runFormAction([this] { BtnPrintClick(); }); });
    connect(btnLongInfo, &QPushButton::clicked, this, [this] {
        // Toggles the panel between two heights: a minimum of 0 or 175 becomes 250, and 250
        // becomes 175.
        pnlMain->setMinimumHeight(pnlMain->minimumHeight() <= 200 ? 250 : 175);
    });
    MasterDs->onStateChange = [this](DataSource&) { SetBtns(); };
    ChildeDs->onStateChange = [this](DataSource&) { SetBtns(); };
    // Reacts to single fields of a line only: a notice without a field, a field that is not a data
    // field, and changes made by the code itself, a report or a deletion are passed over.
    ChildeDs->onDataChange = [this](DataSource&, const Field* field) {
        if (!DetailFrameWasCreated || !field || SkipDataChngEvent || dmReport->Reporting || dmMis->Deleting
            || !field->isDataField())
            return;
        // The line's dependent values are worked out first; the posting below is queued because
        // the dataset is still in the middle of this change.
        runFormAction([this, field] { ItemDataChange(*field); });
        // A figure of a line typed: the line is posted once the change is
        // done, so that the document's totals count it at once.
        if (ItemFigureFields().contains(field->fieldName()))
            QMetaObject::invokeMethod(
                this, [this] { runFormAction([this] { postTypedLine(); }); }, Qt::QueuedConnection);
    };
    itemsGrid->onColExit = [this](DBGrid& grid) {
        if (Field* field = grid.selectedField())
            runFormAction([this, field] { ItemColumnExit(field->fieldName()); });
    };
    itemsGrid->onDblClick = [this](DBGrid&) { runFormAction([this] { itemsGridDblClick(); }); };
    // The grid entered or left as a whole: its cell editor and a window
    // opened over it (the part search, a question) keep the item as it is.
    itemsGrid->onEnter = [this](DBGrid&) { runFormAction([this] { itemsGridEnter(); }); };
    itemsGrid->onExit = [this](DBGrid&) { runFormAction([this] { itemsGridExit(); }); };
    pnlMain->installEventFilter(this);

    FrameWi = 760;
    FrameHi = 520;
    setProperty("FrameWi", FrameWi);
    setProperty("FrameHi", FrameHi);
    // Lets the workbook reach the items of the open document; the destructor takes the pointer
    // back.
    if (fmMainAcc)
        fmMainAcc->CurChildeDataSet = &items;
    // From here on a header scroll reloads the document, and a posted or deleted line renews the
    // totals.
    m_hooks = std::make_unique<Hooks>(
        header, items, [this](ClientDataSet&) { runFormAction([this] { MasterAfterScroll(); }); },
        [this](ClientDataSet&) { itemsPostedOrDeleted(); });
}

TDocumentFrame::~TDocumentFrame()
{
    // The handlers capture this frame, so they go before anything else touches the datasets; a
    // later event would otherwise call into a frame half destroyed.
    m_hooks.reset();
    // Another detail frame may have put its own items there since; only this frame's pointer is
    // cleared.
    if (fmMainAcc && fmMainAcc->CurChildeDataSet == &Items())
        fmMainAcc->CurChildeDataSet = nullptr;
    if (dmReport && dmReport->cdsStoreLu->active())
        dmReport->cdsStoreLu->setFiltered(false);
    // BrowseMode may have locked both datasets for a posted document. They live on after the
    // frame, and the next user of them must find them writable.
    Header().setReadOnly(false);
    Items().setReadOnly(false);
}

ClientDataSet& TDocumentFrame::Header() const
{
    return *MasterDs->dataSet();
}

ClientDataSet& TDocumentFrame::Items() const
{
    return *ChildeDs->dataSet();
}

// Second half of the construction, to be called once the frame is complete: the first load, the
// language, then the organisation boxes.
void TDocumentFrame::FinishConstruction()
{
    // Raised before the first load, because the SetBtns at the end of MasterAfterScroll returns at
    // once without it.
    DetailFrameWasCreated = true;
    runFormAction([this] { MasterAfterScroll(); });
    if (ArabicMode) {
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
        // The Arabic layout runs right to left, so the way back points the other way.
        btnBack->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
        btnBack->setLayoutDirection(Qt::RightToLeft);
    }
    AfterLanguageSwitch(this);
    placeOrganisationBoxes();
}

// Departments and divisions as the company's organisation uses them.
void TDocumentFrame::placeOrganisationBoxes()
{
    // The setting is searched for digits: "12" shows both boxes, "2" only the division, and an
    // empty text hides both.
    const QString chart = dmMis->DepDivOrgChart;
    const bool departments = chart.contains(u'1');
    const bool divisions = chart.contains(u'2');
    lblDep->setVisible(departments);
    dbluDep->setVisible(departments);
    lblDiv->setVisible(divisions);
    dbluDiv->setVisible(divisions);
}

void TDocumentFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TDocumentFrame::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

// Focus on the panel itself turns Delete from the current line back to the whole document. The
// event is only watched and goes on to the panel.
bool TDocumentFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pnlMain && event->type() == QEvent::FocusIn)
        ChildeIsActive = false;
    return QWidget::eventFilter(watched, event);
}

// Only POSTED = 1 locks a document; with no header row the flag reads 0 and editing is allowed.
bool TDocumentFrame::DecideEditingIsAllowed()
{
    return intField(Header(), "POSTED") != 1;
}

// Inserting stays raised until the flags are next cleared, and Back reads it to call
// LeaveNewDocument. MasterAfterScroll clears the flags before it comes here, so the order there
// matters.
void TDocumentFrame::NewDocumentMode()
{
    EditingIsAllowed = true;
    dmMis->Inserting = true;
    Header().setReadOnly(false);
    Items().setReadOnly(false);
}

// Carries EditingIsAllowed over to both datasets, so the decision must have been made for the
// current row beforehand.
void TDocumentFrame::BrowseMode()
{
    Header().setReadOnly(!EditingIsAllowed);
    Items().setReadOnly(!EditingIsAllowed);
}

void TDocumentFrame::refreshItems()
{
    // A document kept only in memory has nothing to read again.
    if (!Items().provider())
        return;
    // A refresh can fail over changes still held by the items. They are dropped and the read is
    // tried once more; a second failure goes to the caller.
    try {
        Items().refresh();
    } catch (const AppError&) {
        cancelOne(Items());
        Items().refresh();
    }
}

// Loads the document the header now stands on. A row being inserted gets the new document's mode,
// an existing row is read again and locked or opened by its state, and no row at all counts as a
// new document.
void TDocumentFrame::MasterAfterScroll()
{
    if (dmReport->Reporting)
        return;
    // Deleting the header moves the cursor too. That move is only noted, for a refresh here would
    // disturb a deletion not yet written.
    if (dmMis->Deleting) {
        dmMis->PrevRecordHasBeenDeleted = true;
        return;
    }
    clearEditFlags();
    Raised<bool> skip(SkipDataChngEvent);
    ClientDataSet& header = Header();
    // Decided from the row as held now, and again after the row is read back: another user may
    // have posted it meanwhile, so POSTED can turn from 0 to 1 in between.
    EditingIsAllowed = DecideEditingIsAllowed();
    if (header.active() && (!header.isEmpty() || header.state() == DataSetState::Insert)) {
        if (header.state() == DataSetState::Insert) {
            refreshItems();
            NewDocumentMode();
        } else {
            // A posting that has just read this row back spares the second read of header and
            // items.
            if (!returnsFromPostingThatReadBack()) {
                // When the header could not be read again, the load stops here; the guard still
                // lowers SkipDataChngEvent.
                if (header.provider() && !dmMain->RefreshButCancelAllChangesIfNeccessay(header))
                    return;
                EditingIsAllowed = DecideEditingIsAllowed();
                refreshItems();
            }
            ItemsLoaded();
            BrowseMode();
        }
    } else {
        NewDocumentMode();
        // A line begun without a header has no document to belong to.
        if (Items().editing())
            Items().cancel();
    }
    // Lowered ahead of the guard's end, so that SetBtns and its extension run with change handling
    // on again.
    SkipDataChngEvent = false;
    SetBtns();
}

// Derives each button from the datasets afresh, so it may be called at any time and as often as
// needed. An unposted document with a change offers Update and Cancel but neither Back nor Post;
// once saved, with at least one item, it offers Back and Post instead.
void TDocumentFrame::SetBtns()
{
    if (!DetailFrameWasCreated)
        return;
    const ClientDataSet& header = Header();
    const bool posted = intField(header, "POSTED") == 1;
    // A posted document never counts as changed, so Back stays open for it whatever the datasets
    // hold.
    const bool dirty = !posted && (header.hasPendingChanges() || Items().hasPendingChanges());
    btnUpdate->setEnabled(dirty);
    btnCancel->setEnabled(dirty);
    btnBack->setEnabled(!dirty);
    btnDelete->setEnabled(!posted);
    btnPost->setEnabled(!dirty && !posted && Items().active() && !Items().isEmpty());
    BtnPrint->setEnabled(intField(header, "PRINTED") == 0);
    // The badge says POSTED: a document that only cannot be posted yet (no
    // items) shows none.
    imgStatus->setVisible(posted && !btnUpdate->isEnabled());
    // isVisibleTo asks whether the badge would show within this frame; isVisible would answer
    // false while the frame itself is not yet on screen, and VOID would be lost.
    imgVoid->setVisible(imgStatus->isVisibleTo(this) && intField(header, "VOID") == 1);
    ExtraSetBtns();
    // The signal is sent only when the posted state differs from the one last shown, not at each
    // call.
    if (std::exchange(m_postedShown, posted) != posted)
        emit PostedShownChanged();
}

// Answers whether the frame may go. Edits still open are settled first, because only then do the
// change counts tell the truth; after that the user chooses between saving, dropping and staying.
bool TDocumentFrame::OkToClose()
{
    for (ClientDataSet* dataSet : {&Items(), &Header()}) {
        if (!dataSet->active())
            continue;
        try {
            // Ends an open edit by posting it. A row that fails its checks raises, and the user
            // either gives up the edits or stays to correct them.
            dataSet->checkBrowseMode();
        } catch (const AppError& error) {
            Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
            if (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Do you want cancel modifications?")))
                != DialogAnswer::Yes)
                return false;
            // Both edits are dropped, whichever dataset failed, so the header is not left open
            // over a cancelled line.
            if (Items().editing())
                Items().cancel();
            if (Header().editing())
                Header().cancel();
        }
    }
    if (Items().changeCount() == 0 && Header().changeCount() == 0)
        return true;
    const DialogAnswer answer =
        Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")));
    if (answer == DialogAnswer::Cancel) {
        SetBtns();
        return false;
    }
    if (answer == DialogAnswer::No) {
        // The false here and in the save below keeps those methods from going back to the list:
        // the caller is already closing the frame. A failed save answers false and keeps it open.
        btnCancelClick(false);
        return true;
    }
    return btnUpdateClick(false);
}

// Saves header and items and answers true only when neither holds a change afterwards. From the
// button a successful save also returns to the list; other callers stay in the document.
bool TDocumentFrame::btnUpdateClick(bool FromButton)
{
    BusyScope busy;
    ClientDataSet& header = Header();
    const Field* periodField = header.active() ? header.findField(QStringLiteral("PERIOD")) : nullptr;
    // A closed period is a warning, not a bar: Yes goes on with the save. A missing or null PERIOD
    // asks nothing.
    if (periodField && !periodField->isNull() && !dmMain->PeriodIsNotClosed(periodField->asDate())
        && !Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral(
                                                 "You ar saving to a closed period. Are you sure you want to save?"))))
        return false;
    // Asked again at the last moment, since the document may have changed state while it was being
    // edited. On refusal the user's changes are dropped and the current row is loaded again.
    if (!EditingStillAllowed()) {
        ShowTranslatedMessage(RefusedSaveText());
        btnCancelClick(false);
        MasterAfterScroll();
        return false;
    }
    const Field* yearField = header.findField(QStringLiteral("FISCAL_YEAR"));
    const Field* storeField = header.findField(QStringLiteral("STORE_ID"));
    // Old and New start out equal, both from the header as it stands. A field the header lacks
    // gives an empty date, 0 or an empty value, so nothing is left over from the document saved
    // before.
    DocumentSaveContext.OldPeriod = DocumentSaveContext.NewPeriod = periodField ? periodField->asDate() : QDate();
    DocumentSaveContext.OldFiscalYear = DocumentSaveContext.NewFiscalYear = yearField ? yearField->asInteger() : 0;
    DocumentSaveContext.OldStore = DocumentSaveContext.NewStore = storeField ? storeField->value() : QVariant();
    CompleteDocumentFields();
    if (!SaveDocument()) {
        SetBtns();
        return false;
    }
    if (FromButton) {
        btnBackClick(false);
    } else {
        SetBtns();
        clearEditFlags();
    }
    return !header.hasPendingChanges() && !Items().hasPendingChanges();
}

bool TDocumentFrame::SaveDocument()
{
    return SaveMasterDetail(Header(), Items(), [this] { HeaderDeltaCallback(); }, [this] { ItemDeltaCallback(); });
}

void TDocumentFrame::btnCancelClick(bool FromButton)
{
    {
        // The guard ends before SetBtns; without it, each value restored would be handled as if
        // typed by the user.
        Raised<bool> skip(SkipDataChngEvent);
        cancelOne(Items());
        cancelOne(Header());
    }
    SetBtns();
    if (FromButton)
        btnBackClick(false);
}

// Delete has two meanings, chosen by where the user last was: in the grid it removes the current
// line, elsewhere the whole document.
void TDocumentFrame::btnDeleteClick()
{
    if (!EditingIsAllowed)
        throw AppError(TranslateMessageText(QStringLiteral("Deletion is not allowed....")));
    ClientDataSet& header = Header();
    const Field* payment = header.active() && !header.isEmpty() ? header.findField(QStringLiteral("PAYMENT")) : nullptr;
    // Payments bar only the deletion of the whole document, and not that of a cash one: PAYMENT 50
    // with CASH 0 is refused, with CASH 1 it goes on. Single lines are not held to this.
    if (!ChildeIsActive && payment && !payment->asMoney().isZero() && intField(header, "CASH") != 1)
        throw AppError(TranslateMessageText(QStringLiteral("Deletion is not allowed due to payments....")));
    if (ChildeIsActive) {
        if (Items().isEmpty()
            || !Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Record will be deleted, Ok to delete?"))))
            return;
        // The line is gone from the dataset only; Update writes the deletion. The items'
        // afterDelete handler renews the totals.
        Items().deleteRecord();
        SetBtns();
        return;
    }
    deleteWholeDocument();
}

// Items first, then the header, written together in one transaction; a
// failure leaves the deletions pending (Cancel brings the rows back).
void TDocumentFrame::deleteWholeDocument()
{
    ClientDataSet& header = Header();
    ClientDataSet& items = Items();
    if (header.isEmpty())
        return;
    const QString question = items.isEmpty() ? QStringLiteral("Record will be deleted, Ok to delete them?")
                                             : QStringLiteral("All items records will be deleted, Ok to delete them?");
    if (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(question)) != DialogAnswer::Yes)
        return;
    {
        // With Deleting up, neither the header scroll nor the deleted lines start a reload or a
        // recalculation while rows vanish one by one.
        Raised<bool> deleting(dmMis->Deleting);
        Raised<bool> skip(SkipDataChngEvent);
        BeforeWholeDocumentDeleted();
        items.first();
        // Each deletion puts the cursor on a remaining row, so the loop needs no next and ends
        // when none is left.
        while (!items.isEmpty())
            items.deleteRecord();
        header.deleteRecord();
        // The error leaves this block, which lowers both flags, and the frame stays on the
        // document instead of going back.
        if (!ApplyWholeDocumentDeletion())
            throw AppError(TranslateMessageText(QStringLiteral("Could not complete deleting")));
    }
    btnUpdate->setEnabled(false);
    btnBackClick(false);
}

bool TDocumentFrame::ApplyWholeDocumentDeletion()
{
    return ApplyMasterAndDetail(Header(), Items());
}

// Leaves the document. FromButton is false when another method finishes its work by going back,
// and the edit flags are then cleared here.
void TDocumentFrame::btnBackClick(bool FromButton)
{
    // Must precede the clearing below, which would wipe the flag it asks for.
    if (dmMis->Inserting)
        LeaveNewDocument();
    if (!FromButton)
        clearEditFlags();
    ChildeIsActive = false;
    SetBtns();
    // The list's own entries that New and Edit hid come back; entries no
    // list holds stay hidden.
    if (fmMainAcc) {
        for (const auto& [top, sub] : {std::pair(2, 0), std::pair(2, 1), std::pair(0, 4), std::pair(0, 5)})
            if (QAction* entry = fmMainAcc->menuItem(top, sub); entry && TDocListFrame::HeldByList(entry))
                entry->setVisible(true);
    }
    if (auto* host = qobject_cast<TfmHost*>(window())) {
        // Inside a host form there is no list to return to, so the host is asked to close instead
        // of the list command being sent. A refusal leaves everything open.
        if (ConfirmLeavingHost())
            postFrameMessage(host, CLOSE_FORM_BY_FRAME, 1, 0);
        return;
    }
    SalesUi::SendFrameCommand(this, m_listCommand);
}

void TDocumentFrame::btnOrdInvClick()
{
    const qint64 related = Header().fieldByName(QStringLiteral("RELEATED_REC_REF")).asLargeInt();
    // A reference of 0 means the document has no related record.
    if (related == 0)
        throw AppError(TranslateMessageText(QStringLiteral("No related records")));
    TfmShowRefrencedInfo viewer(this);
    // The document's key is its header's first column.
    viewer.ShowRecords(related, m_recordKind, Header().field(0).asLargeInt());
    SalesUi::ExecModal(viewer);
}

void TDocumentFrame::itemsGridEnter()
{
    // Items are not offered before the header has what they depend on.
    if (!HeaderCompleteForItems()) {
        // Back to the header, unless the check gave a box of it the focus.
        if (!pnlMain->isAncestorOf(QApplication::focusWidget()))
            pnlMain->setFocus();
        return;
    }
    ChildeIsActive = true;
    // A document without items offers its first line ready to be typed.
    ClientDataSet& items = Items();
    // Only a writable dataset at rest is extended; one already inserting keeps its line, so coming
    // back to the grid adds no second one.
    if (EditingIsAllowed && items.active() && !items.readOnly() && items.state() == DataSetState::Browse && items.isEmpty())
        items.append();
}

// An item left without its key field (a part) is dropped, one with it posted.
void TDocumentFrame::itemsGridExit()
{
    ClientDataSet& items = Items();
    if (!items.editing())
        return;
    // A dataset that lacks the key field is treated like a key of 0: the line is cancelled. A key
    // of 17 would be posted.
    const Field* key = items.findField(ItemKeyField());
    if (key && key->asLargeInt() != 0)
        items.post();
    else
        items.cancel();
}

// Posts whatever line is open without looking at its key, unlike the two methods around it, so the
// caller must have filled it in.
void TDocumentFrame::postPickedLine()
{
    if (Items().editing())
        Items().post();
}

// Runs from the event queue, so the line may have been posted, cancelled or locked since the
// figure was typed; all is checked again. A line still without its key stays open for typing
// rather than being cancelled as on leaving the grid.
void TDocumentFrame::postTypedLine()
{
    ClientDataSet& items = Items();
    if (!EditingIsAllowed || !items.active() || !items.editing())
        return;
    const Field* key = items.findField(ItemKeyField());
    if (key && key->asLargeInt() != 0)
        items.post();
}

// A change of one of these fields in the grid makes the line post itself at once. Names the items
// lack do no harm, as the list is only compared with the changed field.
QStringList TDocumentFrame::ItemFigureFields() const
{
    return {QStringLiteral("QUANTITY"), QStringLiteral("PRICE"), QStringLiteral("DISCOUNT"), QStringLiteral("COST"),
            QStringLiteral("AMOUNT")};
}

// Copies the items' aggregate GrandTotal into the header.
void TDocumentFrame::SetItemsTotal()
{
    ClientDataSet& header = Header();
    if (!header.hasRows() && header.state() != DataSetState::Insert)
        return;
    const Field* total = Items().findField(QStringLiteral("GrandTotal"));
    // Without lines the aggregate is null and the total becomes zero. Four decimals are kept:
    // 12.34567 is stored as 12.3457.
    const Money sum = total && !total->isNull() ? total->asMoney().rounded(4) : Money();
    Field& itemsTotal = header.fieldByName(QStringLiteral("ITEMS_TOTAL"));
    // An equal total is not written, as that would mark an untouched document as changed. A null
    // total is written even when the sum is zero.
    if (itemsTotal.asMoney() == sum && !itemsTotal.isNull())
        return;
    // The former value is kept and put back because the caller may already have the flag raised.
    const bool skip = SkipDataChngEvent;
    SkipDataChngEvent = true;
    // A header already in edit or insert keeps its state. The edit is left open and is posted with
    // the rest of the header later.
    if (header.state() == DataSetState::Browse)
        header.edit();
    itemsTotal.setAsMoney(sum);
    SkipDataChngEvent = skip;
}

void TDocumentFrame::itemsGridDblClick()
{
    // ItemDoubleClicked has the first say; only a click it does not take opens the part search,
    // and only on PART_ID.
    const Field* field = itemsGrid->selectedField();
    if (field && ItemDoubleClicked(*field))
        return;
    if (field && field->fieldName() == QLatin1String("PART_ID"))
        SearchPartForItem();
}

void TDocumentFrame::SearchPartForItem()
{
    if (!EditingIsAllowed)
        return;
    TfmPartSearch search(this);
    search.HostCds = dmMain->cdsInvParts;
    // The part record offered by the search's "New part".
    search.Tag = QStringLiteral("TfrInvPartDetail");
    const int result = search.Select(0);
    search.Tag.clear();
    if (result != 1)
        return;
    ClientDataSet& items = Items();
    // A line already being edited takes the part as it is; otherwise the current one is opened. It
    // is not posted here.
    if (!items.editing())
        items.edit();
    items.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(search.PartId);
}

void TDocumentFrame::itemsPostedOrDeleted()
{
    // While the code itself sets values, a report runs or the whole document is deleted, the
    // totals would be worked out from a passing state.
    if (SkipDataChngEvent || dmReport->Reporting || dmMis->Deleting)
        return;
    runFormAction([this] { RecalculateTotals(); });
    SetBtns();
}

// The mark holds for one row only. If row 5 was marked and the header now stands on row 6, the
// mark is dropped and the row is read as usual; changes pending in the header also call for a
// normal read.
bool TDocumentFrame::returnsFromPostingThatReadBack()
{
    if (Header().rowId() != m_rowReadBack)
        m_rowReadBack = -1;
    return m_rowReadBack >= 0 && Header().changeCount() == 0;
}

// Runs a posting and goes back to the list when it succeeds. A refusal (false) or an error, whose
// message is shown, leaves the user on the document.
void TDocumentFrame::RunPosting(const std::function<bool()>& Posted, PostingReadsBack readsBack)
{
    bool posted = false;
    m_rowReadBack = readsBack == PostingReadsBack::Yes ? Header().rowId() : -1;
    // Clears the mark on every way out, so a later scroll to the same row reads it again.
    const auto done = qScopeGuard([this] { m_rowReadBack = -1; });
    try {
        posted = Posted();
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        SetBtns();
        return;
    }
    SetBtns();
    if (posted)
        btnBackClick(false);
}

// Turns a failed save into false, the answer deleteWholeDocument expects, and keeps the reason in
// LastErrorText.
bool TDocumentFrame::ApplyDeletionWith(const std::function<void()>& HeaderCallback, const std::function<void()>& ItemCallback)
{
    try {
        SaveMasterDetailOrRaise(Header(), Items(), HeaderCallback, ItemCallback);
        return true;
    } catch (const AppError& error) {
        LastErrorText = error.message();
        return false;
    }
}

// Narrows the period list to the document's fiscal year while its box is in use. An empty filter
// text leaves the list whole.
void TDocumentFrame::PeriodBoxEnter()
{
    ClientDataSet& periods = *dmMain->cdsPeriodLu;
    const QString filter = FiscalYearPeriodsFilter(Header().fieldByName(QStringLiteral("FISCAL_YEAR")).value());
    periods.setFilter(filter);
    periods.setFiltered(!filter.isEmpty());
}

// The lookup belongs to the shared data module, so the filter is taken off again; otherwise its
// other users would still see one year's periods.
void TDocumentFrame::PeriodBoxExit()
{
    dmMain->cdsPeriodLu->setFiltered(false);
    dmMain->cdsPeriodLu->setFilter(QString());
}
