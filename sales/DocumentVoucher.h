#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

// What the postings of business documents (customer and vendor invoices,
// credit notes, debit memos) share: their transaction, the period of their
// voucher, the staging sets emptied before and the writing of the one
// voucher of a document, checked to balance before the commit.

// The posting's transaction on dmMis->sqlConn, numbered with the next
// dmMis->LastTrans (restored when it ends): the ledger services find it as
// the caller's transaction. Rolled back unless committed; a failure's text
// is kept in LastErrorText by RunPosting.
class TPostingTransaction {
public:
    TPostingTransaction();
    ~TPostingTransaction();
    TPostingTransaction(const TPostingTransaction&) = delete;
    TPostingTransaction& operator=(const TPostingTransaction&) = delete;
    int id() const;
    void commit();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

enum class TInvoicePostOutcome {
    Posted,
    Refused, // refused or declined before anything was written (the user was told)
};

// A refusal before the posting's transaction: its text (empty when the user
// was told already) is shown and nothing is written.
struct TPostingRefused {
    QString text;
};

// Runs a document's posting: prepare() reads, checks and asks before anything
// is written (a TPostingRefused answers Refused); write() gets one posting
// transaction, committed after it, and runs again in a new one (the staging
// cleared and cleanUp() run first) when it lost an update conflict to
// another workstation (RunRetryingUpdateConflicts). write() may refuse as
// well (TPostingRefused) on what it reads before it writes anything: its
// transaction is rolled back, the staging cleared, cleanUp() run and the
// refusal answered as prepare()'s; so is a voucher item refused in a shut
// period (TClosedPeriodRefusal). On a failure the staging is cleared,
// cleanUp() runs, LastErrorText takes the message and the failure goes on.
TInvoicePostOutcome RunDocumentPosting(const std::function<void()>& prepare, const std::function<void(int Transaction)>& write,
                                       const std::function<void()>& cleanUp = {});

// The period and fiscal year of a document's voucher: the document's own
// with the operating option UseCreaterRecordPeriod (the default); else the
// current period and year, and when those disagree the user is told
// ("Trying to set period and fiscal year of the record. ...") and the
// document's own are taken.
struct TVoucherPeriod {
    QDate Period;
    int FiscalYear = 0;
};
TVoucherPeriod DocumentVoucherPeriod(const QDate& DocumentPeriod, int DocumentFiscalYear);

// In the posting transaction: takes the document's row (Table, key column
// KeyField = Id, not posted yet) for this posting, so that another
// workstation's posting of it waits or fails; one posted meanwhile fails
// with "Already posted". Table and KeyField are the program's own names.
void TakeDocumentForPosting(const char* Table, const char* KeyField, qint64 Id, int Transaction);
// The same, answering false instead of failing when the row is posted
// already or gone.
bool TryTakeDocumentForPosting(const char* Table, const char* KeyField, qint64 Id, int Transaction);

// In the posting transaction: marks the document posted (POSTED 1, its link
// entry RELEATED_REC_REF and the posting employee) where it is still
// unposted; anything but exactly one row fails with "Already posted".
void MarkDocumentPosted(const char* Table, const char* KeyField, qint64 Id, qint64 Entry, int Employee, int Transaction);

// Empties dmMain's staging sets of a posting: cdsJvAccData,
// cdsDepTransJoVoItems, cdsContJoVoItems, cdsJvAccDataForInsert.
void ClearPostingStaging();

// The header of a document's voucher.
struct TDocumentVoucherHeader {
    qint64 SourceKey = 0;
    qint16 LedgerId = 0;
    qint16 SubLedger = 0;
    qint16 ClassId = 0;
    QString Description;
    // The document's period and fiscal year (DocumentVoucherPeriod decides).
    QDate Period;
    int FiscalYear = 0;
    int Originator = 0;
    // The voucher's account department: BR_DEP_ID is its branch department
    // in the posting employee's branch (none for 0).
    int AccDep = 0;
    // Where a difference left by rounding goes: the exchange gain/loss
    // category of this currency (the company currency's own for it),
    // resolved for this branch and account department.
    int CurrencyId = 0;
    int DifferenceBranch = 0;
    int DifferenceAccDep = 0;
    // The voucher's key when the posting took it already (with other keys
    // in one request); 0: WriteDocumentVoucher takes it.
    qint64 VoucherId = 0;
    // Exact: every staged row is written and none settles a difference;
    // items that do not sum to zero fail the posting, naming the
    // difference.
    bool Exact = false;
};

// In the posting transaction: inserts the JOURNAL_VOUCHERS row (the key
// given, else a new key from KEYS, and a new one for each of up to three
// tries, "Tried 3 times to apply this SQL Statement with no success, ("
// after the third), writes the staged rows of cdsContJoVoItems and then of
// cdsDepTransJoVoItems, removes the rows under one cent (not for an Exact
// header), and checks that the items sum to zero: an Exact header fails
// with "The journal voucher does not balance, its items differ by " and
// the difference; otherwise a difference is written as one more item on
// the gain/loss account (see above); when none resolves the posting fails
// with "The journal voucher does not balance and no exchange gain/loss
// account takes the difference of ". The header's debit and credit
// totals: written with the header when the staged rows balance and none is
// under a cent (the items as written are checked to sum to them), else
// last. Answers the voucher key.
qint64 WriteDocumentVoucher(const TDocumentVoucherHeader& Header, int Transaction);

// The question of a document whose fiscal year is not the current one
// ("The Fiscal year chosen is not equal to current fiscal year, Do you want
// to continue?"): anything but Yes refuses the posting (TPostingRefused).
void ConfirmDocumentFiscalYear(int FiscalYear);

// Stages the department transfers of the amounts recorded in
// dmMain->cdsJvAccData (AddQualifiedAdminTranAmount) at Rate, and empties
// the set: the counter account must lie in the branch's administrative
// department ("Two departments and none of them is the admin department").
void StageDepartmentTransfers(qint64 CounterAccount, Money Rate);

// The sum of the voucher's items in the transaction.
Money VoucherItemsSum(qint64 VoucherId, int Transaction);
