/*
 * Shows the list of journal vouchers and starts the work done from it: new, edit, import, print
 * and filtering. The constructor saves the filter of dmMain->cdsJournals and takes over the
 * workbook's menus, check boxes and filter panel; the destructor gives them up and puts the filter
 * back. New and Edit send only a command number to the host, so the voucher reaches the entry
 * frame as the current row of the shared dataset. Imports run through a TJournalEntry, that of the
 * shown entry frame if there is one.
 */
#include "general_ledger/ui/JornalesFrame.h"

#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "foundation/ui/SqlTxtForm.h"
#include "general_ledger/JournalEntry.h"
#include "general_ledger/JournalFilters.h"
#include "general_ledger/JournalImport.h"
#include "general_ledger/ui/JorVouchFilterFrames.h"
#include "general_ledger/ui/JornaleDetailFrame.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/BusyScope.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/GridColumns.h"
#include "reports/LedgerPrint.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/ReportDm.h"
#include "startup/ui/GridRowColors.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// These two codes must agree with the host's handling of HANDLE_FRAME_COMMAND: 1 is sent by Close,
// 10 by New and Edit.
constexpr int BackgroundCommand = 1;
constexpr int JournalDetailCommand = 10;

// HANDLE_FRAME_COMMAND to the window that hosts the frame.
void sendCommand(QWidget* frame, int code)
{
    // A frame that is its own window has no host, and the command is dropped.
    QWidget* host = frame->window();
    if (host != frame)
        sendFrameMessage(host, HANDLE_FRAME_COMMAND, code, 0);
}
}

TfrJornales::TfrJornales(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frJornales"));
    m_book = qobject_cast<TfmMainAcc*>(window());
    // Account lists that are already open are read again, so that they are current for the entry
    // work started from here; closed ones stay closed.
    for (ClientDataSet* list : {dmMain->cdsGlAccounts, dmMain->cdsAccounts})
        if (list->active())
            list->refresh();
    if (!dmMain->cdsJournals->active())
        dmMain->cdsJournals->open();
    // Taken before the filter frames and view actions exist, as these change the filter; later,
    // the saved value would already hold their terms.
    SavedJournalFilter = dmMain->cdsJournals->filter();
    SavedJournalFiltered = dmMain->cdsJournals->filtered();

    DataSource1 = new DataSource(dmMain->cdsJournals, this);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setReadOnly(true);
    DBGrid1->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::Titles);
    // The order is relied on below, where the widths are set by position: column 1 is the period
    // and column 4 the description.
    for (const auto& [field, title] : {std::pair("VOUCHER_ID", "ID"), std::pair("PeriodName", "Period"),
                                       std::pair("ENTERED_ON", "Entered on"), std::pair("DEBIT_AMOUNT", "Amount"),
                                       std::pair("DESCRIPTION", "Description"), std::pair("Status", "Posted"),
                                       std::pair("Reversed", "Reversed")}) {
        GridColumn& column = DBGrid1->columns().add(QString::fromLatin1(field));
        column.setTitle(QString::fromLatin1(title));
    }
    // A month's name needs no more, so the amount stays in sight in Arabic too.
    DBGrid1->columns()[1].setWidth(140);
    DBGrid1->columns()[4].setWidth(260);
    DBGrid1->onDrawColumnCell = [](DBGrid& grid, DBGrid::DrawCell& cell) { AlternatingDrawColumnCell(grid, cell); };
    // The list stays behind the voucher's entry frame: shown again after a
    // save or a posting, it draws only the rows that changed, the rows a
    // new voucher moved put back as drawn before in their new places'
    // colours.
    DBGrid1->onRowLook = AlternatingRowLook;
    DBGrid1->setKeepsRowsDrawn(true);
    DBGrid1->onTitleClick = [this](DBGrid&, GridColumn& column) { DBGrid1TitleClick(column.index()); };
    DBGrid1->onDblClick = [this](DBGrid&) { runFormAction([this] { btnEditClick(); }); };

    btnNew = namedButton(this, "btnNew", "&New");
    btnEdit = namedButton(this, "btnEdit", "&Edit");
    btnDuplicate = namedButton(this, "btnDuplicate", "&Import");
    btnClose = namedButton(this, "btnClose", "&Close");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnNew, btnEdit, btnDuplicate, btnClose})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    connect(btnNew, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditClick(); }); });
    connect(btnDuplicate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDuplicateClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCloseClick(); }); });
    FrameWi = 640;
    FrameHi = 420;
    setProperty("FrameWi", FrameWi);
    setProperty("FrameHi", FrameHi);

    if (ArabicMode) {
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
        AfterLanguageSwitch(this);
    }
    if (dmMis && dmMis->cdsApplic && dmMis->cdsApplic->active())
        dmMis->cdsApplic->locate(QStringLiteral("CODE"), 1);
    buildWorkbook();
}

// The filter frames and actions go first, so that nothing of the list is left to change the filter
// after the saved one is back. The text is restored before the switch, so that the dataset does
// not filter by an old condition.
TfrJornales::~TfrJornales()
{
    releaseWorkbook();
    if (dmMain) {
        dmMain->cdsJournals->setFilter(SavedJournalFilter);
        dmMain->cdsJournals->setFiltered(SavedJournalFiltered);
    }
}

// The workbook's menus, check boxes and filter panel for the list.
void TfrJornales::buildWorkbook()
{
    // Without a workbook the filter frames become children of this frame, and ShowFilter shows
    // them directly.
    QWidget* panel = m_book ? m_book->pnlSearchFilter : this;
    PersonFilter = new TfrJorVouchPersonFilter(panel);
    DateFilter = new TfrJorVouchDateFilter(panel);
    MisFilter = new TfrJorVouchMisFilter(panel);
    for (QWidget* filter : {static_cast<QWidget*>(PersonFilter), static_cast<QWidget*>(DateFilter),
                            static_cast<QWidget*>(MisFilter)})
        filter->hide();
    // From here on only the workbook is set up; the filter frames above are made in either case.
    if (!m_book)
        return;
    TfmMainAcc& book = *m_book;
    book.CurMasterDataSet = dmMain->cdsJournals;
    book.CurFilterFrame = nullptr;
    // Actions are lent to the list: each gets a caption, is shown and enabled, and its connection
    // is kept so that releaseWorkbook can cut it.
    const auto bind = [this](QAction* action, const char* caption, std::function<void()> handler) {
        action->setText(captionText(QString::fromLatin1(caption)));
        action->setVisible(true);
        action->setEnabled(true);
        m_workbook << connect(action, &QAction::triggered, this, [handler] { runFormAction(handler); });
    };
    bind(book.Print1, "Print Details", [] {
        // The items are read again first, so that the printed voucher does not show an outdated
        // set of lines.
        dmMain->cdsJournalItems->refresh();
        PrintJournalVoucher();
    });
    bind(book.Prin2, "Print List", [] { PrintJournalVoucherList(); });
    bind(book.actView1, "Not Posted", [this] { ToggleView(m_book->actView1, QStringLiteral("(POSTED = 0)")); });
    bind(book.actShowPostedRecords, "Auto reverse",
         [this] { ToggleView(m_book->actShowPostedRecords, QStringLiteral("(AUTO_REVERSE = 1)")); });
    bind(book.actFilter1, "Persons...", [this] { ShowFilter(1); });
    bind(book.actFilter2, "Dates...", [this] { ShowFilter(2); });
    bind(book.actFilter3, "Miscellaneous...", [this] { ShowFilter(3); });
    // ToggleView depends on this: Qt flips the check of a checkable action before it emits
    // triggered, so the handler reads the new state. An action that is not checkable would always
    // read as unchecked and only remove its term.
    for (QAction* checked : {book.actFilter1, book.actFilter2, book.actFilter3, book.actView1, book.actShowPostedRecords})
        checked->setCheckable(true);

    m_checkSource = new DataSource(dmMain->cdsJournals, this);
    const struct {
        DBCheckBox* box;
        bool* shown;
        const char* field;
        const char* caption;
    } checks[] = {{book.dbcb1, &book.dbcb1IsShown, "POSTED", "Posted"},
                  {book.dbcb3, &book.dbcb3IsShown, "AUTO_REVERSE", "Reversible"}};
    for (const auto& check : checks) {
        check.box->setDataSource(m_checkSource);
        check.box->setDataField(QString::fromLatin1(check.field));
        check.box->setText(captionText(QString::fromLatin1(check.caption)));
        // The boxes follow the current row and only show its flags; disabled, they cannot change a
        // voucher from the list.
        check.box->setEnabled(false);
        check.box->show();
        *check.shown = true;
    }
}

// Undoes buildWorkbook. The handlers are disconnected first, so that resetting the actions cannot
// call into a frame that is going away.
void TfrJornales::releaseWorkbook()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_workbook))
        disconnect(connection);
    m_workbook.clear();
    if (m_book) {
        TfmMainAcc& book = *m_book;
        for (QAction* action : {book.Print1, book.Prin2, book.actFilter1, book.actFilter2, book.actFilter3, book.actShowPostedRecords}) {
            action->setVisible(false);
            action->setChecked(false);
            action->setCheckable(false);
        }
        // This action stays visible and gets its general caption back, while those in the loop
        // above are hidden.
        book.actView1->setChecked(false);
        book.actView1->setCheckable(false);
        book.actView1->setText(captionText(QStringLiteral("&All records")));
        for (DBCheckBox* box : {book.dbcb1, book.dbcb3}) {
            // The boxes belong to the workbook but m_checkSource to this frame, so they must let
            // go of it before it is deleted.
            box->setDataSource(nullptr);
            box->hide();
        }
        book.dbcb1IsShown = book.dbcb3IsShown = false;
        // Only cleared while they are still the datasets of the journal; another frame may have
        // set its own already.
        if (book.CurMasterDataSet == dmMain->cdsJournals)
            book.CurMasterDataSet = nullptr;
        if (book.CurChildeDataSet == dmMain->cdsJournalItems)
            book.CurChildeDataSet = nullptr;
    }
    // Called with or without a workbook. The pointers are emptied afterwards so that the released
    // frames are not used again.
    ReleaseFilterPanels(m_book, {PersonFilter, DateFilter, MisFilter});
    PersonFilter = nullptr;
    DateFilter = nullptr;
    MisFilter = nullptr;
}

// which counts from 1: 1 is persons, 2 dates and 3 miscellaneous. Without a workbook it is turned
// into a list index, so any other number would be out of range.
void TfrJornales::ShowFilter(int which)
{
    const QList<QWidget*> frames = {PersonFilter, DateFilter, MisFilter};
    if (m_book)
        m_book->ShowFilterPanel(frames, which);
    else
        frames[which - 1]->show();
}

void TfrJornales::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TfrJornales::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

// Adds the action's term to the list's filter when it is checked and takes it out when it is not,
// leaving the other terms in place. The same text must be passed both times, since the term is
// found again by it.
void TfrJornales::ToggleView(QAction* view, const QString& term)
{
    ClientDataSet& list = *dmMain->cdsJournals;
    // A filter text that is switched off is not built upon when adding: the user saw the whole
    // list, and joining the old text would hide rows unexpectedly.
    const QString filter = view->isChecked() ? AddViewFilterTerm(list.filtered() ? list.filter() : QString(), term)
                                             : RemoveViewFilterTerm(list.filter(), term);
    // Filtering is off while the text changes and comes back on only when some condition is left,
    // so removing the last term shows all vouchers.
    list.setFiltered(false);
    list.setFilter(filter);
    list.setFiltered(!filter.isEmpty());
}

void TfrJornales::btnNewClick()
{
    // When no voucher could be started the user stays on the list, with the filter panel still
    // usable.
    if (!StartNewJournalVoucher())
        return;
    // The entry frame works on the current row of this same dataset; a filter changed meanwhile
    // could take that row away from it.
    if (m_book)
        m_book->pnlSearchFilter->setEnabled(false);
    sendCommand(this, JournalDetailCommand);
}

void TfrJornales::btnEditClick()
{
    // A database administrator's login is not an employee, so it is turned away before the entry
    // frame opens.
    if (CurUserIsDbAdmin) {
        ShowTranslatedMessage(QStringLiteral("an actual employee is required to do this operation"));
        return;
    }
    RunScrollSkippedAtDelete(*dmMain->cdsJournals);
    if (m_book)
        m_book->pnlSearchFilter->setEnabled(false);
    sendCommand(this, JournalDetailCommand);
}

void TfrJornales::btnCloseClick()
{
    sendCommand(this, BackgroundCommand);
}

void TfrJornales::DBGrid1TitleClick(int column)
{
    GridColumns& columns = DBGrid1->columns();
    // m_boldColumn is negative until a title has been clicked, and is also checked against the
    // column count, so the first click has nothing to reset.
    if (m_boldColumn >= 0 && m_boldColumn < columns.count())
        columns[m_boldColumn].setTitleBold(false);
    columns[column].setTitleBold(true);
    m_boldColumn = column;
    const QString field = columns[column].fieldName();
    // Three columns have an index of their own; a click on another title keeps the present order.
    if (field == QLatin1String("VOUCHER_ID"))
        dmMain->cdsJournals->setIndexName(QStringLiteral("ndxId"));
    else if (field == QLatin1String("ENTERED_ON"))
        dmMain->cdsJournals->setIndexName(QStringLiteral("ndxDate"));
    else if (field == QLatin1String("DESCRIPTION"))
        dmMain->cdsJournals->setIndexName(QStringLiteral("ndxName"));
}

void TfrJornales::btnDuplicateClick()
{
    // Yes reads the vouchers from the text dialog, No from files in the temporary folder, and
    // Cancel ends before anything is touched. The button carries the caption Import, whatever its
    // name says.
    const DialogAnswer answer = Dialogs::instance().askYesNoCancel(
        {}, TranslateMessageText(QStringLiteral(
                "Do you want to read commands from sql file or apply cds data to server? Yes to read sql file")));
    if (answer == DialogAnswer::Cancel)
        return;
    // The shown entry frame's rules, else rules made for the import.
    TfrJornaleDetail* detail = m_book ? qobject_cast<TfrJornaleDetail*>(m_book->DetailFrame) : nullptr;
    // Declared outside the branch because entry may refer to it until the end of the method.
    // Borrowing the shown frame's rules keeps a second set from working on the same datasets
    // beside them.
    std::unique_ptr<TJournalEntry> own;
    if (!detail)
        own = std::make_unique<TJournalEntry>();
    TJournalEntry& entry = detail ? detail->Entry() : *own;
    const BusyScope busy;
    if (answer == DialogAnswer::Yes)
        ImportText(entry);
    else
        ImportFiles(entry);
    // Reads the list again after either kind of import, and also when the text dialog was
    // cancelled.
    dmMain->cdsJournals->refresh();
}

// The dialog's two datasets get the field layout of the real vouchers and items before they are
// created, so that the rows read in the dialog can be carried over field by field. The import must
// run before source goes out of scope, as it reads from the dialog's datasets.
void TfrJornales::ImportText(TJournalEntry& entry)
{
    TfmSqlTxt source(window());
    CopyDataSetFields(*dmMain->cdsJournals, *source.cdsMaster, false);
    source.cdsMaster->createDataSet();
    CopyDataSetFields(*dmMain->cdsJournalItems, *source.cdsDetail, false);
    source.cdsDetail->createDataSet();
    // Anything but acceptance imports nothing and cancels what the entry rules have pending.
    if (source.exec() != QDialog::Accepted) {
        entry.Cancel();
        return;
    }
    ImportJournalVoucherRows(entry, *source.cdsMaster, *source.cdsDetail);
}

void TfrJornales::ImportFiles(TJournalEntry& entry)
{
    ImportJournalVoucherFiles(entry, ApplicData::TempFolder());
}
