/*
 * Enters journal vouchers through the datasets and entry object of the voucher screen, and posts
 * those of a period still unposted. Both paths work on the current row of one shared list, so that
 * row must be the right one before the entry saves or posts. A refusal throws AppError and ends
 * the run; vouchers already posted in the same loop are not undone here.
 */
#include "resources/tools/sample/SampleJournal.h"

#include "general_ledger/JournalEntry.h"
#include "general_ledger/JournalPosting.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "resources/tools/sample/SampleDocuments.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDateTime>

namespace {
// The branch's voucher list as the journal voucher screen shows it.
ClientDataSet& journals()
{
    ClientDataSet& list = *dmMain->cdsJournals;
    // A list already open is read again, so that vouchers written since it was opened can be
    // located.
    list.active() ? list.refresh() : list.open();
    return list;
}

// Posts the voucher on the list's current row through the entry's Post.
void post(TJournalEntry& entry, qint64 voucher)
{
    if (entry.Post() != TPostOutcome::Posted)
        throw AppError(QStringLiteral("The sample voucher %1 was not posted: %2").arg(voucher).arg(LastErrorText));
}
}

namespace SampleJournal {

Field& F(ClientDataSet& ds, const char* name)
{
    return ds.fieldByName(QString::fromLatin1(name));
}

qint64 branchAccount(int category)
{
    const qint64 account = dmMain->ConvertFinancialToAnAccount(category, 0, CurBranchId, -1, -1, -1, -1, -1);
    // An id of 0 or less counts as no account, so callers never receive one to put on a voucher
    // line.
    if (account <= 0)
        throw AppError(QStringLiteral("The sample book has no account of category %1 in branch %2").arg(category).arg(CurBranchId));
    return account;
}

qint64 enterVoucher(const QDate& day, const QString& description, const QList<std::pair<qint64, Money>>& items)
{
    ClientDataSet& list = journals();
    ClientDataSet& lines = *dmMain->cdsJournalItems;
    TJournalEntry entry;
    entry.MasterAfterScroll();
    if (!StartNewJournalVoucher())
        throw AppError(QStringLiteral("The sample voucher \"%1\" could not be started").arg(description));
    const SamplePeriod period = samplePeriodOf(day);
    F(list, "FISCAL_YEAR").setAsInteger(period.fiscalYear);
    F(list, "PERIOD").setAsDate(period.end);
    F(list, "ENTERED_ON").setAsDateTime(QDateTime(day, QTime(9, 0)));
    F(list, "DESCRIPTION").setAsString(description);
    list.post();
    // The key is read once the header row is posted and while the list still stands on it.
    const qint64 voucher = F(list, "VOUCHER_ID").asLargeInt();
    for (const auto& [account, amount] : items) {
        lines.append();
        F(lines, "ACCOUNT_ID").setAsLargeInt(account);
        F(lines, "AMOUNT").setAsMoney(amount);
        lines.post();
    }
    if (!entry.Save())
        throw AppError(QStringLiteral("The sample voucher %1 was not saved: %2").arg(voucher).arg(LastErrorText));
    post(entry, voucher);
    return voucher;
}

void postPeriodVouchers(const QDate& periodEnd)
{
    DbQuery unposted(dmMis->sqlConn, QStringLiteral("SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS WHERE BRANCH_ID = :B"
                                                    " AND PERIOD = :P AND POSTED = 0 ORDER BY VOUCHER_ID"));
    // The period is matched by equality with its end date: for a period ending 31 March, passing
    // 15 March finds nothing and returns silently.
    unposted.setParams({{QStringLiteral("B"), CurBranchId}, {QStringLiteral("P"), periodEnd}});
    // The keys are gathered and the query closed first, because posting changes the very vouchers
    // it selects.
    QList<qint64> vouchers;
    for (unposted.open(); !unposted.eof(); unposted.next())
        vouchers << unposted.value(0).toLongLong();
    unposted.close();
    if (vouchers.isEmpty())
        return;
    ClientDataSet& list = journals();
    TJournalEntry entry;
    for (qint64 voucher : vouchers) {
        if (!list.locate(QStringLiteral("VOUCHER_ID"), voucher))
            throw AppError(QStringLiteral("The sample voucher %1 is not listed").arg(voucher));
        // locate has moved the list, so the entry must take up the new row before posting it.
        entry.MasterAfterScroll();
        post(entry, voucher);
    }
}

}
