// Whole-ledger invariants after 300 random postings: every voucher sums to
// zero, its header totals equal its items, and the period balances equal
// the items of each account and period.

#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbTransactionScope.h"
#include "tests/ledger/LedgerBook.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
// Posts one voucher: a few control groups of lines, each closed by its
// control account, and transfer rows (the database moves the balances of
// its items).
void post(LedgerBook& book, QRandomGenerator& random, const QList<qint64>& accounts)
{
    TdmMain& dm = book.dm();
    // Draws with replacement, so one account may come up on several lines of a voucher, its own
    // control line included.
    const auto account = [&] { return accounts.at(int(random.bounded(accounts.size()))); };
    // The raw value runs from -1000000 to 999999, so debits, credits and now and then a zero all
    // occur.
    const auto amount = [&] { return Money::fromRaw(qint64(random.bounded(2000000)) - 1000000); };
    // The upper bound of bounded is exclusive: one to three groups here, one to four lines in each
    // below.
    for (int group = int(random.bounded(1, 4)); group > 0; --group) {
        Money total;
        for (int line = int(random.bounded(1, 5)); line > 0; --line) {
            const Money value = amount();
            dm.InsertIntDepJorRow(account(), value, false);
            total += value;
        }
        // The closing line carries the negated sum of its group, so each group comes to zero by
        // itself: lines of 300 and -120 total 180 and are closed with -180.
        dm.InsertIntDepJorRow(account(), -total, true);
    }
    // About one voucher in three also gets transfer rows. The item set is created only when it is
    // not active yet.
    if (random.bounded(3) == 0) {
        if (!dm.cdsDepTransJoVoItems->active())
            dm.cdsDepTransJoVoItems->createDataSet();
        const Money value = amount();
        const qint64 from = account();
        qint64 to = account();
        // Both sides must be different accounts. The redraw can only end when the list holds at
        // least two distinct accounts; the test passes twelve.
        while (to == from)
            to = account();
        // The two rows carry opposite amounts, so a transfer adds nothing to the voucher's sum.
        dm.cdsDepTransJoVoItems->appendRecord({to, from, QVariant::fromValue(value)});
        dm.cdsDepTransJoVoItems->appendRecord({to, to, QVariant::fromValue(-value)});
    }
    // Month 1 to 12. The voucher is dated on the last day of that month, the same date by which
    // the test later looks up its items.
    const QDate period(2019, int(random.bounded(1, 13)), 1);
    const QDate end(2019, period.month(), period.daysInMonth());
    // The scope is opened before the write and committed after it, so each voucher is a
    // transaction of its own.
    DbTransactionScope scope(book.conn());
    dm.WriteStagedJournalVoucher({{QStringLiteral("BRANCH_ID"), 1},
                                  {QStringLiteral("PERIOD"), end},
                                  {QStringLiteral("FISCAL_YEAR"), Year2019},
                                  {QStringLiteral("POSTED"), 1}});
    scope.commit();
}
}

// Posts random vouchers through the ledger module, then checks the stored tables with queries that
// count offenders, so a broken rule shows as a count other than 0.
TEST(PostingInvariant, VouchersBalanceAndBalancesEqualTheirItems)
{
    LedgerBook book;
    book.addCategory(1100, QStringLiteral("Cash"), 1);
    book.addCategory(4100, QStringLiteral("Rent"), 4);
    QList<qint64> accounts;
    // Even numbers go to category 4100 and odd ones to 1100, six accounts each, all in branch 1.
    for (int i = 0; i < 12; ++i)
        accounts << book.addAccount(i % 2 ? 1100 : 4100, 1);
    book.addCalendarYear(2019);
    book.createLedger();
    // The fixed seed makes each run draw the same vouchers, so a failure can be repeated.
    QRandomGenerator random(20190315);
    for (int i = 0; i < 300; ++i)
        post(book, random, accounts);

    // Makes sure the vouchers were written at all: the offender counts below would also be 0 on
    // empty tables.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")).toInt(), 300);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM (SELECT VOUCHER_ID FROM JOURNAL_VOUCHER_ITEMS GROUP BY VOUCHER_ID"
                                        " HAVING SUM(AMOUNT) <> 0)"))
                  .toInt(),
              0);
    // The credit total is held as a negative number. COALESCE turns the missing sum of a voucher
    // with no items on one side into 0; a NULL there would make the comparison unknown and hide a
    // wrong header.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS JV WHERE JV.DEBIT_AMOUNT <> (SELECT COALESCE(SUM(AMOUNT), 0)"
                                        " FROM JOURNAL_VOUCHER_ITEMS I WHERE I.VOUCHER_ID = JV.VOUCHER_ID AND AMOUNT > 0)"
                                        " OR JV.CREDIT_AMOUNT <> (SELECT COALESCE(SUM(AMOUNT), 0) FROM JOURNAL_VOUCHER_ITEMS I"
                                        " WHERE I.VOUCHER_ID = JV.VOUCHER_ID AND AMOUNT < 0)"))
                  .toInt(),
              0);
    // Items numbered 1.. without gaps.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM (SELECT VOUCHER_ID FROM JOURNAL_VOUCHER_ITEMS GROUP BY VOUCHER_ID"
                                        " HAVING MAX(ITEM_NO) <> COUNT(*) OR MIN(ITEM_NO) <> 1)"))
                  .toInt(),
              0);
    for (qint64 account : accounts) {
        for (int month = 1; month <= 12; ++month) {
            const QDate end(2019, month, QDate(2019, month, 1).daysInMonth());
            // SUM over no rows gives NULL, which is what a month without postings on this account
            // returns.
            const QVariant items = book.value(QStringLiteral("SELECT SUM(I.AMOUNT) FROM JOURNAL_VOUCHER_ITEMS I JOIN JOURNAL_VOUCHERS JV"
                                                             " ON JV.VOUCHER_ID = I.VOUCHER_ID WHERE I.ACCOUNT_ID = %1"
                                                             " AND JV.PERIOD = '%2'")
                                                  .arg(account)
                                                  .arg(end.toString(Qt::ISODate)));
            // The NULL of an unused month is compared as a zero balance, so the cell has to be
            // zero there too.
            EXPECT_EQ(book.cell(account, Year2019, month), items.isNull() ? Money() : items.value<Money>())
                << account << " " << month;
        }
    }
    EXPECT_EQ(book.balanceDifferences(), QStringList());
}
