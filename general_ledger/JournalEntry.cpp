/*
 * Lets a user enter, change, post, copy and delete journal vouchers held in the shared datasets
 * cdsJournals and cdsJournalItems. TJournalEntry hooks into their events: a posted or deleted item
 * leads to RecalcTotals, which writes the sums into the header, and a scroll leads to afterScroll,
 * which reads the items and sets the editing rights. Saves go through save, which sends a posted
 * voucher to savePostedHeader and an ordinary one to saveLocked, where the branch periods are
 * locked before anything is written. The flags SkipDataChngEvent, dmMis->Deleting and
 * DuplicatingVoucher silence these handlers during bulk steps.
 */
#include "general_ledger/JournalEntry.h"

#include "foundation/ApplicData.h"
#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/GenShared.h"
#include "general_ledger/JournalImport.h"
#include "general_ledger/PeriodClosing.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/ReportDm.h"

#include <QDateTime>
#include <QDir>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <utility>

// While this or DuplicatingVoucher is set, itemPosted returns at once: items are neither checked
// for their branches nor summed one by one. Code that sets a flag must bring the totals up to date
// itself, as Duplicate does at its end.
bool ImportingVouchers = false;
bool DuplicatingVoucher = false;

namespace {
ClientDataSet& journals()
{
    return *dmMain->cdsJournals;
}

ClientDataSet& items()
{
    return *dmMain->cdsJournalItems;
}

Field& header(const char* name)
{
    return journals().fieldByName(QString::fromLatin1(name));
}

Field& item(const char* name)
{
    return items().fieldByName(QString::fromLatin1(name));
}

// An empty list counts as not posted, so callers need no check of their own before asking.
bool headerPosted()
{
    return !journals().isEmpty() && header("POSTED").asInteger() == 1;
}

// Why the items may not be saved as they stand, translated: an item
// without an account, or the first account the book does not hold; empty
// when every item names one of its accounts. Read in the caller's
// transaction, where the account rows are then at hand for the save.
QString itemAccountRefusal()
{
    ClientDataSet& rows = items();
    const Field& account = rows.fieldByName(QStringLiteral("ACCOUNT_ID"));
    // Rows are read by number, starting at 1, instead of by stepping through the list, so the
    // user's current item stays where it is.
    for (int recNo = 1; recNo <= rows.recordCount(); ++recNo) {
        const QVariant value = rows.valueAt(recNo, account);
        if (value.isNull())
            return TranslateMessageText(QStringLiteral("An item of the voucher has no account"));
        const qint64 id = value.toLongLong();
        if (dmMain->GetAccBranchId(id) < 0)
            return TranslateMessageText(QStringLiteral("Account no ")) + QString::number(id)
                   + TranslateMessageText(QStringLiteral(" was not found"));
    }
    return {};
}

// Why the voucher may not be kept in its period for the employee's branch,
// translated; empty when the period is open. shutDown: the period's flag,
// null when the branch has no such period.
QString shutPeriodRefusal(const QDate& period, const QVariant& shutDown)
{
    // Only a flag that is present and 0 means open. A missing period row (null) is refused just
    // like a shut one.
    if (!shutDown.isNull() && shutDown.toInt() == 0)
        return {};
    return TranslateMessageText(dmMain->GetFiscalYearFromPeriod(period) == 0
                                    ? QStringLiteral("The period is in none of the fiscal years of the book")
                                    : QStringLiteral("Can not save to a closed period"));
}

void cancelChanges(ClientDataSet& dataSet)
{
    if (!dataSet.active())
        return;
    // The record being edited is dropped first; cancelUpdates then takes back the changes already
    // posted to the list but not yet applied.
    dataSet.cancel();
    if (dataSet.changeCount() > 0)
        dataSet.cancelUpdates();
}

// A refresh that fails is tried once more after the list's pending changes are dropped, so unsaved
// items can be lost here. An error of the second try reaches the caller.
void rereadItems()
{
    ClientDataSet& list = items();
    try {
        if (list.active())
            list.refresh();
        else
            list.open();
    } catch (const AppError&) {
        cancelChanges(list);
        list.refresh();
    }
}

// A new voucher's items: none can hold the key its header was just given,
// so the list is emptied for that key rather than read. A list holding
// changes, or a header without a key, is read as ever.
void showItemsOfNewVoucher()
{
    ClientDataSet& list = items();
    const QVariant key = header("VOUCHER_ID").value();
    if (!list.active() || list.changeCount() > 0 || key.isNull()) {
        rereadItems();
        return;
    }
    list.cancel();
    // The parameter is set although nothing is read now, so that a later refresh asks for the
    // items of the new voucher and not of the previous one.
    list.setParam(QStringLiteral("VOUCHER_ID"), key);
    list.emptyDataSet();
}

struct StoredItem {
    qint64 account;
    Money amount;
};

// Before a save of this screen's voucher writes, in its transaction: the
// voucher's period must be open for the employee's branch and for the
// branch of every account the save moves (the database moves the balances
// with the items; a head office voucher moves its branches' balances too),
// and every item must name an account of the book. Each branch period row
// is locked for the rest of the save's transaction: a closing of the period
// waits for the save, and the save for a closing under way. A shut period
// of the employee's branch is told before an item's account.
void lockOpenPeriods(const QDate& period, const QList<StoredItem>& before)
{
    QSet<qint64> accounts;
    // The accounts come from both the items and the pending changes. When an item moves from one
    // account to another, or is deleted, the old account's balance moves as well, so its branch
    // must be open too.
    for (const StoredItem& stored : before)
        accounts.insert(stored.account);
    ClientDataSet& delta = *dmMis->cdsChildDelta;
    if (delta.active())
        for (delta.first(); !delta.eof(); delta.next())
            accounts.insert(delta.fieldByName(QStringLiteral("ACCOUNT_ID")).asLargeInt());
    // Reads all accounts in one call before they are asked for one by one below.
    dmMain->ReadAccounts(accounts.values());
    const QString accountRefusal = itemAccountRefusal();
    // The employee's own branch is included from the start, so its period is checked even for a
    // voucher without items.
    QSet<int> branchSet{CurBranchId};
    for (qint64 account : accounts)
        // An account that does not exist is the database's to refuse.
        if (const int branch = account != 0 ? dmMain->GetAccBranchId(account) : -1; branch >= 0)
            branchSet.insert(branch);
    QList<int> branches = branchSet.values();
    // Always in the same order, so that two saves never wait for each other.
    std::sort(branches.begin(), branches.end());
    // Needs a transaction already begun by the caller; the locks are taken in it and last as long
    // as it does.
    const int transaction = dmMain->CallerTransaction().value();
    QString refusal;
    for (int branch : branches) {
        const QVariant shut = LockBranchPeriod(branch, period, transaction);
        if (branch == CurBranchId) {
            if (const QString own = shutPeriodRefusal(period, shut); !own.isEmpty())
                throw AppError(own);
        } else if (refusal.isEmpty() && (shut.isNull() || shut.toInt() != 0)) {
            // Kept and not thrown at once, because the employee's own branch may come later in the
            // sorted order and its message goes first. With own branch 5 and branch 0 both shut,
            // branch 0 is met first, yet the user reads the text for branch 5.
            refusal = TranslateMessageText(shut.isNull() ? QStringLiteral("The period was not found in the branch period table")
                                                         : QStringLiteral("Can not save to a closed period"));
        }
    }
    if (!accountRefusal.isEmpty())
        throw AppError(accountRefusal);
    if (!refusal.isEmpty())
        throw AppError(refusal);
}

// Copies account and amount of every item without moving the current row. A null account becomes
// 0, which lockOpenPeriods skips when it looks for branches, and a null amount becomes zero.
QList<StoredItem> itemsAsTheyStand()
{
    QList<StoredItem> list;
    ClientDataSet& rows = items();
    const Field& account = rows.fieldByName(QStringLiteral("ACCOUNT_ID"));
    const Field& amount = rows.fieldByName(QStringLiteral("AMOUNT"));
    for (int recNo = 1; recNo <= rows.recordCount(); ++recNo) {
        const QVariant value = rows.valueAt(recNo, amount);
        list << StoredItem{rows.valueAt(recNo, account).toLongLong(), value.isNull() ? Money() : value.value<Money>()};
    }
    return list;
}

// A work dataset read from a data packet file of the temporary folder.
std::unique_ptr<ClientDataSet> workCopy(const QString& fileName)
{
    auto work = std::make_unique<ClientDataSet>();
    work->loadFromFile(fileName);
    return work;
}
}

// Level 1 and below may change nothing, a posted voucher needs exactly level 4, and an unposted
// one any level from 2 up. Level 3 can thus change a voucher until it is posted. Administrators,
// department heads and branch managers are then done; for others a branch that restricts by
// department allows only vouchers of the employee's own department. The restriction is read from
// the current row of cdsBranches.
bool JournalEditingIsAllowed()
{
    ClientDataSet& list = journals();
    // A voucher being inserted counts as a record even when the list is otherwise empty.
    if (!list.active() || (list.isEmpty() && list.state() != DataSetState::Insert))
        return false;
    const int level = CurrentSecurityLevel();
    bool allowed;
    if (level <= 1)
        allowed = false;
    else if (header("POSTED").asInteger() == 1)
        allowed = level == 4;
    else
        allowed = true;
    if (!allowed || CurUserIsDbAdmin || CurUserIsDepHead || CurUserIsBranchManager)
        return allowed;
    ClientDataSet& branches = *dmMis->cdsBranches;
    if (branches.active() && !branches.isEmpty() && branches.fieldByName(QStringLiteral("RESTRECT_VIEW_TO_DEPARTMENT")).asInteger() != 0)
        return header("BR_DEP_ID").asInteger() == dmMis->cdsCurEmp->fieldByName(QStringLiteral("DEPARTMENT_ID")).asInteger();
    return true;
}

bool StartNewJournalVoucher()
{
    if (CurUserIsDbAdmin) {
        tell("an actual employee is required to do this operation");
        return false;
    }
    if (CurrentSecurityLevel() <= 1) {
        tell("You are not allowed to change journal vouchers");
        return false;
    }
    // The voucher shown before may have left both lists read-only through setAccess, so this is
    // lifted before anything is cancelled or inserted.
    journals().setReadOnly(false);
    items().setReadOnly(false);
    items().cancel();
    journals().cancel();
    // Changes still pending after the open edits are cancelled are dropped with a message, not a
    // question. Callers that want to keep them must save first.
    if (journals().changeCount() > 0 || items().changeCount() > 0) {
        tell("Changes were made but not saved, Changes will be canceled You may need to go back to the last edited record and"
             " correct any error");
        cancelChanges(items());
        cancelChanges(journals());
    }
    journals().insert();
    return true;
}

// Holds the dataset handlers for the lifetime of the entry. They capture the entry by reference,
// so they must not outlive it.
struct TJournalEntry::Private {
    explicit Private(TJournalEntry& entry)
        : itemsAfterPost(items().afterPost, [&entry](ClientDataSet&) { entry.itemPosted(); }),
          itemsAfterDelete(items().afterDelete,
                           [&entry](ClientDataSet&) {
                               // Delete removes the items one by one with this flag set; the
                               // header goes too, so summing after each would be wasted.
                               if (!dmMis->Deleting)
                                   entry.RecalcTotals();
                           }),
          journalsAfterScroll(journals().afterScroll, [&entry](ClientDataSet&) { entry.MasterAfterScroll(); })
    {
    }
    ScopedHandler<ClientDataSet::Notify> itemsAfterPost;
    ScopedHandler<ClientDataSet::Notify> itemsAfterDelete;
    ScopedHandler<ClientDataSet::Notify> journalsAfterScroll;
};

TJournalEntry::TJournalEntry() : d(std::make_unique<Private>(*this)) {}

// The handlers go first, so that no dataset event reaches an entry being destroyed. The shared
// lists then get the access that follows from the user's level alone, not the access of the last
// voucher shown.
TJournalEntry::~TJournalEntry()
{
    d.reset();
    const bool writable = CurrentSecurityLevel() > 1;
    journals().setReadOnly(!writable);
    items().setReadOnly(!writable);
}

void TJournalEntry::setAccess(bool headerWritable, bool itemsWritable)
{
    journals().setReadOnly(!headerWritable);
    items().setReadOnly(!itemsWritable);
    m_itemsEditable = itemsWritable;
}

// Silent while SkipDataChngEvent is set, so a method that wants the buttons refreshed has to clear
// the flag first.
void TJournalEntry::buttonsChanged()
{
    if (ButtonsChanged && !SkipDataChngEvent)
        ButtonsChanged();
}

void TJournalEntry::MasterAfterScroll()
{
    afterScroll(false);
}

// Brings the screen in line with the current voucher. Pass true for justRead only when voucher and
// items were just read and hold no changes: the refresh and the second reading of the items are
// then skipped. The flag set inside keeps scroll events raised by the refresh from entering again,
// and its block ends before buttonsChanged so that the buttons are still told.
void TJournalEntry::afterScroll(bool justRead)
{
    if (SkipDataChngEvent)
        return;
    m_editingIsAllowed = JournalEditingIsAllowed();
    // During a deletion only the fact is noted; the items and rights of the next voucher are not
    // read here.
    if (dmMis->Deleting) {
        dmMis->PrevRecordHasBeenDeleted = true;
        return;
    }
    {
        SkipDataChngEvent = true;
        const auto restore = qScopeGuard([this] { SkipDataChngEvent = false; });
        ClientDataSet& list = journals();
        TdmMain& dm = *dmMain;
        if (list.state() == DataSetState::Insert || list.isEmpty()) {
            if (list.state() == DataSetState::Insert) {
                showItemsOfNewVoucher();
                dmMis->Inserting = true;
            }
            items().cancel();
            setAccess(m_editingIsAllowed, m_editingIsAllowed);
        } else if (justRead || dm.RefreshButCancelAllChangesIfNeccessay(list)) {
            if (!justRead)
                rereadItems();
            // A voucher stored without totals gets them on first sight, saved at once so that
            // merely looking at it leaves no pending change. The list may still be read-only from
            // the voucher before, hence setReadOnly first.
            if (header("CREDIT_AMOUNT").isNull() && header("DEBIT_AMOUNT").isNull() && m_editingIsAllowed) {
                list.setReadOnly(false);
                RecalcTotals();
                list.applyUpdates(0);
            }
            dmMis->editing = true;
            if (!headerPosted() && dm.CheckBranchesUsedByJorVoch(items()) && dm.JorItemsBranches[1] == -1)
                dm.CheckAccDepCount(items());
            setAccess(m_editingIsAllowed, m_editingIsAllowed);
        }
    }
    buttonsChanged();
}

bool TJournalEntry::changed() const
{
    return journals().hasPendingChanges() || items().hasPendingChanges();
}

TJournalEntry::TButtons TJournalEntry::Buttons() const
{
    TButtons buttons;
    if (!journals().active())
        return buttons;
    const bool posted = headerPosted();
    // Pending changes count only where they could be saved: on an unposted voucher, or on a posted
    // one the user may edit.
    const bool isChanged = (!posted || m_editingIsAllowed) && changed();
    buttons.update = buttons.cancel = isChanged;
    buttons.del = !posted && m_editingIsAllowed;
    // Posting needs a voucher with nothing left to save and at least one item. An unposted voucher
    // with a pending change therefore offers update and cancel, and offers post once that change
    // is saved.
    buttons.post = !isChanged && !posted && m_editingIsAllowed && !journals().isEmpty() && items().active() && !items().isEmpty();
    buttons.back = !isChanged;
    buttons.autoReverse = !posted;
    buttons.status = !buttons.post && !buttons.update;
    return buttons;
}

void TJournalEntry::itemPosted()
{
    if (ImportingVouchers || DuplicatingVoucher)
        return;
    TdmMain& dm = *dmMain;
    ClientDataSet& list = items();
    if (!list.isEmpty()) {
        const bool branchesFit = dm.CheckBranchesUsedByJorVoch(list);
        // Departments are checked only when the second branch slot holds -1, the same condition
        // afterScroll uses.
        if (!branchesFit || (dm.JorItemsBranches[1] == -1 && !dm.CheckAccDepCount(list))) {
            tell("You can add entries for two different branches only but one of them must be head office branch, This record"
                 " will be deleted");
            // Removes the item just posted. The delete handler recalculates the totals, so
            // returning without RecalcTotals is enough.
            list.deleteRecord();
            return;
        }
    }
    RecalcTotals();
}

// Writes the sums of the items into the header. Credits keep their sign: items of 100, -60 and -40
// give a debit of 100 and a credit of -100, so a balanced voucher has totals that add up to zero.
void TJournalEntry::RecalcTotals()
{
    if (dmMis->updating || dmMis->Deleting || journals().isEmpty())
        return;
    TdmMain& dm = *dmMain;
    Money debit, credit;
    for (const StoredItem& stored : itemsAsTheyStand())
        (stored.amount > Money() ? debit : credit) += stored.amount;
    dm.JournalItemsTotalDebit = debit;
    dm.JournalItemsTotalCredit = credit;
    // Equal totals leave the header untouched, as an edit would show as a pending change. A debit
    // that is still null is written even when the sum is zero.
    if (header("DEBIT_AMOUNT").asMoney() == debit && header("CREDIT_AMOUNT").asMoney() == credit
        && !header("DEBIT_AMOUNT").isNull())
        return;
    // The header stays in edit state afterwards; save, or OkToClose, posts it through
    // checkBrowseMode.
    if (!journals().editing())
        journals().edit();
    header("DEBIT_AMOUNT").setAsMoney(debit);
    header("CREDIT_AMOUNT").setAsMoney(credit);
}

// Saves header and items with the period locks taken inside the save's own transaction. With
// interactive false, SaveMasterDetailOrRaise is used and the result is true whenever the call
// returns.
bool TJournalEntry::saveLocked(const QDate& period, bool interactive)
{
    const QList<StoredItem> before = itemsAsTheyStand();
    bool locked = false;
    const TDeltaCallback lock = [&] {
        // The same callback is given for both datasets, so the flag makes the locking run once
        // even if both call it.
        if (!std::exchange(locked, true))
            lockOpenPeriods(period, before);
    };
    if (interactive)
        return SaveMasterDetail(journals(), items(), lock, lock);
    SaveMasterDetailOrRaise(journals(), items(), lock, lock);
    return true;
}

// A posted voucher keeps its items and its period: only the other header
// fields change.
bool TJournalEntry::savePostedHeader()
{
    // Item changes are dropped whatever the answer. Yes goes on with the header alone, while No
    // gives up the header's changes as well.
    if (items().hasPendingChanges()) {
        const bool headerOnly = Dialogs::instance().askYesNo(
            {}, TranslateMessageText(QStringLiteral("Only changes to main record will be saved. (not items). Continue?")));
        cancelChanges(items());
        if (!headerOnly) {
            cancelChanges(journals());
            return false;
        }
    }
    ClientDataSet& list = journals();
    // Posts an edit still open, so that changeCount sees it.
    list.checkBrowseMode();
    if (list.changeCount() == 0)
        return true;
    // These fields tie the voucher to balances already moved, so the stored and the current values
    // must agree before the header is applied.
    for (const char* moved : {"PERIOD", "FISCAL_YEAR", "POSTED"}) {
        const Field& field = header(moved);
        if (list.updateStatus() == UpdateStatus::Modified && field.oldValue() != field.value()) {
            tell("The period of a posted voucher can not be changed");
            return false;
        }
    }
    if (ApplyMasterAndDetail(list, items()))
        return true;
    ShowTranslatedMessage(LastErrorText);
    return false;
}

bool TJournalEntry::Save()
{
    return save(true);
}

void TJournalEntry::SaveOrRaise()
{
    save(false);
}

// The one path behind Save and SaveOrRaise. Refusals made through refuseWith show a message and
// return false when interactive, and throw AppError otherwise; a missing period or fiscal year
// raises an error in both modes.
bool TJournalEntry::save(bool interactive)
{
    const auto refresh = qScopeGuard([this] { buttonsChanged(); });
    const auto refuseWith = [interactive](const QString& translatedText) {
        if (!interactive)
            throw AppError(translatedText);
        Dialogs::instance().showMessage(DialogKind::Message, {}, translatedText);
        return false;
    };
    const auto refuse = [&refuseWith](const char* text) { return refuseWith(TranslateMessageText(QString::fromLatin1(text))); };
    const auto applied = [interactive] {
        if (ApplyMasterAndDetail(journals(), items()))
            return true;
        if (!interactive)
            throw AppError(LastErrorText);
        ShowTranslatedMessage(LastErrorText);
        return false;
    };
    // The item first: its post puts the totals into a new header, which is
    // then posted too, not dropped as a record nobody typed in.
    items().checkBrowseMode();
    journals().checkBrowseMode();
    // Only an interactive save may change the header of a posted voucher; SaveOrRaise is refused.
    if (headerPosted())
        return interactive ? savePostedHeader() : refuse("The record is already posted");
    const QDate period = header("PERIOD").asDate();
    if (header("PERIOD").isNull())
        fail("Period should be selected before saving");
    if (header("FISCAL_YEAR").isNull())
        fail("Fiscal year should be selected before saving");
    // A voucher is kept in any period its branch has not shut; it is posted
    // in the active one. The save's transaction reads the period and the
    // accounts before it writes (saveLocked); a document's voucher, which
    // reaches the balances when it is posted, has them read in a transaction
    // of their own, ended before any message.
    if (header("SOURCE_KEY").asLargeInt() == 0 || posting)
        return saveLocked(period, interactive);
    QString refusal;
    {
        DbTransactionScope reads(dmMis->sqlConn, std::nullopt, DbConnection::Isolation::ReadOnly);
        // The period is asked first, so a shut period is reported before a missing account. The
        // null flag passed here makes shutPeriodRefusal give a text in every case.
        refusal = dmMain->PeriodIsShut(period) ? shutPeriodRefusal(period, {}) : itemAccountRefusal();
        reads.commit();
    }
    if (!refusal.isEmpty())
        return refuseWith(refusal);
    return applied();
}

// Events are silenced so that cancelling the items and then the header does not start a refresh
// halfway. The items go first, while their header is still the current one.
void TJournalEntry::Cancel()
{
    SkipDataChngEvent = true;
    {
        const auto restore = qScopeGuard([this] { SkipDataChngEvent = false; });
        cancelChanges(items());
        cancelChanges(journals());
    }
    // A new voucher cancelled leaves the list on another one: its items and
    // its editing right are read for it.
    if (journals().active() && !journals().isEmpty()) {
        m_editingIsAllowed = JournalEditingIsAllowed();
        rereadItems();
        setAccess(m_editingIsAllowed, m_editingIsAllowed);
    }
    buttonsChanged();
}

TPostOutcome TJournalEntry::Post()
{
    // While this is set, save sends even a document's voucher through saveLocked, since posting
    // moves the balances. The guard clears it on every way out, errors included, before the
    // buttons are worked out again.
    posting = true;
    const auto done = qScopeGuard([this] {
        posting = false;
        buttonsChanged();
    });
    const TPostOutcome outcome = PostJournalVoucher();
    // The posting has read the voucher and its items again.
    if (outcome == TPostOutcome::Posted)
        afterScroll(journals().changeCount() == 0 && items().active() && items().changeCount() == 0);
    return outcome;
}

TUnpostOutcome TJournalEntry::Unpost()
{
    const TUnpostOutcome outcome = UnpostJournalVoucher();
    // When nothing was done the list is left as it stands, without another reading.
    if (outcome != TUnpostOutcome::Nothing)
        MasterAfterScroll();
    return outcome;
}

// Returns true when the voucher itself is gone. Deleting a single item always returns false, as
// the voucher remains.
bool TJournalEntry::Delete(bool itemOnly)
{
    if (!m_editingIsAllowed)
        fail("Deletion is not allowed....");
    const auto refresh = qScopeGuard([this] { buttonsChanged(); });
    const qint64 source = header("SOURCE_KEY").asLargeInt();
    const QString fromAnotherSystem =
        TranslateMessageText(QStringLiteral("This record was generated from another system"))
        + TranslateMessageText(QStringLiteral(" it is not recommended to delete the record. but if deleted, you need"))
        + TranslateMessageText(QStringLiteral(" to go to the source system and make sure to treat this deletion effect Are you sure"
                                              " you want to continue deleting this record? "));
    DialogSeam& dialogs = Dialogs::instance();
    if (itemOnly) {
        if (items().isEmpty())
            return false;
        if (!dialogs.askYesNo({}, source > 0 ? fromAnotherSystem
                                             : TranslateMessageText(QStringLiteral("Record will be deleted, Ok to delete?"))))
            return false;
        // An item of an ordinary voucher is removed from the list only and waits for Save; one of
        // a document's voucher is applied right away below.
        items().deleteRecord();
        if (source != 0) {
            tell("Make sure the system which generated the record is updated");
            if (!ApplyMasterAndDetail(journals(), items()))
                ShowTranslatedMessage(LastErrorText);
        }
        return false;
    }
    const bool withItems = !items().isEmpty();
    if (dialogs.askYesNoCancel({}, TranslateMessageText(withItems ? QStringLiteral("All items records will be deleted, Ok to delete them?")
                                                                   : QStringLiteral("Record will be deleted, Ok to delete them?")))
        != DialogAnswer::Yes)
        return false;
    const qint64 id = header("VOUCHER_ID").asLargeInt();
    // A document's voucher takes a second question and is deleted by its key through
    // DeleteDocumentJournalVoucher, after which both lists are read again.
    if (source != 0) {
        if (!dialogs.askYesNo({}, fromAnotherSystem))
            return false;
        DeleteDocumentJournalVoucher(id);
        journals().refresh();
        rereadItems();
        return true;
    }
    // A voucher never stored needs no work in the database; cancelling it is enough.
    if (journals().state() == DataSetState::Insert || journals().updateStatus() == UpdateStatus::Inserted) {
        Cancel();
        return true;
    }
    const QDate period = header("PERIOD").asDate();
    // An early answer before the lists are touched. saveLocked checks the period again under its
    // lock, as it may be shut in the meantime.
    if (!dmMain->PeriodIsNotClosed(period)) {
        tell("Can not save to a closed period");
        return false;
    }
    dmMis->Deleting = true;
    const auto clear = qScopeGuard([] { dmMis->Deleting = false; });
    // Unsaved items are given up first, so that the deletions below concern the stored items.
    cancelChanges(items());
    while (!items().isEmpty()) {
        items().first();
        items().deleteRecord();
    }
    journals().cancel();
    journals().deleteRecord();
    // The items list is empty by now, so the accounts whose branches must be open come from the
    // pending deletions.
    return saveLocked(period, true);
}

// Copies the current voucher into the following period as an unposted one. Header and items pass
// through files in the temporary folder, because the shared lists they come from are also the
// lists the copy is inserted into.
void TJournalEntry::Duplicate()
{
    if (CurrentSecurityLevel() <= 1)
        fail("You are not allowed to change journal vouchers");
    TdmMain& dm = *dmMain;
    const qint64 id = header("VOUCHER_ID").asLargeInt();
    const QString folder = ApplicData::TempFolder();
    QDir().mkpath(folder);
    const QString headerFile = QDir(folder).filePath(QStringLiteral("JOURNAL_VOUCHER.xml"));
    const QString itemsFile = QDir(folder).filePath(QStringLiteral("JOURNAL_VOUCHER_ITEMS.xml"));
    ClientDataSet& general = *dmMis->cdsGen;
    general.close();
    dmMis->qGen->setSql(QStringLiteral("SELECT * FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = :ID"));
    general.setParam(QStringLiteral("ID"), id);
    general.open();
    general.saveToFile(headerFile, DataFormat::Xml);
    general.close();

    SkipDataChngEvent = true;
    DuplicatingVoucher = true;
    const auto restore = qScopeGuard([this] {
        SkipDataChngEvent = false;
        DuplicatingVoucher = false;
    });
    setAccess(true, true);
    if (changed()) {
        if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Changes were made, Do you want to save?"))))
            Save();
        else
            Cancel();
    }
    const std::unique_ptr<ClientDataSet> workHeader = workCopy(headerFile);
    items().saveToFile(itemsFile, DataFormat::Xml);
    const std::unique_ptr<ClientDataSet> workItems = workCopy(itemsFile);

    workHeader->first();
    const QDate period = TdmMain::GetPeriodDateNextToThisPeriod(workHeader->fieldByName(QStringLiteral("PERIOD")).asDate(), 1);
    int fiscalYear = dm.GetFiscalYearFromPeriod(period);
    // Year 0 means no fiscal year holds the new period, as can happen after the last period of the
    // newest year. GetNextFiscalYearFirstPeriod is called and the year is then looked up once
    // more.
    if (fiscalYear == 0) {
        GetNextFiscalYearFirstPeriod();
        fiscalYear = dm.GetFiscalYearFromPeriod(period);
    }
    workHeader->edit();
    workHeader->fieldByName(QStringLiteral("POSTED")).setAsInteger(0);
    workHeader->fieldByName(QStringLiteral("IMPORTED")).setAsInteger(0);
    workHeader->fieldByName(QStringLiteral("PERIOD")).setAsDate(period);
    workHeader->fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(fiscalYear);
    workHeader->post();

    InsertRecordCopy(*workHeader, journals(), 1);
    // The copy is entered now (its new-record event's time, which the copy
    // of the original's fields overwrote).
    header("ENTERED_ON").setAsDateTime(QDateTime::currentDateTime());
    journals().post();
    const qint64 copy = header("VOUCHER_ID").asLargeInt();
    // With events silenced the insert did not move the items list to the new voucher, so it is
    // read here before the copies are added.
    rereadItems();
    for (workItems->first(); !workItems->eof(); workItems->next()) {
        InsertRecordCopy(*workItems, items(), 0);
        // The copied row still carries the original's key; without this line the item would belong
        // to the old voucher.
        item("VOUCHER_ID").setAsLargeInt(copy);
        items().post();
    }
    // Cleared before the save so that its button update gets through. DuplicatingVoucher kept the
    // totals from being summed per item, so they are worked out once now.
    SkipDataChngEvent = false;
    RecalcTotals();
    Save();
    rereadItems();
}

// Turns debits into credits and the reverse. Each post updates the totals: items of 100 and -100
// show a credit of -200 after the first and balance again after the second. Answering No leaves
// the changes pending, not undone.
void TJournalEntry::ChangeSign()
{
    ClientDataSet& list = items();
    for (list.first(); !list.eof(); list.next()) {
        list.edit();
        item("AMOUNT").setAsMoney(-item("AMOUNT").asMoney());
        list.post();
    }
    if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Apply updates?"))))
        Save();
    buttonsChanged();
}

// Amounts are stored signed, credits negative: 50 typed as a credit becomes -50. An unchanged
// value returns before the edit, so passing through the field creates no change; a zero typed over
// a null is still stored.
void TJournalEntry::SetTypedAmount(Money typed, bool credit)
{
    const Money stored = item("AMOUNT").asMoney();
    const Money wanted = credit ? -typed : typed;
    if (wanted == stored && !item("AMOUNT").isNull())
        return;
    if (!items().editing())
        items().edit();
    item("AMOUNT").setAsMoney(wanted);
    // A line with its account and amount is complete: posted, it counts in
    // the voucher's totals at once.
    if (!item("ACCOUNT_ID").isNull())
        items().post();
}

// Leaves the item in edit state; it is posted once an amount is typed or the voucher is saved.
void TJournalEntry::SetAccount(qint64 account)
{
    if (items().isEmpty())
        items().append();
    else if (!items().editing())
        items().edit();
    item("ACCOUNT_ID").setAsLargeInt(account);
}

void TJournalEntry::ImportClipboard()
{
    // An unposted voucher without items takes the clipboard as its items. With no voucher at all,
    // or with one that already has items, the clipboard is read as new vouchers instead.
    if (journals().isEmpty() || !items().isEmpty()) {
        dmMis->ImportFromClip(journals(), QStringLiteral("JOURNAL_VOUCHERS"), true);
        ResetImportedHeaders(journals(), false);
        return;
    }
    if (headerPosted())
        fail("The record is already posted");
    dmMis->ImportFromClip(items(), QStringLiteral("JOURNAL_VOUCHER_ITEMS"), true);
}

bool TJournalEntry::OkToClose()
{
    // Posting the open edits can fail on incomplete data. Agreeing to cancel gives up just those
    // edits; changes posted earlier are still asked about below.
    try {
        items().checkBrowseMode();
        journals().checkBrowseMode();
    } catch (const AppError& error) {
        ShowTranslatedMessage(error.message());
        if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want cancel modifications?"))))
            return false;
        items().cancel();
        journals().cancel();
    }
    if (!changed())
        return true;
    switch (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")))) {
    case DialogAnswer::Yes:
        // A save that fails keeps the frame, and the changes, for another try.
        return Save();
    case DialogAnswer::No:
        Cancel();
        return true;
    default:
        buttonsChanged();
        return false;
    }
}
