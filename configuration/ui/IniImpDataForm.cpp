/*
 * Shows three tabbed pages over one TOpeningBalances object, which holds the rules and supplies
 * the data sets. That object is created when the window is shown and released in done(), so
 * nothing may be entered outside that span. Its state changes arrive in showState, which points
 * the shared data sources at the current data sets; edits in the data arrive in dataChange, which
 * sets the buttons. When the user changes a tab, the tab has already moved before the object is
 * asked, so a refusal means moving it back.
 */
#include "configuration/ui/IniImpDataForm.h"

#include "configuration/OpeningBalances.h"
#include "foundation/Globals.h"
#include "foundation/ui/FormControls.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "sales/ui/SalesUi.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Globals;

namespace {
// A grid column as a pair of data set field and heading, so that the pages can list their columns
// inline.
struct Column {
    const char* field;
    const char* title;
};

DBGrid* grid(QWidget* parent, const char* name, DataSource* source, std::initializer_list<Column> columns,
             bool editing = false)
{
    auto* view = named(new DBGrid(parent), name);
    view->setDataSource(source);
    // An editable grid gives up RowSelect, since a cell must be reachable to be typed in. A
    // read-only one marks the whole row.
    view->setOptions(editing ? DBGrid::Option::Editing | DBGrid::Option::Titles
                             : DBGrid::Option::Titles | DBGrid::Option::RowSelect);
    for (const Column& c : columns)
        view->columns().add(QString::fromLatin1(c.field)).setTitle(QString::fromLatin1(c.title));
    return view;
}

QWidget* page(const char* name)
{
    // Made without a parent; the tab widget that receives the page takes ownership.
    return named(new QWidget, name);
}
}

// The controls of a vendor or customer page.
struct TfmIniImpData::PartyPage {
    QTabWidget* pages = nullptr;
    DBGrid* list = nullptr;
    DBEdit* balance = nullptr;
    DBLookupComboBox* year = nullptr;
    // These two are filled in by the caller before partyPage runs; the pointers above are its
    // results. The prefix goes into the control names, so "Vend" gives "tsOpenBalanceVend" and
    // "grdVendHistory".
    const char* prefix = "";
    const char* yearBox = "";
};

TfmIniImpData::TfmIniImpData(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmIniImpData"));
    setWindowTitle(QStringLiteral("Initialize records"));
    // These three have no data set yet. showState assigns them, and again after each page change,
    // so the vendor and customer pages can share them.
    DataSource1 = new DataSource(this);
    dsTotals = new DataSource(this);
    dsHistory = new DataSource(this);
    // The bank data sets stay the same for the life of the window, so they are bound at once.
    // dmMain must therefore exist before this constructor runs, and so must dmReport, whose year
    // list partyPage uses.
    dsBankBook = new DataSource(dmMain->cdsBankBook, this);
    dsBankReconcile = new DataSource(dmMain->cdsBankReconcile, this);

    pcMaster = named(new QTabWidget(this), "pcMaster");
    PartyPage vendors{.prefix = "Vend", .yearBox = "dbluFiscalYear"};
    PartyPage customers{.prefix = "Cust", .yearBox = "DBLookupComboBox4"};
    // The order of the tabs is a contract: pcMasterChange casts the tab index to
    // TOpeningBalances::Page, and subPages uses it as an array index.
    pcMaster->addTab(partyPage("tsVendors", vendors), QStringLiteral("Vendors"));
    pcMaster->addTab(partyPage("tsCustomers", customers), QStringLiteral("Customers"));
    pcMaster->addTab(bankPage(), QStringLiteral("Bank"));
    // Read only after the partyPage calls, which fill the two structures. The lists and balance
    // boxes were created with empty names and get their real ones here.
    pcVendors = named(vendors.pages, "pcVendors");
    pcCustomers = named(customers.pages, "pcCustomers");
    grdVendors = named(vendors.list, "grdVendors");
    grdCustomers = named(customers.list, "grdCustomers");
    edVendOpenBalance = named(vendors.balance, "edVendOpenBalance");
    edCustOpenBalance = named(customers.balance, "edCustOpenBalance");
    dbluFiscalYear = vendors.year;
    DBLookupComboBox4 = customers.year;

    btnNew = namedButton(this, "btnNew", "&New");
    btnUpdate = namedButton(this, "btnUpdate", "&Update");
    btnCancel = namedButton(this, "btnCancel", "&Cancel");
    btnDelete = namedButton(this, "btnDelete", "Don't show the form again");
    DBNavigator1 = named(new DBNavigator(this), "DBNavigator1");
    DBNavigator1->setDataSource(DataSource1);
    // The list is only moved through here: its rows are kept elsewhere.
    using B = DBNavigator::Button;
    DBNavigator1->setVisibleButtons(B::First | B::Prior | B::Next | B::Last);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DBNavigator1);
    buttons->addStretch();
    for (QPushButton* button : {btnNew, btnUpdate, btnCancel, btnDelete})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcMaster, 1);
    layout->addLayout(buttons);
    resize(1000, 600);

    const auto on = [this](QPushButton* button, void (TfmIniImpData::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { runFormAction([this, handler] { (this->*handler)(); }); });
    };
    on(btnNew, &TfmIniImpData::btnNewClick);
    on(btnUpdate, &TfmIniImpData::btnUpdateClick);
    on(btnCancel, &TfmIniImpData::btnCancelClick);
    // Connected after all tabs are in place. Adding the first tab to a QTabWidget already emits
    // currentChanged, and these handlers should hear only later changes.
    connect(pcMaster, &QTabWidget::currentChanged, this, [this] { pcMasterChange(); });
    for (QTabWidget* pages : {pcVendors, pcCustomers, pcBanks})
        connect(pages, &QTabWidget::currentChanged, this, [this, pages] { subPageChange(pages); });
    // activated is emitted when the user picks an entry, not when the box follows the current
    // record, so scrolling through the history does not count as picking a year.
    for (DBLookupComboBox* year : {dbluFiscalYear, DBLookupComboBox4})
        connect(year, &QComboBox::activated, this, [this] { runFormAction([this] { m_entry->HistoryYearPicked(); }); });
    // These hooks can fire before the window has been shown, the bank sources being bound already.
    // dataChange returns early in that case.
    for (DataSource* source : {dsTotals, dsHistory, dsBankBook, dsBankReconcile})
        source->onDataChange = [this](DataSource&, const Field*) { dataChange(); };
}

// Defaulted here and not in the header, because unique_ptr needs the complete TOpeningBalances to
// delete it and the header only declares the name.
TfmIniImpData::~TfmIniImpData() = default;

QWidget* TfmIniImpData::partyPage(const char* name, PartyPage& party)
{
    QWidget* top = page(name);
    // The list of each page is bound to the same DataSource1, so the navigator, bound to it too,
    // moves whichever list is current.
    party.list = grid(top, "", DataSource1, {{"NAME", "Name"}});
    party.pages = new QTabWidget(top);

    // The QByteArray is a temporary that dies at the end of the statement. The name pointer is
    // good for that long only and must not be stored.
    QWidget* totals = page(QByteArray("tsOpenBalance").append(party.prefix).constData());
    // The box and the grid below it share dsTotals, so the row selected in the grid is the one the
    // box edits.
    party.balance = SalesUi::Bound<DBEdit>(totals, dsTotals, "", "OPEN_BALANCE");
    auto* totalsForm = new QFormLayout;
    totalsForm->addRow(QStringLiteral("Opening balance"), party.balance);
    auto* totalsLayout = new QVBoxLayout(totals);
    totalsLayout->addLayout(totalsForm);
    totalsLayout->addWidget(grid(totals, QByteArray("grd").append(party.prefix).append("Totals").constData(), dsTotals, {{"YearStart", "Year start"}, {"OPEN_BALANCE", "Opening balance"}}), 1);

    QWidget* history = page(QByteArray("tsHistory").append(party.prefix).constData());
    party.year = SalesUi::Lookup(history, dsHistory, party.yearBox, "FISCAL_YEAR_START", dmReport->cdsFiscalYearLu,
                                 "FISCAL_YEAR_START", "YearNo");
    // The period is tied to END_DATE of the period list and not to a running number; the user sees
    // its DESCRIPTION.
    auto* period = SalesUi::Lookup(history, dsHistory, QByteArray("dblu").append(party.prefix).append("Period").constData(),
                                   "PERIOD", dmMain->cdsPeriodLu, "END_DATE", "DESCRIPTION");
    auto* amount = SalesUi::Bound<DBEdit>(history, dsHistory, QByteArray("ed").append(party.prefix).append("Amount").constData(),
                                          "AMOUNT");
    auto* historyForm = new QFormLayout;
    historyForm->addRow(QStringLiteral("Fiscal year"), party.year);
    historyForm->addRow(QStringLiteral("Period"), period);
    historyForm->addRow(QStringLiteral("Amount"), amount);
    auto* historyLayout = new QVBoxLayout(history);
    historyLayout->addLayout(historyForm);
    historyLayout->addWidget(grid(history, QByteArray("grd").append(party.prefix).append("History").constData(), dsHistory,
                                  {{"ENTRY_DATE", "Entry date"}, {"Year", "Fiscal year"}, {"PERIOD", "Period"},
                                   {"AMOUNT", "Amount"}, {"JOR_VOUCH_ID", "Voucher"}, {"SOURCE_ID", "Source no"},
                                   {"Source", "Source"}}),
                             1);

    party.pages->addTab(totals, QStringLiteral("Opening balance"));
    party.pages->addTab(history, QStringLiteral("Opening History"));
    auto* layout = new QHBoxLayout(top);
    layout->addWidget(party.list, 1);
    layout->addWidget(party.pages, 3);
    return top;
}

// The lines are typed into the boxes over the grid; the grid shows each
// line's reference as the interface language writes it.
QWidget* TfmIniImpData::bankPage()
{
    QWidget* top = page("tsBank");
    // Uses DataSource1 like the party lists, so it holds banks only while the bank page is the
    // current one.
    grdBanks = grid(top, "grdBanks", DataSource1, {{"NAME", "Name"}});
    pcBanks = named(new QTabWidget(top), "pcBanks");

    QWidget* book = page("tsBankBook");
    edCheckNo = SalesUi::Bound<DBEdit>(book, dsBankBook, "edCheckNo", "CHECK_NO");
    edBookAmount = SalesUi::Bound<DBEdit>(book, dsBankBook, "edBookAmount", "AMOUNT");
    auto* bookForm = new QFormLayout;
    bookForm->addRow(QStringLiteral("Check/Transaction no"), edCheckNo);
    bookForm->addRow(QStringLiteral("Date"), SalesUi::Bound<TDBDateTimePicker>(book, dsBankBook, "dtpCheckDate", "CHECK_DATE"));
    bookForm->addRow(QStringLiteral("Amount"), edBookAmount);
    grdBankBook = grid(book, "grdBankBook", dsBankBook,
                       {{"Reference", "Check/Transaction no"}, {"CHECK_DATE", "Date"}, {"AMOUNT", "Amount"}, {"VOUCHER_ID", "Voucher"}});
    auto* bookLayout = new QVBoxLayout(book);
    bookLayout->addLayout(bookForm);
    bookLayout->addWidget(grdBankBook, 1);

    QWidget* reconcile = page("tsBankReconcile");
    edReconcileCheckNo = SalesUi::Bound<DBEdit>(reconcile, dsBankReconcile, "edReconcileCheckNo", "CHECK_NO");
    edReconcileAmount = SalesUi::Bound<DBEdit>(reconcile, dsBankReconcile, "edReconcileAmount", "AMOUNT");
    auto* reconciled = SalesUi::Bound<DBCheckBox>(reconcile, dsBankReconcile, "cbRECONCILED", "RECONCILED");
    reconciled->setText(QStringLiteral("Reconciled"));
    auto* reconcileForm = new QFormLayout;
    reconcileForm->addRow(QStringLiteral("Date"), SalesUi::Bound<TDBDateTimePicker>(reconcile, dsBankReconcile, "dtpRDate", "R_DATE"));
    reconcileForm->addRow(QStringLiteral("Amount"), edReconcileAmount);
    reconcileForm->addRow(QStringLiteral("Check/Transaction no"), edReconcileCheckNo);
    reconcileForm->addRow(reconciled);
    grdBankReconcile = grid(reconcile, "grdBankReconcile", dsBankReconcile,
                            {{"R_DATE", "Date"}, {"AMOUNT", "Amount"}, {"VOUCHER_ID", "Voucher"}, {"Reference", "Check/Transaction no"},
                             {"RECONCILED", "Reconciled"}});
    // Index 4 is RECONCILED, the fifth column in the list above. Adding or moving a column before
    // it means changing this number.
    grdBankReconcile->columns()[4].setCheckBox(true);
    auto* reconcileLayout = new QVBoxLayout(reconcile);
    reconcileLayout->addLayout(reconcileForm);
    reconcileLayout->addWidget(grdBankReconcile, 1);

    pcBanks->addTab(book, QStringLiteral("Bank book"));
    pcBanks->addTab(reconcile, QStringLiteral("Bank reconcile"));
    auto* layout = new QHBoxLayout(top);
    layout->addWidget(grdBanks, 1);
    layout->addWidget(pcBanks, 3);
    return top;
}

void TfmIniImpData::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    // FormCreated limits the setup to once per opening. done() clears it, so a window shown again
    // starts with a new TOpeningBalances.
    if (event->spontaneous() || FormCreated)
        return;
    for (QTabWidget* pages : {pcMaster, pcVendors, pcCustomers, pcBanks})
        pages->setLayoutDirection(layoutDirection());
    runFormAction([this] {
        // If the construction throws, m_entry stays empty and FormCreated false, and the next show
        // tries again.
        m_entry = std::make_unique<TOpeningBalances>();
        m_entry->onStateChange = [this] { showState(); };
        // Must come before showState, because dataChange, which showState calls last, does nothing
        // while this is false. The direct call is needed since onStateChange was not yet set while
        // the object was being built.
        FormCreated = true;
        showState();
    });
}

QTabWidget* TfmIniImpData::subPages() const
{
    // Same order as the tabs of pcMaster: 0 vendors, 1 customers, 2 bank. A new main tab needs an
    // entry here, or the index runs past the array.
    QTabWidget* const pages[] = {pcVendors, pcCustomers, pcBanks};
    return pages[pcMaster->currentIndex()];
}

// The data sources follow the page; the sub-pages show which of their data
// sets have rows, and the buttons what the user may do.
void TfmIniImpData::showState()
{
    if (!m_entry)
        return;
    // Reassigned at each state change, as the object answers for its current page. Pages that are
    // not visible follow along without harm, since they share these sources.
    DataSource1->setDataSet(m_entry->List());
    dsTotals->setDataSet(m_entry->Totals());
    dsHistory->setDataSet(m_entry->History());
    QTabWidget* pages = subPages();
    for (int sub = 0; sub < pages->count(); ++sub)
        pages->widget(sub)->setEnabled(m_entry->SubPageEnabled(sub));
    btnNew->setEnabled(m_entry->EditingIsAllowed());
    dataChange();
}

void TfmIniImpData::dataChange()
{
    if (!FormCreated || !m_entry)
        return;
    const bool changes = m_entry->HasChanges();
    // Writing needs both a change and the right to edit, while Cancel needs only the change, so a
    // pending edit can be dropped even when editing is not allowed.
    btnUpdate->setEnabled(changes && m_entry->EditingIsAllowed());
    btnCancel->setEnabled(changes);
    btnDelete->setEnabled(!changes);
}

void TfmIniImpData::pcMasterChange()
{
    if (!m_entry)
        return;
    // Setting the sub-tab to the object's own sub-page may emit currentChanged, but subPageChange
    // finds both equal and returns.
    const bool changed = runFormAction([this] {
        m_entry->SetPage(static_cast<TOpeningBalances::Page>(pcMaster->currentIndex()));
        subPages()->setCurrentIndex(m_entry->subPage());
    });
    if (!changed) {
        // Changes the server refused stay where they were made.
        QSignalBlocker blocker(pcMaster);
        // Going from vendors (0) to bank (2) and being refused puts the tab back on 0. Without the
        // blocker this would emit currentChanged and enter this function again. Only the signals
        // of the tab widget are held back; the visible page still switches.
        pcMaster->setCurrentIndex(m_shownPage);
    }
    // Taken from the tab widget after a possible return, so it is right in both cases: 2 when the
    // change was accepted, 0 when it was refused.
    m_shownPage = pcMaster->currentIndex();
    showState();
}

void TfmIniImpData::subPageChange(QTabWidget* pages)
{
    // Ignores tab widgets of pages that are not current, and changes that only bring the tab in
    // line with the object, as pcMasterChange makes them.
    if (!m_entry || pages != subPages() || pages->currentIndex() == m_entry->subPage())
        return;
    if (!runFormAction([this, pages] { m_entry->SetSubPage(pages->currentIndex()); })) {
        QSignalBlocker blocker(pages);
        // The object's own sub-page is the place to return to, so no separate field is kept for it
        // as there is for the main page.
        pages->setCurrentIndex(m_entry->subPage());
    }
    showState();
}

void TfmIniImpData::btnNewClick()
{
    m_entry->New();
}

void TfmIniImpData::btnUpdateClick()
{
    m_entry->Update();
    // Reached only when Update did not throw; after a failure the buttons keep the state that
    // matches the changes still pending.
    dataChange();
}

void TfmIniImpData::btnCancelClick()
{
    m_entry->Cancel();
    dataChange();
}

void TfmIniImpData::done(int result)
{
    if (m_entry) {
        // Stays false when OkToClose throws, so a failed check keeps the window open just as a
        // refusal does.
        bool closes = false;
        runFormAction([this, &closes] {
            closes = m_entry->OkToClose();
            if (closes)
                m_entry->Close();
        });
        // Returning without calling the base leaves the dialog open. In QDialog accept, reject and
        // the title bar's close all lead to done(), so this one test covers them.
        if (!closes)
            return;
        m_entry.reset();
    }
    FormCreated = false;
    LanguageDialog::done(result);
}
