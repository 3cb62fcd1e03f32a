// Year-end generation for one branch, against the rows it leaves written at
// the raw Firebird client API.
//
// The book: calendar 2019 with every period shut for both branches, 2020
// ready to receive the balances, the income summary, retained earnings and
// drawings categories set, and branch 1 holding N revenue and N expense
// accounts with a balance each (no departments).
// Ours: "&Generate vouchers" for branch 1 (GenerateClosingVouchers): the
// revenue, expense and income summary vouchers of period 13 with their
// items, totals and period-13 cells, in one transaction.
// Raw: the same three headers and their items inserted (the database
// moves their period-13 cells), the header totals updated and the headers
// marked posted, with statements prepared once and one commit, into a
// second book.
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

qint64 count(const QString& sql)
{
    DbQuery query(dmMis->sqlConn, sql);
    query.open();
    return query.value(0).toLongLong();
}

// The wall time of a path and the processor time of its thread (where the
// embedded engine works too), which a loaded machine moves less.
struct Timing {
    qint64 wall = 0;
    qint64 cpu = 0;
};

// The generation through the closing rules; stops the benchmark when its
// vouchers are not the three balanced ones with a cell moved per account.
Timing ours(const QString& file, int perClass)
{
    openModules(file);
    TYearClosing state = PrepareYearClosing();
    QElapsedTimer timer;
    const qint64 cpu = threadCpu();
    timer.start();
    if (!GenerateClosingVouchers(state, Branch))
        qFatal("The closing vouchers were not generated");
    const Timing elapsed{timer.nsecsElapsed(), threadCpu() - cpu};
    const qint64 vouchers = count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 107 AND PERIOD_NO = 13"));
    const qint64 items = count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS"));
    const qint64 unbalanced = count(QStringLiteral("SELECT COUNT(*) FROM (SELECT VOUCHER_ID FROM JOURNAL_VOUCHER_ITEMS GROUP BY"
                                                   " VOUCHER_ID HAVING SUM(AMOUNT) <> 0)"));
    const qint64 cells = count(QStringLiteral("SELECT COUNT(*) FROM GL_ACC_BALANCES WHERE FISCAL_YEAR_START = 43466"
                                              " AND PERIOD13_BALANCE <> 0"));
    closeModules();
    if (vouchers != 3 || items != 2 * perClass + 4 || unbalanced != 0 || cells != 2 * perClass + 1)
        qFatal("Generated %lld vouchers, %lld items, %lld unbalanced, %lld period-13 cells", vouchers, items, unbalanced, cells);
    return elapsed;
}

// The same rows at the raw client API in one transaction (kept out of line,
// so that a profiler can count it apart).
[[gnu::noinline]] Timing raw(const QString& file, int perClass)
{
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert header(fb, "INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, BRANCH_ID, FISCAL_YEAR, PERIOD, ENTERED_ON, DESCRIPTION, LEDGER_ID,"
                         " SUB_LEDGER, CLASS_ID, PERIOD_NO, ORIGINATOR, EMPLOYEE_ID, POSTED, AUTO_REVERSE, SOURCE_KEY, IMPORTED)"
                         " VALUES (?, ?, ?, ?, ?, ?, 1, 107, 25, 13, 1, 1, 0, 0, 0, 0)");
    RawInsert item(fb, "INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (?, ?, ?, ?)");
    RawInsert totals(fb, "UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = ?, CREDIT_AMOUNT = ? WHERE VOUCHER_ID = ?");
    RawInsert posted(fb, "UPDATE JOURNAL_VOUCHERS SET POSTED = 1 WHERE VOUCHER_ID = ?");
    const qint64 period13 = QDate(2020, 1, 1).toJulianDay() - 2400001;
    QElapsedTimer timer;
    const qint64 cpu = threadCpu();
    timer.start();
    Firebird::ITransaction* transaction = fb.startTransaction();
    const auto voucher = [&](qint64 id, const QByteArray& text, const std::function<qint64(int)>& amountOf, qint64 firstAccount,
                             int lines, qint64 counter, qint64 counterAmount) {
        header.set(0, id).set(1, Branch).set(2, year2019()).set(3, period13).set(4, period13 - 1).setText(5, text).execute(transaction);
        qint64 debit = 0, credit = 0;
        const auto line = [&](int no, qint64 account, qint64 amount) {
            item.set(0, id).set(1, no).set(2, account).set(3, amount).execute(transaction);
            (amount > 0 ? debit : credit) += amount;
        };
        for (int n = 0; n < lines; ++n)
            line(n + 1, firstAccount + n, amountOf(n));
        line(lines + 1, counter, counterAmount);
        totals.set(0, debit).set(1, credit).set(2, id).execute(transaction);
        posted.set(0, id).execute(transaction);
        return counterAmount;
    };
    const qint64 revenue = voucher(1, "Year end closing: revenue", [](int n) { return -revenueBalance(n).raw(); }, FirstRevenue,
                                   perClass, Summary, [&] {
                                       qint64 sum = 0;
                                       for (int n = 0; n < perClass; ++n)
                                           sum += revenueBalance(n).raw();
                                       return sum;
                                   }());
    const qint64 expense = voucher(2, "Year end closing: expense", [](int n) { return -expenseBalance(n).raw(); }, FirstExpense,
                                   perClass, Summary, [&] {
                                       qint64 sum = 0;
                                       for (int n = 0; n < perClass; ++n)
                                           sum += expenseBalance(n).raw();
                                       return sum;
                                   }());
    // The income summary to retained earnings: summary cell back to 0.
    const qint64 income = revenue + expense;
    header.set(0, 3).set(1, Branch).set(2, year2019()).set(3, period13).set(4, period13 - 1)
        .setText(5, "Year end closing: income summary").execute(transaction);
    item.set(0, 3).set(1, 1).set(2, Summary).set(3, -income).execute(transaction);
    item.set(0, 3).set(1, 2).set(2, Retained).set(3, income).execute(transaction);
    totals.set(0, qAbs(income)).set(1, -qAbs(income)).set(2, 3).execute(transaction);
    posted.set(0, 3).execute(transaction);
    transaction->commit(fb.status());
    fb.check();
    return {timer.nsecsElapsed(), threadCpu() - cpu};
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
    Timing best, bestRaw;
    for (int run = 0; run < 5; ++run) {
        const QString oursFile = folder.filePath(QStringLiteral("OURS%1.FDB").arg(run));
        const QString rawFile = folder.filePath(QStringLiteral("RAW%1.FDB").arg(run));
        makeBook(oursFile, perClass);
        makeBook(rawFile, perClass);
        const Timing o = ours(oursFile, perClass);
        const Timing r = raw(rawFile, perClass);
        for (auto [kept, now] : {std::pair(&best, o), std::pair(&bestRaw, r)}) {
            kept->wall = run == 0 ? now.wall : std::min(kept->wall, now.wall);
            kept->cpu = run == 0 ? now.cpu : std::min(kept->cpu, now.cpu);
        }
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
    return 0;
}
