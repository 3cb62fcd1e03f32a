// Save and post of journal vouchers as the entry screen does them, against
// the rows they leave written at the raw Firebird client API.
//
// Ours: N new 2-line vouchers, each entered into the voucher datasets of
// the ledger's data module (its new-record defaults and item numbers),
// saved through the entry rules (the master/detail save, one commit; the
// database moves the balances of its two accounts with its items) and
// posted through the posting routine (its checks, the posted flag, the
// period flag, one commit). Raw, into a second book with statements
// prepared once, the same rows in as many commits: the key taken from KEYS
// (its own commit); the header and its two items, whose balance cells the
// database moves (one commit); the posted mark and the period's flag (one
// commit). The two take turns in ten batches; both books are compared
// after.
//
//   bench_general_ledger [vouchers]    default 5000; embedded books copied
//                                      from the empty company image, written
//                                      without forced writes.

#include "bench/support/BenchLogin.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "foundation/Globals.h"
#include "general_ledger/JournalEntry.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <tuple>
#include <memory>
#include <optional>
#include <vector>

using namespace Firebird;
using BenchRaw::RawStatement;

namespace {
constexpr qint64 Cash = 1001;
constexpr qint64 Revenue = 1002;

int yearStart()
{
    return toDayNumber(QDate(QDate::currentDate().year(), 1, 1));
}

QDate firstPeriod()
{
    return QDate(QDate::currentDate().year(), 1, 31);
}

void makeBook(const QString& file)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    for (const auto& [id, text, cls] : {std::tuple(1100, "Cash", 1), std::tuple(4100, "Revenue", 3)})
        connection.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, :C, 1)"),
                           {{QStringLiteral("ID"), id}, {QStringLiteral("D"), QString::fromLatin1(text)}, {QStringLiteral("C"), cls}});
    for (const auto& [id, financial] : {std::pair(Cash, 1100), std::pair(Revenue, 4100)})
        connection.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE)"
                                          " VALUES (:A, :N, :F, 1, '00000')"),
                           {{QStringLiteral("A"), id}, {QStringLiteral("N"), QStringLiteral("%1-01").arg(financial)},
                            {QStringLiteral("F"), financial}});
    for (const qint64 account : {Cash, Revenue})
        connection.execute(QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START) VALUES (:A, :Y)"),
                           {{QStringLiteral("A"), account}, {QStringLiteral("Y"), yearStart()}});
    connection.execute(QStringLiteral("UPDATE OR INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('JOURNAL_VOUCHERS', 1)"
                                      " MATCHING (TABLE_NAME)"));
    const QDate start(QDate::currentDate().year(), 1, 1);
    QString columns = QStringLiteral("FISCAL_YEAR_START, ACTIVE_PERIOD, PERIOD_COUNT, YEAR_IS_CLOSED");
    QString values = QStringLiteral(":START, :FIRST, 12, 0");
    QVariantMap params{{QStringLiteral("START"), yearStart()}, {QStringLiteral("FIRST"), firstPeriod()}};
    for (int n = 1; n <= 12; ++n) {
        const QDate end = start.addMonths(n).addDays(-1);
        columns += QStringLiteral(", PERIOD%1_END_DATE").arg(n);
        values += QStringLiteral(", :E%1").arg(n);
        params.insert(QStringLiteral("E%1").arg(n), end);
    }
    connection.execute(QStringLiteral("INSERT INTO FISCAL_YEAR_PERIODS (%1) VALUES (%2)").arg(columns, values), params);
    for (int n = 1; n <= 12; ++n)
        for (int branch : {0, 1})
            connection.execute(QStringLiteral("INSERT INTO BRANCH_PERIODS (END_DATE, BRANCH_ID, FISCAL_YEAR_START, SHUT_DOWN)"
                                              " VALUES (:END, :B, :START, 0)"),
                               {{QStringLiteral("END"), start.addMonths(n).addDays(-1)}, {QStringLiteral("B"), branch},
                                {QStringLiteral("START"), yearStart()}});
}

void openModules(const QString& file)
{
    OpenBenchLogin(file);
    dmReport = new TdmReport;
    dmReport->LoadEngSetUpData();
    dmReport->AdminLoadLookUpData(-1);
    dmMain = new TdmMain;
    dmMain->DataModuleCreate();
    Globals::PrefRec.Acc.ActivePostingyear = yearStart();
    Globals::PrefRec.Acc.ActivePostingPeriod = toDayNumber(firstPeriod());
    Globals::PrefRec.Acc.JorVochLedger = 1;
    dmMain->cdsJournals->open();
}

void closeModules()
{
    delete dmMain;
    dmMain = nullptr;
    delete dmReport;
    dmReport = nullptr;
    delete dmMis;
    dmMis = nullptr;
}

void saveAndPost(TJournalEntry& entry, int n)
{
    ClientDataSet& journals = *dmMain->cdsJournals;
    ClientDataSet& items = *dmMain->cdsJournalItems;
    if (!StartNewJournalVoucher())
        qFatal("The voucher was not started");
    journals.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Bench voucher %1").arg(n));
    journals.post();
    const Money amount = Money::fromRaw(10000 + n);
    for (const auto& [account, value] : {std::pair(Cash, amount), std::pair(Revenue, -amount)}) {
        items.append();
        items.fieldByName(QStringLiteral("ACCOUNT_ID")).setAsLargeInt(account);
        items.fieldByName(QStringLiteral("AMOUNT")).setAsMoney(value);
        items.post();
    }
    entry.SaveOrRaise();
    if (entry.Post() != TPostOutcome::Posted)
        qFatal("Voucher %d was not posted", n);
}

// The same rows at the raw client API, statements prepared once, in as
// many commits: the key from KEYS (its own commit); the header and its two
// items, whose balance cells the database moves (one commit); the posted
// mark and the period's flag (one commit).
class RawJournal {
public:
    explicit RawJournal(RawFirebird& fb) : m_fb(fb)
    {
        ITransaction* prepareIn = fb.startTransaction();
        m_key.emplace(fb, prepareIn,
                      QStringLiteral("UPDATE KEYS SET NEW_KEY = NEW_KEY + 1 WHERE TABLE_NAME = 'JOURNAL_VOUCHERS'"
                                     " RETURNING NEW_KEY - 1"));
        m_header.emplace(fb, prepareIn,
                         QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, BRANCH_ID, FISCAL_YEAR, PERIOD, ENTERED_ON,"
                                        " DESCRIPTION, DEBIT_AMOUNT, CREDIT_AMOUNT, LEDGER_ID, SUB_LEDGER, ORIGINATOR,"
                                        " EMPLOYEE_ID, POSTED, AUTO_REVERSE, SOURCE_KEY, REVERSAL_GL_TRANS_ID, IMPORTED,"
                                        " CLASS_ID) VALUES (:ID, 1, :Y, :P, :AT, :D, :DEBIT, :CREDIT, 1, 1, 1, 1, 0, 0, 0, 0,"
                                        " 0, 0)"));
        m_item.emplace(fb, prepareIn,
                       QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                      " VALUES (:ID, :NO, :A, :AMOUNT)"));
        m_posted.emplace(fb, prepareIn,
                         QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 1 WHERE VOUCHER_ID = :ID AND POSTED = 0"));
        m_periodUsed.emplace(fb, prepareIn,
                             QStringLiteral("UPDATE FISCAL_YEAR_PERIODS SET PERIOD1_CONTAINS_TRANSACTIONS = 1"
                                            " WHERE FISCAL_YEAR_START = :Y AND PERIOD1_CONTAINS_TRANSACTIONS IS DISTINCT FROM 1"));
        prepareIn->commit(fb.status());
        fb.check();
    }

    void saveAndPost(int n)
    {
        const QVariant year = yearStart();
        const Money amount = Money::fromRaw(10000 + n);
        ITransaction* keyIn = m_fb.startTransaction();
        m_key->execute(keyIn);
        const qint64 id = *m_key->out(0);
        keyIn->commit(m_fb.status());
        m_fb.check();

        ITransaction* saveIn = m_fb.startTransaction();
        m_header->bind({{QStringLiteral("ID"), id}, {QStringLiteral("Y"), year}, {QStringLiteral("P"), firstPeriod()},
                        {QStringLiteral("AT"), QDateTime::currentDateTime()},
                        {QStringLiteral("D"), QStringLiteral("Bench voucher %1").arg(n)},
                        {QStringLiteral("DEBIT"), QVariant::fromValue(amount)}, {QStringLiteral("CREDIT"), QVariant::fromValue(-amount)}});
        m_header->execute(saveIn);
        int no = 0;
        for (const auto& [account, value] : {std::pair(Cash, amount), std::pair(Revenue, -amount)}) {
            m_item->bind({{QStringLiteral("ID"), id}, {QStringLiteral("NO"), ++no}, {QStringLiteral("A"), account},
                          {QStringLiteral("AMOUNT"), QVariant::fromValue(value)}});
            m_item->execute(saveIn);
        }
        saveIn->commit(m_fb.status());
        m_fb.check();

        ITransaction* postIn = m_fb.startTransaction();
        m_posted->bind({{QStringLiteral("ID"), id}});
        m_posted->execute(postIn);
        m_periodUsed->bind({{QStringLiteral("Y"), year}});
        m_periodUsed->execute(postIn);
        postIn->commit(m_fb.status());
        m_fb.check();
    }

private:
    RawFirebird& m_fb;
    std::optional<RawStatement> m_key, m_header, m_item, m_posted, m_periodUsed;
};

// What the vouchers left in a book: the posted ones, their items, the two
// balance cells and the period's flag.
QString bookSummary(const QString& file)
{
    DbConnection connection;
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    DbQuery query(connection,
                  QStringLiteral("SELECT (SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE POSTED = 1),"
                                 " (SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS),"
                                 " (SELECT LIST(PERIOD1_BALANCE, ' ') FROM GL_ACC_BALANCES),"
                                 " (SELECT MAX(PERIOD1_CONTAINS_TRANSACTIONS) FROM FISCAL_YEAR_PERIODS) FROM RDB$DATABASE"));
    query.open();
    return QStringLiteral("%1 posted, %2 items, balances %3, period flag %4")
        .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString(), query.value(3).toString());
}

QString perSecond(int count, qint64 nanoseconds)
{
    return QString::number(count / (double(nanoseconds) / 1e9), 'f', 0);
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    int count = 5000;
    for (const QString& arg : app.arguments().mid(1))
        if (arg.toInt() > 0)
            count = arg.toInt();
    const QString oursFile = folder.filePath(QStringLiteral("OURS.FDB"));
    const QString rawFile = folder.filePath(QStringLiteral("RAW.FDB"));
    makeBook(oursFile);
    makeBook(rawFile);

    // The two paths take turns batch by batch, so that a change of the
    // machine's load meets both alike.
    constexpr int Batches = 10;
    openModules(oursFile);
    qint64 ours = 0, raw = 0;
    DbConnection::Activity oursActivity;
    {
        TJournalEntry entry;
        entry.MasterAfterScroll();
        RawFirebird fb(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
        RawJournal rawJournal(fb);
        int oursDone = 0, rawDone = 0;
        for (int batch = 1; batch <= Batches; ++batch) {
            const int upTo = count * batch / Batches;
            const DbConnection::Activity before = dmMis->sqlConn.activity();
            QElapsedTimer timer;
            timer.start();
            while (oursDone < upTo)
                saveAndPost(entry, ++oursDone);
            ours += timer.nsecsElapsed();
            const DbConnection::Activity after = dmMis->sqlConn.activity();
            oursActivity.prepares += after.prepares - before.prepares;
            oursActivity.statements += after.statements - before.statements;
            oursActivity.transactions += after.transactions - before.transactions;
            timer.restart();
            while (rawDone < upTo)
                rawJournal.saveAndPost(++rawDone);
            raw += timer.nsecsElapsed();
        }
    }
    closeModules();

    const QString oursBook = bookSummary(oursFile), rawBook = bookSummary(rawFile);
    out << QStringLiteral("voucher save and post, 2 lines, %1 vouchers, embedded: %2/s (%6 statements, %8 of them prepared,"
                          " and %7 transactions a voucher), raw %3/s, ratio %4x (goal 3x); %5\n")
               .arg(count)
               .arg(perSecond(count, ours), perSecond(count, raw))
               .arg(double(ours) / double(raw), 0, 'f', 2)
               .arg(oursBook == rawBook ? oursBook + QStringLiteral(" on both books")
                                        : QStringLiteral("ours ") + oursBook + QStringLiteral(", raw ") + rawBook)
               .arg(double(oursActivity.statements) / count, 0, 'f', 1)
               .arg(double(oursActivity.transactions) / count, 0, 'f', 1)
               .arg(double(oursActivity.prepares) / count, 0, 'f', 1);
    return 0;
}
