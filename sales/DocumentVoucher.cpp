/*
 * Carries a document into the journal inside one database transaction. RunDocumentPosting drives
 * it: the caller's prepare step runs first, then its write step within a transaction that is tried
 * again on update conflicts, and refusals become an outcome while other errors are raised. A write
 * step can claim the document, stage its items and department transfers in the datasets of dmMain,
 * have WriteDocumentVoucher turn them into a balanced voucher, and mark the document posted. Those
 * staging datasets are shared by all postings, so rows left by one attempt would enter the next
 * voucher unless ClearPostingStaging empties them.
 */
#include "sales/DocumentVoucher.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/ConflictRetry.h"
#include "ledger/JournalWriter.h"
#include "ledger/MainDm.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "sales/SalesDmShared.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <optional>

// The order of the members matters: C++ builds them top down and destroys them in reverse. With
// LastTrans at 4, number raises it to 5, the scope takes 5, and after the scope has ended it falls
// back to 4. If the scope cannot be built, number is still destroyed and the count is restored.
struct TPostingTransaction::Private {
    // LastTrans is raised before the scope takes its number and lowered
    // after the scope has ended.
    struct Number {
        Number() { ++dmMis->LastTrans; }
        ~Number() { --dmMis->LastTrans; }
    } number;
    DbTransactionScope scope{dmMis->sqlConn, dmMis->LastTrans};
};

TPostingTransaction::TPostingTransaction() : d(std::make_unique<Private>()) {}
// Defaulted here and not in the class, because the unique_ptr needs the complete Private to delete
// it.
TPostingTransaction::~TPostingTransaction() = default;

int TPostingTransaction::id() const
{
    return d->scope.id();
}

void TPostingTransaction::commit()
{
    d->scope.commit();
}

// Chooses the period the voucher is booked in: the document's own when the configuration says so,
// otherwise the current one.
TVoucherPeriod DocumentVoucherPeriod(const QDate& DocumentPeriod, int DocumentFiscalYear)
{
    const TVoucherPeriod own{DocumentPeriod, DocumentFiscalYear};
    if (Globals::ConfigRec.Operating.UseCreaterRecordPeriod)
        return own;
    TVoucherPeriod current{dmMain->GetCurFiscalPeriod(), dmMain->GetCurFiscalYear()};
    // The current period and the current year are read separately and may disagree, for instance a
    // period lying in 2024 with 2025 as the year. Such a pair is not used: the user is told and
    // the document's own period and year are taken.
    if (dmMain->GetFiscalYearFromPeriod(current.Period) != current.FiscalYear) {
        Dialogs::instance().showMessage(
            DialogKind::Message, {},
            TranslateMessageText(QStringLiteral("Trying to set period and fiscal year of the record. Due to conflicts other values"
                                                " were selected. Make sure the generated journal voucher has correct info")));
        return own;
    }
    return current;
}

// Claims the document by writing its row, which holds that row for the transaction. One changed
// row means it exists and was unposted; a posted or vanished document gives 0 and so false. A null
// POSTED becomes 0 on the way, which MarkDocumentPosted relies on. Table and KeyField become part
// of the statement text, so they must be fixed names from the code.
bool TryTakeDocumentForPosting(const char* Table, const char* KeyField, qint64 Id, int Transaction)
{
    const QString sql = QStringLiteral("UPDATE %1 SET POSTED = 0 WHERE %2 = :ID AND COALESCE(POSTED, 0) = 0")
                            .arg(QString::fromLatin1(Table), QString::fromLatin1(KeyField));
    return dmMis->sqlConn.execute(sql, {{QStringLiteral("ID"), Id}}, Transaction) == 1;
}

void TakeDocumentForPosting(const char* Table, const char* KeyField, qint64 Id, int Transaction)
{
    if (!TryTakeDocumentForPosting(Table, KeyField, Id, Transaction))
        fail("Already posted");
}

// The condition is a plain POSTED = 0, which a null does not meet, so the document should be taken
// earlier in the same transaction. A second call finds 1, changes no row and fails.
void MarkDocumentPosted(const char* Table, const char* KeyField, qint64 Id, qint64 Entry, int Employee, int Transaction)
{
    const QString sql = QStringLiteral("UPDATE %1 SET POSTED = 1, RELEATED_REC_REF = :ENTRY, EMPLOYEE_ID = :EMP"
                                       " WHERE %2 = :ID AND POSTED = 0")
                            .arg(QString::fromLatin1(Table), QString::fromLatin1(KeyField));
    if (dmMis->sqlConn.execute(sql, {{QStringLiteral("ENTRY"), Entry}, {QStringLiteral("EMP"), Employee}, {QStringLiteral("ID"), Id}},
                               Transaction)
        != 1)
        fail("Already posted");
}

void ClearPostingStaging()
{
    for (ClientDataSet* set : {dmMain->cdsJvAccData, dmMain->cdsDepTransJoVoItems, dmMain->cdsContJoVoItems,
                               dmMain->cdsJvAccDataForInsert}) {
        // A dataset that was never opened cannot be emptied, so it is created first; afterwards
        // all four are open and ready to take rows.
        if (!set->active())
            set->createDataSet();
        set->emptyDataSet();
    }
}

// Reads inside the given transaction and so sees items not yet committed. SUM over no items yields
// null, which counts as zero.
Money VoucherItemsSum(qint64 VoucherId, int Transaction)
{
    DbQuery sum(dmMis->sqlConn, QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = :V"));
    sum.setTransaction(Transaction);
    sum.setParam(QStringLiteral("V"), VoucherId);
    sum.open();
    const QVariant value = sum.value(0);
    return value.isNull() ? Money() : value.value<Money>();
}

namespace {
// Serves only as the text shown when three tries have failed; the insert itself is built by the
// writer from the column map.
const QString HeaderStatement = QStringLiteral(
    "INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION, SOURCE_KEY, LEDGER_ID,"
    " SUB_LEDGER, CLASS_ID, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID, BR_DEP_ID, AUTO_REVERSE, POSTED)");

// The header, with its totals when they are known before its items.
qint64 insertHeader(TJournalWriter& writer, const TDocumentVoucherHeader& Header,
                    const std::optional<TJournalWriter::ItemSums>& totals, int Transaction)
{
    const TVoucherPeriod period = DocumentVoucherPeriod(Header.Period, Header.FiscalYear);
    const int branch = CurEmpInt("BRANCH_ID");
    // The branch is the current employee's, and the accounting department is converted for that
    // branch. Without a department BR_DEP_ID is stored as null, not 0.
    const int brDep = Header.AccDep != 0 ? dmMain->ConvertAccountDepToBranchDep(Header.AccDep, branch) : 0;
    QVariantMap columns{{QStringLiteral("PERIOD"), period.Period},
                        {QStringLiteral("FISCAL_YEAR"), period.FiscalYear},
                        {QStringLiteral("ENTERED_ON"), QDate::currentDate()},
                        {QStringLiteral("DESCRIPTION"), Header.Description},
                        {QStringLiteral("SOURCE_KEY"), Header.SourceKey},
                        {QStringLiteral("LEDGER_ID"), Header.LedgerId},
                        {QStringLiteral("SUB_LEDGER"), Header.SubLedger},
                        {QStringLiteral("CLASS_ID"), Header.ClassId},
                        {QStringLiteral("EMPLOYEE_ID"), CurEmpValue("EMPLOYEE_ID")},
                        {QStringLiteral("ORIGINATOR"), Header.Originator},
                        {QStringLiteral("BRANCH_ID"), branch},
                        {QStringLiteral("BR_DEP_ID"), brDep != 0 ? QVariant(brDep) : QVariant()},
                        {QStringLiteral("AUTO_REVERSE"), 0},
                        {QStringLiteral("POSTED"), 0}};
    if (totals) {
        columns.insert(QStringLiteral("DEBIT_AMOUNT"), QVariant::fromValue(totals->debit));
        columns.insert(QStringLiteral("CREDIT_AMOUNT"), QVariant::fromValue(totals->credit));
    }
    // The first try uses the key the caller reserved, if there is one; later tries draw a new key.
    // The returned key can therefore differ from Header.VoucherId, and the items must use the
    // returned one. Any DbError counts as a failed try, and the loop ends only because
    // RaiseThreeTriesFailed raises.
    for (int attempt = 1;; ++attempt) {
        const qint64 key = attempt == 1 && Header.VoucherId > 0 ? Header.VoucherId
                                                                : dmMis->GetNextTableKey(QStringLiteral("JOURNAL_VOUCHERS"));
        columns.insert(QStringLiteral("VOUCHER_ID"), key);
        try {
            writer.insertHeader(Transaction, columns);
            return key;
        } catch (const DbError&) {
            // A key taken meanwhile by another writer: the next try takes a
            // new one. The third failure is reported.
            if (attempt == 3)
                RaiseThreeTriesFailed(HeaderStatement);
        }
    }
}

// The sums of the staged rows as the voucher's items will be written
// (cdsContJoVoItems, then cdsDepTransJoVoItems): the header's totals when
// they balance and none is under a cent.
std::optional<TJournalWriter::ItemSums> stagedTotals()
{
    TJournalWriter::ItemSums sums;
    // Scale is the number of raw units in 1, so a hundredth of it is 0.01.
    const Money cent = Money::fromRaw(Money::Scale / 100);
    for (ClientDataSet* staged : {dmMain->cdsContJoVoItems, dmMain->cdsDepTransJoVoItems}) {
        if (!staged->active())
            continue;
        const Field& amount = staged->fieldByName(QStringLiteral("Amount"));
        for (staged->first(); !staged->eof(); staged->next()) {
            const Money value = amount.asMoney();
            // A row this small may be dropped again after writing, so no total can be promised
            // before the items are in.
            if (value.abs() < cent)
                return std::nullopt;
            (value > Money() ? sums.debit : sums.credit) += value;
        }
    }
    // Credits are negative: rows of 100, -60 and -40 give debit 100 and credit -100, which add up
    // to zero. Any other result leaves the totals to be settled after the items are written.
    if (!(sums.debit + sums.credit).isZero())
        return std::nullopt;
    return sums;
}

// The gain/loss account that takes the difference, 0 when none resolves.
qint64 differenceAccount(const TDocumentVoucherHeader& Header)
{
    const int category = dmMain->cdsCurrency
                             ->lookup(QStringLiteral("CURRENCY_ID"), Header.CurrencyId,
                                      QStringLiteral("EXCHANGE_GAIN_LOSE_ACC_ID"))
                             .toInt();
    if (category <= 0)
        return 0;
    // A category that leads to no account may raise; that is turned into 0, so that
    // WriteDocumentVoucher can report the failure together with the amount that does not balance.
    try {
        const qint64 account =
            dmMain->ConvertFinancialToAnAccount(category, 0, Header.DifferenceBranch, Header.DifferenceAccDep, -1, -1, -1, -1);
        return account > 0 ? account : 0;
    } catch (const AppError&) {
        return 0;
    }
}
}

// Writes the header, the staged items and then the transfers, and afterwards compares what was
// written with what was expected. Any remaining difference is booked or, for an exact voucher,
// refused. The staging must be complete before the call, and the returned key is the one to link
// the document to.
qint64 WriteDocumentVoucher(const TDocumentVoucherHeader& Header, int Transaction)
{
    TJournalWriter& writer = dmMain->JournalWriter();
    const std::optional<TJournalWriter::ItemSums> totals = stagedTotals();
    const qint64 voucher = insertHeader(writer, Header, totals, Transaction);
    int last = dmMain->CreateJournalVochr(voucher, false, 0);
    // The transfers continue the item numbers where the first call stopped, so the two sets do not
    // collide.
    if (dmMain->cdsDepTransJoVoItems->active() && !dmMain->cdsDepTransJoVoItems->isEmpty())
        last = dmMain->CreateJournalVochr(voucher, true, last);
    // The sums of the items as written, while the database holds no others:
    // the voucher's items under a cent are dropped (unless it is exact), and
    // the database is asked only when there are some.
    std::optional<TJournalWriter::ItemSums> written = writer.writtenSums(Transaction, voucher);
    // The usual short way out: the header already carries exactly these totals, so no further
    // statement is needed.
    if (totals && written && !written->underACent && written->debit == totals->debit && written->credit == totals->credit)
        return voucher;
    // Take items of 50, -49.995 and -0.005: they balance, but the last is under a cent and is
    // deleted, which leaves 0.005. The code below then books -0.005 on the gain/loss account. The
    // limits are strict, so an item of exactly 0.01 stays.
    if (!Header.Exact && (!written || written->underACent)) {
        dmMis->sqlConn.execute(
            QStringLiteral("DELETE FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = :V AND AMOUNT > -0.01 AND AMOUNT < 0.01"),
            {{QStringLiteral("V"), voucher}}, Transaction);
        // The writer's sums still include the deleted rows, so they are discarded and the database
        // is asked for the difference instead.
        written.reset();
    }
    // The rows dropped and the rounding of converted amounts may leave a
    // difference: it is kept on the gain/loss account, never lost.
    const Money difference = written ? written->debit + written->credit : VoucherItemsSum(voucher, Transaction);
    // An exact voucher may not be evened out by an extra item; raising here lets the surrounding
    // transaction undo it.
    if (!difference.isZero() && Header.Exact)
        throw AppError(tr("The journal voucher does not balance, its items differ by ") + difference.toString());
    if (!difference.isZero()) {
        const qint64 account = differenceAccount(Header);
        if (account == 0)
            throw AppError(TranslateMessageText(QStringLiteral(
                               "The journal voucher does not balance and no exchange gain/loss account takes the difference of "))
                           + difference.toString());
        const QVariant highest = [&] {
            DbQuery top(dmMis->sqlConn, QStringLiteral("SELECT MAX(ITEM_NO) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = :V"));
            top.setTransaction(Transaction);
            top.setParam(QStringLiteral("V"), voucher);
            top.open();
            return top.value(0);
        }();
        // The sign is reversed to bring the sum to zero: items that add up to 0.03 get one of
        // -0.03. The number is taken above both the highest in the database and the last one
        // handed out.
        writer.insertItem(Transaction, voucher, qMax(highest.toInt(), last) + 1, account, -difference);
        if (written) // the writer's sums take the item as it wrote it
            written = writer.writtenSums(Transaction, voucher);
    }
    if (written)
        writer.writeTotals(Transaction, voucher, written->debit, written->credit);
    else
        writer.writeTotals(Transaction, voucher);
    return voucher;
}

// The refusal carries no text, so RunDocumentPosting shows no second message after the user has
// answered No. If no current fiscal year is loaded, the question is not asked.
void ConfirmDocumentFiscalYear(int FiscalYear)
{
    ClientDataSet& current = *dmMain->cdsCurFiscalYear;
    if (current.active() && !current.isEmpty()
        && current.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger() != FiscalYear
        && !Dialogs::instance().askYesNo(
            {}, tr("The Fiscal year chosen is not equal to current fiscal year, Do you want to continue?")))
        throw TPostingRefused{};
}

// Each staged amount whose account lies in another department is moved between that department and
// the admin department, so the counter account must belong to the latter. This has to happen
// before WriteDocumentVoucher, which writes the staged transfers.
void StageDepartmentTransfers(qint64 CounterAccount, Money Rate)
{
    ClientDataSet& crossing = *dmMain->cdsJvAccData;
    if (!crossing.active() || crossing.isEmpty())
        return;
    if (dmMain->GetAccDepComp(CounterAccount) != CurBranchAdminClass)
        fail("Two departments and none of them is the admin department");
    for (crossing.first(); !crossing.eof(); crossing.next()) {
        const Money amount = crossing.fieldByName(QStringLiteral("Amount")).asMoney();
        if (!amount.isZero())
            dmMain->GetDepTransferEntries(amount, dmMain->GetAccDepComp(crossing.fieldByName(QStringLiteral("AccId")).asLargeInt()),
                                          CurBranchAdminClass, Rate);
    }
    // Emptied once used, so that a second call does not stage the same transfers again.
    crossing.emptyDataSet();
}

TInvoicePostOutcome RunDocumentPosting(const std::function<void()>& prepare, const std::function<void(int Transaction)>& write,
                                       const std::function<void()>& cleanUp)
{
    // Runs before any transaction is open, so questions to the user hold no rows. Only a refusal
    // is handled here; any other exception from prepare goes straight to the caller.
    try {
        prepare();
    } catch (const TPostingRefused& refusal) {
        if (!refusal.text.isEmpty())
            Dialogs::instance().showMessage(DialogKind::Message, {}, refusal.text);
        return TInvoicePostOutcome::Refused;
    }
    const auto clear = [&cleanUp] {
        ClearPostingStaging();
        if (cleanUp)
            cleanUp();
    };
    try {
        // An update conflict can make write run more than once, each time in a new transaction. It
        // must therefore build everything afresh and keep no result of a failed try beyond what
        // clear resets.
        RunRetryingUpdateConflicts(
            [&write] {
                TPostingTransaction transaction;
                write(transaction.id());
                transaction.commit();
            },
            clear);
    } catch (const TPostingRefused& refusal) {
        // By now the transaction object has been destroyed during unwinding, so the message box
        // does not keep the transaction open while it waits for the user.
        clear();
        if (!refusal.text.isEmpty())
            Dialogs::instance().showMessage(DialogKind::Message, {}, refusal.text);
        return TInvoicePostOutcome::Refused;
    } catch (const TClosedPeriodRefusal& refusal) {
        clear();
        Dialogs::instance().showMessage(DialogKind::Message, {}, refusal.message());
        return TInvoicePostOutcome::Refused;
    } catch (const AppError& error) {
        // The text is kept before the clean-up, which could raise an error of its own, and the
        // original exception is then passed on unchanged.
        LastErrorText = error.message();
        clear();
        throw;
    }
    return TInvoicePostOutcome::Posted;
}
