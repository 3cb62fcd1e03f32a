// Year-end generation for one branch, against the rows it leaves written at
// the raw Firebird client API.
//
// The book: calendar 2019 with every period shut for both branches, 2020
// ready to receive the balances, the income summary, retained earnings and
// drawings categories set, and branch 1 holding N revenue and N expense
// accounts with a balance each (no departments).
// Ours: "&Generate vouchers" for branch 1 (GenerateClosingVouchers) on a
// connection that has not prepared its statements yet, as a user's
// generation is: the revenue, expense and income summary vouchers of
// period 13 with their items, totals and period-13 cells, in one
// transaction.
// Raw: what a program of its own doing this one-shot work on a fresh
// attachment must do too, on its clock: its statements prepared, the
// three voucher ids taken from KEYS in a commit of their own, the branch's
// revenue and expense accounts read with their year balances and the
// counter accounts with them (the balances are in the book only), the
// three headers and their items inserted (the database moves their
// period-13 cells), each header's totals and posted mark written by one
// update, in one transaction, into a second book. Its writes alone (the
// comparison of earlier turns: statements prepared, ids and balances known
// before the clock) are printed beside.
//
// Each path's wall time and the processor time of its thread, the best of
// five runs each.
//
//   bench_year_closing [accounts]    default 1000 (half revenue, half
//                                    expense); embedded books copied from
//                                    the empty company image, written
//                                    without forced writes.

#include "bench/support/BenchBook.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "general_ledger/YearClosing.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <tuple>

namespace {
constexpr int Branch = 1;
constexpr qint64 Summary = 900001;
constexpr qint64 Retained = 900002;
constexpr qint64 FirstRevenue = 100001;
constexpr qint64 FirstExpense = 500001;
const QDate YearStart(2019, 1, 1);

int year2019()
{
    return toDayNumber(YearStart);
}

// The amounts the book's accounts hold: revenue -(100 + n), expense 50 + n.
Money revenueBalance(int n)
{
    return -Money::fromRaw((100 + n) * 10000LL);
}

Money expenseBalance(int n)
{
    return Money::fromRaw((50 + n) * 10000LL);
}

void addYear(DbConnection& connection, const QDate& start, bool shut)
{
    QString columns = QStringLiteral("FISCAL_YEAR_START, ACTIVE_PERIOD, PERIOD_COUNT, YEAR_IS_CLOSED");
    QString values = QStringLiteral(":START, :FIRST, 12, 0");
    QVariantMap params{{QStringLiteral("START"), toDayNumber(start)}, {QStringLiteral("FIRST"), start.addMonths(1).addDays(-1)}};
    for (int n = 1; n <= 12; ++n) {
        columns += QStringLiteral(", PERIOD%1_END_DATE").arg(n);
        values += QStringLiteral(", :E%1").arg(n);
        params.insert(QStringLiteral("E%1").arg(n), start.addMonths(n).addDays(-1));
    }
    connection.execute(QStringLiteral("INSERT INTO FISCAL_YEAR_PERIODS (%1) VALUES (%2)").arg(columns, values), params);
    for (int n = 1; n <= 12; ++n)
        for (int branch : {0, 1})
            connection.execute(QStringLiteral("INSERT INTO BRANCH_PERIODS (END_DATE, BRANCH_ID, FISCAL_YEAR_START, SHUT_DOWN)"
                                              " VALUES (:END, :B, :START, :SHUT)"),
                               {{QStringLiteral("END"), start.addMonths(n).addDays(-1)}, {QStringLiteral("B"), branch},
                                {QStringLiteral("START"), toDayNumber(start)}, {QStringLiteral("SHUT"), shut ? 1 : 0}});
}

void makeBook(const QString& file, int perClass)
{
    CopyEmptyBook(QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    DbConnection connection;
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    AddBenchCompany(connection);
    for (const auto& [id, cls] : {std::pair(3100, 3), std::pair(4100, 4), std::pair(5100, 5), std::pair(5200, 5), std::pair(5300, 5)})
        connection.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, :C, 1)"),
                           {{QStringLiteral("ID"), id}, {QStringLiteral("D"), QStringLiteral("Category %1").arg(id)},
                            {QStringLiteral("C"), cls}});
    connection.execute(QStringLiteral("UPDATE COMPANY SET INCOME_SUMMARY = 5100, RETAINED_EARNINGS = 5200, DIVIDEND = 5300"));
    addYear(connection, YearStart, true);
    addYear(connection, YearStart.addYears(1), false);
    connection.execute(QStringLiteral("UPDATE OR INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('JOURNAL_VOUCHERS', 1)"
                                      " MATCHING (TABLE_NAME)"));
    DbQuery account(connection, QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID,"
                                               " ACCOUNT_SIGNATURE) VALUES (:A, :N, :F, :B, '00000')"));
    DbQuery balance(connection, QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, PERIOD5_BALANCE,"
                                               " PERIOD7_BALANCE) VALUES (:A, :Y, :P5, :P7)"));
    const auto add = [&](qint64 id, int financial, const QString& name, const Money& p5, const Money& p7) {
        account.setParams({{QStringLiteral("A"), id}, {QStringLiteral("N"), name}, {QStringLiteral("F"), financial},
                           {QStringLiteral("B"), Branch}});
        account.execute();
        balance.setParams({{QStringLiteral("A"), id}, {QStringLiteral("Y"), year2019()},
                           {QStringLiteral("P5"), QVariant::fromValue(p5)}, {QStringLiteral("P7"), QVariant::fromValue(p7)}});
        balance.execute();
    };
    add(Summary, 5100, QStringLiteral("5100-01"), {}, {});
    add(Retained, 5200, QStringLiteral("5200-01"), {}, {});
    for (int n = 0; n < perClass; ++n) {
        add(FirstRevenue + n, 3100, QStringLiteral("3100-01-%1").arg(n), revenueBalance(n), {});
        add(FirstExpense + n, 4100, QStringLiteral("4100-01-%1").arg(n), {}, expenseBalance(n));
    }
}

void openModules(const QString& file)
{
    OpenBenchLogin(file);
    dmReport = new TdmReport;
    dmReport->LoadEngSetUpData();
    dmReport->AdminLoadLookUpData(-1);
    Globals::PrefRec.Acc.ActivePostingyear = year2019();
    Globals::PrefRec.Acc.ActivePostingPeriod = toDayNumber(QDate(2019, 12, 31));
    dmMain = new TdmMain;
    dmMain->DataModuleCreate();
    // The accounts carry no department or division.
    dmMis->DepDivOrgChart.clear();
    dmMis->cdsAccountingDep->close();
    dmMis->cdsAccountingDiv->close();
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

qint64 count(DbConnection& connection, const QString& sql)
{
    DbQuery query(connection, sql);
    query.open();
    return query.value(0).toLongLong();
}

// Stops the benchmark when a book's vouchers are not the three balanced
// ones with a period-13 cell moved per account.
void checkBook(DbConnection& connection, int perClass, const char* path)
{
    const qint64 vouchers = count(connection, QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 107"
                                                             " AND PERIOD_NO = 13 AND POSTED = 1"));
    const qint64 items = count(connection, QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS"));
    const qint64 unbalanced = count(connection, QStringLiteral("SELECT COUNT(*) FROM (SELECT VOUCHER_ID FROM JOURNAL_VOUCHER_ITEMS"
                                                               " GROUP BY VOUCHER_ID HAVING SUM(AMOUNT) <> 0)"));
    const qint64 cells = count(connection, QStringLiteral("SELECT COUNT(*) FROM GL_ACC_BALANCES WHERE FISCAL_YEAR_START = 43466"
                                                          " AND PERIOD13_BALANCE <> 0"));
    if (vouchers != 3 || items != 2 * perClass + 4 || unbalanced != 0 || cells != 2 * perClass + 1)
        qFatal("%s: %lld posted vouchers, %lld items, %lld unbalanced, %lld period-13 cells", path, vouchers, items, unbalanced,
               cells);
}

// The wall time of a path and the processor time of its thread (where the
// embedded engine works too), which a loaded machine moves less.
struct Timing {
    qint64 wall = 0;
    qint64 cpu = 0;

    void keepBest(const Timing& now, bool first)
    {
        wall = first ? now.wall : std::min(wall, now.wall);
        cpu = first ? now.cpu : std::min(cpu, now.cpu);
    }
};

// The generation through the closing rules, and what it asked of the
// engine.
std::pair<Timing, DbConnection::Activity> ours(const QString& file, int perClass)
{
    openModules(file);
    TYearClosing state = PrepareYearClosing();
    const DbConnection::Activity before = dmMis->sqlConn.activity();
    QElapsedTimer timer;
    const qint64 cpu = threadCpu();
    timer.start();
    if (!GenerateClosingVouchers(state, Branch))
        qFatal("The closing vouchers were not generated");
    const Timing elapsed{timer.nsecsElapsed(), threadCpu() - cpu};
    DbConnection::Activity asked = dmMis->sqlConn.activity();
    asked.prepares -= before.prepares;
    asked.statements -= before.statements;
    asked.transactions -= before.transactions;
    checkBook(dmMis->sqlConn, perClass, "ours");
    closeModules();
    return {elapsed, asked};
}

// Before its clock, the raw attachment reads the tables the program's
// connection has read by the time the user asks for the generation (its
// start, the working year, the year-end window: the keys, the company,
// the categories, the chart, the year's account totals, the years and the
// branch periods), so that neither path pays the engine's first use of
// them on its clock.
void startAsTheProgramHas(RawFirebird& fb)
{
    Firebird::ITransaction* transaction = fb.startTransaction();
    RawStatement read(fb, transaction, QStringLiteral("SELECT (SELECT COUNT(*) FROM KEYS), (SELECT COUNT(*) FROM COMPANY),"
                                                      " (SELECT COUNT(*) FROM FINANCIAL), (SELECT COUNT(*) FROM ACCOUNTS),"
                                                      " (SELECT COUNT(*) FROM GL_ACC_BALANCES), (SELECT COUNT(*) FROM"
                                                      " FISCAL_YEAR_PERIODS), (SELECT COUNT(*) FROM BRANCH_PERIODS)"
                                                      " FROM RDB$DATABASE"));
    RawStatement::Columns counts;
    read.fetch(transaction, counts);
    transaction->commit(fb.status());
    fb.check();
}

// The raw path's times: its whole work, and its writes alone.
struct RawTiming {
    Timing whole;
    Timing writes;
};

// The same rows at the raw client API (kept out of line, so that a
// profiler can count it apart).
[[gnu::noinline]] RawTiming raw(const QString& file)
{
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    const qint64 period13 = QDate(2020, 1, 1).toJulianDay() - 2400001;
    startAsTheProgramHas(fb);
    QElapsedTimer timer;
    const qint64 cpu = threadCpu();
    timer.start();
    Firebird::ITransaction* keyIn = fb.startTransaction();
    RawStatement key(fb, keyIn, QStringLiteral("UPDATE KEYS SET NEW_KEY = NEW_KEY + 3 WHERE TABLE_NAME = 'JOURNAL_VOUCHERS'"
                                               " RETURNING NEW_KEY - 3"));
    key.execute(keyIn);
    const qint64 firstId = key.out(0).value_or(0);
    keyIn->commit(fb.status());
    fb.check();
    Firebird::ITransaction* transaction = fb.startTransaction();
    QString balance = QStringLiteral("COALESCE(B.OPEN_BALANCE, 0)");
    for (int n = 1; n <= 12; ++n)
        balance += QStringLiteral(" + COALESCE(B.PERIOD%1_BALANCE, 0)").arg(n);
    RawStatement read(fb, transaction,
                      QStringLiteral("SELECT A.ACCOUNT_ID, F.CLASS, A.FINANCIAL_ID, %1 FROM ACCOUNTS A JOIN FINANCIAL F ON"
                                     " F.FINANCIAL_ID = A.FINANCIAL_ID LEFT JOIN GL_ACC_BALANCES B ON B.ACCOUNT_ID = A.ACCOUNT_ID"
                                     " AND B.FISCAL_YEAR_START = :Y WHERE A.BRANCH_ID = :B AND (F.CLASS IN (3, 4)"
                                     " OR A.FINANCIAL_ID IN (5100, 5200)) ORDER BY A.ACCOUNT_ID")
                          .arg(balance));
    RawInsert header(fb, transaction, "INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, BRANCH_ID, FISCAL_YEAR, PERIOD, ENTERED_ON,"
                                      " DESCRIPTION, LEDGER_ID, SUB_LEDGER, CLASS_ID, PERIOD_NO, ORIGINATOR, EMPLOYEE_ID, POSTED,"
                                      " AUTO_REVERSE, SOURCE_KEY, IMPORTED) VALUES (?, ?, ?, ?, ?, ?, 1, 107, 25, 13, 1, 1, 0, 0, 0, 0)");
    RawInsert item(fb, transaction, "INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (?, ?, ?, ?)");
    RawInsert totals(fb, transaction, "UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = ?, CREDIT_AMOUNT = ?, POSTED = 1 WHERE VOUCHER_ID = ?");
    read.bind({{QStringLiteral("Y"), year2019()}, {QStringLiteral("B"), Branch}});
    RawStatement::Columns rows;
    const size_t found = size_t(read.fetch(transaction, rows));
    const std::vector<qint64>& accounts = rows.numbers[0];
    const std::vector<qint64>& classes = rows.numbers[1];
    const std::vector<qint64>& categories = rows.numbers[2];
    const std::vector<qint64>& balances = rows.numbers[3];
    qint64 summary = 0, retained = 0;
    for (size_t r = 0; r < found; ++r) {
        if (categories[r] == 5100)
            summary = accounts[r];
        else if (categories[r] == 5200)
            retained = accounts[r];
    }
    QElapsedTimer writes;
    const qint64 writesCpu = threadCpu();
    writes.start();
    const auto voucher = [&](qint64 id, const QByteArray& text, const std::vector<std::pair<qint64, qint64>>& lines) {
        header.set(0, id).set(1, Branch).set(2, year2019()).set(3, period13).set(4, period13 - 1).setText(5, text).execute(transaction);
        qint64 debit = 0, credit = 0;
        int no = 0;
        for (const auto& [account, amount] : lines) {
            item.set(0, id).set(1, ++no).set(2, account).set(3, amount).execute(transaction);
            (amount > 0 ? debit : credit) += amount;
        }
        totals.set(0, debit).set(1, credit).set(2, id).execute(transaction);
    };
    // A class's accounts to the income summary: the sum of their balances.
    const auto closeClass = [&](qint64 id, const QByteArray& text, qint64 cls) {
        std::vector<std::pair<qint64, qint64>> lines;
        qint64 total = 0;
        for (size_t r = 0; r < found; ++r)
            if (classes[r] == cls && balances[r] != 0) {
                lines.emplace_back(accounts[r], -balances[r]);
                total += balances[r];
            }
        lines.emplace_back(summary, total);
        voucher(id, text, lines);
        return total;
    };
    const qint64 income = closeClass(firstId, "Year end closing: revenue", 3) + closeClass(firstId + 1, "Year end closing: expense", 4);
    voucher(firstId + 2, "Year end closing: income summary", {{summary, -income}, {retained, income}});
    transaction->commit(fb.status());
    fb.check();
    return {{timer.nsecsElapsed(), threadCpu() - cpu}, {writes.nsecsElapsed(), threadCpu() - writesCpu}};
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    int accounts = 1000;
    for (const QString& arg : app.arguments().mid(1))
        if (arg.toInt() > 1)
            accounts = arg.toInt();
    const int perClass = accounts / 2;
    // The best of five runs of each, on fresh books, the paths taking
    // turns: on a loaded machine three were too few for either path to meet
    // a quiet moment.
    Timing best, bestRaw, bestWrites;
    DbConnection::Activity asked;
    for (int run = 0; run < 5; ++run) {
        const QString oursFile = folder.filePath(QStringLiteral("OURS%1.FDB").arg(run));
        const QString rawFile = folder.filePath(QStringLiteral("RAW%1.FDB").arg(run));
        makeBook(oursFile, perClass);
        makeBook(rawFile, perClass);
        const auto [o, activity] = ours(oursFile, perClass);
        const RawTiming r = raw(rawFile);
        {
            DbConnection connection;
            connection.setLogin(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
            connection.connect();
            checkBook(connection, perClass, "raw");
        }
        best.keepBest(o, run == 0);
        bestRaw.keepBest(r.whole, run == 0);
        bestWrites.keepBest(r.writes, run == 0);
        asked = activity;
    }
    out << QStringLiteral("year-end generation, one branch, %1 revenue and expense accounts, embedded: %2 ms, raw %3 ms, ratio %4x"
                          " (goal 2x); processor time of the working thread: %5 ms, raw %6 ms, ratio %7x\n")
               .arg(2 * perClass)
               .arg(best.wall / 1e6, 0, 'f', 1)
               .arg(bestRaw.wall / 1e6, 0, 'f', 1)
               .arg(ratio(best.wall, bestRaw.wall))
               .arg(best.cpu / 1e6, 0, 'f', 1)
               .arg(bestRaw.cpu / 1e6, 0, 'f', 1)
               .arg(ratio(best.cpu, bestRaw.cpu));
    out << QStringLiteral("  against the raw writes alone (statements prepared, ids and balances known before its clock): %1 ms,"
                          " ratio %2x; processor time %3 ms, ratio %4x\n")
               .arg(bestWrites.wall / 1e6, 0, 'f', 1)
               .arg(ratio(best.wall, bestWrites.wall))
               .arg(bestWrites.cpu / 1e6, 0, 'f', 1)
               .arg(ratio(best.cpu, bestWrites.cpu));
    out << QStringLiteral("  ours asked the engine: %1 statements, %2 prepared, %3 transactions\n")
               .arg(asked.statements)
               .arg(asked.prepares)
               .arg(asked.transactions);
    return 0;
}
