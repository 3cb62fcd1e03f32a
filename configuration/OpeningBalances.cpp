/*
 * Lets a permitted user key in the opening balances of vendors, customers and banks, working
 * directly on the shared data sets of dmSales and dmMain. The page picks the master list and its
 * two detail data sets; a scroll of that list leads to RecordChanged, which settles pending edits
 * and then reads the details again. Edits stay in the data sets' change logs until a page change,
 * a record change, Update or closing applies or drops them. Handlers and read-only flags changed
 * meanwhile are held in Saved, so dmSales and dmMain must outlive the entry.
 */
#include "configuration/OpeningBalances.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/ui/DialogSeam.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDateTime>

namespace {
using Reconcile = decltype(ClientDataSet::onReconcileError);

// A row still being edited counts as a change although the change log does not hold it yet. A null
// or closed data set has none.
bool holdsChanges(const ClientDataSet* ds)
{
    return ds && ds->active() && (ds->changeCount() > 0 || ds->editing());
}

void openIfClosed(ClientDataSet* ds)
{
    if (ds && !ds->active())
        ds->open();
}

// Read again from the database and put on the first row; a data set still
// holding changes (the server refused them) is left as it is.
void reread(ClientDataSet* ds)
{
    if (!ds)
        return;
    if (!ds->active()) {
        ds->open();
    } else {
        // Posts a row still in edit first, so that the count below includes it and the refresh
        // cannot lose it.
        ds->checkBrowseMode();
        if (ds->changeCount() > 0)
            return;
        ds->refresh();
    }
    ds->first();
}

// Gives 0 when there is no current employee row, so a missing SECURITY_LEVEL fails the test for a
// level above 1.
int employeeValue(const char* column)
{
    ClientDataSet* user = dmMis ? dmMis->cdsCurEmp : nullptr;
    if (!user || !user->active() || user->isEmpty())
        return 0;
    return user->fieldByName(QString::fromLatin1(column)).asInteger();
}

QString message(const char* english)
{
    return TranslateMessageText(QString::fromLatin1(english));
}
}

// What the entry changed on the shared data sets, put back when it ends.
struct TOpeningBalances::Saved {
    // The three scroll handlers start empty and are set by the TOpeningBalances constructor, once
    // there is an object to call. The read-only flags are recorded here, before
    // refreshEditingRight changes them.
    Saved()
        : vendors(dmSales->cdsVendors->afterScroll, nullptr), customers(dmSales->cdsCustomers->afterScroll, nullptr),
          banks(dmMain->cdsBanks->afterScroll, nullptr),
          vendTotals(dmSales->cdsVendAccTotals->onReconcileError, general()),
          custTotals(dmSales->cdsCustAccTotals->onReconcileError, general()),
          vendHistory(dmSales->cdsVendHistory->onReconcileError, general()),
          custHistory(dmSales->cdsCustHistory->onReconcileError, general())
    {
        for (ClientDataSet* ds : editable())
            readOnly.append(ds->readOnly());
    }
    ~Saved()
    {
        const QList<ClientDataSet*> sets = editable();
        for (int i = 0; i < sets.size(); ++i)
            sets[i]->setReadOnly(readOnly[i]);
    }
    // Refused rows of the parties' totals and histories go to the sales
    // module's "Update Error" dialog while the entry is open.
    static Reconcile general()
    {
        return [](ClientDataSet& ds, const ReconcileError& e, UpdateKind kind, ReconcileAction& action) {
            dmSales->GeneralReconcileError(ds, e, kind, action);
        };
    }
    // The constructor stores the flags by position in this list and the destructor puts them back
    // by the same position, so the order must be the same on both calls.
    static QList<ClientDataSet*> editable()
    {
        return {dmSales->cdsVendAccTotals, dmSales->cdsCustAccTotals, dmSales->cdsVendHistory,
                dmSales->cdsCustHistory,   dmMain->cdsBankBook,        dmMain->cdsBankReconcile};
    }

    ScopedHandler<ClientDataSet::Notify> vendors, customers, banks;
    ScopedHandler<Reconcile> vendTotals, custTotals, vendHistory, custHistory;
    QList<bool> readOnly;
};

// A level of 2 or more passes in any branch. Level 1 passes in branch 0 with either head flag, but
// fails in branch 3 even for a branch manager.
bool TOpeningBalances::MayEnter(int SecurityLevel, bool IsDbAdmin, int EmployeeBranch, bool DepartmentHead,
                                bool BranchManager)
{
    if (IsDbAdmin || SecurityLevel > 1)
        return true;
    return EmployeeBranch == 0 && (DepartmentHead || BranchManager);
}

bool TOpeningBalances::CurrentUserMayEnter()
{
    return MayEnter(employeeValue("SECURITY_LEVEL"), CurUserIsDbAdmin, employeeValue("BRANCH_ID"), CurUserIsDepHead,
                    CurUserIsBranchManager);
}

TOpeningBalances::TOpeningBalances() : m_saved(std::make_unique<Saved>())
{
    const auto hook = [this](ScopedHandler<ClientDataSet::Notify>& guard, ClientDataSet* list) {
        // The guard is captured by reference; it lives in m_saved, so the handler must not outlast
        // this object.
        list->afterScroll = [this, &guard, list](ClientDataSet& ds) {
            if (guard.previous())
                guard.previous()(ds);
            // The other two lists may scroll for reasons of their own; reacting to them would save
            // and reread the details of the wrong page.
            if (List() != list)
                return;
            // Errors end here and do not travel into whatever code moved the list. An AbortError
            // passes silently because the refused rows were already shown; other application
            // errors get a message.
            try {
                RecordChanged();
            } catch (const AbortError&) {
            } catch (const AppError& error) {
                ShowApplicationError(error);
            }
        };
    };
    hook(m_saved->vendors, dmSales->cdsVendors);
    hook(m_saved->customers, dmSales->cdsCustomers);
    hook(m_saved->banks, dmMain->cdsBanks);
    for (ClientDataSet* list : {dmSales->cdsVendors, dmSales->cdsCustomers, dmMain->cdsBanks})
        openIfClosed(list);
    // The right is settled before the first page is shown, since SetPage leads to RecordChanged
    // and its save questions.
    refreshEditingRight();
    for (ClientDataSet* ds : {dmSales->cdsVendAccTotals, dmSales->cdsCustAccTotals, dmMain->cdsBankBook, dmMain->cdsBankReconcile})
        reread(ds);
    SetPage(Page::Vendors);
}

TOpeningBalances::~TOpeningBalances() = default;

ClientDataSet* TOpeningBalances::List() const
{
    switch (m_page) {
    case Page::Vendors:
        return dmSales->cdsVendors;
    case Page::Customers:
        return dmSales->cdsCustomers;
    case Page::Bank:
        break;
    }
    return dmMain->cdsBanks;
}

// On the bank page this falls back to the vendors' totals, as History does to the vendors'
// history, so callers that need a party must test the page first.
ClientDataSet* TOpeningBalances::Totals() const
{
    return m_page == Page::Customers ? dmSales->cdsCustAccTotals : dmSales->cdsVendAccTotals;
}

ClientDataSet* TOpeningBalances::History() const
{
    return m_page == Page::Customers ? dmSales->cdsCustHistory : dmSales->cdsVendHistory;
}

ClientDataSet* TOpeningBalances::BankBook() const
{
    return dmMain->cdsBankBook;
}

ClientDataSet* TOpeningBalances::BankReconcile() const
{
    return dmMain->cdsBankReconcile;
}

ClientDataSet* TOpeningBalances::SubPageData(int sub) const
{
    if (m_page == Page::Bank)
        return sub == First ? BankBook() : BankReconcile();
    return sub == First ? Totals() : History();
}

// Run again at each record change, so the right and the read-only flags follow the employee
// current at that moment.
void TOpeningBalances::refreshEditingRight()
{
    m_editingIsAllowed = CurrentUserMayEnter();
    for (ClientDataSet* ds : Saved::editable())
        ds->setReadOnly(!m_editingIsAllowed);
}

// The party data sets depend on m_page: edits on the customers' page are found here only while
// that page is still the current one.
QList<ClientDataSet*> TOpeningBalances::pending() const
{
    return {History(), Totals(), BankBook(), BankReconcile()};
}

bool TOpeningBalances::HasChanges() const
{
    for (const ClientDataSet* ds : pending())
        if (holdsChanges(ds))
            return true;
    return false;
}

// Asks once per changed data set. No drops the changes of that set and goes on; a refused row
// raises AbortError, which also stops the caller before it moves on, while sets applied earlier
// stay applied.
void TOpeningBalances::askToSave(const QList<ClientDataSet*>& dataSets)
{
    for (ClientDataSet* ds : dataSets) {
        if (!ds->active())
            continue;
        ds->checkBrowseMode();
        if (ds->changeCount() == 0)
            continue;
        if (!Dialogs::instance().askYesNo({}, message("Changes were made. Do you want to save?"))) {
            ds->cancelUpdates();
            continue;
        }
        // The refused rows were shown by the update-error dialog; they stay.
        if (ds->applyUpdates(0) > 0)
            throw AbortError();
    }
}

// With vendor 12 current, the totals are limited to rows whose VENDOR_ID equals 12. An empty list
// leaves the former filter in place.
void TOpeningBalances::filterTotals()
{
    ClientDataSet* list = List();
    if (m_page == Page::Bank || !list->active() || list->isEmpty())
        return;
    const QString key = m_page == Page::Vendors ? QStringLiteral("VENDOR_ID") : QStringLiteral("CUSTOMER_ID");
    ClientDataSet* totals = Totals();
    openIfClosed(totals);
    totals->setFilter(FilterBuilder::equals(key, list->fieldByName(key).value()).text());
    totals->setFiltered(true);
}

void TOpeningBalances::told()
{
    if (onStateChange)
        onStateChange();
}

void TOpeningBalances::SetPage(Page page)
{
    // Must come before m_page changes, because pending() looks up the data sets of the page being
    // left. An abort here keeps the user on the old page.
    askToSave(pending());
    m_page = page;
    m_subPage = First;
    // The window shows the page's lists before any warning stands over them.
    told();
    if (page == Page::Bank) {
        Dialogs::instance().showMessage(
            DialogKind::Information, {},
            message("No initializing is needed for any bank that has any entry in company initial setup Journal Voucher"));
        Dialogs::instance().showMessage(
            DialogKind::Information, {},
            message("Be careful not to end up with duplicate records if you ignored the previous message"));
        reread(BankBook());
        reread(BankReconcile());
    } else {
        filterTotals();
        reread(History());
        if (Totals()->hasRows())
            Totals()->first();
    }
    RecordChanged();
}

// When a scroll leads here the list already stands on the new record, so the edits offered for
// saving belong to the one just left. They must be settled before the details are read again.
void TOpeningBalances::RecordChanged()
{
    ClientDataSet* list = List();
    if (!list->active() || list->isEmpty()) {
        told();
        return;
    }
    refreshEditingRight();
    // Without the right nothing can be pending: the rows of the new current
    // record are read all the same.
    if (m_editingIsAllowed)
        askToSave(pending());
    if (m_page == Page::Bank) {
        reread(BankBook());
        reread(BankReconcile());
        // A sub page without rows is disabled until New inserts one.
        m_subPageEnabled[First] = BankBook()->hasRows();
        m_subPageEnabled[Second] = BankReconcile()->hasRows();
    } else {
        reread(History());
        filterTotals();
        // Filtered again after the list moved, on the first row.
        if (Totals()->hasRows()) {
            Totals()->setFiltered(false);
            Totals()->setFiltered(true);
            Totals()->first();
        }
        m_subPageEnabled[First] = Totals()->hasRows();
        m_subPageEnabled[Second] = History()->hasRows();
    }
    told();
}

void TOpeningBalances::checkMayEdit() const
{
    if (!m_editingIsAllowed)
        throw AppError(message("You are not allowed"));
}

// Saves without asking, unlike askToSave; a refused row raises AbortError and stays pending.
void TOpeningBalances::applySubPage(int sub)
{
    ClientDataSet* ds = SubPageData(sub);
    if (!ds->active())
        return;
    ds->checkBrowseMode();
    if (ds->changeCount() > 0 && ds->applyUpdates(0) > 0)
        throw AbortError();
}

void TOpeningBalances::SetSubPage(int sub)
{
    if (sub == m_subPage)
        return;
    // The sub page being left is saved before m_subPage moves, so a refusal leaves the user on it.
    if (m_editingIsAllowed)
        applySubPage(m_subPage);
    m_subPage = sub;
    // An empty sub page opens with a fresh row, ready for typing.
    if (m_editingIsAllowed && !SubPageData(sub)->hasRows())
        New();
    told();
}

// The new row takes its key from the current list record and stays in insert state, so it already
// counts as a change in HasChanges.
void TOpeningBalances::New()
{
    checkMayEdit();
    ClientDataSet* list = List();
    if (!list->active() || list->isEmpty())
        return;
    ClientDataSet* ds = SubPageData(m_subPage);
    openIfClosed(ds);
    const QString key = m_page == Page::Bank        ? QStringLiteral("BANK_ID")
                        : m_page == Page::Vendors ? QStringLiteral("VENDOR_ID")
                                                  : QStringLiteral("CUSTOMER_ID");
    ds->insert();
    ds->fieldByName(key).setValue(list->fieldByName(key).value());
    if (m_page != Page::Bank && m_subPage == Second)
        ds->fieldByName(QStringLiteral("ENTRY_DATE")).setAsDateTime(QDateTime::currentDateTime());
    m_subPageEnabled[m_subPage] = true;
    told();
}

// Posts the open rows of every pending data set but sends just the shown sub page to the database;
// the others remain pending. Having nothing to send counts as success.
bool TOpeningBalances::Update()
{
    checkMayEdit();
    for (ClientDataSet* ds : pending())
        if (ds->active())
            ds->checkBrowseMode();
    ClientDataSet* ds = SubPageData(m_subPage);
    const bool applied = !ds->active() || ds->changeCount() == 0 || ds->applyUpdates(0) == 0;
    told();
    return applied;
}

void TOpeningBalances::Cancel()
{
    for (ClientDataSet* ds : {History(), Totals(), BankReconcile(), BankBook()}) {
        if (!ds->active())
            continue;
        // Posting may be refused for an incomplete row; that row is then dropped by cancel, and
        // cancelUpdates clears what was posted before.
        try {
            ds->checkBrowseMode();
        } catch (const AppError&) {
            ds->cancel();
        }
        ds->cancelUpdates();
    }
    told();
}

// A period chosen under the former year must not stay with the new one, so it is emptied and has
// to be picked again.
void TOpeningBalances::HistoryYearPicked()
{
    ClientDataSet* history = History();
    if (!m_editingIsAllowed || m_page == Page::Bank || !history->active() || history->isEmpty())
        return;
    if (!history->editing())
        history->edit();
    history->fieldByName(QStringLiteral("PERIOD")).clear();
}

bool TOpeningBalances::OkToClose()
{
    if (!HasChanges())
        return true;
    switch (Dialogs::instance().askYesNoCancel({}, message("Data was modified, Do you want to save"))) {
    case DialogAnswer::Yes:
        // Stops at the first data set with refused rows and keeps the window open; sets applied
        // before it stay saved.
        for (ClientDataSet* ds : pending()) {
            if (!ds->active())
                continue;
            ds->checkBrowseMode();
            if (ds->changeCount() > 0 && ds->applyUpdates(0) > 0)
                return false;
        }
        return true;
    case DialogAnswer::No:
        Cancel();
        return true;
    default:
        return false;
    }
}

void TOpeningBalances::Close()
{
    // The data sets are shared, so a filter left on would hide rows from other users of them.
    // Removing it first also makes the row test below count all parties, not just the last one
    // shown.
    for (ClientDataSet* totals : {dmSales->cdsCustAccTotals, dmSales->cdsVendAccTotals}) {
        totals->setFilter({});
        totals->setFiltered(false);
    }
    BankReconcile()->setFiltered(false);
    // The question comes only when customers' totals, vendors' totals and the bank book all have
    // rows: with customers and vendors entered but no bank rows, nothing is asked or written.
    if (!(dmSales->cdsCustAccTotals->hasRows() && dmSales->cdsVendAccTotals->hasRows() && BankBook()->hasRows()))
        return;
    if (!Dialogs::instance().askYesNo(
            {}, message("This form will not be shown again unless you need to do more initialization. Show again?")))
        WriteSetting(QStringLiteral("INITIALIZE"), QStringLiteral("InitialAccBalanceDone"), QStringLiteral("1"));
}
