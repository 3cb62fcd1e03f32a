// (1) The exchange-rate update: the document of every currency of the
// country-currency list read, checked, turned into the company's rates and
// applied with an audit row each (one transaction), against raw prepared
// updates of the rates that changed each with the same audit row (the
// headline: the audit row per changed rate is a rule ours keeps), and
// against the same raw updates without the audit rows, each path on a book
// of its own; the paths take turns, a tenth of the runs at a time, and the
// audit rows of ours and of the raw path that writes them are compared at
// the end. (2) The currency purchase
// voucher (its key, the header with the voucher as its source, three lines
// in an open period, the totals; the balance cells move when the ledger
// posts it), against the same rows written at the raw client API (the key
// in a commit of its own, the rest in one). The pages
// each path's runs write to the book are counted too.
//
//   bench_banking [updates] [purchases]   defaults 50 and 2000; embedded
//                                         books copied from the empty
//                                         company image.

#include "banking/CurrencyPurchase.h"
#include "banking/ExchangeRateUpdate.h"
#include "bench/support/BenchBook.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <optional>
#include <tuple>

using namespace Firebird;
using BenchRaw::RawStatement;

namespace {
constexpr qint64 SourceAccount = 1001, DestinationAccount = 1002, GainLossAccount = 1003;

QDate firstPeriod()
{
    return BenchMonthEnd(QDate(QDate::currentDate().year(), 1, 1));
}

void connectBook(DbConnection& connection, const QString& file)
{
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
}

// The company, its currency 1 the UAE dirham and currency 2 the euro with
// the gain/loss category 4900; banks 1 (dirhams) and 2 (euros) on their
// accounts; the year with its periods.
void makeBook(const QString& file)
{
    CopyEmptyBook(QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    DbConnection connection;
    connectBook(connection, file);
    AddBenchCompany(connection);
    connection.execute(QStringLiteral("UPDATE CURRENCY SET CONT_CODE = 784 WHERE CURRENCY_ID = 1"));
    connection.execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION, CONT_CODE, EXCHANGE_GAIN_LOSE_ACC_ID)"
                                      " VALUES (2, 'Euro', 978, 4900)"));
    for (const auto& [id, text, cls] : {std::tuple(1150, "Banks", 1), std::tuple(1160, "Foreign banks", 1),
                                        std::tuple(4900, "Exchange gain and loss", 4)})
        connection.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, :C, 1)"),
                           {{QStringLiteral("ID"), id}, {QStringLiteral("D"), QString::fromLatin1(text)}, {QStringLiteral("C"), cls}});
    for (const auto& [id, financial] : {std::pair(SourceAccount, 1150), std::pair(DestinationAccount, 1160),
                                        std::pair(GainLossAccount, 4900)}) {
        connection.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE)"
                                          " VALUES (:A, :N, :F, 1, '00000')"),
                           {{QStringLiteral("A"), id}, {QStringLiteral("N"), QStringLiteral("%1-01").arg(financial)},
                            {QStringLiteral("F"), financial}});
        connection.execute(QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START) VALUES (:A, :Y)"),
                           {{QStringLiteral("A"), id}, {QStringLiteral("Y"), BenchYearStart()}});
    }
    for (const auto& [bank, account] : {std::pair(1, SourceAccount), std::pair(2, DestinationAccount)})
        connection.execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, GLACCOUNT_ID) VALUES (:B, :N, :N, :A)"),
                           {{QStringLiteral("B"), bank}, {QStringLiteral("N"), QStringLiteral("Bank %1").arg(bank)},
                            {QStringLiteral("A"), account}});
    connection.execute(QStringLiteral("UPDATE OR INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('JOURNAL_VOUCHERS', 1)"
                                      " MATCHING (TABLE_NAME)"));
    AddBenchYear(connection);
}

void openModules(const QString& file)
{
    OpenBenchLedgerModules(file);
    Globals::PrefRec.Acc.ActivePostingyear = BenchYearStart();
    Globals::PrefRec.Acc.ActivePostingPeriod = toDayNumber(firstPeriod());
}

// Every code of the country-currency list with a rate of run n, the dirham
// at 3.6725: each run changes every other rate.
struct TDocument {
    QByteArray body;
    QList<QPair<int, Money>> rates; // ISO id and the company's rate
};
TDocument document(int n)
{
    TDocument doc;
    QSet<int> seen;
    ClientDataSet& list = *dmMain->cdsContCurrData;
    for (list.first(); !list.eof(); list.next()) {
        const int iso = list.fieldByName(QStringLiteral("CURR_ID")).asInteger();
        if (iso <= 0 || seen.contains(iso))
            continue;
        seen.insert(iso);
        const QString code = list.fieldByName(QStringLiteral("CURR_CODE")).asString().trimmed();
        const Money perDollar = iso == 784 ? Money::fromRaw(36725) : Money::fromRaw(5000 + iso * 10 + (n % 2) * 7);
        doc.body += QStringLiteral("%1 %2%3\n").arg(list.fieldByName(QStringLiteral("CURR_NAME")).asString(), code, perDollar.toString()).toUtf8();
        // The dollar's row holds the dirhams of one dollar.
        doc.rates << qMakePair(iso, iso == 840 ? Money::fromRaw(36725) : Money::fromRaw(36725).dividedBy(perDollar));
    }
    return doc;
}

QString summary(const QString& file, const QString& sql)
{
    DbConnection connection;
    connectBook(connection, file);
    DbQuery query(connection, sql);
    query.open();
    return query.value(0).toString();
}

// The pages the engine has written to the book since it was attached: read
// between the runs, it tells the pages each path's commits write.
class PageWrites {
public:
    explicit PageWrites(const QString& file) { connectBook(m_connection, file); }
    qint64 now()
    {
        DbQuery query(m_connection, QStringLiteral("SELECT I.MON$PAGE_WRITES FROM MON$DATABASE D"
                                                   " JOIN MON$IO_STATS I ON I.MON$STAT_ID = D.MON$STAT_ID"));
        query.open();
        return query.value(0).toLongLong();
    }

private:
    DbConnection m_connection;
};

// The raw updates of the rates that changed, on a book of their own, with
// the audit row ours writes for each (same table, columns and values but
// the time) or without it; the rates as they stand are held in memory, as
// ours holds them in its open rate list.
class RawRates {
public:
    RawRates(const QString& file, bool audited, const QVariant& employee)
        : m_fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}}), m_audited(audited), m_employee(employee)
    {
        ITransaction* prepareIn = m_fb.startTransaction();
        m_rate.emplace(m_fb, prepareIn, QStringLiteral("UPDATE CURRENCY_RATES SET XCHNG_RATE = :R WHERE ISO_CURR_ID = :ISO"));
        m_audit.emplace(m_fb, prepareIn,
                        QStringLiteral("INSERT INTO AUDIT_LOG (TABLE_NAME, RECORD_KEY, FIELD_NAME, OLD_VALUE, NEW_VALUE, EMPLOYEE_ID,"
                                       " CHANGED_AT) VALUES ('CURRENCY_RATES', :K, 'XCHNG_RATE', :O, :N, :E, :T)"));
        prepareIn->commit(m_fb.status());
        m_fb.check();
        DbConnection connection;
        connectBook(connection, file);
        DbQuery current(connection, QStringLiteral("SELECT ISO_CURR_ID, XCHNG_RATE FROM CURRENCY_RATES"));
        for (current.open(); !current.eof(); current.next())
            m_current.insert(current.value(0).toInt(), current.value(1).value<Money>());
    }

    void run(const TDocument& doc)
    {
        ITransaction* in = m_fb.startTransaction();
        const QDateTime now = QDateTime::currentDateTime();
        for (const auto& [iso, value] : doc.rates) {
            const auto found = m_current.find(iso);
            if (found == m_current.end() || *found == value)
                continue;
            Money& current = *found;
            m_rate->bind({{QStringLiteral("R"), QVariant::fromValue(value)}, {QStringLiteral("ISO"), iso}});
            m_rate->execute(in);
            if (m_audited) {
                m_audit->bind({{QStringLiteral("K"), QString::number(iso)}, {QStringLiteral("O"), current.toString()},
                               {QStringLiteral("N"), value.toString()}, {QStringLiteral("E"), m_employee}, {QStringLiteral("T"), now}});
                m_audit->execute(in);
            }
            current = value;
        }
        in->commit(m_fb.status());
        m_fb.check();
    }

private:
    RawFirebird m_fb;
    bool m_audited;
    QVariant m_employee;
    std::optional<RawStatement> m_rate, m_audit;
    QHash<int, Money> m_current;
};

QString perSecond(int count, qint64 nanoseconds)
{
    return QString::number(count / seconds(nanoseconds), 'f', 0);
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int updates = args.value(0).toInt() > 0 ? args.value(0).toInt() : 50;
    const int purchases = args.value(1).toInt() > 0 ? args.value(1).toInt() : 2000;
    const QString oursFile = folder.filePath(QStringLiteral("OURS.FDB"));
    const QString rawFile = folder.filePath(QStringLiteral("RAW.FDB"));
    const QString rawAuditedFile = folder.filePath(QStringLiteral("RAWAUDIT.FDB"));
    for (const QString& file : {oursFile, rawFile, rawAuditedFile})
        makeBook(file);

    // Every book gets the rate rows the module seeds at its creation, the
    // dirham's and the euro's linked to their currencies.
    for (const QString& file : {rawAuditedFile, rawFile, oursFile}) {
        openModules(file);
        CloseBenchModules();
        DbConnection connection;
        connectBook(connection, file);
        connection.execute(QStringLiteral("UPDATE CURRENCY_RATES SET CURRENCY_ID = 1, XCHNG_RATE = 1 WHERE ISO_CURR_ID = 784"));
        connection.execute(QStringLiteral("UPDATE CURRENCY_RATES SET CURRENCY_ID = 2, XCHNG_RATE = 4 WHERE ISO_CURR_ID = 978"));
    }
    openModules(oursFile);
    const QVariant employee = dmMis->cdsCurEmp->fieldByName(QStringLiteral("EMPLOYEE_ID")).value();
    QList<TDocument> documents{document(0), document(1)};
    const QString rates = QStringLiteral("SELECT LIST(XCHNG_RATE, ' ') FROM (SELECT XCHNG_RATE FROM CURRENCY_RATES ORDER BY ISO_CURR_ID)");
    qint64 oursUpdate = 0, rawUpdate = 0, rawAuditedUpdate = 0;
    qint64 oursPages = 0, rawPages = 0, rawAuditedPages = 0;
    PageWrites oursWrites(oursFile), rawWrites(rawFile), rawAuditedWrites(rawAuditedFile);
    int changed = 0;
    {
        RawRates raw(rawFile, false, employee), rawAudited(rawAuditedFile, true, employee);
        // The paths take turns, a tenth of the runs at a time, each run n
        // applying the same document to its own book.
        const int turn = std::max(1, updates / 10);
        for (int from = 0; from < updates; from += turn) {
            const int to = std::min(updates, from + turn);
            QElapsedTimer timer;
            qint64 pages = oursWrites.now();
            timer.start();
            for (int n = from; n < to; ++n) {
                using namespace ExchangeRateUpdate;
                changed = ApplyRates(ProposeRates(ParseExchangeRateFeed(FeedLines(documents[n % 2].body))), QDate::currentDate());
            }
            oursUpdate += timer.nsecsElapsed();
            oursPages += oursWrites.now() - pages;
            for (auto [path, writes, elapsed, written] : {std::tuple(&rawAudited, &rawAuditedWrites, &rawAuditedUpdate, &rawAuditedPages),
                                                          std::tuple(&raw, &rawWrites, &rawUpdate, &rawPages)}) {
                pages = writes->now();
                timer.restart();
                for (int n = from; n < to; ++n)
                    path->run(documents[n % 2]);
                *elapsed += timer.nsecsElapsed();
                *written += writes->now() - pages;
            }
        }
    }
    qint64 oursPurchase = 0;
    {
        const CurrencyPurchase::TPurchase purchase{2, 1, 2, Money::fromInt(1000), Money::fromInt(800), QStringLiteral("4.1")};
        QElapsedTimer timer;
        timer.start();
        for (int n = 0; n < purchases; ++n)
            CurrencyPurchase::WriteCurrencyPurchaseVoucher(purchase);
        oursPurchase = timer.nsecsElapsed();
    }
    CloseBenchModules();

    qint64 rawPurchase = 0;
    {
        RawFirebird fb(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
        ITransaction* prepareIn = fb.startTransaction();
        RawStatement key(fb, prepareIn,
                         QStringLiteral("UPDATE KEYS SET NEW_KEY = NEW_KEY + 1 WHERE TABLE_NAME = 'JOURNAL_VOUCHERS'"
                                        " RETURNING NEW_KEY - 1"));
        RawStatement header(fb, prepareIn,
                            QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION,"
                                           " SOURCE_KEY, LEDGER_ID, SUB_LEDGER, CLASS_ID, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID,"
                                           " AUTO_REVERSE, POSTED) VALUES (:ID, :P, :Y, :AT, :D, :SOURCE, 1, 105, 25, 1, 1, 1, 0, 0)"));
        RawStatement item(fb, prepareIn,
                          QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                         " VALUES (:ID, :NO, :A, :AMOUNT)"));
        RawStatement totals(fb, prepareIn,
                            QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = :DEBIT, CREDIT_AMOUNT = :CREDIT WHERE VOUCHER_ID = :ID"));
        prepareIn->commit(fb.status());
        fb.check();
        QElapsedTimer timer;
        const QString description = QStringLiteral("Money transfer from local currency to : Euro At rate: 4.1");
        timer.start();
        for (int n = 0; n < purchases; ++n) {
            ITransaction* keyIn = fb.startTransaction();
            key.execute(keyIn);
            const qint64 id = *key.out(0);
            keyIn->commit(fb.status());
            fb.check();
            ITransaction* in = fb.startTransaction();
            header.bind({{QStringLiteral("ID"), id}, {QStringLiteral("P"), firstPeriod()}, {QStringLiteral("Y"), BenchYearStart()},
                         {QStringLiteral("AT"), QDate::currentDate()}, {QStringLiteral("D"), description},
                         {QStringLiteral("SOURCE"), id}});
            header.execute(in);
            int no = 0;
            for (const auto& [account, value] : {std::pair(DestinationAccount, Money::fromInt(800)),
                                                 std::pair(GainLossAccount, Money::fromInt(200)),
                                                 std::pair(SourceAccount, Money::fromInt(-1000))}) {
                item.bind({{QStringLiteral("ID"), id}, {QStringLiteral("NO"), ++no}, {QStringLiteral("A"), account},
                           {QStringLiteral("AMOUNT"), QVariant::fromValue(value)}});
                item.execute(in);
            }
            totals.bind({{QStringLiteral("ID"), id}, {QStringLiteral("DEBIT"), QVariant::fromValue(Money::fromInt(1000))},
                         {QStringLiteral("CREDIT"), QVariant::fromValue(Money::fromInt(-1000))}});
            totals.execute(in);
            in->commit(fb.status());
            fb.check();
        }
        rawPurchase = timer.nsecsElapsed();
    }
    const QString oursRates = summary(oursFile, rates);
    const bool sameRates = summary(rawFile, rates) == oursRates && summary(rawAuditedFile, rates) == oursRates;
    // The audit rows of ours and of the raw path that writes them, but the
    // time of the change: the same rows, one per changed rate.
    const QString audit = QStringLiteral("SELECT COUNT(*) || ' ' || COALESCE(LIST(ROW_TEXT, ';'), '') FROM (SELECT TABLE_NAME"
                                         " || ',' || RECORD_KEY || ',' || FIELD_NAME || ',' || COALESCE(OLD_VALUE, '-') || ',' ||"
                                         " NEW_VALUE || ',' || COALESCE(EMPLOYEE_ID, '-') AS ROW_TEXT FROM AUDIT_LOG"
                                         " ORDER BY AUDIT_ID)");
    const QString oursAudit = summary(oursFile, audit);
    const bool sameAudit = oursAudit == summary(rawAuditedFile, audit);
    // The headline is against the raw path with the audit rows: the audit
    // row per changed rate is a rule ours keeps, so the fair raw path writes
    // it too; the one without them is printed beside it.
    out << QStringLiteral("rate update, %1 rates changed a run, %2 runs, embedded: %3 runs/s, raw with the same audit rows %4/s,"
                          " ratio %5x (goal 3x); %6; %7 audit rows, %8\n")
               .arg(changed)
               .arg(updates)
               .arg(perSecond(updates, oursUpdate), perSecond(updates, rawAuditedUpdate), ratio(oursUpdate, rawAuditedUpdate))
               .arg(sameRates ? QStringLiteral("same rates on every book") : QStringLiteral("THE RATES DIFFER"))
               .arg(oursAudit.section(u' ', 0, 0))
               .arg(sameAudit ? QStringLiteral("the same on both books") : QStringLiteral("THE AUDIT ROWS DIFFER"));
    out << QStringLiteral("rate update against raw updates without the audit rows: %1/s, ratio without the audit rows %2x"
                          " (raw with the audit rows against raw without: %3x)\n")
               .arg(perSecond(updates, rawUpdate), ratio(oursUpdate, rawUpdate), ratio(rawAuditedUpdate, rawUpdate));
    out << QStringLiteral("rate update, pages written a run: ours %1, raw with the audit rows %2, raw without %3\n")
               .arg(double(oursPages) / updates, 0, 'f', 1)
               .arg(double(rawAuditedPages) / updates, 0, 'f', 1)
               .arg(double(rawPages) / updates, 0, 'f', 1);
    // The lines by account, and the balance cells, which neither path moves
    // before the ledger posts the vouchers.
    const QString lines = QStringLiteral("SELECT LIST(S, ' ') FROM (SELECT SUM(AMOUNT) AS S FROM JOURNAL_VOUCHER_ITEMS"
                                         " GROUP BY ACCOUNT_ID ORDER BY ACCOUNT_ID)");
    const QString balances = QStringLiteral("SELECT COALESCE(LIST(PERIOD1_BALANCE, ' '), 'none') FROM GL_ACC_BALANCES"
                                            " WHERE PERIOD1_BALANCE <> 0");
    const QString ours = summary(oursFile, lines) + QStringLiteral(", balances moved: ") + summary(oursFile, balances);
    const QString raw = summary(rawFile, lines) + QStringLiteral(", balances moved: ") + summary(rawFile, balances);
    out << QStringLiteral("currency purchase voucher, 3 lines, %1 vouchers, embedded: %2/s, raw %3/s, ratio %4x (goal 3x); %5\n")
               .arg(purchases)
               .arg(perSecond(purchases, oursPurchase), perSecond(purchases, rawPurchase), ratio(oursPurchase, rawPurchase))
               .arg(ours == raw ? QStringLiteral("lines by account ") + ours + QStringLiteral(" on both books")
                                : QStringLiteral("ours ") + ours + QStringLiteral(", raw ") + raw);
    return 0;
}
