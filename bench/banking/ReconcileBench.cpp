// (1) Card statements of 200 transactions posted (PostCardStatement: the
// statement and its transactions read by key, the adjustment voucher
// written, the statement marked, one transaction) against the raw client
// API reading the same transactions and writing the same rows. (3) The
// reconciliation of a bank of 100,000 entries opened (the bank chosen, its
// rows fetched into the dataset, the totals) against the same SELECT read
// raw into vectors; "Reconcile Selected" of 1,000 and of 10,000 ticked
// entries, whose time per entry must stay level (linear). A bank of fewer
// than 11,000 entries reconciles a tenth and the following ten tenths of
// eleven parts of it; one of fewer than 11 is refused.
//
//   bench_reconcile [statements] [entries]   defaults 20 and 100000;
//                                            embedded books copied from
//                                            the empty company image.
#include "banking/BankReconcile.h"
#include "banking/CardStatementPosting.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <QElapsedTimer>
#include <QLocale>

#include <algorithm>
#include <cstdio>

using namespace Firebird;
using BenchRaw::RawStatement;

namespace {
// Sets the number of transactions in the setup and in the report; the raw posting goes by the
// number of rows it fetches.
constexpr int Items = 200;
// Account numbers chosen by the bench: makeBook creates them, and the raw posting writes its
// voucher items to the first three.
constexpr qint64 Foreign = 2001, Local = 2002, GainLoss = 2003, BankAccount = 2004;

QDate firstPeriod()
{
    // Used both for the raw voucher's PERIOD and for the active posting period of our side, so the
    // two work in the same one.
    return BenchMonthEnd(QDate(QDate::currentDate().year(), 1, 1));
}

// The company (currency 1 with the gain/loss category 4900), the card 1 on
// its foreign account, bank 1 with `entries` entries, and `statements`
// statements of 200 transactions each.
void makeBook(const QString& file, int statements, int entries)
{
    DbConnection c;
    ConnectNewBenchBook(c, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    c.execute(QStringLiteral("UPDATE CURRENCY SET EXCHANGE_GAIN_LOSE_ACC_ID = 4900 WHERE CURRENCY_ID = 1"));
    for (const auto& [id, cls] : {std::pair(1150, 1), std::pair(2150, 2), std::pair(4900, 4)})
        c.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, 'C', :C, 1)"),
                  {{QStringLiteral("ID"), id}, {QStringLiteral("C"), cls}});
    // A cost of 0 stands for none and is stored as null; only the foreign account gets a COST_ID.
    for (const auto& [id, financial, cost] : {std::tuple(Foreign, 2150, 978), std::tuple(Local, 2150, 0),
                                              std::tuple(GainLoss, 4900, 0), std::tuple(BankAccount, 1150, 0)})
        c.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, COST_ID, ACCOUNT_SIGNATURE)"
                                 " VALUES (:A, :A, :F, 1, :COST, '00000')"),
                  {{QStringLiteral("A"), id}, {QStringLiteral("F"), financial}, {QStringLiteral("COST"), cost ? QVariant(cost) : QVariant()}});
    c.execute(QStringLiteral("INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, CARD_NO, CARD_TYPE, ACCOUNT_ID) VALUES (1, 'Card', '1111', 0, :A)"),
              {{QStringLiteral("A"), Foreign}});
    c.execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, GLACCOUNT_ID) VALUES (1, 'Bank', '1', :A)"),
              {{QStringLiteral("A"), BankAccount}});
    // The raw side draws voucher numbers by updating this row, so it must exist. The stored value
    // is the next free key: the first draw returns 1 and leaves 2.
    c.execute(QStringLiteral("UPDATE OR INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('JOURNAL_VOUCHERS', 1) MATCHING (TABLE_NAME)"));
    // One block run by the server replaces more than 100,000 single INSERTs. Names after a colon
    // are the block's variables, not parameters, so the counts are put in as text. Entries are
    // numbered without gaps: statement 2 has card entries 201 to 400. One statement's AMOUNT sums
    // to 39900 and its TOTAL_AMOUNT to 40900. Bank amounts cycle from -40 to 56, and 100,000 of
    // them sum to 799685.
    c.executeDirect(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE K INTEGER; BEGIN"
        " WHILE (I < %1) DO BEGIN"
        "  INSERT INTO CARD_STATEMENTS (STATEMENT_ID, CARD_ID, POSTED) VALUES (:I + 1, 1, 0);"
        "  K = 0; WHILE (K < %3) DO BEGIN"
        "   INSERT INTO CARD_BOOK (ENTRY_ID, CARD_ID, DESCRIPTION, AMOUNT, TOTAL_AMOUNT, STATEMENT_ID, ACCOUNT_ID)"
        "    VALUES (:I * %3 + :K + 1, 1, 'T', 100 + :K, 105 + :K, :I + 1, %4); K = K + 1; END"
        "  I = I + 1; END"
        " I = 0; WHILE (I < %2) DO BEGIN"
        "  INSERT INTO BANK_RECONCILE (ENTRY_ID, BANK_ID, VOUCHER_ID, CHECK_NO, AMOUNT, SELECTED, RECONCILED)"
        "   VALUES (:I + 1, 1, NULL, 'R' || :I, MOD(:I, 97) - 40, 0, 0); I = I + 1; END END")
                        .arg(statements)
                        .arg(entries)
                        .arg(Items)
                        .arg(Foreign));
    AddBenchYear(c);
}

void openModules(const QString& file)
{
    OpenBenchLedgerModules(file);
    // The same year and period that the raw side binds to its vouchers. They are set after the
    // modules are opened and before anything is posted.
    Globals::PrefRec.Acc.ActivePostingyear = BenchYearStart();
    Globals::PrefRec.Acc.ActivePostingPeriod = toDayNumber(firstPeriod());
}

// The two batches "Reconcile Selected" is timed on, one ten times the
// other, both taken from the bank's entries: 1,000 and 10,000 when it holds
// 11,000 or more.
struct Batches {
    int small = 0, large = 0;
};

Batches batchesFor(int entries)
{
    // Dividing before multiplying makes large a multiple of ten, so small is exactly a tenth and
    // both fit into the entries. 100,000 gives 90,900, capped to 10,000 and 1,000; 5,000 gives
    // 4,540 and 454; 11 gives 10 and 1; 10 gives 0 and 0, which main refuses.
    const int large = std::min(10000, entries / 11 * 10);
    return {large / 10, large};
}

// Times one call for `count` entries of bank 1 starting at ENTRY_ID `from`. It relies on makeBook
// numbering the entries without gaps from 1. The list of ticked entries is built before the timer
// starts.
qint64 reconcileTime(int from, int count)
{
    QList<BankReconcile::TTicked> ticked;
    for (int n = 0; n < count; ++n)
        ticked.append({qint64(from + n), QDate::currentDate()});
    QElapsedTimer timer;
    timer.start();
    BankReconcile::ReconcileSelected(1, ticked);
    return timer.nsecsElapsed();
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // toInt gives 0 for a missing argument or one that isn't a number, so these fall back to the
    // default just as zero and negative values do.
    const int statements = args.value(0).toInt() > 0 ? args.value(0).toInt() : 20;
    const int entries = args.value(1).toInt() > 0 ? args.value(1).toInt() : 100000;
    const Batches batches = batchesFor(entries);
    // Checked before the books are made, which takes far longer than the refusal. It also keeps a
    // zero batch from reaching the divisions per entry at the end.
    if (batches.small == 0) {
        std::fprintf(stderr, "bench_reconcile: %d entries are too few: \"Reconcile Selected\" is timed on two batches, "
                             "one ten times the other, out of at least 11 entries\n", entries);
        return 2;
    }
    const QString oursFile = folder.filePath(QStringLiteral("OURS.FDB"));
    const QString rawFile = folder.filePath(QStringLiteral("RAW.FDB"));
    makeBook(oursFile, statements, entries);
    makeBook(rawFile, statements, entries);

    openModules(oursFile);
    QElapsedTimer timer;
    // Posting is timed as a whole over all statements, not as a median; the report divides the
    // number of statements by this time.
    timer.start();
    for (int s = 1; s <= statements; ++s)
        CardStatementPosting::PostCardStatement(s);
    const qint64 oursPost = timer.nsecsElapsed();
    qint64 rawPost = 0, rawOpen = 0, oursOpen = 0;
    BankReconcile::TTotals totals;
    int shown = 0;
    Money rawBalance;
    qint64 rawRows = 0;
    {
        // Opened while the modules still hold our book, because the reconciliation below
        // alternates between the two sides.
        RawFirebird fb(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
        ITransaction* prepareIn = fb.startTransaction();
        RawStatement read(fb, prepareIn, QStringLiteral("SELECT ACCOUNT_ID, AMOUNT, TOTAL_AMOUNT FROM CARD_BOOK WHERE STATEMENT_ID = :S"
                                                        " ORDER BY ENTRY_ID"));
        // Raises the key and returns the value it had before, in one statement, so no separate
        // read can fall between two users.
        RawStatement key(fb, prepareIn, QStringLiteral("UPDATE KEYS SET NEW_KEY = NEW_KEY + 1 WHERE TABLE_NAME = 'JOURNAL_VOUCHERS'"
                                                       " RETURNING NEW_KEY - 1"));
        RawStatement header(fb, prepareIn,
                            QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION,"
                                           " SOURCE_KEY, LEDGER_ID, SUB_LEDGER, CLASS_ID, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID,"
                                           " AUTO_REVERSE, POSTED) VALUES (:ID, :P, :Y, :AT, 'Adjustment of Credit card no: Card', :S,"
                                           " 1, 113, 234, 1, 1, 1, 0, 0)"));
        RawStatement item(fb, prepareIn, QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                                        " VALUES (:ID, :NO, :A, :AMOUNT)"));
        RawStatement totalsUpdate(fb, prepareIn, QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = :DEBIT,"
                                                                " CREDIT_AMOUNT = :CREDIT WHERE VOUCHER_ID = :ID"));
        RawStatement mark(fb, prepareIn, QStringLiteral("UPDATE CARD_STATEMENTS SET POSTED = 1, RELEATED_REC_REF = :V, EMPLOYEE_ID = 1"
                                                        " WHERE STATEMENT_ID = :S AND POSTED = 0"));
        RawStatement book(fb, prepareIn, QStringLiteral("SELECT BR.*, JV.DESCRIPTION, JV.PERIOD, JV.FISCAL_YEAR FROM BANK_RECONCILE BR"
                                                        " LEFT JOIN JOURNAL_VOUCHERS JV ON JV.VOUCHER_ID = BR.VOUCHER_ID"
                                                        " WHERE BR.BANK_ID = :BANK_ID ORDER BY BR.ENTRY_ID"));
        // Preparing ends here, before the timer restarts; each run below uses a transaction of its
        // own.
        prepareIn->commit(fb.status());
        fb.check();
        timer.restart();
        for (int s = 1; s <= statements; ++s) {
            // The voucher number is drawn and committed in a short transaction of its own, so the
            // KEYS row isn't held locked while the statement is posted. The number is read from
            // the output before the commit.
            ITransaction* keyIn = fb.startTransaction();
            key.execute(keyIn);
            const qint64 id = *key.out(0);
            keyIn->commit(fb.status());
            fb.check();
            ITransaction* in = fb.startTransaction();
            RawStatement::Columns columns;
            read.bind({{QStringLiteral("S"), s}});
            const qint64 count = read.fetch(in, columns);
            // Column 1 is AMOUNT and column 2 TOTAL_AMOUNT, both summed as raw integers and turned
            // into Money once after the loop.
            qint64 amount = 0, local = 0;
            for (qint64 r = 0; r < count; ++r) {
                amount += columns.numbers[1][size_t(r)];
                local += columns.numbers[2][size_t(r)];
            }
            header.bind({{QStringLiteral("ID"), id}, {QStringLiteral("P"), firstPeriod()}, {QStringLiteral("Y"), BenchYearStart()},
                         {QStringLiteral("AT"), QDate::currentDate()}, {QStringLiteral("S"), s}});
            header.execute(in);
            const Money a = Money::fromRaw(amount), t = Money::fromRaw(local);
            int no = 0;
            // The three items cancel out for any amounts: -a - (t - a) + t = 0. For a statement of
            // this book they are -39900, -1000 and +40900.
            for (const auto& [account, value] : {std::pair(Foreign, -a), std::pair(GainLoss, -(t - a)), std::pair(Local, t)}) {
                item.bind({{QStringLiteral("ID"), id}, {QStringLiteral("NO"), ++no}, {QStringLiteral("A"), account},
                           {QStringLiteral("AMOUNT"), QVariant::fromValue(value)}});
                item.execute(in);
            }
            // The local account's item is the only positive one, so t alone is the debit, 40900
            // here.
            totalsUpdate.bind({{QStringLiteral("ID"), id}, {QStringLiteral("DEBIT"), QVariant::fromValue(t)},
                               {QStringLiteral("CREDIT"), QVariant::fromValue(-t)}});
            totalsUpdate.execute(in);
            // Stores the voucher in the statement and marks it posted, only if it isn't yet, in
            // the transaction that wrote the voucher.
            mark.bind({{QStringLiteral("V"), id}, {QStringLiteral("S"), s}});
            mark.execute(in);
            in->commit(fb.status());
            fb.check();
        }
        // Includes the key transactions, as they are part of posting a statement.
        rawPost = timer.nsecsElapsed();
        // The reconciliation opened, ours and raw taking turns, five times
        // each; the medians.
        std::vector<qint64> ours, raw;
        ClientDataSet& banks = dmMain->cdsBanks->opened();
        // Bank 1 is made current before the rows are opened, the same bank the raw SELECT binds.
        // This is done once and is not timed.
        banks.locate(QStringLiteral("BANK_ID"), 1);
        ClientDataSet& rows = *dmMain->cdsBankReconcile;
        for (int turn = 0; turn < 5; ++turn) {
            timer.restart();
            // The first turn may have to open the dataset; later turns read it again with a
            // refresh.
            rows.active() ? rows.refresh() : rows.open();
            rows.last();
            // Going to the last row and adding the totals fall within the timing, as the raw turn
            // also fetches every row and sums the amounts.
            totals = BankReconcile::Totals(rows);
            ours.push_back(timer.nsecsElapsed());
            shown = rows.recordCount();
            timer.restart();
            // The raw turn is timed with its transaction's start and commit.
            ITransaction* in = fb.startTransaction();
            RawStatement::Columns columns;
            book.bind({{QStringLiteral("BANK_ID"), 1}});
            rawRows = book.fetch(in, columns);
            qint64 sum = 0;
            // The index counts the numeric and date columns of BR.* in table order, so a column of
            // that kind added ahead of AMOUNT would shift it.
            for (qint64 v : columns.numbers[4]) // ENTRY_ID, BANK_ID, VOUCHER_ID, R_DATE, AMOUNT
                sum += v;
            rawBalance = Money::fromRaw(sum);
            in->commit(fb.status());
            fb.check();
            raw.push_back(timer.nsecsElapsed());
        }
        // The dataset is closed before the batches are reconciled, so their times don't include an
        // open set of 100,000 rows.
        rows.close();
        oursOpen = median(ours);
        rawOpen = median(raw);
    }
    const qint64 small = reconcileTime(1, batches.small);
    // Starts right after the small batch, so no entry is reconciled twice: 1 to 1,000 first, then
    // 1,001 to 11,000.
    const qint64 large = reconcileTime(batches.small + 1, batches.large);
    CloseBenchModules();
    out << QStringLiteral("card statement posted, %1 transactions, %2 statements, embedded: %3/s, raw %4/s, ratio %5x (goal 3x)\n")
               .arg(Items)
               .arg(statements)
               .arg(QString::number(statements / seconds(oursPost), 'f', 1), QString::number(statements / seconds(rawPost), 'f', 1),
                    ratio(oursPost, rawPost));
    // The milliseconds are cut to whole numbers by the integer division, while the ratio is taken
    // from the nanoseconds. Rows and balances of both sides are printed side by side for the
    // reader to compare.
    out << QStringLiteral("bank reconciliation opened, %1 entries (ours %2, raw %3, balance %4 / %5), median of five taking turns:"
                          " %6 ms, raw %7 ms, ratio %8x (goal 1.3x)\n")
               .arg(entries)
               .arg(shown)
               .arg(rawRows)
               .arg(totals.Balance.toString(2), rawBalance.toString(2))
               .arg(oursOpen / 1000000)
               .arg(rawOpen / 1000000)
               .arg(ratio(oursOpen, rawOpen));
    // The large batch is ten times the small one, so a tenth of its time is set against the small
    // one's. With 12 ms for 1,000 entries and 132 ms for 10,000, this is 12.0 and 13.2 us an entry
    // and a ratio of 1.1.
    out << QStringLiteral("Reconcile Selected, per entry: %1 entries %2 us, %3 entries %4 us, ratio %5x (goal 1.2x)\n")
               .arg(QLocale(QLocale::English).toString(batches.large),
                    QString::number(double(large) / batches.large / 1000.0, 'f', 1),
                    QLocale(QLocale::English).toString(batches.small),
                    QString::number(double(small) / batches.small / 1000.0, 'f', 1), ratio(large / 10, small));
    return 0;
}
