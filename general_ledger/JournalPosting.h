#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// Posting, reversal, unposting and deletion of journal vouchers, without a
// window. Each works on the voucher on the current row of
// dmMain->cdsJournals (its items in cdsJournalItems) or on a voucher key,
// asks its questions through the dialog seam, and writes in one
// transaction of its own on dmMis->sqlConn, committed whole or rolled back
// whole; a failure inside it is raised (AppError) after the rollback, with
// its message in LastErrorText. Refusals before anything is written are
// shown and reported as such.

// A journal voucher as stored: header and items.
struct TStoredVoucher {
    struct Item {
        int itemNo = 0;
        qint64 account = 0;
        Money amount;
        bool operator==(const Item&) const = default;
    };
    qint64 id = 0;
    QDate period;
    int fiscalYear = 0;
    QVariant enteredOn;
    QString description;
    int ledger = 0;
    int subLedger = 0;
    int classId = 0;
    qint64 sourceKey = 0;
    int autoReverse = 0;
    int posted = 0;
    int imported = 0;
    int branch = 0;
    // DEBIT_AMOUNT and CREDIT_AMOUNT as the header holds them (none: empty).
    std::optional<Money> debitTotal, creditTotal;
    QList<Item> items;

    // Ledger 1, sub-ledger 106: a currency conversion voucher.
    bool isCurrencyConversion() const { return ledger == 1 && subLedger == 106; }
    // The sum of the items.
    Money balance() const;
    // The header's totals are the sums of the debit and the credit items.
    bool totalsMatchItems() const;
};

// The voucher from the database, in the transaction given (none: a read of
// its own); "Journal voucher was not found" when it is not there.
TStoredVoucher ReadStoredVoucher(qint64 voucherId, std::optional<int> transaction = std::nullopt);

enum class TPostOutcome {
    Posted,
    Refused,            // refused or cancelled before anything was written (the user was told)
    TransferItemsAdded, // department transfer items were added to the item dataset: save, then post again
};

// Posts the voucher on the current row of dmMain->cdsJournals as saved in
// the database: it must be unposted, in the branch's active period, its
// items must sum to exactly zero, the user may be asked about another
// fiscal year and about mixed departments, and every item's branch period
// must be open. Then, in one transaction: POSTED 1 (refused as "Already
// posted" when another workstation posted it first), the item balances of a
// document's voucher, the inter-branch items, the bank book and card book
// rows, the period's contains-transactions flag, the earlier periods of the
// voucher's branch shut when it is that branch's first posted voucher, and
// the reversing voucher of an auto-reverse voucher; a transaction that lost
// an update conflict to another workstation runs again
// (RunRetryingUpdateConflicts). The header row and the items are read again
// afterwards.
TPostOutcome PostJournalVoucher();

// Writes the reversing voucher of a posted voucher in the caller's
// transaction: a posted copy (unposted for a currency conversion voucher) in
// the period after the voucher's (the next fiscal year's first period after
// its last one), every amount negated, moving the balances and the bank book
// of its items (except for a currency conversion voucher). Returns its key.
// A target period shut for the branch is refused ("The period of the
// reversing voucher is closed").
qint64 CreateReversalVoucher(const TStoredVoucher& voucher);

// The reversal of Unpost, in a transaction of its own (run again when it
// lost an update conflict, as a posting). Returns its key.
qint64 ReverseJournalVoucher(qint64 voucherId);

enum class TUnpostOutcome { Nothing, Reversed, Negated };

// Unpost of the voucher on the current row of dmMain->cdsJournals: refused
// for an unposted voucher ("Record is not posted") and below security level
// 2; asks "Changing same record or creating a reversal record. Reversal?":
// Yes writes the reversing voucher, No (level 4 only) turns the voucher
// into its negative and posts it again, Cancel does nothing.
TUnpostOutcome UnpostJournalVoucher();

// Unpost's "No", in one transaction: the voucher's period must still be the
// branch's active period; every amount is negated and the balances follow
// (each account's balance moves by twice the negated amount: the old amount
// out, the negated one in), the description is prefixed with "UNPOST OF: ",
// and the voucher posted again; run again when it lost an update conflict,
// as a posting.
void NegateAndRepostJournalVoucher(qint64 voucherId);

// Deletes a document's voucher (a positive or negative SOURCE_KEY) in one
// transaction after releasing its source document: a vendor invoice (record
// kind 20) or a customer invoice (23) is unposted and unlinked, and the
// voucher's lines of the vendor's or customer's history deleted, their
// amounts taken out of the party's period balances; any other kind is
// refused before anything is deleted.
void DeleteDocumentJournalVoucher(qint64 voucherId);

// The CHECK_NO text of a voucher's bank book rows.
QString GetBankEntryText(const TStoredVoucher& voucher);

// The current user's security level (the database administrator counts as 4).
int CurrentSecurityLevel();
