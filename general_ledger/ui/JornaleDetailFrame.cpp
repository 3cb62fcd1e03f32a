/*
 * Builds the entry screen for one journal voucher and turns the user's actions into calls on
 * TJournalEntry. Two data sources over the shared datasets of dmMain feed the header controls and
 * the item grid; their state changes come back to SetBtns, which sets the buttons and the
 * workbook's record actions from the entry rules' answer. eventFilter opens the line edit over a
 * grid cell, and Edit1Exit parses its text and hands the value on. The controls must exist before
 * the entry rules and the workbook bindings, and the destructor lets go of the bindings before the
 * rules they call.
 */
#include "general_ledger/ui/JornaleDetailFrame.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "general_ledger/JournalEntry.h"
#include "ledger/MainDm.h"
#include "ledger/ui/AccSearchForm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/ui/BusyScope.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/GridColumns.h"
#include "reports/LedgerPrint.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/GridRowColors.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>

namespace {
// Goes out with HANDLE_FRAME_COMMAND when btnBackClick leaves the voucher inside the workbook; the
// number has to agree with the one the workbook's handler knows.
constexpr int JournalListCommand = 11;
// The item grid's columns.
// The account as the user knows it, its number and name; the key stays out
// of sight.
enum ItemColumn { ColAccount, ColDescription, ColDebit, ColCredit };

// Goes through dmMain on each call and dereferences at once, so the data module and its item
// dataset must exist whenever this is used.
ClientDataSet& items()
{
    return *dmMain->cdsJournalItems;
}

// Read-only is asked for the voucher id and the three totals, which the user sees but does not
// type. The parent widget owns the box.
DBEdit* edit(QWidget* parent, const char* name, DataSource* source, const char* field, bool readOnly = false)
{
    auto* box = new DBEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDataSource(source);
    box->setDataField(QString::fromLatin1(field));
    box->setReadOnly(readOnly);
    return box;
}

// A null list leaves the box without a list source but still bound to its field. The DataSource
// made for the list is a child of the box and is deleted with it.
DBLookupComboBox* lookup(QWidget* parent, const char* name, DataSource* source, const char* field, ClientDataSet* list,
                         const char* key, const char* shown)
{
    auto* box = new DBLookupComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    if (list)
        box->setListSource(new DataSource(list, box));
    box->setKeyField(QString::fromLatin1(key));
    box->setListField(QString::fromLatin1(shown));
    box->setDataSource(source);
    box->setDataField(QString::fromLatin1(field));
    return box;
}

DBText* text(QWidget* parent, const char* name, DataSource* source, const char* field)
{
    auto* label = new DBText(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setDataSource(source);
    label->setDataField(QString::fromLatin1(field));
    return label;
}

QLabel* caption(QWidget* parent, const char* english)
{
    return new QLabel(QString::fromLatin1(english), parent);
}

// Keys the amount editor keeps; any other goes back to the grid.
bool amountKey(const QKeyEvent& key)
{
    // The minus sign is not among these keys: the column, Debit or Credit, gives a typed amount
    // its sign.
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Delete:
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return true;
    default:
        return key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9;
    }
}
}

// The order counts: data sources before the controls bound to them, controls before the layout,
// and the entry rules before the workbook actions that call them. SetBtns does nothing until
// DetailFrameWasCreated is set, so events raised during the building cannot reach controls or
// rules that are not there yet.
TfrJornaleDetail::TfrJornaleDetail(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frJornaleDetail"));
    // Null unless the owner already sits in the workbook's window, so the owner must be in its
    // final window before the frame is made.
    m_book = qobject_cast<TfmMainAcc*>(window());
    MasterDs = new DataSource(dmMain->cdsJournals, this);
    ChildeDs = new DataSource(dmMain->cdsJournalItems, this);
    buildHeader();
    buildGrid();
    buildButtons();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlMain);
    layout->addWidget(itemsGrid, 1);
    layout->addWidget(Panel1);
    FrameWi = 760;
    FrameHi = 520;
    setProperty("FrameWi", FrameWi);
    setProperty("FrameHi", FrameHi);

    m_entry = std::make_unique<TJournalEntry>();
    m_entry->ButtonsChanged = [this] { SetBtns(); };
    MasterDs->onStateChange = [this](DataSource&) { SetBtns(); };
    ChildeDs->onStateChange = [this](DataSource&) { SetBtns(); };
    // Only a change that names no field refreshes the buttons here; the edit of a single field
    // does not.
    ChildeDs->onDataChange = [this](DataSource&, const Field* field) {
        if (!field)
            SetBtns();
    };
    bindWorkbook();
    // The account list belongs to dmReport and outlives the frame, so the destructor switches its
    // filter off again under the same conditions.
    if (Globals::ConfigRec.Operating.UserBranchAccountsOnly && dmReport && dmReport->cdsAccNameLu)
        dmReport->cdsAccNameLu->setFiltered(true);
    // Set before MasterAfterScroll runs, since that ends in SetBtns, which returns early while
    // this is false.
    DetailFrameWasCreated = true;
    runFormAction([this] { MasterAfterScroll(); });
    // In Arabic the frame is mirrored, so the back button takes the forward arrow to point the way
    // the user reads as back.
    if (ArabicMode) {
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
        btnBack->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
        btnBack->setLayoutDirection(Qt::RightToLeft);
    }
    AfterLanguageSwitch(this);
}

// The workbook actions are disconnected first because their handlers use m_entry.
TfrJornaleDetail::~TfrJornaleDetail()
{
    releaseWorkbook();
    if (Globals::ConfigRec.Operating.UserBranchAccountsOnly && dmReport && dmReport->cdsAccNameLu)
        dmReport->cdsAccNameLu->setFiltered(false);
    // reset() empties the pointer before it deletes the object, so a SetBtns call raised while the
    // rules are being destroyed finds m_entry null and returns. The child controls still exist
    // here, as QWidget deletes them later.
    m_entry.reset();
}

void TfrJornaleDetail::buildHeader()
{
    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    auto* grid = new QGridLayout(pnlMain);
    DBEdit1 = edit(pnlMain, "DBEdit1", MasterDs, "VOUCHER_ID", true);
    DBDateTimePicker2 = new TDBDateTimePicker(pnlMain);
    DBDateTimePicker2->setObjectName(QStringLiteral("DBDateTimePicker2"));
    DBDateTimePicker2->setDataSource(MasterDs);
    DBDateTimePicker2->setDataField(QStringLiteral("ENTERED_ON"));
    dbeDescrip = edit(pnlMain, "dbeDescrip", MasterDs, "DESCRIPTION");
    cbAutoReverse = new DBCheckBox(pnlMain);
    cbAutoReverse->setObjectName(QStringLiteral("cbAutoReverse"));
    cbAutoReverse->setText(QStringLiteral("Auto Reverse"));
    cbAutoReverse->setDataSource(MasterDs);
    cbAutoReverse->setDataField(QStringLiteral("AUTO_REVERSE"));
    // The year list comes from dmReport, which may be absent; the box is then built without a list
    // instead of failing.
    dbluFiscalYear = lookup(pnlMain, "dbluFiscalYear", MasterDs, "FISCAL_YEAR", dmReport ? dmReport->cdsFiscalYearLu : nullptr,
                            "FISCAL_YEAR_START", "YearNo");
    dbluPeriod = lookup(pnlMain, "dbluPeriod", MasterDs, "PERIOD", dmMain->cdsPeriodLu, "END_DATE", "DESCRIPTION");
    dbluSource = lookup(pnlMain, "dbluSource", MasterDs, "LEDGER_ID", dmMain->cdsTransLedgers, "LEDGER_ID", "DESCRIPTION");
    DBLookupComboBox2 = lookup(pnlMain, "DBLookupComboBox2", MasterDs, "SUB_LEDGER", dmMain->cdsTransClasses, "CLASS_ID",
                               "DESCRIPTION");
    DBEdit3 = edit(pnlMain, "DBEdit3", MasterDs, "DEBIT_AMOUNT", true);
    DBEdit2 = edit(pnlMain, "DBEdit2", MasterDs, "Credit", true);
    DBEdit5 = edit(pnlMain, "DBEdit5", MasterDs, "Balance", true);
    dbtCreator = text(pnlMain, "dbtCreator", MasterDs, "Creator");
    dbtLastEditor = text(pnlMain, "dbtLastEditor", MasterDs, "LastEditor");
    lblReversStatus = new QLabel(pnlMain);
    lblReversStatus->setObjectName(QStringLiteral("lblReversStatus"));
    imgStatus = new QLabel(pnlMain);
    imgStatus->setObjectName(QStringLiteral("imgStatus"));
    imgStatus->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(24, 24));
    imgStatus->setToolTip(QStringLiteral("Posted"));

    // Captured by reference, so each ++row below moves the following pairs down one line. A pair
    // fills its column and the next: pair(2, ...) puts the caption in column 2 and the control in
    // column 3, which makes the grid six columns wide.
    int row = 0;
    const auto pair = [&](int column, const char* english, QWidget* control) {
        grid->addWidget(caption(pnlMain, english), row, column);
        grid->addWidget(control, row, column + 1);
    };
    pair(0, "Voucher id", DBEdit1);
    pair(2, "Entered on", DBDateTimePicker2);
    grid->addWidget(cbAutoReverse, row, 4);
    grid->addWidget(imgStatus, row, 5);
    ++row;
    pair(0, "Description", dbeDescrip);
    // Takes columns 2 to 5 of the description's row; SetBtns shows it only for a reversing
    // voucher.
    grid->addWidget(lblReversStatus, row, 2, 1, 4);
    ++row;
    // Creator and last editor beside the lists, so that the item grid keeps
    // the height of eight lines at the window's first size (in Arabic too,
    // whose fields are taller).
    pair(0, "Year", dbluFiscalYear);
    pair(2, "Period", dbluPeriod);
    pair(4, "Creator", dbtCreator);
    ++row;
    pair(0, "Source", dbluSource);
    pair(2, "Transaction type", DBLookupComboBox2);
    pair(4, "Last editor", dbtLastEditor);
    ++row;
    pair(0, "Debit", DBEdit3);
    pair(2, "Credit", DBEdit2);
    pair(4, "Balance", DBEdit5);
    // eventFilter watches the focus of these two boxes to narrow their lists through narrowList.
    for (QWidget* box : {static_cast<QWidget*>(dbluPeriod), static_cast<QWidget*>(DBLookupComboBox2)})
        box->installEventFilter(this);
    pnlMain->installEventFilter(this);
}

void TfrJornaleDetail::buildGrid()
{
    itemsGrid = new DBGrid(this);
    itemsGrid->setObjectName(QStringLiteral("itemsGrid"));
    itemsGrid->setDataSource(ChildeDs);
    // The order must follow ItemColumn, because the rest of the frame compares selectedIndex()
    // with those constants: Account is 0, Description 1, Debit 2 and Credit 3.
    for (const auto& [field, title] : {std::pair("Account", "Account"), std::pair("Description", "Account name"),
                                       std::pair("Debit", "Debit"), std::pair("Credit", "Credit")}) {
        GridColumn& column = itemsGrid->columns().add(QString::fromLatin1(field));
        column.setTitle(QString::fromLatin1(title));
    }
    // The grid's own cell editing is shut off in all four columns; typing goes to Edit1 through
    // eventFilter, and accounts come from there or from the picker.
    for (int column : {ColAccount, ColDescription, ColDebit, ColCredit})
        itemsGrid->columns()[column].setReadOnly(true);
    itemsGrid->onDrawColumnCell = [](DBGrid& grid, DBGrid::DrawCell& cell) { AlternatingDrawColumnCell(grid, cell); };
    itemsGrid->onDblClick = [this](DBGrid&) { runFormAction([this] { itemsGridDblClick(); }); };
    // ChildeIsActive makes btnDeleteClick ask for the deletion of the item and not of the voucher.
    itemsGrid->onEnter = [this](DBGrid&) {
        ChildeIsActive = true;
        Edit1->hide();
    };
    itemsGrid->onExit = [this](DBGrid&) {
        // Moving into Edit1 still counts as being in the grid. Without this return, a new item
        // that has no account yet would be cancelled below just as its editor opens.
        if (Edit1->hasFocus())
            return;
        ChildeIsActive = false;
        // An item left without an account is dropped, one with an account kept.
        runFormAction([] {
            ClientDataSet& list = items();
            if (list.state() != DataSetState::Edit && list.state() != DataSetState::Insert)
                return;
            if (list.fieldByName(QStringLiteral("ACCOUNT_ID")).isNull())
                list.cancel();
            else
                list.post();
        });
    };
    itemsGrid->installEventFilter(this);
    // A child of the viewport, not of the grid, so that the rectangle visualRect() gives can be
    // used as its geometry without conversion.
    Edit1 = new QLineEdit(itemsGrid->viewport());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit1->hide();
    Edit1->installEventFilter(this);
}

void TfrJornaleDetail::buildButtons()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    btnBack = namedButton(Panel1, "btnBack", "");
    btnBack->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    btnUpdate = namedButton(Panel1, "btnUpdate", "&Update");
    btnPost = namedButton(Panel1, "btnPost", "&Post");
    btnCancel = namedButton(Panel1, "btnCancel", "&Cancel");
    btnUnPost = namedButton(Panel1, "btnUnPost", "Unpost");
    Button1 = namedButton(Panel1, "Button1", "Change sign");
    btnDuplicate = namedButton(Panel1, "btnDuplicate", "Duplicate");
    BtnPrint = namedButton(Panel1, "BtnPrint", "Print");
    btnDelete = namedButton(Panel1, "btnDelete", "Delete");
    auto* row = new QHBoxLayout(Panel1);
    row->addWidget(btnBack);
    row->addStretch();
    for (QPushButton* b : {btnUpdate, btnPost, btnCancel, btnUnPost, Button1, btnDuplicate, BtnPrint, btnDelete})
        row->addWidget(b);
    Panel1->installEventFilter(this);
    // The handlers below call the methods with FromButton at its default of true, which is what
    // lets Update, Cancel and Post leave the voucher once they are done.
    const auto on = [this](QPushButton* b, std::function<void()> click) { connectRecordButton(b, this, std::move(click)); };
    on(btnBack, [this] { btnBackClick(); });
    on(btnUpdate, [this] { btnUpdateClick(); });
    on(btnPost, [this] { btnPostClick(); });
    on(btnCancel, [this] { btnCancelClick(); });
    on(btnUnPost, [this] { btnUnPostClick(); });
    on(Button1, [this] { Button1Click(); });
    on(btnDuplicate, [this] { btnDuplicateClick(); });
    on(BtnPrint, [this] { BtnPrintClick(); });
    on(btnDelete, [this] { btnDeleteClick(); });
}

// The workbook's record actions run the frame's buttons while it lives.
void TfrJornaleDetail::bindWorkbook()
{
    // In the modal host there are no workbook actions, and only the frame's own buttons drive the
    // voucher.
    if (!m_book)
        return;
    TfmMainAcc& book = *m_book;
    const auto bind = [this](QAction* action, std::function<void()> handler) {
        // Each connection is kept for two reasons: releaseWorkbook must be able to cut it, and a
        // list that is not empty tells SetBtns that the record actions are this frame's to enable.
        m_workbook << connect(action, &QAction::triggered, this, [handler] { runFormAction(handler); });
    };
    bind(book.actRecordUpdate, [this] { btnUpdateClick(); });
    bind(book.actRecordPost, [this] { btnPostClick(); });
    bind(book.actRecordCancel, [this] { btnCancelClick(); });
    bind(book.actRecordDelete, [this] { btnDeleteClick(); });
    bind(book.actImportClipData, [this] { m_entry->ImportClipboard(); });
    bind(book.actImportXmlData, [] { ShowTranslatedMessage(QStringLiteral("Has not been implemented yet")); });
    // fmHost may be null, and the command then does nothing.
    bind(book.actFormPref, [] {
        if (fmHost)
            fmHost->Enter(QStringLiteral("TfrAccPref"), -1, QString());
    });
    book.actFormPref->setEnabled(true);
    book.CurChildeDataSet = dmMain->cdsJournalItems;
}

// The workbook outlives the frame, so whatever bindWorkbook changed in it is put back here.
// Clearing m_workbook also stops SetBtns from setting the record actions from now on.
void TfrJornaleDetail::releaseWorkbook()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_workbook))
        disconnect(connection);
    m_workbook.clear();
    if (!m_book)
        return;
    m_book->actFormPref->setEnabled(false);
    // Cleared only while it still points to this frame's items; another frame may have put its own
    // dataset there meanwhile.
    if (m_book->CurChildeDataSet == dmMain->cdsJournalItems)
        m_book->CurChildeDataSet = nullptr;
    // SetBtns may have left these disabled for the last voucher shown, so they are enabled again
    // for whichever frame uses them next.
    for (QAction* action : {m_book->actRecordUpdate, m_book->actRecordPost, m_book->actRecordCancel,
                            m_book->actRecordDelete})
        action->setEnabled(true);
}

bool TfrJornaleDetail::EditingIsAllowed() const
{
    return m_entry->EditingIsAllowed();
}

void TfrJornaleDetail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TfrJornaleDetail::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

// Brings the frame in line with the voucher that is now current. The editor is hidden without
// storing its text, which was typed for an item of the voucher before. While a report is running
// nothing is touched.
void TfrJornaleDetail::MasterAfterScroll()
{
    if (dmReport && dmReport->Reporting)
        return;
    Edit1->hide();
    m_entry->MasterAfterScroll();
    SetBtns();
}

// Sets every control that depends on the voucher's state, and is called after nearly each
// operation and from the data source events. It asks the rules once and uses that one answer for
// the buttons and the workbook actions alike, so the two cannot disagree.
void TfrJornaleDetail::SetBtns()
{
    // The entry's rules going with the frame tell the datasets' change of
    // access on their way out: no frame is left to follow it.
    if (!DetailFrameWasCreated || !m_entry || m_entry->SkipDataChngEvent)
        return;
    const TJournalEntry::TButtons b = m_entry->Buttons();
    // A reversing voucher names the voucher it reverses instead of the box.
    ClientDataSet& list = *dmMain->cdsJournals;
    // Zero means that the voucher reverses no other; a closed or empty list counts as zero too, so
    // no field is read without a row.
    const qint64 reverseOf =
        list.active() && !list.isEmpty() ? list.fieldByName(QStringLiteral("REVERSAL_GL_TRANS_ID")).asLargeInt() : 0;
    lblReversStatus->setText(reverseOf != 0 ? TranslateMessageText(QStringLiteral("Reverse of: ")) + QString::number(reverseOf)
                                            : QString());
    lblReversStatus->setVisible(reverseOf != 0);
    cbAutoReverse->setVisible(reverseOf == 0);
    btnUpdate->setEnabled(b.update);
    btnCancel->setEnabled(b.cancel);
    btnDelete->setEnabled(b.del);
    btnPost->setEnabled(b.post);
    btnBack->setEnabled(b.back);
    cbAutoReverse->setEnabled(b.autoReverse);
    imgStatus->setVisible(b.status);
    const bool posted = dmMain->cdsJournals->active() && !dmMain->cdsJournals->isEmpty()
                        && dmMain->cdsJournals->fieldByName(QStringLiteral("POSTED")).asInteger() == 1;
    btnUnPost->setEnabled(posted);
    // A voucher can be duplicated only while there is nothing to save, that is while Update is
    // disabled, and only when there is a current row.
    btnDuplicate->setEnabled(!b.update && dmMain->cdsJournals->active() && !dmMain->cdsJournals->isEmpty());
    Button1->setEnabled(!posted && EditingIsAllowed());
    // Without held connections the actions are not this frame's, and setting them would disturb
    // another one.
    if (m_book && !m_workbook.isEmpty()) {
        m_book->actRecordUpdate->setEnabled(b.update);
        m_book->actRecordCancel->setEnabled(b.cancel);
        m_book->actRecordDelete->setEnabled(b.del);
        m_book->actRecordPost->setEnabled(b.post);
    }
}

// Text still in the editor is taken over first, so that the rules judge the item with the amount
// the user sees.
bool TfrJornaleDetail::OkToClose()
{
    if (Edit1->isVisible())
        Edit1Exit();
    // Starts as false, so that only a yes actually given by the entry rules lets the frame close.
    bool ok = false;
    runFormAction([&] { ok = m_entry->OkToClose(); });
    return ok;
}

// Takes over an open editor, then saves. The frame goes back to the list only when the save
// succeeded and a user's click asked for it; a failed save keeps the voucher on screen.
void TfrJornaleDetail::btnUpdateClick(bool FromButton)
{
    if (Edit1->isVisible())
        Edit1Exit();
    const BusyScope busy;
    if (m_entry->Save() && FromButton)
        btnBackClick(false);
    SetBtns();
}

// The editor is just hidden, not left through Edit1Exit, because the changes are being given up.
void TfrJornaleDetail::btnCancelClick(bool FromButton)
{
    Edit1->hide();
    m_entry->Cancel();
    if (FromButton)
        btnBackClick(false);
    else
        SetBtns();
}

// Leaves the voucher for whatever hosts the frame: the workbook is told to show its list, a modal
// host is asked to close, and a frame that is its own window does nothing.
void TfrJornaleDetail::btnBackClick(bool FromButton)
{
    // A call from code follows a finished save, cancel, posting or deletion, so the record flags
    // of dmMis no longer hold. A user's click on Back leaves them as they are.
    if (!FromButton)
        dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    ChildeIsActive = false;
    // Looked up afresh, since m_book was read once in the constructor and the command may go only
    // to a workbook that is the frame's window now.
    QWidget* host = window();
    if (m_book && host == m_book) {
        SetBtns();
        sendFrameMessage(host, HANDLE_FRAME_COMMAND, JournalListCommand, 0);
    } else if (host != this) {
        // The modal host (a nested one when the frame is shown in it).
        postFrameMessage(host, CLOSE_FORM_BY_FRAME, 1, 0);
    }
}

// The permission is checked before the rules are asked to post. Any outcome other than Posted
// leaves the user on the voucher with the buttons refreshed.
void TfrJornaleDetail::btnPostClick(bool FromButton)
{
    const BusyScope busy;
    if (!EditingIsAllowed()) {
        ShowTranslatedMessage(QStringLiteral("You are not allowed to change journal vouchers"));
        return;
    }
    const TPostOutcome outcome = m_entry->Post();
    SetBtns();
    if (outcome == TPostOutcome::Posted && FromButton)
        btnBackClick(false);
}

// The row stays the same but its posted state may not, so the frame is brought up to date as if
// the voucher had just been scrolled to.
void TfrJornaleDetail::btnUnPostClick()
{
    const BusyScope busy;
    m_entry->Unpost();
    MasterAfterScroll();
}

// One command serves both levels: with the grid active it asks for the current item, otherwise for
// the whole voucher. The frame goes back only when the rules return true.
void TfrJornaleDetail::btnDeleteClick()
{
    const bool itemOnly = ChildeIsActive || itemsGrid->hasFocus();
    if (m_entry->Delete(itemOnly))
        btnBackClick(false);
}

void TfrJornaleDetail::btnDuplicateClick()
{
    const BusyScope busy;
    m_entry->Duplicate();
    SetBtns();
}

void TfrJornaleDetail::Button1Click()
{
    m_entry->ChangeSign();
}

void TfrJornaleDetail::BtnPrintClick()
{
    PrintJournalVoucher();
}

// An account of 0 counts as nothing picked, like a cancelled picker, and leaves the item alone.
// The category is filled by the picker but not used here.
void TfrJornaleDetail::PickAccount()
{
    int category = 0;
    qint64 account = 0;
    if (!PickCategoryAccount(category, account) || account == 0)
        return;
    m_entry->SetAccount(account);
}

void TfrJornaleDetail::itemsGridDblClick()
{
    const int column = itemsGrid->selectedIndex();
    if (column == ColAccount || column == ColDescription) {
        // Asked before the picker opens, so that the user does not choose an account for an item
        // that cannot take it.
        if (m_entry->ItemsEditable())
            PickAccount();
        return;
    }
}

// When credit is given it is written for any column, also one that holds no amount, where it
// becomes false; the return value must be tested before it is used.
bool TfrJornaleDetail::amountColumn(int column, bool* credit) const
{
    if (credit)
        *credit = column == ColCredit;
    return column == ColDebit || column == ColCredit;
}

// Opens the editor over the current cell in one of two modes, account number or amount.
// m_editorAccount and m_editorCredit remember the choice until Edit1Exit, which relies on them and
// not on the grid's column, as that may have moved on.
void TfrJornaleDetail::ShowAmountEditor(const QString& typed)
{
    if (!m_entry->ItemsEditable() || items().readOnly())
        return;
    ClientDataSet& list = items();
    // An empty item list has no row to type into, unless a new one is being inserted.
    if (list.isEmpty() && list.state() != DataSetState::Insert)
        return;
    const int column = itemsGrid->selectedIndex();
    m_editorAccount = column == ColAccount;
    // For the account column amountColumn is not called and m_editorCredit keeps its old value,
    // which does no harm because the account mode is tested first when the text is stored.
    if (!m_editorAccount && !amountColumn(column, &m_editorCredit))
        return;
    const QModelIndex cell = itemsGrid->currentIndex();
    Edit1->setGeometry(itemsGrid->visualRect(cell));
    const Money amount = list.fieldByName(QStringLiteral("AMOUNT")).asMoney();
    // One signed field serves both columns. An AMOUNT of -125.50 opens as 125.50 under Credit and
    // as an empty editor under Debit; 125.50 does the reverse, and zero is empty under both.
    const bool shown = m_editorCredit ? amount < Money() : amount > Money();
    if (m_editorAccount)
        Edit1->setText(list.fieldByName(QStringLiteral("Account")).asString());
    else
        Edit1->setText(shown ? (m_editorCredit ? -amount : amount).toString(2) : QString());
    Edit1->show();
    Edit1->setFocus();
    Edit1->selectAll();
    // The old text is selected at this point, so the typed key replaces it: a 5 typed on 125.50
    // leaves just 5. When no key is passed the old text stays for editing.
    if (!typed.isEmpty())
        Edit1->insert(typed);
}

// Stores the editor's text in the current item, as an account or as an amount according to how the
// editor was opened. The editor is hidden before the text is checked, so a rejected entry gives a
// message and leaves the item as it was.
void TfrJornaleDetail::Edit1Exit()
{
    // Hiding the editor or showing a message moves the focus, and the FocusOut can lead back here;
    // the second call must not store the text again.
    if (m_leavingEditor)
        return;
    m_leavingEditor = true;
    // Resets the flag on every way out, the early returns and exceptions included; left set, it
    // would make all later entries be ignored.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{m_leavingEditor};
    const QString typed = Edit1->text().trimmed();
    Edit1->hide();
    // Blank text means no change; it does not set the amount to zero.
    if (typed.isEmpty())
        return;
    if (m_editorAccount) {
        // An account number typed: the account of that number.
        ClientDataSet& accounts = *dmMain->cdsGlAccounts;
        // The number the user knows is matched against ACCOUNT_NAME as a whole and without regard
        // to case. A hit moves the current row of the shared account list, from which the key is
        // then read.
        if (!accounts.active() || !accounts.locate(QStringLiteral("ACCOUNT_NAME"), typed, LocateOption::CaseInsensitive)) {
            ShowTranslatedMessage(QStringLiteral("The Account was not found"));
            return;
        }
        const qint64 account = accounts.fieldByName(QStringLiteral("ACCOUNT_ID")).asLargeInt();
        runFormAction([&] { m_entry->SetAccount(account); });
        itemsGrid->viewport()->update();
        SetBtns();
        return;
    }
    Money value;
    if (!Money::tryParse(typed, value)) {
        ShowTranslatedMessage(QStringLiteral("Invalid amount"));
        return;
    }
    // The value goes on as typed together with the column it was typed in: 125.50 under Credit is
    // passed as 125.50 and true, and the rules give it the negative sign.
    runFormAction([&] { m_entry->SetTypedAmount(value, m_editorCredit); });
    itemsGrid->viewport()->update();
    SetBtns();
}

// True means that the key has been dealt with, false that Edit1 gets it as usual.
bool TfrJornaleDetail::amountEditorKey(QKeyEvent* key)
{
    if (key->key() == Qt::Key_Escape) {
        // Emptied before it is hidden, so that a FocusOut caused by the hiding finds no text to
        // store.
        Edit1->clear();
        Edit1->hide();
        itemsGrid->setFocus();
        return true;
    }
    // An account number may hold letters, so in that mode every printable key stays in the editor.
    if (amountKey(*key) || (m_editorAccount && !key->text().isEmpty() && key->text().at(0).isPrint()))
        return false;
    // The grid receives Edit1Exit along with the key, so that the typed text can be stored as part
    // of ending the cell.
    itemsGrid->endCellTyping(*key, [this] { Edit1Exit(); });
    return true;
}

// A list box narrowed, while it has the focus, by a field of the voucher:
// the periods by its fiscal year, the transaction types (classes) by its
// ledger. Left, or with the field empty, the list is whole again.
void TfrJornaleDetail::narrowList(QObject* box, bool entered)
{
    const bool periods = box == dbluPeriod;
    ClientDataSet& list = periods ? *dmMain->cdsPeriodLu : *dmMain->cdsTransClasses;
    const Field& by = dmMain->cdsJournals->fieldByName(QString::fromLatin1(periods ? "FISCAL_YEAR" : "LEDGER_ID"));
    if (!list.active())
        return;
    // These lists are shared through dmMain, and a filter left on would hide the entries that
    // vouchers of another year or ledger need.
    if (!entered || dmMain->cdsJournals->isEmpty() || by.isNull()) {
        list.setFiltered(false);
        return;
    }
    // FISCAL_YEAR holds the first day of the year as a day number. For a year starting on 1
    // January 2023 the filter keeps periods ending after that day and before 1 January 2024, so
    // those ending from 31 January to 31 December 2023 pass and one ending on 31 December 2022
    // does not.
    if (periods) {
        const QDate start = fromDayNumber(by.asInteger());
        list.setFilter(QStringLiteral("END_DATE > ") + filterLiteral(start) + QStringLiteral(" AND END_DATE < ")
                       + filterLiteral(start.addMonths(12)));
    } else {
        list.setFilter(QStringLiteral("LEDGER_ID = ") + filterLiteral(by.asInteger()));
    }
    list.setFiltered(true);
}

// Handles three kinds of watched objects: keys and focus of the amount editor, keys and focus of
// the grid, and the focus of the two list boxes. A true result stops the event from reaching its
// widget.
bool TfrJornaleDetail::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == Edit1) {
        if (type == QEvent::KeyPress)
            return amountEditorKey(static_cast<QKeyEvent*>(event));
        // Clicking elsewhere stores the text just as a closing key does. After Escape the editor
        // is already hidden, so nothing is stored.
        if (type == QEvent::FocusOut && Edit1->isVisible())
            Edit1Exit();
        return false;
    }
    if (watched == itemsGrid) {
        if (type == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Digits and decimal points typed on an amount open the amount
            // editor, anything typed on the account its number's editor.
            const bool printable = !key->text().isEmpty() && key->text().at(0).isPrint();
            // amountKey also accepts arrows, Home, End and Delete; the test for printable text
            // leaves those to the grid, so they do not open the editor.
            if (printable
                && ((amountKey(*key) && amountColumn(itemsGrid->selectedIndex())) || itemsGrid->selectedIndex() == ColAccount)) {
                // The key is passed as text and then held back from the grid, since the editor
                // inserts it itself.
                ShowAmountEditor(key->text());
                return true;
            }
        } else if (type == QEvent::FocusOut) {
            KeepGridColoursAroundCurRow(*itemsGrid);
        }
        return false;
    }
    // The box's own drop-down list takes the focus and gives it back: the
    // list stays as narrowed while the user picks in it, with the mouse or
    // with arrows and Return.
    if ((watched == dbluPeriod || watched == DBLookupComboBox2) && FocusEntersOrLeaves(watched, event))
        runFormAction([&] { narrowList(watched, type == QEvent::FocusIn); });
    return QWidget::eventFilter(watched, event);
}
