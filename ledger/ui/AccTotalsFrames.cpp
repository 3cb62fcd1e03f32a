/*
 * Shows yearly totals of ledger accounts, customers and vendors by period, with detail frames for
 * the figures and the budget of one owner. A list frame ties an owner dataset to a totals view:
 * choosing a year or moving to another owner makes the view refill the shared period table and the
 * balance boxes. The ledger variant adds filters, selections, sorting and printing. Frames do not
 * open each other but send numbered commands to the host window. Detail frames edit the current
 * row of the same totals dataset and hold back leaving and deleting while changes are pending.
 */
#include "ledger/ui/AccTotalsFrames.h"

#include "foundation/Translate.h"
#include "foundation/Globals.h"
#include "foundation/ui/CheckListSelectForm.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/AccTotalsView.h"
#include "ledger/GlAccountFilters.h"
#include "ledger/ui/AccSearchForm.h"
#include "platform/dataset/FieldValue.h"
#include "reports/ChartPrint.h"
#include "reports/LedgerPrint.h"
#include "startup/ReportDm.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/GridColumns.h"
#include "startup/MisDm.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The frame command to the window that hosts the frame: sent at once, or
// posted (code 1 frees the frame that sends it).
void frameCommand(QWidget* frame, int code, bool post = false)
{
    // activeWindow() is null when no window of the program has the focus; the frame's own top
    // window then serves as host.
    QWidget* host = QApplication::activeWindow();
    if (!host)
        host = frame->window();
    // A frame shown as a window of its own has no host, and sending the command would only bring
    // it back to the frame.
    if (host == frame)
        return;
    if (post)
        postFrameMessage(host, HANDLE_FRAME_COMMAND, code, 0);
    else
        sendFrameMessage(host, HANDLE_FRAME_COMMAND, code, 0);
}

QString moneyText(const QVariant& value)
{
    // A null amount gives an empty box, so a missing figure can be told from a zero.
    return value.isNull() ? QString() : FieldValue::figureText(value.value<Money>());
}

// The customers' or vendors' totals of the year the sales module
// registered, and the owner list beside them in its module.
ClientDataSet* yearTotals(const char* name)
{
    // Matched by object name among the registered datasets. Null when no such dataset is
    // registered, which the frames below accept.
    for (ClientDataSet* totals : FiscalYearTotals())
        if (totals->objectName() == QLatin1String(name))
            return totals;
    return nullptr;
}

ClientDataSet* sibling(ClientDataSet* totals, const char* name)
{
    // The owner list is looked for under the parent of the totals dataset. A null totals dataset
    // gives null, so the result of yearTotals() can be passed in unchecked.
    return totals && totals->parent() ? totals->parent()->findChild<ClientDataSet*>(QString::fromLatin1(name)) : nullptr;
}

void showNotSaved()
{
    // Shared by the failed update and the failed delete. After an AppError it follows that error's
    // own message; after an AbortError it is the sole notice shown here.
    Dialogs::instance().showMessage(
        DialogKind::Message, {},
        TranslateMessageText(QStringLiteral(
            "The changes you made was not saved... make sure you entered all required data. Text field longer than the database "
            "field length will not be truncated... they will generate an error so make sure all text length is ok")));
}
}

// ---- The lists ----

TAccTotalsListFrame::TAccTotalsListFrame(const Setup& setup, QWidget* owner) : QWidget(owner), m_setup(setup)
{
    grdOwners = new DBGrid(this);
    grdOwners->setObjectName(QStringLiteral("grdOwners"));
    grdPeriods = new DBGrid(this);
    grdPeriods->setObjectName(QStringLiteral("grdPeriods"));
    cbFiscalYear = new QComboBox(this);
    cbFiscalYear->setObjectName(QStringLiteral("dbluFiscalYear"));
    edOpeningBalance = new QLineEdit(this);
    edOpeningBalance->setObjectName(QStringLiteral("edOpeningBalance"));
    edClosingBalance = new QLineEdit(this);
    edClosingBalance->setObjectName(QStringLiteral("edClosingBalance"));
    for (QLineEdit* box : {edOpeningBalance, edClosingBalance})
        box->setReadOnly(true);
    btnDetails = namedButton(this, "btnDetails", "&Totals Details");
    btnBudget = namedButton(this, "btnBudget", "&Edit Budget");
    btnClose = namedButton(this, "btnClose", "&Close");
    btnBudget->setVisible(setup.budgetShown);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Fiscal year"), this));
    top->addWidget(cbFiscalYear);
    top->addStretch();
    auto* balances = new QHBoxLayout;
    balances->addWidget(new QLabel(QStringLiteral("Opening balance"), this));
    balances->addWidget(edOpeningBalance);
    balances->addWidget(new QLabel(QStringLiteral("Closing balance"), this));
    balances->addWidget(edClosingBalance);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnDetails, btnBudget, btnClose})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdOwners, 1);
    layout->addWidget(grdPeriods, 1);
    layout->addLayout(balances);
    layout->addLayout(buttons);
    setProperty("FrameWi", 760);
    setProperty("FrameHi", 560);

    // Without both datasets the controls exist but stay empty. m_view remains null, and
    // SelectYear() and ShowCurrentOwner() test for that.
    if (!setup.totals || !setup.owners)
        return;
    m_view = std::make_unique<TAccTotalsView>(*setup.totals, setup.ownerKey);
    grdOwners->setReadOnly(true);
    grdOwners->setDataSource(new DataSource(setup.owners, this));
    for (const QString& column : setup.ownerColumns)
        grdOwners->columns().add(column);
    // The period table belongs to the main module and is shared by the list frames, so it is
    // created by whichever needs it first.
    ClientDataSet* table = dmMain->cdsAccTotalByPeriod;
    if (!table->active())
        table->createDataSet();
    grdPeriods->setReadOnly(true);
    grdPeriods->setDataSource(new DataSource(table, this));
    // Each column with the title its words give (the dictionary's caption
    // on an Arabic screen), the field's name where that reads as words.
    QList<std::pair<QString, QString>> periodColumns{{QStringLiteral("PeriodEnd"), QStringLiteral("Period end")},
                                                     {QStringLiteral("Description"), {}}};
    // The dataset spells the field Budjet; the column name has to match it, and the title gives
    // the usual spelling.
    if (setup.budgetShown)
        periodColumns.append({QStringLiteral("Budjet"), QStringLiteral("Budget")});
    periodColumns.append({QStringLiteral("Debit"), {}});
    periodColumns.append({QStringLiteral("Credit"), {}});
    for (const auto& [field, title] : periodColumns) {
        GridColumn& column = grdPeriods->columns().add(field);
        if (!title.isEmpty())
            column.setTitle(title);
    }

    // A failure to open the owners or the years is shown and construction goes on, with whatever
    // years were added by then.
    try {
        if (!setup.owners->active())
            setup.owners->open();
        ClientDataSet& years = *dmMain->cdsFiscalYears;
        if (!years.active())
            years.open();
        for (years.first(); !years.eof(); years.next()) {
            // The box shows the calendar year in which the fiscal year starts and keeps the
            // start's day number as data. A fiscal year starting on 1 July 2023 reads 2023, and
            // SelectYear() gets the day number.
            const int start = years.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger();
            cbFiscalYear->addItem(QString::number(fromDayNumber(start).year()), start);
        }
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
    // Hooked after the owner list was opened, so opening it does not call back into a half-built
    // frame. The earlier handler is kept, runs first and is put back by the destructor; frames
    // hooked to the same owner list must therefore be destroyed in reverse order of creation.
    m_previousAfterScroll = setup.owners->afterScroll;
    setup.owners->afterScroll = [this](ClientDataSet& ds) {
        if (m_previousAfterScroll)
            m_previousAfterScroll(ds);
        ShowCurrentOwner();
    };
    // The working fiscal year is preselected. With none, 0 is looked up, and when findData()
    // answers -1 the first year is taken.
    const int working = dmMain->cdsCurFiscalYear->active() && !dmMain->cdsCurFiscalYear->isEmpty()
                            ? dmMain->cdsCurFiscalYear->fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger()
                            : 0;
    const int index = cbFiscalYear->findData(working);
    cbFiscalYear->setCurrentIndex(index >= 0 ? index : 0);
    connect(cbFiscalYear, &QComboBox::activated, this, [this](int i) { SelectYear(cbFiscalYear->itemData(i).toInt()); });
    // Setting the index does not emit activated, so the first year has to be loaded by hand. An
    // empty year box leaves the grid and the balances unfilled.
    if (cbFiscalYear->count() > 0)
        SelectYear(cbFiscalYear->currentData().toInt());
    connect(btnDetails, &QPushButton::clicked, this, [this] { frameCommand(this, m_setup.detailsCode); });
    connect(btnBudget, &QPushButton::clicked, this, [this] { frameCommand(this, m_setup.budgetCode); });
    connect(btnClose, &QPushButton::clicked, this, [this] { frameCommand(this, 1, true); });
}

TAccTotalsListFrame::~TAccTotalsListFrame()
{
    // The handler set in the constructor uses this frame, and the owner dataset is not the frame's
    // own, so the handler has to be removed before the frame goes.
    if (m_setup.owners)
        m_setup.owners->afterScroll = m_previousAfterScroll;
    if (m_view)
        m_view->Release();
}

void TAccTotalsListFrame::SelectYear(int fiscalYearStart)
{
    if (!m_view)
        return;
    try {
        // The current owner's key goes along with the year; an empty owner list passes a null
        // value in its place.
        m_view->ChangeYear(fiscalYearStart, m_setup.owners->isEmpty() ? QVariant()
                                                                      : m_setup.owners->fieldByName(m_setup.ownerKey).value());
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
    // Runs after an error as well, so the balance boxes show what the view holds now.
    ShowCurrentOwner();
}

void TAccTotalsListFrame::ShowCurrentOwner()
{
    // Reached on every scroll of the owner list as well as after a change of year.
    if (!m_view)
        return;
    try {
        m_view->ShowOwner(m_setup.owners->isEmpty() ? QVariant() : m_setup.owners->fieldByName(m_setup.ownerKey).value());
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
    // Read after ShowOwner(), because the view's balances are those of the owner it was last
    // given.
    edOpeningBalance->setText(moneyText(m_view->OpeningBalance()));
    edClosingBalance->setText(moneyText(m_view->ClosingBalance()));
}

namespace {
// The account-grid column whose title is bold, one for every list.
int boldTitle = -1;

void fillBox(QComboBox* box, ClientDataSet* rows, const char* key, const char* text)
{
    box->clear();
    // The blank first entry carries a null value, which the click handlers pass on or test as "no
    // choice". It is there even when the dataset is missing or closed.
    box->addItem(QString(), QVariant());
    if (!rows || !rows->active())
        return;
    const Field& keyField = rows->fieldByName(QString::fromLatin1(key));
    const Field& textField = rows->fieldByName(QString::fromLatin1(text));
    // Rows are numbered from 1, so the last one is recordCount() itself.
    for (int row = 1; row <= rows->recordCount(); ++row)
        box->addItem(rows->valueAt(row, textField).toString(), rows->valueAt(row, keyField));
    box->setCurrentIndex(0);
}

// What cdsAccSelect holds (its Tag): 0 nothing, 1 accounts, 2 vouchers.
int selectTag()
{
    // A property that was never set reads as an invalid value, and toInt() turns that into 0, the
    // mark for nothing held.
    return dmMain->cdsAccSelect->property("Tag").toInt();
}

void setSelectTag(int tag)
{
    dmMain->cdsAccSelect->setProperty("Tag", tag);
}

void emptySelection()
{
    ClientDataSet& list = *dmMain->cdsAccSelect;
    // Only the rows are removed; a dataset that is not open is left alone.
    if (list.active())
        list.emptyDataSet();
}
}

// Hands the base the ledger datasets, the key and column fields, the command codes its details and
// budget buttons send, and true for showing the budget. The base constructor has finished, with
// the first year loaded, before the filter controls are made here.
TfrGlAccTotals::TfrGlAccTotals(QWidget* owner)
    : TAccTotalsListFrame({dmMain->cdsGlAccTotalsByYear, dmMain->cdsGlAccounts, QStringLiteral("ACCOUNT_ID"),
                           {QStringLiteral("ACCOUNT_NAME"), QStringLiteral("FinancialName"), QStringLiteral("strSuspended")}, 12, 30,
                           true},
                          owner),
      m_filters(std::make_unique<TGlAccountFilters>())
{
    setObjectName(QStringLiteral("frGlAccTotals"));
    // An account is known by its number (ACCOUNT_NAME) and the name of its
    // category; its key is the book's own.
    if (grdOwners->columns().count() >= 2) {
        grdOwners->columns().at(0).setTitle(QStringLiteral("Number"));
        grdOwners->columns().at(1).setTitle(QStringLiteral("Name"));
    }
    edAccNumber = new QLineEdit(this);
    edAccNumber->setObjectName(QStringLiteral("edAccNumber"));
    combCatagory = new QComboBox(this);
    combCatagory->setObjectName(QStringLiteral("combCatagory"));
    CombBranch = new QComboBox(this);
    CombBranch->setObjectName(QStringLiteral("CombBranch"));
    CombBranch->setVisible(false);
    combClass = new QComboBox(this);
    combClass->setObjectName(QStringLiteral("combClass"));
    btnAdvanceSearch = namedButton(this, "btnAdvanceSearch", "Advance search");
    btnSelectedAccounts = namedButton(this, "btnSelectedAccounts", "Selected Accounts");
    btnAccountsOfJv = namedButton(this, "btnAccountsOfJv", "Accounts of JV");
    btnRemoveFilter = namedButton(this, "btnRemoveFilter", "Remove filter");
    btnPeriodTotals = namedButton(this, "btnPeriodTotals", "Period totals");
    btnYearTotals = namedButton(this, "btnYearTotals", "Year totals");
    btnPrint = namedButton(this, "btnPrint", "Print");
    // Holds the rows offered in the selection dialog. Both selection buttons refill this one
    // dataset, and the tag on cdsAccSelect tells which kind it holds at the moment.
    m_choices = new ClientDataSet(this);
    m_choices->setObjectName(QStringLiteral("cdsAccChoices"));
    fmAccSelect = new TfmAccSelect(*dmMain->cdsAccSelect, this);

    auto* find = new QGridLayout;
    find->addWidget(new QLabel(QStringLiteral("Navigate to account by number"), this), 0, 0);
    find->addWidget(edAccNumber, 0, 1);
    find->addWidget(new QLabel(QStringLiteral("Financial"), this), 0, 2);
    find->addWidget(combCatagory, 0, 3);
    find->addWidget(new QLabel(QStringLiteral("Class"), this), 0, 4);
    find->addWidget(combClass, 0, 5);
    find->addWidget(CombBranch, 0, 6);
    auto* filterButtons = new QHBoxLayout;
    for (QPushButton* b : {btnAdvanceSearch, btnSelectedAccounts, btnAccountsOfJv, btnRemoveFilter})
        filterButtons->addWidget(b);
    filterButtons->addStretch();
    for (QPushButton* b : {btnPeriodTotals, btnYearTotals, btnPrint})
        filterButtons->addWidget(b);
    // The base layout has the year row at position 0, so the two new rows go between it and the
    // owner grid.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout())) {
        box->insertLayout(1, find);
        box->insertLayout(2, filterButtons);
    }
    setProperty("FrameWi", 860);

    runFormAction([] {
        if (!dmMain->cdsFinancial->active())
            dmMain->cdsFinancial->open();
    });
    // Needs cdsFinancial open, hence the step before it. If that failed, the box holds just the
    // blank entry.
    fillCategories();
    fillBox(CombBranch, dmReport ? dmReport->cdsBranchLu : nullptr, "BRANCH_ID", "NAME");
    // Without a loaded class list the classes 1 to 5 are offered by number, after the same blank
    // entry that fillBox() would add.
    if (dmReport && dmReport->cdsAccClasses && dmReport->cdsAccClasses->active()) {
        fillBox(combClass, dmReport->cdsAccClasses, "CODE", "DESCRIPTION");
    } else {
        combClass->addItem(QString(), QVariant());
        for (int c = 1; c <= 5; ++c)
            combClass->addItem(QString::number(c), c);
    }
    // Lets eventFilter() see the Delete key in these three boxes.
    for (QComboBox* box : {combCatagory, CombBranch, combClass})
        box->installEventFilter(this);

    // The accounts family: without its definition nothing prints.
    const bool printing = ChartPrintingAvailable(Globals::PrefRec.PrintJob.PrintingLanguage);
    for (QPushButton* b : {btnPeriodTotals, btnYearTotals, btnPrint})
        b->setEnabled(printing);
    btnPrint->setVisible(true);

    grdOwners->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    grdOwners->onTitleClick = [this](DBGrid&, GridColumn& column) { TitleClick(column); };
    // Connected without runFormAction() because edAccNumberChange() wraps the search itself.
    connect(edAccNumber, &QLineEdit::textChanged, this, [this] { edAccNumberChange(); });
    connect(combCatagory, &QComboBox::activated, this, [this] { runFormAction([this] { combCatagoryClick(); }); });
    connect(CombBranch, &QComboBox::activated, this, [this] { runFormAction([this] { CombBranchClick(); }); });
    connect(combClass, &QComboBox::activated, this, [this] { runFormAction([this] { combClassClick(); }); });
    connect(btnAdvanceSearch, &QPushButton::clicked, this, [this] { runFormAction([this] { btnAdvanceSearchClick(); }); });
    connect(btnSelectedAccounts, &QPushButton::clicked, this, [this] { runFormAction([this] { btnSelectedAccountsClick(); }); });
    connect(btnAccountsOfJv, &QPushButton::clicked, this, [this] { runFormAction([this] { btnAccountsOfJvClick(); }); });
    connect(btnRemoveFilter, &QPushButton::clicked, this, [this] { btnRemoveFilterClick(); });
    connect(btnPeriodTotals, &QPushButton::clicked, this, [this] { runFormAction([this] { btnPeriodTotalsClick(); }); });
    connect(btnYearTotals, &QPushButton::clicked, this, [this] { runFormAction([this] { btnYearTotalsClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { runFormAction([this] { btnPrintClick(); }); });
}

TfrGlAccTotals::~TfrGlAccTotals()
{
    // The choices dataset goes with this frame, but the selection and its tag live in the main
    // module. Emptying them and setting the tag to 0 makes the next frame fill its own choices
    // instead of relying on the old ones.
    emptySelection();
    setSelectTag(0);
}

void TfrGlAccTotals::fillCategories()
{
    // Rebuilding puts the box back on its blank entry, so a caller that wants a category shown
    // must select it afterwards.
    fillBox(combCatagory, dmMain->cdsFinancial, "FINANCIAL_ID", "DESCRIPTION");
}

bool TfrGlAccTotals::eventFilter(QObject* watched, QEvent* event)
{
    // The cast below relies on the filter being installed on the three combo boxes alone; a widget
    // of another type must not be added without changing it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        auto* box = static_cast<QComboBox*>(watched);
        // Index 0 is the blank entry. Setting it from code does not emit activated, so the
        // matching handler is called explicitly.
        box->setCurrentIndex(0);
        runFormAction([this, box] {
            if (box == combCatagory)
                combCatagoryClick();
            else if (box == CombBranch)
                CombBranchClick();
            else
                combClassClear();
        });
        // The key is used up here and does not reach the box.
        return true;
    }
    return TAccTotalsListFrame::eventFilter(watched, event);
}

void TfrGlAccTotals::edAccNumberChange()
{
    const QString text = edAccNumber->text();
    // NumberText() must return its own result unchanged. The corrected text is set below and comes
    // back through textChanged, and only an equal text ends that round and starts the search.
    const QString number = TGlAccountFilters::NumberText(text);
    if (number != text) {
        // Cut back: the change runs again with the shorter text.
        edAccNumber->setText(number);
        return;
    }
    runFormAction([this, number] { m_filters->GoToAccount(number); });
}

void TfrGlAccTotals::combCatagoryClick()
{
    // The blank entry passes a null value, so clearing the category takes the same path as picking
    // one.
    m_filters->PickCategory(combCatagory->currentData());
}

void TfrGlAccTotals::CombBranchClick()
{
    m_filters->PickBranch(CombBranch->currentData());
}

void TfrGlAccTotals::combClassClick()
{
    const QVariant accountClass = combClass->currentData();
    // The blank entry has no class number. Without this test toInt() would turn it into class 0.
    if (accountClass.isNull()) {
        combClassClear();
        return;
    }
    m_filters->PickClass(accountClass.toInt());
    // The category box is filled again after the class was picked, from cdsFinancial as it then
    // stands.
    fillCategories();
}

void TfrGlAccTotals::combClassClear()
{
    // Also called for the Delete key and for the blank entry, where the box is on index 0 already
    // and this changes nothing.
    combClass->setCurrentIndex(0);
    m_filters->ClearClass();
    fillCategories();
}

void TfrGlAccTotals::btnAdvanceSearchClick()
{
    // A picker of its own for this call, not the shared one from AccSearch(). Its key32 is read
    // below while it still exists; the account chosen beside the category is not used.
    TfmAccSearch picker(this);
    if (picker.Select(*dmReport->cdsFinanLu, QStringLiteral("FINANCIAL;DESCRIPTION")) != 1)
        return;
    // The class goes first and the categories are refilled, because refilling resets the box and
    // would lose a category selected earlier.
    m_filters->ClearClass();
    combClass->setCurrentIndex(0);
    fillCategories();
    // findData() gives -1 for a category that is not in the box; max() turns that into the blank
    // entry.
    combCatagory->setCurrentIndex(std::max(0, combCatagory->findData(picker.key32)));
    // Selecting by code does not emit activated, so the filter is applied by this call.
    combCatagoryClick();
}

void TfrGlAccTotals::btnSelectedAccountsClick()
{
    // Choices are refilled only when the selection holds something else. Opening the same dialog
    // again keeps the accounts ticked before; coming from the vouchers (tag 2) starts afresh.
    if (selectTag() != 1) {
        TGlAccountFilters::FillAccountChoices(*m_choices);
        emptySelection();
        fmAccSelect->cdsAnyTbl = m_choices;
        setSelectTag(1);
    }
    fmAccSelect->exec();
    // The filter is made from the rows ticked in cdsAccSelect once the dialog has closed.
    m_filters->ShowAccounts(TGlAccountFilters::Ticked(*dmMain->cdsAccSelect));
}

void TfrGlAccTotals::btnAccountsOfJvClick()
{
    // The voucher selection starts from the unfiltered account list and does not narrow an earlier
    // filter.
    m_filters->RemoveFilter();
    // The counterpart of the test in btnSelectedAccountsClick(): tag 2 means vouchers are held
    // already and their ticks can stay.
    if (selectTag() != 2) {
        TGlAccountFilters::FillVoucherChoices(*m_choices);
        emptySelection();
        fmAccSelect->cdsAnyTbl = m_choices;
        setSelectTag(2);
    }
    fmAccSelect->exec();
    // Two steps lead to the filter: the ticked rows give voucher keys, and these are turned into
    // the accounts the vouchers use. ShowAccounts() then works as it does for directly ticked
    // accounts.
    const QList<qint64> vouchers = TGlAccountFilters::Ticked(*dmMain->cdsAccSelect);
    m_filters->ShowAccounts(TGlAccountFilters::AccountsOfVouchers(vouchers));
}

void TfrGlAccTotals::btnRemoveFilterClick()
{
    m_filters->RemoveFilter();
}

void TfrGlAccTotals::TitleClick(GridColumn& column)
{
    GridColumns& columns = grdOwners->columns();
    const int index = columns.indexOf(&column);
    // The index is shared by the lists of the whole run and may come from an earlier frame, so it
    // is checked against this grid's columns. The old title loses its bold before the new one gets
    // it, which keeps a second click on the same column bold.
    if (boldTitle >= 0 && boldTitle < columns.count())
        columns.at(boldTitle).setTitleBold(false);
    column.setTitleBold(true);
    boldTitle = index;
    runFormAction([&column] { TGlAccountFilters::SortBy(column.fieldName()); });
}

namespace {
// The current account's transactions from the period ending first (to the
// one ending last, when given); says so when there are none.
bool printTransactions(const QDate& first, const QDate& last, const QString& FileName)
{
    // The result says whether there was anything to print. It is passed on, so a caller can tell
    // an empty range from a finished print.
    const bool ran = PrintAccountTransactionList(first, last, 0, FileName);
    if (!ran)
        Dialogs::instance().showMessage(DialogKind::Information, {}, tr("The account has no transactions in the chosen periods"));
    return ran;
}

bool hasRows(const ClientDataSet& rows)
{
    // Tests for an open dataset first, so a closed one counts as having no rows.
    return rows.active() && !rows.isEmpty();
}
}

bool TfrGlAccTotals::btnPeriodTotalsClick(const QString& FileName)
{
    ClientDataSet& periods = *dmMain->cdsAccTotalByPeriod;
    // The period row gives the starting date and the current account says whose transactions are
    // listed, so both datasets need a row.
    if (!hasRows(periods) || !hasRows(*dmMain->cdsGlAccounts))
        return false;
    // The empty end date leaves the range open: the list starts with the period selected in the
    // grid and goes on through the later ones.
    return printTransactions(periods.fieldByName(QStringLiteral("PeriodEnd")).asDate(), {}, FileName);
}

bool TfrGlAccTotals::btnYearTotalsClick(const QString& FileName)
{
    ClientDataSet& periods = *dmMain->cdsPeriods;
    if (!hasRows(periods) || !hasRows(*dmMain->cdsGlAccounts))
        return false;
    const Field& end = periods.fieldByName(QStringLiteral("END_DATE"));
    // Takes the end dates of the first and the last row, which requires cdsPeriods to be in date
    // order. Twelve monthly periods of 2024 give 31 January to 31 December 2024.
    return printTransactions(periods.valueAt(1, end).toDate(), periods.valueAt(periods.recordCount(), end).toDate(), FileName);
}

void TfrGlAccTotals::btnPrintClick(const QString& FileName)
{
    // The year box's data is the day number on which the fiscal year starts, not the year shown.
    // An empty box gives 0.
    PrintAccountTotals(Globals::PrefRec.PrintJob.PrintingLanguage, cbFiscalYear->currentData().toInt(), FileName);
}

// Either dataset may be null when the customer totals are not registered; the base then builds an
// empty frame. The two numbers are the commands for details and budget, and false hides the budget
// button and column.
TfrArAccTotals::TfrArAccTotals(QWidget* owner)
    : TAccTotalsListFrame({yearTotals("cdsCustAccTotals"), sibling(yearTotals("cdsCustAccTotals"), "cdsCustomers"),
                           QStringLiteral("CUSTOMER_ID"), {QStringLiteral("CUSTOMER_ID"), QStringLiteral("NAME")}, 118, 119, false},
                          owner)
{
    setObjectName(QStringLiteral("frArAccTotals"));
}

// Built like the customer list, with the vendor datasets, the vendor key and command codes of its
// own.
TfrApAccTotals::TfrApAccTotals(QWidget* owner)
    : TAccTotalsListFrame({yearTotals("cdsVendAccTotals"), sibling(yearTotals("cdsVendAccTotals"), "cdsVendors"),
                           QStringLiteral("VENDOR_ID"), {QStringLiteral("VENDOR_ID"), QStringLiteral("NAME")}, 115, 116, false},
                          owner)
{
    setObjectName(QStringLiteral("frApAccTotals"));
}

// ---- The detail frames ----

TAccTotalsDetailFrame::TAccTotalsDetailFrame(ClientDataSet* totals, bool budget, int backCode, QWidget* owner)
    : QWidget(owner), m_totals(totals), m_backCode(backCode)
{
    // Bound to the dataset the list frame uses, so the boxes show its current row and follow it.
    m_source = new DataSource(totals, this);
    auto* heading = new QLabel(budget ? QStringLiteral("BUDGET DATA FOR") : QStringLiteral("TOTAL DATA FOR"), this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    lblAccNmbr = new QLabel(this);
    lblAccNmbr->setObjectName(QStringLiteral("lblAccNmbr"));
    lblAccName = new QLabel(this);
    lblAccName->setObjectName(QStringLiteral("lblAccName"));
    // The member holds the answer for this frame: a totals frame is read-only even where the
    // ledger's rule allows editing. The static function of the same name is the general rule, and
    // Delete depends on that one.
    EditingIsAllowed = budget && TAccTotalsView::EditingIsAllowed();
    auto* form = new QGridLayout;
    int row = 0;
    // The opening balance belongs to the totals alone. It takes row 0 of the grid when shown, so
    // the periods start in row 1 there and in row 0 for a budget.
    if (!budget) {
        auto* opening = new DBEdit(this);
        opening->setObjectName(QStringLiteral("edOpenBalance"));
        opening->setDataSource(m_source);
        opening->setDataField(QStringLiteral("OPEN_BALANCE"));
        opening->setReadOnly(true);
        form->addWidget(new QLabel(QStringLiteral("Opening balance"), this), row, 0);
        form->addWidget(opening, row++, 1);
    }
    // The thirteen periods are separate fields of one row, and their names are put together here:
    // period 3 is PERIOD3_BALANCE in a totals frame and PERIOD3_BUDGET in a budget frame.
    for (int k = 1; k <= 13; ++k) {
        auto* label = new QLabel(QStringLiteral("Period %1").arg(k), this);
        label->setObjectName(QStringLiteral("lblPeriod%1").arg(k));
        auto* edit = new DBEdit(this);
        edit->setObjectName(QStringLiteral("edit%1").arg(k));
        edit->setDataSource(m_source);
        edit->setDataField(QStringLiteral("PERIOD%1_%2").arg(k).arg(budget ? QStringLiteral("BUDGET") : QStringLiteral("BALANCE")));
        edit->setReadOnly(!EditingIsAllowed);
        form->addWidget(label, row, 0);
        form->addWidget(edit, row++, 1);
    }
    btnUpdate = namedButton(this, "btnUpdate", "&Update");
    btnCancel = namedButton(this, "btnCancel", "&Cancel");
    btnBack = namedButton(this, "btnBack", "&Back");
    btnDelete = namedButton(this, "btnDelete", "&Delete");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnUpdate, btnCancel, btnBack, btnDelete})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    auto* owners = new QHBoxLayout;
    owners->addWidget(heading);
    owners->addWidget(lblAccNmbr);
    owners->addWidget(lblAccName);
    owners->addStretch();
    layout->addLayout(owners);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setProperty("FrameWi", 520);
    setProperty("FrameHi", 520);

    // Typing in a box may put the dataset into edit mode by itself only where this frame allows
    // editing.
    m_source->setAutoEdit(EditingIsAllowed);
    connect(btnUpdate, &QPushButton::clicked, this, [this] {
        // A failed update stays on the frame, so the entered figures are still there to be
        // corrected.
        if (btnUpdateClick())
            btnBackClick();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        // The changes are dropped first, so the list is returned to without anything pending.
        btnCancelClick();
        btnBackClick();
    });
    connect(btnBack, &QPushButton::clicked, this, &TAccTotalsDetailFrame::btnBackClick);
    connect(btnDelete, &QPushButton::clicked, this, &TAccTotalsDetailFrame::btnDeleteClick);
    // Set after the buttons exist, because both notices call setButtons().
    m_source->onStateChange = [this](DataSource&) { setButtons(); };
    m_source->onDataChange = [this](DataSource&, const Field*) { setButtons(); };
    setButtons();
}

void TAccTotalsDetailFrame::setButtons()
{
    // Pending changes split the buttons into two groups: Update and Cancel work while there are
    // some, Back and Delete while there are none. So the user has to settle the changes before
    // leaving by Back.
    const bool changes = m_totals && m_totals->hasPendingChanges();
    btnUpdate->setEnabled(changes);
    btnCancel->setEnabled(changes);
    btnBack->setEnabled(!changes);
    // Uses the general rule and not the member, which is false in a totals frame; Delete can thus
    // be enabled there while the boxes stay read-only.
    btnDelete->setEnabled(!changes && TAccTotalsView::EditingIsAllowed());
}

bool TAccTotalsDetailFrame::btnDeleteClick()
{
    // Repeats the button's conditions and adds the need for a current row, as the method does not
    // rely on the button's state.
    if (!m_totals || !TAccTotalsView::EditingIsAllowed() || m_totals->hasPendingChanges() || !m_totals->active()
        || m_totals->isEmpty())
        return false;
    // A refused row is explained and left untouched, before anything is marked as deleted.
    if (!TAccTotalsView::RowMayBeDeleted(*m_totals)) {
        Dialogs::instance().showMessage(
            DialogKind::Information, {},
            TranslateMessageText(QStringLiteral("The totals row holds balances of the ledger and cannot be deleted")));
        return false;
    }
    try {
        m_totals->deleteRecord();
        // deleteRecord() alone changes the local data. applyUpdates(0) sends it to the database
        // and returns the number of errors, so 0 means the row is really gone.
        if (m_totals->applyUpdates(0) == 0) {
            btnBackClick();
            return true;
        }
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
    // Reached when errors were counted, on an abort and after an AppError. The buttons are then
    // set by what is still pending.
    showNotSaved();
    setButtons();
    return false;
}

bool TAccTotalsDetailFrame::btnUpdateClick()
{
    // Without a dataset there is nothing to save, which counts as success and lets the caller go
    // on.
    if (!m_totals)
        return true;
    try {
        // The open edit is posted first, since the change count below covers posted changes.
        if (m_totals->editing())
            m_totals->post();
        // No changes left after posting is a success too, and the database is not contacted.
        // Otherwise the update must return 0 errors.
        if (m_totals->changeCount() == 0 || m_totals->applyUpdates(0) == 0) {
            setButtons();
            return true;
        }
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
    showNotSaved();
    setButtons();
    return false;
}

void TAccTotalsDetailFrame::btnCancelClick()
{
    if (!m_totals)
        return;
    // Two levels are undone in this order: cancel() drops the edit still open, cancelUpdates()
    // then drops changes that were posted but not yet applied.
    if (m_totals->editing())
        m_totals->cancel();
    m_totals->cancelUpdates();
    setButtons();
}

void TAccTotalsDetailFrame::btnBackClick()
{
    setButtons();
    // The code tells the host which list to bring back; it is fixed by the derived frame's
    // constructor.
    frameCommand(this, m_backCode);
}

// Asks about unsaved changes and tells the caller whether the frame may go. Cancel keeps it open,
// No drops the changes, and Yes lets it close only if the update succeeds.
bool TAccTotalsDetailFrame::OkToClose()
{
    if (!(m_totals && m_totals->hasPendingChanges()))
        return true;
    const DialogAnswer answer =
        Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")));
    if (answer == DialogAnswer::Cancel) {
        setButtons();
        return false;
    }
    if (answer == DialogAnswer::Yes)
        return btnUpdateClick();
    btnCancelClick();
    return true;
}

// Shares cdsGlAccTotalsByYear with the ledger list and the budget frame, so it shows the row that
// is current there. Code 13 leads back to the list from both.
TfrGlAccTotalsDetail::TfrGlAccTotalsDetail(QWidget* owner) : TAccTotalsDetailFrame(dmMain->cdsGlAccTotalsByYear, false, 13, owner)
{
    setObjectName(QStringLiteral("frGlAccTotalsDetail"));
}

// Differs from the totals frame in the budget flag, which selects the budget fields and permits
// editing where the general rule does.
TfrGlAccBudjetDetail::TfrGlAccBudjetDetail(QWidget* owner) : TAccTotalsDetailFrame(dmMain->cdsGlAccTotalsByYear, true, 13, owner)
{
    setObjectName(QStringLiteral("frGlAccBudjetDetail"));
}

// With no customer totals registered the dataset is null, and the base's button methods allow for
// that. Both customer frames go back with code 120.
TfrArAccTotalsDetail::TfrArAccTotalsDetail(QWidget* owner)
    : TAccTotalsDetailFrame(yearTotals("cdsCustAccTotals"), false, 120, owner)
{
    setObjectName(QStringLiteral("frArAccTotalsDetail"));
}

TfrArAccBudjetDetail::TfrArAccBudjetDetail(QWidget* owner)
    : TAccTotalsDetailFrame(yearTotals("cdsCustAccTotals"), true, 120, owner)
{
    setObjectName(QStringLiteral("frArAccBudjetDetail"));
}

// The vendor pair works on the vendor totals and goes back with code 117.
TfrApAccTotalsDetail::TfrApAccTotalsDetail(QWidget* owner)
    : TAccTotalsDetailFrame(yearTotals("cdsVendAccTotals"), false, 117, owner)
{
    setObjectName(QStringLiteral("frApAccTotalsDetail"));
}

TfrApAccBudjetDetail::TfrApAccBudjetDetail(QWidget* owner)
    : TAccTotalsDetailFrame(yearTotals("cdsVendAccTotals"), true, 117, owner)
{
    setObjectName(QStringLiteral("frApAccBudjetDetail"));
}
