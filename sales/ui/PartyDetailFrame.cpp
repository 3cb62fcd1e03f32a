/*
 * Edits one party row and its contacts on tabbed pages, through one data source for the party and
 * one for the contacts. The page builders and buildButtons create the controls, and
 * FinishConstruction must come last: it connects the events, takes the party dataset's scroll
 * event and shows the current row. A scroll runs PartyAfterScroll, which decides the editing
 * right, reads the row and its lists again and sets the buttons. Party changes are saved or
 * dropped by the frame's own buttons, contact changes by those of the contacts page, which cannot
 * be left while it has some pending. The Inserting, updating and Deleting flags are shared through
 * dmMis.
 */
#include "sales/ui/PartyDetailFrame.h"

#include "foundation/ui/FormControls.h"
#include "startup/ui/AdminFormUtil.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "sales/PartyRules.h"
#include "sales/SalesDm.h"
#include "sales/ui/ContactDetailForm.h"
#include "sales/ui/SalesUi.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/GridRowColors.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The flags stay as set until code clears them: PartyAfterScroll does so for a newly shown row,
// btnBackClick after a finished action, and btnUpdateClick when it stays on the frame.
void clearEditFlags()
{
    dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
}
}

// The party's after-scroll event, the frame's while it lives.
struct TPartyDetailFrame::Hooks {
    Hooks(ClientDataSet& parties, ClientDataSet::Notify scroll) : afterScroll(parties.afterScroll, std::move(scroll)) {}
    ScopedHandler<ClientDataSet::Notify> afterScroll;
};

TPartyDetailFrame::TPartyDetailFrame(QWidget* owner, const Party& party) : QWidget(owner), m_party(party)
{
    DataSource1 = new DataSource(party.parties, this);
    dsContacts = new DataSource(party.contacts, this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    FrameWi = 720;
    FrameHi = 470;
    // Also published as dynamic properties, so that code holding a plain QWidget can read the size
    // by name.
    setProperty("FrameWi", FrameWi);
    setProperty("FrameHi", FrameHi);
}

TPartyDetailFrame::~TPartyDetailFrame()
{
    // The scroll handler is given back before the dataset is touched, so no scroll can reach a
    // frame being destroyed. The dataset is used only while dmSales exists, and the read-only mark
    // set for the last party must not stay on it.
    m_hooks.reset();
    if (dmSales)
        parties().setReadOnly(false);
}

QLabel* TPartyDetailFrame::label(QWidget* page, const char* caption)
{
    return new QLabel(QString::fromLatin1(caption), page);
}

// Puts a box and its set-up button on one row: the box takes the spare width and the button stays
// 28 pixels wide. Both become children of the returned widget and are destroyed with it.
QWidget* TPartyDetailFrame::withButton(QWidget* page, QWidget* box, QPushButton* setUp)
{
    auto* row = new QWidget(page);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box, 1);
    setUp->setParent(row);
    setUp->setFixedWidth(28);
    layout->addWidget(setUp);
    return row;
}

// Builds a read-only grid that selects whole rows, with one column for each field and title pair.
DBGrid* TPartyDetailFrame::grid(QWidget* page, const char* name, DataSource* source,
                                std::initializer_list<std::pair<const char*, const char*>> columns)
{
    auto* g = new DBGrid(page);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSource(source);
    g->setReadOnly(true);
    g->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::Titles);
    for (const auto& [field, title] : columns) {
        GridColumn& column = g->columns().add(QString::fromLatin1(field));
        // A null title leaves the column's title as the grid made it.
        if (title)
            column.setTitle(QString::fromLatin1(title));
    }
    g->onDrawColumnCell = AlternatingDrawColumnCell;
    return g;
}

// Adds a tab with two form layouts side by side. They come back empty through left and right for
// the caller to fill, and belong to the page.
QWidget* TPartyDetailFrame::addFormPage(const char* name, const char* caption, QFormLayout*& left, QFormLayout*& right)
{
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QString::fromLatin1(name));
    left = new QFormLayout;
    right = new QFormLayout;
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addLayout(right);
    PageControl1->addTab(page, QString::fromLatin1(caption));
    return page;
}

void TPartyDetailFrame::addKeyNameAndAddress(QFormLayout* form, QWidget* page, const char* keyField, const char* keyCaption)
{
    auto* number = SalesUi::FieldEdit(page, DataSource1, keyField);
    // The key is shown but cannot be typed over, whatever the editing right says.
    number->setReadOnly(true);
    form->addRow(label(page, keyCaption), number);
    form->addRow(label(page, "Name"), SalesUi::FieldEdit(page, DataSource1, "NAME"));
    addAddressRows(form, page);
}

void TPartyDetailFrame::addAddressRows(QFormLayout* form, QWidget* page)
{
    form->addRow(label(page, "Address 1"), SalesUi::FieldEdit(page, DataSource1, "ADDRESS1"));
    form->addRow(label(page, "Address 2"), SalesUi::FieldEdit(page, DataSource1, "ADDRESS2"));
    form->addRow(label(page, "City"), SalesUi::FieldEdit(page, DataSource1, "CITY"));
    form->addRow(label(page, "State"), SalesUi::FieldEdit(page, DataSource1, "STATE"));
    form->addRow(label(page, "Zip code"), SalesUi::FieldEdit(page, DataSource1, "ZIP"));
    // The member keeps the box of the latest call, so a second address block would replace the
    // pointer to the first.
    dbluCountry = SalesUi::FieldLookup(page, DataSource1, "COUNTRY_CODE", dmMis->cdsCountryNames, "CONT_ID", "NAME");
    form->addRow(label(page, "Country"), dbluCountry);
    form->addRow(label(page, "Phone"), SalesUi::FieldEdit(page, DataSource1, "PHONE"));
    form->addRow(label(page, "Mobile"), SalesUi::FieldEdit(page, DataSource1, "MOBILE"));
    form->addRow(label(page, "FAX"), SalesUi::FieldEdit(page, DataSource1, "FAX"));
}

// Must run before FinishConstruction, because setPageButtons uses the Update and Cancel buttons
// created here without testing them for null.
void TPartyDetailFrame::buildContactsPage(std::initializer_list<std::pair<const char*, const char*>> columns,
                                          std::initializer_list<QPushButton*> extra)
{
    tsContacts = new QWidget(PageControl1);
    tsContacts->setObjectName(QStringLiteral("tsContacts"));
    grdContacts = grid(tsContacts, "grdContacts", dsContacts, columns);
    btnNewCont = namedButton(tsContacts, "btnNewCont", "&New");
    btnEditCont = namedButton(tsContacts, "btnEditCont", "&Edit");
    btnDelCont = namedButton(tsContacts, "btnDelCont", "&Delete");
    btnUpdateContact = namedButton(tsContacts, "btnUpdateContact", "Update");
    btnCancelContact = namedButton(tsContacts, "btnCancelContact", "Cancel");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnNewCont, btnEditCont, btnDelCont})
        buttons->addWidget(b);
    // Extra buttons get their parent and place here, between the contact actions and Update, but
    // no click handler; the caller connects them.
    for (QPushButton* b : extra) {
        b->setParent(tsContacts);
        buttons->addWidget(b);
    }
    buttons->addWidget(btnUpdateContact);
    buttons->addWidget(btnCancelContact);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(tsContacts);
    layout->addWidget(grdContacts);
    layout->addLayout(buttons);
    PageControl1->addTab(tsContacts, QStringLiteral("Contacts"));
    connect(btnNewCont, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewContClick(); }); });
    connect(btnEditCont, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditContClick(); }); });
    connect(btnDelCont, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDelContClick(); }); });
    connect(btnUpdateContact, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateContactClick(); }); });
    connect(btnCancelContact, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelContactClick(); }); });
    // Lets eventFilter see the grid lose the focus.
    grdContacts->installEventFilter(this);
}

// The memo is bound to the party's data source, so notes are party changes: the frame's Update
// saves them, and pageHasChanges does not hold the user on this page.
void TPartyDetailFrame::buildNotesPage()
{
    auto* tsNotes = new QWidget(PageControl1);
    tsNotes->setObjectName(QStringLiteral("tsNotes"));
    auto* notes = new DBMemo(tsNotes);
    notes->setObjectName(QStringLiteral("memNOTES"));
    notes->setDataSource(DataSource1);
    notes->setDataField(QStringLiteral("NOTES"));
    (new QVBoxLayout(tsNotes))->addWidget(notes);
    PageControl1->addTab(tsNotes, QStringLiteral("Notes Page"));
}

// Call it after the pages are built: it wires just those set-up buttons and lookup boxes that
// exist by now, and skips null ones.
void TPartyDetailFrame::buildButtons(std::initializer_list<QPushButton*> extra)
{
    btnBack = namedButton(this, "btnBack", "");
    btnBack->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    btnUpdate = namedButton(this, "btnUpdate", "&Update");
    btnCancel = namedButton(this, "btnCancel", "&Cancel");
    btnDelete = namedButton(this, "btnDelete", "Delete");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnBack);
    buttons->addStretch();
    for (QPushButton* b : {btnUpdate, btnCancel, btnDelete})
        buttons->addWidget(b);
    for (QPushButton* b : extra) {
        b->setParent(this);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    connect(btnBack, &QPushButton::clicked, this, [this] { runFormAction([this] { btnBackClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    for (QPushButton* setUp : {BitBtn1, BitBtn2, BitBtn3, BitBtn4})
        if (setUp)
            connect(setUp, &QPushButton::clicked, this, [this, setUp] { runFormAction([this, setUp] { openSetUpOf(setUp); }); });
    // These boxes send their keys through eventFilter, for Shift+Space and Enter.
    for (DBLookupComboBox* box : {dbluCurrency, dbluTitle, dbluType, dbluField})
        if (box)
            box->installEventFilter(this);
}

void TPartyDetailFrame::FinishConstruction()
{
    DataSource1->onStateChange = [this](DataSource&) { SetBtns(); };
    DataSource1->onDataChange = [this](DataSource&, const Field*) { SetBtns(); };
    dsContacts->onStateChange = [this](DataSource&) { setPageButtons(); };
    // A change reported without a field, or for a field that is not a data field, leaves the page
    // buttons alone. The party's handler above reacts to both.
    dsContacts->onDataChange = [this](DataSource&, const Field* field) {
        if (field && field->isDataField())
            setPageButtons();
    };
    // Connected after the pages are in, since QTabWidget emits currentChanged for the first tab
    // added. For the same reason the print-list entry is shown by hand below when the contacts
    // page is the one that opens.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TPartyDetailFrame::PageControl1Change);
    m_hooks = std::make_unique<Hooks>(parties(), [this](ClientDataSet&) { PartyAfterScroll(); });
    if (PageControl1->currentWidget() == tsContacts)
        showPrintListEntry(true);
    // Set before the first PartyAfterScroll, whose SetBtns would otherwise return at once.
    DetailFrameWasCreated = true;
    runFormAction([this] { PartyAfterScroll(); });
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
    AfterLanguageSwitch(this);
}

void TPartyDetailFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TPartyDetailFrame::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

// The lookup box and its button lead to the same set-up. False tells eventFilter that nothing was
// opened.
bool TPartyDetailFrame::openSetUpOf(QObject* box)
{
    if (box == dbluCurrency || box == BitBtn1)
        BitBtn1Click();
    else
        return false;
    return true;
}

// The set-up keys of the lookup boxes (Shift+Space opens the list's
// set-up, Enter closes the drop-down and goes no further) and the grids'
// remembered rows.
bool TPartyDetailFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // When nothing was opened for the widget, false lets the key go on to it as usual.
        if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ShiftModifier)) {
            bool opened = false;
            runFormAction([&] { opened = openSetUpOf(watched); });
            if (opened)
                return true;
            return false;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && qobject_cast<DBLookupComboBox*>(watched)) {
            static_cast<DBLookupComboBox*>(watched)->hidePopup();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (auto* g = qobject_cast<DBGrid*>(watched))
            KeepGridColoursAroundCurRow(*g);
    }
    return QWidget::eventFilter(watched, event);
}

// The lists that belong to the shown party; PartyAfterScroll reads them again for the row it
// shows.
QList<ClientDataSet*> TPartyDetailFrame::partyLists() const
{
    return {m_party.contacts};
}

void TPartyDetailFrame::PartyAfterScroll()
{
    if (dmReport->Reporting)
        return;
    // The scroll caused by btnDeleteClick's own deleteRecord. It is noted and nothing else, so the
    // neighbouring row is not loaded in the middle of a delete.
    if (dmMis->Deleting) {
        dmMis->PrevRecordHasBeenDeleted = true;
        return;
    }
    clearEditFlags();
    ClientDataSet& ds = parties();
    if (!ds.active())
        return;
    // The right depends on the branch the party belongs to, so it is decided again for the row
    // just reached.
    EditingIsAllowed = PartyRules::PartyEditingIsAllowed(ds.fieldByName(QStringLiteral("BRANCH_ID")).asInteger());
    SkipDataChngEvent = true;
    // Resets the flag on every way out, including the early return for an empty dataset and an
    // exception from a read.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{SkipDataChngEvent};
    // A new party may be edited whatever its branch field gives, and it is not read again because
    // it has no saved row yet.
    if (ds.state() == DataSetState::Insert) {
        EditingIsAllowed = true;
        ds.setReadOnly(false);
        dmMis->Inserting = true;
    } else if (ds.isEmpty()) {
        SetBtns();
        return;
    } else {
        // Called with false, so the changes are dropped and the frame stays open on this party.
        if (PartyRules::CancelStrandedChanges(ds))
            btnCancelClick(false);
        // The row before may have left the dataset read-only. It is unlocked for the read and then
        // locked by this party's own right: EditingIsAllowed false gives setReadOnly(true).
        ds.setReadOnly(false);
        refreshRecord(ds);
        ds.setReadOnly(!EditingIsAllowed);
        SalesUi::SetRecordInfo(TranslateMessageText(QString::fromLatin1(m_party.infoCaption))
                               + ds.fieldByName(QStringLiteral("NAME")).asString());
    }
    // Reached for new and existing parties alike. A list still closed is opened, an open one is
    // refreshed.
    for (ClientDataSet* list : partyLists())
        if (list->active())
            list->refresh();
        else
            list->open();
    SetBtns();
}

void TPartyDetailFrame::SetBtns()
{
    if (!DetailFrameWasCreated)
        return;
    // The party's own changes decide these four buttons; contact changes are handled by
    // setPageButtons. Delete does not look at the editing right here, btnDeleteClick does.
    const bool dirty = parties().hasPendingChanges();
    btnUpdate->setEnabled(dirty);
    btnCancel->setEnabled(dirty);
    btnBack->setEnabled(!dirty);
    btnDelete->setEnabled(!dirty);
    setPageButtons();
}

void TPartyDetailFrame::setPageButtons()
{
    if (!DetailFrameWasCreated)
        return;
    const bool contacts = m_party.contacts->hasPendingChanges();
    btnUpdateContact->setEnabled(contacts);
    btnCancelContact->setEnabled(contacts);
}

// Reads the state of the button instead of the dataset, so the answer is as fresh as the last
// setPageButtons. Code that changes contacts must call that method afterwards, as the contact
// handlers below do.
bool TPartyDetailFrame::pageHasChanges(QWidget* page) const
{
    return page == tsContacts && btnUpdateContact->isEnabled();
}

bool TPartyDetailFrame::OkToClose()
{
    ClientDataSet& ds = parties();
    if (!ds.active())
        return true;
    // Ends an edit in progress so that typed values show up in changeCount; a row that cannot be
    // posted is cancelled.
    try {
        ds.checkBrowseMode();
    } catch (const AppError&) {
        ds.cancel();
    }
    if (ds.changeCount() == 0)
        return true;
    // btnUpdateClick returns nothing, so success is read from the dataset: no changes left means
    // saved.
    const auto save = [this, &ds] {
        btnUpdateClick(false);
        return ds.changeCount() == 0;
    };
    if (SaveOrDropChanges(save, [this] { btnCancelClick(false); }))
        return true;
    SetBtns();
    return false;
}

void TPartyDetailFrame::btnUpdateClick(bool FromButton)
{
    ClientDataSet& ds = parties();
    // Decided before the save, which removes both signs. The second test covers a new party that
    // was already posted but not yet applied: its state is Browse while its update status is
    // Inserted.
    const bool newParty = ds.state() == DataSetState::Insert || ds.updateStatus() == UpdateStatus::Inserted;
    try {
        SalesUi::PostAndApply(ds);
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
    }
    // Covers a failure with or without an exception. A refused post can leave changeCount at 0
    // with the row still being edited, hence the second test.
    if (ds.changeCount() > 0 || ds.editing()) {
        SalesUi::ShowNotSaved();
        SetBtns();
        return;
    }
    // A party with no lookup list skips this. An existing party is not added, as it would appear
    // twice.
    if (newParty && m_party.lookupList)
        dmMis->AddRecordtoLookUp(ds, *m_party.lookupList);
    if (FromButton)
        btnBackClick(false);
    else
        clearEditFlags();
    SetBtns();
}

void TPartyDetailFrame::btnCancelClick(bool FromButton)
{
    SalesUi::DropChanges(parties());
    SetBtns();
    if (FromButton)
        btnBackClick(false);
}

void TPartyDetailFrame::btnBackClick(bool FromButton)
{
    // False comes from a finished save, cancel or delete. The user's own click leaves the flags
    // alone.
    if (!FromButton)
        clearEditFlags();
    SetBtns();
    SalesUi::SendFrameCommand(this, m_party.listCommand);
    // The frame hides this menu entry on pages other than the contacts, so going back to the list
    // must show it again, with the list's own caption.
    if (fmMainAcc) {
        if (QAction* entry = fmMainAcc->menuItem(0, 3)) {
            entry->setText(captionText(QString::fromLatin1(m_party.printListEntry)));
            entry->setVisible(true);
        }
    }
}

void TPartyDetailFrame::btnDeleteClick(bool FromButton)
{
    ClientDataSet& ds = parties();
    if (!EditingIsAllowed || ds.isEmpty())
        return;
    const QString keyField = QString::fromLatin1(m_party.keyField);
    // Taken before the delete, after which the dataset stands on another row. It is needed below
    // to find the same party in the lookup list.
    const QVariant key = ds.fieldByName(keyField).value();
    SkipDataChngEvent = true;
    // Set before deleteRecord, whose scroll PartyAfterScroll must recognise. The guard resets both
    // flags on every way out, also when deleteRecord throws.
    dmMis->Deleting = true;
    struct Clear {
        bool& skip;
        ~Clear()
        {
            skip = false;
            dmMis->Deleting = false;
        }
    } clear{SkipDataChngEvent};
    ds.deleteRecord();
    try {
        ds.applyUpdates(0);
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
    }
    // The delete was not applied. The frame stays, and the lookup list keeps the party.
    if (ds.changeCount() > 0) {
        SalesUi::ShowNotSaved();
        return;
    }
    ClientDataSet* lookupList = m_party.lookupList;
    // The tests run left to right, so a null or closed list is not searched, and a row is removed
    // only if the key was found.
    if (lookupList && lookupList->active() && lookupList->locate(keyField, key))
        lookupList->deleteRecord();
    if (FromButton)
        btnBackClick(false);
}

// Leaving a page with changes that are neither saved nor cancelled is
// refused; the print-list entry belongs to the contacts page.
void TPartyDetailFrame::PageControl1Change(int index)
{
    // setCurrentIndex below emits currentChanged again; the flag makes that nested call return at
    // once.
    if (m_turningBack)
        return;
    // The signal arrives after the tab has turned, so the page being left is known from m_page.
    // Example: contacts are page 1 with changes and the user clicks page 2. Index is 2 and m_page
    // is 1, so the message is shown, page 1 is set again and m_page stays 1.
    if (pageHasChanges(PageControl1->widget(m_page))) {
        ShowTranslatedMessage(QStringLiteral("changes were made to contacts, You have to save or cancel before moving out"));
        m_turningBack = true;
        PageControl1->setCurrentIndex(m_page);
        m_turningBack = false;
        return;
    }
    m_page = index;
    showPrintListEntry(PageControl1->widget(index) == tsContacts);
}

void TPartyDetailFrame::showPrintListEntry(bool visible)
{
    if (!fmMainAcc)
        return;
    if (QAction* entry = fmMainAcc->menuItem(0, 3))
        entry->setVisible(visible);
}

void TPartyDetailFrame::btnNewContClick()
{
    // Leaves the contacts in insert state, so btnEditContClick skips its Browse branch and opens
    // the dialog on the new row.
    m_party.contacts->append();
    btnEditContClick();
}

void TPartyDetailFrame::btnEditContClick()
{
    ClientDataSet& contacts = *m_party.contacts;
    // An edit is started only from Browse. A contact still being inserted or edited goes on where
    // it was, and with no contacts nothing opens.
    if (contacts.state() == DataSetState::Browse) {
        if (contacts.isEmpty())
            return;
        contacts.edit();
    }
    TfmContactDetail dialog(this);
    // The dialog works on the page's own dataset, so nothing has to be copied back. Changes left
    // pending enable the page's Update and Cancel.
    dialog.DataSource1->setDataSet(&contacts);
    dialog.setWindowTitle(TranslateMessageText(QString::fromLatin1(m_party.contactCaption))
                          + parties().fieldByName(QStringLiteral("NAME")).asString()
                          + TranslateMessageText(QString::fromLatin1(m_party.contactSuffix)));
    SalesUi::ExecModal(dialog);
    setPageButtons();
}

void TPartyDetailFrame::btnDelContClick()
{
    ClientDataSet& contacts = *m_party.contacts;
    if (contacts.isEmpty())
        return;
    // No and Cancel both stop here.
    if (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Sure you want to delete?"))) != DialogAnswer::Yes)
        return;
    // Not applied here: the deletion waits for the page's Update, or its Cancel.
    contacts.deleteRecord();
    setPageButtons();
}

void TPartyDetailFrame::btnUpdateContactClick()
{
    // An AppError is not caught here; it passes to the runFormAction around the button's click.
    if (!SalesUi::PostAndApply(*m_party.contacts))
        SalesUi::ShowNotSaved();
    setPageButtons();
}

void TPartyDetailFrame::btnCancelContactClick()
{
    SalesUi::DropChanges(*m_party.contacts);
    setPageButtons();
}

// The host carries the caption just for the length of the call and has an empty title afterwards.
// Without a host nothing happens.
void TPartyDetailFrame::showSetUpList(int listIndex, const QString& caption)
{
    if (!fmHost)
        return;
    fmHost->setWindowTitle(captionText(caption));
    fmHost->ConfigDataBase(listIndex);
    fmHost->setWindowTitle(QString());
}

void TPartyDetailFrame::BitBtn1Click()
{
    if (!fmHost)
        return;
    fmHost->Enter(QStringLiteral("TfrCurrencyDetail"), -1, captionText(QStringLiteral("Add/Edit Currency data Form")));
    fmHost->setWindowTitle(QString());
    // Read again whatever was done in the currency form, since no answer of it is checked. The
    // dataset comes first, then the lookup.
    dmMain->cdsCurrency->refresh();
    dmReport->UpdateCurrencyLookup();
}
