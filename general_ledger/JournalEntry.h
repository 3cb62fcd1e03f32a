#pragma once

#include "general_ledger/JournalPosting.h"
#include "platform/core/Money.h"

#include <functional>
#include <memory>

class ClientDataSet;

// The rules of journal voucher entry, without a window: the voucher on the
// current row of dmMain->cdsJournals and its items in cdsJournalItems. The
// entry frame owns one TJournalEntry while it shows a voucher and forwards
// its buttons to it; every check and total is here (the balances move with
// the items in the database).

// Set by the voucher import and while a voucher is duplicated: the item
// check after each item post does nothing meanwhile.
extern bool ImportingVouchers;
extern bool DuplicatingVoucher;

// Whether the current employee may change the voucher on the current row:
// never below security level 2; a posted voucher only at level 4; an
// unposted voucher of this screen (ledger 1, no source document) always,
// a document's voucher from level 2; and, where the branch restricts views
// to departments, only a voucher of the employee's own department unless he
// heads it or manages the branch.
bool JournalEditingIsAllowed();

// New on the voucher list: refused for the database administrator's login
// ("an actual employee is required to do this operation") and for a user
// who may not enter vouchers; otherwise pending changes are dropped (the
// user told when the list held any), both datasets made writable and a new
// voucher inserted (its defaults from the list's new-record event). False
// when refused.
bool StartNewJournalVoucher();

class TJournalEntry {
public:
    // Installs the item dataset's after-post and after-delete handlers (the
    // item check and the totals) and the header's after-scroll handler.
    TJournalEntry();
    // Puts them back; the datasets are writable again for a user who may
    // write.
    ~TJournalEntry();
    TJournalEntry(const TJournalEntry&) = delete;
    TJournalEntry& operator=(const TJournalEntry&) = delete;

    // After a move of the header (and once when the frame is made): the
    // editing right, the items read again, unsaved changes settled with the
    // user, the branch and department findings, the datasets' write access.
    void MasterAfterScroll();

    bool EditingIsAllowed() const { return m_editingIsAllowed; }
    // The items may be changed (the datasets are read-only otherwise).
    bool ItemsEditable() const { return m_itemsEditable; }

    struct TButtons {
        bool update = false, cancel = false, del = false, post = false, back = true, autoReverse = false, status = false;
    };
    TButtons Buttons() const;

    // Saves header and items (Update). For a voucher of this screen the
    // period balances of its accounts move with its items (the database
    // moves them), in the save's transaction. True when saved.
    bool Save();
    // The same without questions (the imports): a refusal or failure raises
    // AppError and leaves the changes in the datasets.
    void SaveOrRaise();
    // Drops the pending changes of items and header.
    void Cancel();
    TPostOutcome Post();
    TUnpostOutcome Unpost();
    // Deletes the current item (item) or the whole voucher; true when the
    // voucher was deleted (the frame goes back to the list).
    bool Delete(bool item);
    // A new unposted copy of the voucher in the next period, saved.
    void Duplicate();
    // Negates every item; asks "Apply updates?" and saves on Yes.
    void ChangeSign();
    // An amount typed in the Debit (credit false) or Credit column of the
    // current item: Credit stores its negative. An item with its account is
    // posted, so that the totals follow it; one without stays edited.
    void SetTypedAmount(Money typed, bool credit);
    // The picked account of the current item (a new item when there is none).
    void SetAccount(qint64 account);
    // Clipboard rows as voucher headers (no voucher, or one with items) or
    // as the voucher's items.
    void ImportClipboard();
    // Whether the frame may close: pending edits posted (or dropped), pending
    // changes saved, dropped or kept (Cancel: false).
    bool OkToClose();
    // DEBIT_AMOUNT and CREDIT_AMOUNT of the header from its items.
    void RecalcTotals();

    // Told whenever the buttons may have changed.
    std::function<void()> ButtonsChanged;
    // While set, the after-scroll work and the buttons are skipped.
    bool SkipDataChngEvent = false;
    // Set while a posting runs.
    bool posting = false;

private:
    // The after-scroll work; justRead: header and items were just read
    // from the database and hold no changes.
    void afterScroll(bool justRead);
    void setAccess(bool headerWritable, bool itemsWritable);
    void itemPosted();
    void buttonsChanged();
    bool save(bool interactive);
    // The save of a voucher of this screen, the period rows of its
    // branches locked in its transaction.
    bool saveLocked(const QDate& period, bool interactive);
    bool savePostedHeader();
    bool changed() const;

    struct Private;
    std::unique_ptr<Private> d;
    bool m_editingIsAllowed = false;
    bool m_itemsEditable = false;
};
