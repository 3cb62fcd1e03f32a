// Journal voucher staging and writing: the staging sets of a posting, the
// writer of a voucher's items in control-group order, the header totals and
// the document reference keys.

#include "ledger/MainDm.h"
#include "ledger/CommonRefKey.h"

#include "foundation/Translate.h"
#include "ledger/JournalWriter.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include <QDate>
#include <vector>

namespace {
const QString ControlAccId = QStringLiteral("ControlAccId");
const QString AccIdField = QStringLiteral("AccId");
const QString AmountField = QStringLiteral("Amount");

// A staging set, open, keeping no change log (its rows are never applied).
ClientDataSet& opened(ClientDataSet* dataSet)
{
    // Created only when closed, so rows staged by earlier calls stay.
    if (!dataSet->active())
        dataSet->createDataSet();
    if (dataSet->logChanges())
        dataSet->setLogChanges(false);
    return *dataSet;
}

// One staged row, as the writer reads it.
struct StagedRow {
    // Rows are written in another order than they are stored, so the bookmark is what leads back
    // to the row to delete.
    Bookmark mark;
    qint64 account;
    qint64 control;
    Money amount;
    // A control row names itself as its control account. The test for 0 keeps a row with neither
    // account nor group from passing as one.
    bool isControl() const { return account == control && control != 0; }
};

// The order in which the staged rows are written: group by group in the
// order of their control rows, each group's debit control account first,
// then its debit lines, its credit lines, and a credit control account
// last; rows of no group (no control row) debit lines before credit lines.
std::vector<size_t> writingOrder(const std::vector<StagedRow>& rows)
{
    std::vector<size_t> order;
    std::vector<bool> taken(rows.size(), false);
    // Each pass takes one group, and the last takes what has no control row. For lines +30 and +70
    // around their control row of -100, stored as line, control, line, the order is 0, 2, 1: debit
    // lines first, the credit control account last.
    for (;;) {
        std::optional<size_t> control;
        std::vector<size_t> group;
        for (size_t i = 0; i < rows.size(); ++i)
            if (!taken[i] && !control && rows[i].isControl())
                control = i;
        // With no control row left, this takes every remaining row, also one naming a control
        // account that has no row of its own.
        for (size_t i = 0; i < rows.size(); ++i)
            if (!taken[i] && (!control || rows[i].control == rows[*control].control))
                group.push_back(i);
        // A control row belongs to its own group, so a group is empty only when all rows are
        // taken. Each pass therefore takes at least one row and the loop ends.
        if (group.empty())
            return order;
        const auto add = [&](bool debit) {
            // An empty control differs from every index, so a pass without a control row skips
            // nothing. A zero amount counts as a credit.
            for (size_t i : group)
                if (i != control && (rows[i].amount > Money()) == debit)
                    order.push_back(i);
        };
        const bool debitControl = control && rows[*control].amount > Money();
        if (debitControl)
            order.push_back(*control);
        add(true);
        add(false);
        if (control && !debitControl)
            order.push_back(*control);
        for (size_t i : group)
            taken[i] = true;
    }
}

void appendJournalRow(ClientDataSet* rows, qint64 AccId, qint64 ContAccId, Money AccAmount)
{
    // The amount goes into both of the last two columns.
    opened(rows).appendRecord({AccId, ContAccId, QVariant::fromValue(AccAmount), QVariant::fromValue(AccAmount)});
}

void setSignKeyedRow(ClientDataSet& items, qint64 AccId, Money Amount)
{
    items.edit();
    // The sign of the stored account tells the side: account 12 is kept as -12 while its amount is
    // a debit and as 12 when it is a credit or zero. It is set again with each new amount, since
    // the side may change. AccId itself must come in positive.
    items.fieldByName(AccIdField).setAsLargeInt(Amount > Money() ? -AccId : AccId);
    items.fieldByName(AmountField).setAsMoney(Amount);
    items.post();
}
}

// Stages one line of a voucher, one row for each account. Lines come first and their control
// account after them, since the control account claims the rows that have no group yet.
void TdmMain::InsertIntDepJorRow(qint64 AccId, Money AccAmount, bool Control)
{
    ClientDataSet& items = opened(cdsContJoVoItems);
    if (Control) {
        // The rows staged since the last control account join this group.
        for (items.first(); !items.eof(); items.next()) {
            if (items.fieldByName(ControlAccId).asLargeInt() == 0) {
                items.edit();
                items.fieldByName(ControlAccId).setAsLargeInt(AccId);
                items.post();
            }
        }
    }
    // A repeated account adds to its row and keeps that row's group: 40 and then 60 give one row
    // of 100. A plain line that now comes as the control account was given itself as control by
    // the loop above, and so has become the control row.
    if (items.locate(AccIdField, AccId)) {
        items.edit();
        Field& amount = items.fieldByName(AmountField);
        amount.setAsMoney(amount.asMoney() + AccAmount);
        items.post();
        return;
    }
    items.appendRecord({Control ? AccId : 0, AccId, QVariant::fromValue(AccAmount)});
}

// Writes the staged rows as items numbered from ItemNo + 1 and returns the last number used, or
// ItemNo when nothing was staged. The next call can go on from there.
int TdmMain::CreateJournalVochr(qint64 VoucherKey, bool DepTrans, int ItemNo)
{
    ClientDataSet& items = opened(DepTrans ? cdsDepTransJoVoItems : cdsContJoVoItems);
    // The rows are copied before any is written, because the loop below deletes them from the set
    // as it goes.
    std::vector<StagedRow> rows;
    for (items.first(); !items.eof(); items.next())
        rows.push_back({items.bookmark(), items.fieldByName(AccIdField).asLargeInt(),
                        items.fieldByName(ControlAccId).asLargeInt(), items.fieldByName(AmountField).asMoney()});
    const std::optional<int> transaction = CallerTransaction();
    int counter = ItemNo;
    for (size_t i : writingOrder(rows)) {
        const StagedRow& row = rows[i];
        // Sign-keyed rows hold a debit account as a negative number; the voucher gets the plain
        // account, and the sign of the amount tells the side.
        m_journal->insertItem(transaction, VoucherKey, ++counter, row.account < 0 ? -row.account : row.account, row.amount);
        items.gotoBookmark(row.mark);
        // A row leaves the set once it is written, so that the next voucher does not write it
        // again. If an insert throws, its row and those after it are still staged.
        items.deleteRecord();
    }
    return counter;
}

void TdmMain::InsertJournalRow(qint64 AccId, qint64 ContAccId, Money AccAmount)
{
    appendJournalRow(cdsJournalRows, AccId, ContAccId, AccAmount);
}

void TdmMain::InsertJournalRowTwo(qint64 AccId, qint64 ContAccId, Money AccAmount)
{
    appendJournalRow(cdsJournalRowsTwo, AccId, ContAccId, AccAmount);
}

void TdmMain::AddJorVouchLineForEachAcc(qint64 AccId, qint64 ContAccId, Money Amount)
{
    // Appends a row even when the account is already staged; AddJorVouchLineForAllAcc is the one
    // that merges. The account is sign-keyed in the same way in both.
    opened(cdsJorVochItems).appendRecord({ContAccId, Amount > Money() ? -AccId : AccId, QVariant(), QVariant::fromValue(Amount)});
}

// Keeps one row for each pair of account and control account, adding further amounts to it.
void TdmMain::AddJorVouchLineForAllAcc(qint64 AccId, qint64 ContAccId, Money Amount, bool FirstLast)
{
    ClientDataSet& items = opened(cdsJorVochItems);
    const QString key = QStringLiteral("AccId;ControlAccId");
    // A debit looks for the row kept as a credit first, a credit for the
    // row kept as a debit; then for the other.
    const qint64 first = Amount > Money() ? AccId : -AccId;
    for (qint64 stored : {first, -first}) {
        if (items.locate(key, QVariantList{stored, ContAccId})) {
            // The sum can change sides, so the key is written again with it: a credit of -30
            // stored under 12 that receives +50 becomes 20 under -12.
            setSignKeyedRow(items, AccId, items.fieldByName(AmountField).asMoney() + Amount);
            return;
        }
    }
    // The FirstLast mark is set only on a new row; an amount merged above leaves the mark of its
    // row as it was.
    items.appendRecord({ContAccId, Amount > Money() ? -AccId : AccId, FirstLast ? QVariant(1) : QVariant(),
                        QVariant::fromValue(Amount)});
}

// Writes an item directly, without staging; the caller supplies the item number and must keep it
// apart from those CreateJournalVochr gives.
void TdmMain::InsertJourItem(Money AccAmount, qint64 AccNmbr, qint64 key, int RecNo)
{
    m_journal->insertItem(CallerTransaction(), key, RecNo, AccNmbr, AccAmount);
}

void TdmMain::SetJornaleCreditAndDebitTotalFields(qint64 VoucherNo, DbConnection* AdminConnection)
{
    if (!AdminConnection) {
        m_journal->writeTotals(CallerTransaction(), VoucherNo);
        return;
    }
    // The member writer is not used for another connection: a writer of its own works there,
    // without the caller's transaction.
    TJournalWriter writer(*AdminConnection);
    writer.writeTotals(std::nullopt, VoucherNo);
}

// Writes a whole voucher from the staging sets in a fixed order: header, items, totals and then
// the posted mark. Returns the voucher's key.
qint64 TdmMain::WriteStagedJournalVoucher(const QVariantMap& Header)
{
    QVariantMap header = Header;
    qint64 key = header.value(QStringLiteral("VOUCHER_ID")).toLongLong();
    // A header without a positive key gets a new one, which is put back into the header so that
    // header and items carry the same key.
    if (key <= 0) {
        key = NextKey(QStringLiteral("JOURNAL_VOUCHERS"));
        header.insert(QStringLiteral("VOUCHER_ID"), key);
    }
    const std::optional<int> transaction = CallerTransaction();
    // Unposted while its items are written; a header that says posted is
    // posted once they are.
    const bool posted = header.value(QStringLiteral("POSTED")).toInt() == 1;
    header.insert(QStringLiteral("POSTED"), 0);
    m_journal->insertHeader(transaction, header);
    // The second set goes on where the first stopped: after three items the next is number 4.
    const int last = CreateJournalVochr(key, false, 0);
    if (cdsDepTransJoVoItems->active() && !cdsDepTransJoVoItems->isEmpty())
        CreateJournalVochr(key, true, last);
    // Written after both sets, so that the totals see the items of each.
    m_journal->writeTotals(transaction, key);
    if (posted)
        MarkJournalVoucherPosted(key, transaction);
    return key;
}

QString TdmMain::GetCommonRefKey(const QString& aPrefix, const QString& fld)
{
    return GetCommonRefKeyOn(aPrefix, fld, QDate::currentDate());
}

// Builds a reference from the branch's prefix, two digits each for year and month, and a running
// number. The current branch row must be the one meant, as the prefix is read from it and saved to
// it.
QString GetCommonRefKeyOn(const QString& aPrefix, const QString& fld, const QDate& today)
{
    ClientDataSet& branches = *dmMis->cdsBranches;
    QString prefix = branches.fieldByName(fld).asString().trimmed();
    if (prefix.isEmpty()) {
        DialogSeam& dialogs = Dialogs::instance();
        dialogs.showMessage(DialogKind::Message, {},
                            TranslateMessageText(QStringLiteral("Enter reference prefix for invoices (not more than 4 characters)")));
        // The answer is trimmed and cut to four characters, and an empty one falls back on
        // aPrefix. The result is saved in the branch, so the question does not return for that
        // field.
        prefix = dialogs
                     .inputText(TranslateMessageText(QStringLiteral("Configuration data")),
                                TranslateMessageText(QStringLiteral("Enter invoice prefix:")), aPrefix)
                     .trimmed()
                     .left(4);
        if (prefix.isEmpty())
            prefix = aPrefix;
        branches.edit();
        branches.fieldByName(fld).setAsString(prefix);
        branches.post();
        if (branches.applyUpdates(0) > 0)
            throw AppError(TranslateMessageText(QStringLiteral("Failed to create new reference key")));
    }
    // Prefix INV in March 2024 gives INV2403. This is also the name of the counter, so each prefix
    // numbers each month separately.
    const QString base = prefix + QStringLiteral("%1%2").arg(today.year() - 2000, 2, 10, QLatin1Char('0')).arg(today.month(), 2, 10, QLatin1Char('0'));
    // The list of keys is read and searched only when the month's counter
    // is not there yet.
    DbQuery counter(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM KEYS WHERE TABLE_NAME = :NAME"));
    counter.setParam(QStringLiteral("NAME"), base);
    counter.open();
    const bool counted = counter.value(0).toLongLong() > 0;
    counter.close();
    ClientDataSet& keys = *dmMis->cdsPrimKeys;
    if (!counted) {
        try {
            if (keys.active())
                keys.refresh();
            else
                keys.open();
        } catch (const AppError&) {
            // Pending changes of the key list are dropped before the error goes on to the caller.
            keys.cancelUpdates();
            throw;
        }
    }
    const QString name = QStringLiteral("TABLE_NAME");
    if (!counted && !keys.locate(name, base)) {
        // The counter of an earlier month goes.
        for (const QString& old : {prefix + u'0', prefix + u'1'}) {
            if (keys.locate(name, old, LocateOption::CaseInsensitive | LocateOption::PartialKey)) {
                keys.deleteRecord();
                if (keys.applyUpdates(0) > 0) {
                    // A deletion that could not be applied is taken back, so that it does not wait
                    // in the list for the next apply.
                    keys.cancelUpdates();
                    throw AppError(TranslateMessageText(QStringLiteral("Failed to create new reference key")));
                }
                break;
            }
        }
    }
    const qint64 number = dmMis->GetNextTableKey(base);
    // At least three digits: number 7 gives INV2403007, and number 1000 simply makes the reference
    // one character longer.
    return (base + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'))).trimmed();
}

// Keys below 1000 are filled up to three digits, 7 as 007; longer ones give their last four
// digits, 12345 as 2345.
QString TdmMain::GetTheKeyLast3Digit(qint64 aKey)
{
    const QString digits = QStringLiteral("%1").arg(aKey, 3, 10, QLatin1Char('0'));
    return digits.size() >= 4 ? digits.right(4) : digits;
}
