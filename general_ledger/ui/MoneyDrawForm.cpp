/*
 * Shows the money drawings in a grid with entry fields, all bound to one shared dataset of dmMain,
 * and takes an entry from typing to a voucher. The constructor wires the controls; the first show
 * opens the dataset and hooks AfterScroll, which settles on a record change whether the entry may
 * be edited. Edits gather as pending changes until btnUpdateClick sends them on or btnCancelClick
 * drops them, and SetBtns derives the buttons from that state. done() asks OkToClose first, then
 * unhooks and closes the dataset, in that order.
 */
#include "general_ledger/ui/MoneyDrawForm.h"

#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/SelectRecordForm.h"
#include "general_ledger/MoneyDraw.h"
#include "ledger/MainDm.h"
#include "ledger/ui/ChartUi.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/BusyScope.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "shell/ui/HostForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// Dereferences dmMain without a test, so code that may run while the data module is going away has
// to test dmMain first, as the destructor does.
ClientDataSet& draws()
{
    return *dmMain->cdsMoneyDraws;
}
}

TfmMoneyDraw::TfmMoneyDraw(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmMoneyDraw"));
    setWindowTitle(QStringLiteral("Money drawing"));
    DataSource1 = new DataSource(&draws(), this);
    // Hands the control back so that creating, naming and binding it fit in one expression; auto
    // lets edits, the date picker and the lookup share it.
    const auto bind = [this](auto* control, const char* name, const char* field) {
        control->setObjectName(QString::fromLatin1(name));
        control->setDataSource(DataSource1);
        control->setDataField(QString::fromLatin1(field));
        return control;
    };
    DBEdit1 = bind(new DBEdit(this), "DBEdit1", "ENTRY_ID");
    DBEdit1->setReadOnly(true);
    DBDateTimePicker1 = bind(new TDBDateTimePicker(this), "DBDateTimePicker1", "DRAW_DATE");
    DBDateTimePicker1->setBlankWhenEmpty(true);
    DBEdit5 = bind(new DBEdit(this), "DBEdit5", "AMOUNT");
    DBLookupComboBox1 = new DBLookupComboBox(this);
    // Without the report module the combo simply has no list. The list's data source is owned by
    // the combo and goes with it.
    if (dmReport && dmReport->cdsAccNameLu)
        DBLookupComboBox1->setListSource(new DataSource(dmReport->cdsAccNameLu, DBLookupComboBox1));
    DBLookupComboBox1->setKeyField(QStringLiteral("ID"));
    DBLookupComboBox1->setListField(QStringLiteral("Title"));
    bind(DBLookupComboBox1, "DBLookupComboBox1", "BANK_ACC_ID");
    BitBtn7 = namedButton(this, "BitBtn7", "...");
    BitBtn7->setToolTip(QStringLiteral("Select a Bank"));
    DBEdit10 = bind(new DBEdit(this), "DBEdit10", "CHECK_NO");
    DBEdit6 = bind(new DBEdit(this), "DBEdit6", "REMARKS");
    btnNew = namedButton(this, "btnNew", "New entry");
    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(DataSource1);
    Button1 = namedButton(this, "Button1", "Set/Check default account");
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setReadOnly(true);
    DBGrid1->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::Titles);
    DBGrid1->columns().add(QStringLiteral("ENTRY_ID")).setTitle(QStringLiteral("Entry id"));
    DBGrid1->columns().add(QStringLiteral("DRAW_DATE")).setTitle(QStringLiteral("Date"));
    DBGrid1->columns().add(QStringLiteral("AMOUNT")).setTitle(QStringLiteral("Amount"));
    DBGrid1->columns().add(QStringLiteral("BANK_ACC_ID")).setTitle(QStringLiteral("Account"));
    DBGrid1->columns().add(QStringLiteral("Status")).setTitle(QStringLiteral("Posted"));
    btnUpdate = namedButton(this, "btnUpdate", "&Update");
    btnUpdate->setDefault(true);
    btnCancel = namedButton(this, "btnCancel", "&Cancel");
    btnPost = namedButton(this, "btnPost", "&Post");
    btnDelete = namedButton(this, "btnDelete", "Delete");

    auto* account = new QHBoxLayout;
    account->addWidget(DBLookupComboBox1, 1);
    account->addWidget(BitBtn7);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Entry id"), DBEdit1);
    form->addRow(QStringLiteral("date"), DBDateTimePicker1);
    form->addRow(QStringLiteral("Draw amount"), DBEdit5);
    form->addRow(QStringLiteral("Bank account (or cash account or dividend payable)"), account);
    form->addRow(QStringLiteral("Check no"), DBEdit10);
    form->addRow(QStringLiteral("remarks"), DBEdit6);
    auto* top = new QHBoxLayout;
    top->addWidget(btnNew);
    top->addWidget(DBNavigator1);
    top->addStretch();
    top->addWidget(Button1);
    auto* footer = new QHBoxLayout;
    footer->addStretch();
    for (QPushButton* b : {btnUpdate, btnCancel, btnPost, btnDelete})
        footer->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(form);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(footer);
    resize(640, 480);

    connect(btnNew, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    connect(btnPost, &QPushButton::clicked, this, [this] { runFormAction([this] { btnPostClick(); }); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn7Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { runFormAction([this] { Button1Click(); }); });
    // "Delete" has no action of its own: entries are deleted on the
    // navigator; it follows "New entry".
    DataSource1->onStateChange = [this](DataSource&) { SetBtns(); };
    // Both events lead to SetBtns, so typing in a field updates the buttons without waiting for a
    // record change.
    DataSource1->onDataChange = [this](DataSource&, const Field*) { SetBtns(); };
}

// Covers a dialog destroyed without passing through done(): the dataset outlives the form, and its
// handler holds this form's pointer. After a normal close m_attached is already false and nothing
// is touched.
TfmMoneyDraw::~TfmMoneyDraw()
{
    if (m_attached && dmMain)
        draws().afterScroll = nullptr;
}

void TfmMoneyDraw::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; the dataset must not be hooked again or the record re-examined for those.
    if (event->spontaneous())
        return;
    runFormAction([this] {
        if (!draws().active())
            draws().open();
        // Hooked after open(), so opening does not run the handler; the call below then treats the
        // first record once, explicitly. If open() throws, m_attached stays false and there is
        // nothing to unhook.
        draws().afterScroll = [this](ClientDataSet&) { AfterScroll(); };
        m_attached = true;
        AfterScroll();
    });
}

// Accepting, rejecting and closing the window all arrive here in a QDialog, which makes it the one
// place to ask about unsaved changes. Returning without calling the base class keeps the dialog
// open.
void TfmMoneyDraw::done(int result)
{
    bool mayClose = true;
    if (draws().active()) {
        // Lowered before the call so that only a normal return from OkToClose can raise it; an
        // action cut short by an error leaves the dialog open with its data.
        mayClose = false;
        runFormAction([&] { mayClose = OkToClose(); });
    }
    if (!mayClose)
        return;
    // Unhooked before close(), so that closing the dataset cannot call AfterScroll on a form that
    // is on its way out.
    if (m_attached) {
        draws().afterScroll = nullptr;
        m_attached = false;
    }
    if (draws().active())
        draws().close();
    LanguageDialog::done(result);
}

bool TfmMoneyDraw::changed() const
{
    return dmMain->cdsMoneyDraws->hasPendingChanges();
}

// Decides for the record just reached whether it may be edited, and drops changes left behind on
// another record. It does nothing during a report run, and during a deletion it only notes the
// fact and refreshes the buttons.
void TfmMoneyDraw::AfterScroll()
{
    if (dmReport && dmReport->Reporting)
        return;
    EditingIsAllowed = MoneyDraw::EditingIsAllowed();
    ClientDataSet& ds = draws();
    if (dmMis->Deleting) {
        dmMis->PrevRecordHasBeenDeleted = true;
        SetBtns();
        return;
    }
    if (SkipDataChngEvent)
        return;
    // Cancelling updates below can move the cursor and call this method again; the flag turns such
    // a nested call away. The scope guard clears it on an exception too, otherwise later scrolls
    // would be ignored.
    SkipDataChngEvent = true;
    const auto clear = qScopeGuard([this] { SkipDataChngEvent = false; });
    {
        // A new record is editable whatever the user's right says, since it has to be filled in;
        // the right is read afresh at the next scroll.
        if (ds.state() == DataSetState::Insert) {
            EditingIsAllowed = true;
            ds.setReadOnly(false);
            dmMis->Inserting = true;
        } else if (!ds.isEmpty()) {
            // An unmodified current record together with a non-zero change count means that the
            // changes belong to another record. Change entry 7 and move to entry 8: entry 8 is
            // Unmodified, the count is 1, so the user is told and the change to 7 is cancelled.
            if (ds.updateStatus() == UpdateStatus::Unmodified && ds.changeCount() > 0) {
                ShowTranslatedMessage(QStringLiteral("Changes were made but not saved, Changes will be canceled You may need to "
                                                     "go back to the last edited record and correct any error"));
                ds.cancelUpdates();
            }
            ds.setReadOnly(!EditingIsAllowed);
        }
    }
    SetBtns();
}

// Uses EditingIsAllowed as AfterScroll left it and does not read the right again. It can also run
// while the dataset is closed, hence the active() test ahead of PostAllowed.
void TfmMoneyDraw::SetBtns()
{
    const bool pending = changed();
    btnUpdate->setEnabled(pending);
    btnCancel->setEnabled(pending);
    btnNew->setEnabled(!pending && EditingIsAllowed);
    btnDelete->setEnabled(!pending);
    btnPost->setEnabled(!pending && draws().active() && MoneyDraw::PostAllowed(draws()));
}

void TfmMoneyDraw::btnNewClick()
{
    ClientDataSet& ds = draws();
    // AfterScroll may have left the dataset read-only for the current entry, so this has to come
    // before append().
    ds.setReadOnly(false);
    ds.append();
}

void TfmMoneyDraw::btnUpdateClick()
{
    ClientDataSet& ds = draws();
    // The open edit is posted first so that it counts among the changes tested next. If either
    // step throws, Inserting keeps its value and the entry remains pending.
    if (ds.editing())
        ds.post();
    if (ds.changeCount() > 0)
        ds.applyUpdates(0);
    dmMis->Inserting = false;
    SetBtns();
}

void TfmMoneyDraw::btnCancelClick()
{
    ChartUi::Drop(draws());
    dmMis->Inserting = false;
    SetBtns();
}

void TfmMoneyDraw::btnPostClick()
{
    // Stays 0 when no voucher results, which suppresses the notice. The inner block ends the busy
    // state before the notice waits for the user.
    qint64 voucher = 0;
    {
        BusyScope busy;
        voucher = MoneyDraw::PostMoneyDraw();
    }
    SetBtns();
    if (voucher > 0)
        GenUtil::ConfirmWithTimeout(TranslateMessageText(QStringLiteral("PROGRESS...")),
                           TranslateMessageText(QStringLiteral("Review and post the created journal voucher")));
}

void TfmMoneyDraw::BitBtn7Click()
{
    ClientDataSet& banks = *dmMain->cdsBanks;
    if (!banks.active())
        banks.open();
    TfmSelectRecord select(this);
    select.setWindowTitle(TranslateMessageText(QStringLiteral("Select a Bank")));
    select.showColumn(QStringLiteral("NAME"), TranslateMessageText(QStringLiteral("Bank Name")));
    // The field's index tells the selection window which column to work on; a missing NAME field
    // ends the action just like a selection not made.
    const Field* name = banks.findField(QStringLiteral("NAME"));
    if (!name || !select.Selected(banks, name->index()))
        return;
    ClientDataSet& ds = draws();
    // The entry must be in an editing state before the field is set: an empty list gets a new
    // entry, a browsed one is put into edit, and one already being edited or inserted is left as
    // it is.
    if (ds.isEmpty())
        ds.append();
    else if (ds.state() == DataSetState::Browse)
        ds.edit();
    // Takes the bank's ledger account, not the bank's own id: a bank with GLACCOUNT_ID 1020 puts
    // 1020 into the entry. The entry is not posted here, so btnCancelClick can still undo the
    // choice.
    ds.fieldByName(QStringLiteral("BANK_ACC_ID")).setAsLargeInt(banks.fieldByName(QStringLiteral("GLACCOUNT_ID")).asLargeInt());
}

void TfmMoneyDraw::Button1Click()
{
    // The dividend category is a column of the company's row, edited by the
    // company-wide accounts; what that frame does not save is not left
    // pending.
    ClientDataSet& company = *dmMis->cdsCompany;
    // A company without a row yet gets a new one, so the frame has a record to edit either way.
    if (company.isEmpty())
        company.append();
    else
        company.edit();
    fmHost->Enter(QStringLiteral("TfrCompanyWideConfig"), 1, TranslateMessageText(QStringLiteral("Company wide accounts")));
    if (company.state() != DataSetState::Browse)
        company.cancel();
}

// Works in two stages: the edit still open in the fields, then the changes posted earlier but not
// applied. True means the dialog may close.
bool TfmMoneyDraw::OkToClose()
{
    ClientDataSet& ds = draws();
    if (ds.editing()) {
        try {
            ds.post();
        } catch (const AppError& error) {
            // The post was refused. Yes gives up this one edit and goes on to the earlier changes;
            // No and Cancel both return to the dialog with the edit intact.
            ShowApplicationError(error);
            if (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Do you want to cancel modification?")))
                != DialogAnswer::Yes)
                return false;
            ds.cancel();
        }
    }
    if (ds.changeCount() == 0)
        return true;
    const DialogAnswer answer =
        Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")));
    if (answer == DialogAnswer::Cancel) {
        SetBtns();
        return false;
    }
    if (answer == DialogAnswer::No) {
        // Cancelled here because done() closes the dataset next and its pending changes are not
        // wanted.
        ds.cancelUpdates();
        return true;
    }
    ds.applyUpdates(-1);
    return true;
}
