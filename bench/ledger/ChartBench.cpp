// Account generation as the generation dialog runs it, against the same
// rows inserted at the raw Firebird client API.
//
// Ours: a structure of department and division, 50 categories x 10
// departments x 10 divisions over branches 0 and 1 ("All + head office"):
// 10,000 accounts built by AccountChart::GenerateAccounts (numbers, keys
// from KEYS, the duplicate check) and saved by SaveAccounts (the apply, the
// new accounts put into the open account list by their key and into the
// lookups, which take them at their next read).
// Raw: the same rows (keys, numbers, components) inserted with one
// statement prepared once, in one transaction, into a second book.
// Both paths first run once untimed, each on books of its own, so that
// neither pays on its clock the process's first use of the engine's code,
// its character-set converters and the memory later runs reuse (which fell
// on ours alone when it always ran first). Then each run makes fresh books
// and the paths take turns at going first; each figure is the median of
// three runs: of the wall clock (the goal), and of the processor time of
// the thread that does the work (the embedded engine works on the caller's
// thread), which a loaded machine's wait for a processor leaves out.
//
//   bench_chart [departments]    default 10 (10 divisions, 50 categories,
//                                2 branches: 1,000 accounts per department)

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "ledger/AccountChart.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QElapsedTimer>
#include <algorithm>

using namespace Firebird;

namespace {
constexpr int Runs = 3;
constexpr int Categories = 50;
constexpr int Divisions = 10;

void makeBook(const QString& file, int departments)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    connection.execute(QStringLiteral("UPDATE COMPANY SET COMPONENT_LOCATION = '12000'"));
    for (int c = 0; c < Categories; ++c)
        connection.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, 1, 1)"),
                           {{QStringLiteral("ID"), 1100 + c}, {QStringLiteral("D"), QStringLiteral("Category %1").arg(c)}});
    for (int d = 1; d <= departments; ++d)
        connection.execute(QStringLiteral("INSERT INTO DEPARTMENTS (DEPARTMENT_ID, DESCRIPTION) VALUES (:ID, 'Department')"),
                           {{QStringLiteral("ID"), d}});
    for (int d = 1; d <= Divisions; ++d)
        connection.execute(QStringLiteral("INSERT INTO DIVISIONS (DIVISION_ID, DESCRIPTION) VALUES (:ID, 'Division')"),
                           {{QStringLiteral("ID"), d}});
}

qint64 countAccounts()
{
    DbQuery count(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS"));
    count.open();
    return count.value(0).toLongLong();
}

QString milliseconds(qint64 nanoseconds)
{
    return QString::number(double(nanoseconds) / 1e6, 'f', 0);
}

// The rows the raw path writes: the same keys, numbers and components.
struct Row {
    qint64 id;
    QByteArray name;
    qint64 financial, branch, department, division;
};

struct OursRun {
    qint64 built = 0;    // building the accounts
    qint64 total = 0;    // building and saving them
    qint64 cpu = 0;      // the same in the thread's processor time
    qint64 lookups = 0;  // the lookups' first read afterwards
    std::vector<Row> rows;
};

AccountChart::GenerationRequest request(int departments)
{
    AccountChart::GenerationRequest request;
    for (int c = 0; c < Categories; ++c)
        request.categories.append(1100 + c);
    for (int d = 1; d <= departments; ++d)
        request.components[1].append(d);
    for (int d = 1; d <= Divisions; ++d)
        request.components[2].append(d);
    request.branches = AccountChart::BranchChoice::AllAndHeadOffice;
    return request;
}

// The timed work of ours, a function of its own so that an instruction
// count can be taken of it alone (valgrind --toggle-collect).
[[gnu::noinline]] int generateAndSave(const AccountChart::GenerationRequest& request, QElapsedTimer& timer, qint64& built)
{
    timer.start();
    const AccountChart::RunResult run = AccountChart::GenerateAccounts(request);
    built = timer.nsecsElapsed();
    if (AccountChart::SaveAccounts() != 0)
        qFatal("accounts refused");
    return run.built;
}

OursRun ours(const QString& file, int departments)
{
    OursRun result;
    OpenBenchLogin(file);
    dmReport = new TdmReport;
    dmReport->LoadEngSetUpData();
    dmReport->AdminLoadLookUpData(-1);
    dmMain = new TdmMain;
    dmMain->DataModuleCreate();
    dmMain->cdsAccounts->open();
    dmMain->cdsGlAccounts->open();
    const AccountChart::GenerationRequest asked = request(departments);
    QElapsedTimer timer;
    const qint64 cpu = threadCpu();
    const int built = generateAndSave(asked, timer, result.built);
    result.total = timer.nsecsElapsed();
    result.cpu = threadCpu() - cpu;
    // The lookups take the new accounts at their next read, not in the save.
    timer.restart();
    const int listed = dmReport->cdsAccNameLu->recordCount();
    result.lookups = timer.nsecsElapsed();
    const qint64 made = countAccounts();
    const int expected = Categories * departments * Divisions * 2;
    if (built != expected || made != expected || listed != expected)
        qFatal("%d accounts built, %lld saved, %d in the lookups of %d", built, made, listed, expected);
    result.rows.reserve(size_t(expected));
    {
        DbQuery read(dmMis->sqlConn, QStringLiteral("SELECT ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, DEPARTMENT_ID,"
                                                    " DIVISION_ID FROM ACCOUNTS ORDER BY ACCOUNT_ID"));
        for (read.open(); !read.eof(); read.next())
            result.rows.push_back({read.value(0).toLongLong(), read.value(1).toString().toUtf8(), read.value(2).toLongLong(),
                                   read.value(3).toLongLong(), read.value(4).toLongLong(), read.value(5).toLongLong()});
    }
    delete dmMain;
    dmMain = nullptr;
    delete dmReport;
    dmReport = nullptr;
    delete dmMis;
    dmMis = nullptr;
    return result;
}

// The timed work of the raw path (see generateAndSave).
[[gnu::noinline]] void insertRaw(RawFirebird& fb, RawInsert& insert, const std::vector<Row>& rows)
{
    ITransaction* transaction = fb.startTransaction();
    for (const Row& row : rows)
        insert.set(0, row.id)
            .setText(1, row.name)
            .set(2, row.financial)
            .set(3, row.branch)
            .set(4, row.department)
            .set(5, row.division)
            .execute(transaction);
    transaction->commit(fb.status());
    fb.check();
}

struct RawRun {
    qint64 wall = 0;
    qint64 cpu = 0;
};

RawRun raw(const QString& file, const std::vector<Row>& rows)
{
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert insert(fb, "INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, DEPARTMENT_ID, DIVISION_ID,"
                         " ACCOUNT_SIGNATURE, SUSPENDED) VALUES (?, ?, ?, ?, ?, ?, '12000', 0)");
    QElapsedTimer timer;
    const qint64 cpu = threadCpu();
    timer.start();
    insertRaw(fb, insert, rows);
    return {timer.nsecsElapsed(), threadCpu() - cpu};
}

bool sameRows(const std::vector<Row>& a, const std::vector<Row>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Row& x, const Row& y) {
        return x.id == y.id && x.name == y.name && x.financial == y.financial && x.branch == y.branch
            && x.department == y.department && x.division == y.division;
    });
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    int departments = 10;
    for (const QString& arg : app.arguments().mid(1))
        if (arg.toInt() > 0)
            departments = arg.toInt();
    // The untimed first run; its rows are those every run writes.
    makeBook(folder.filePath(QStringLiteral("OURS_FIRST.FDB")), departments);
    makeBook(folder.filePath(QStringLiteral("RAW_FIRST.FDB")), departments);
    const std::vector<Row> rows = ours(folder.filePath(QStringLiteral("OURS_FIRST.FDB")), departments).rows;
    raw(folder.filePath(QStringLiteral("RAW_FIRST.FDB")), rows);
    std::vector<qint64> oursTimes, oursCpu, builtTimes, savedTimes, lookupTimes, rawTimes, rawCpu;
    for (int run = 0; run < Runs; ++run) {
        const QString oursFile = folder.filePath(QStringLiteral("OURS%1.FDB").arg(run));
        const QString rawFile = folder.filePath(QStringLiteral("RAW%1.FDB").arg(run));
        makeBook(oursFile, departments);
        makeBook(rawFile, departments);
        const auto runRaw = [&] {
            const RawRun figures = raw(rawFile, rows);
            rawTimes.push_back(figures.wall);
            rawCpu.push_back(figures.cpu);
        };
        if (run % 2 == 1) // taking turns: neither always meets the other's leftovers
            runRaw();
        const OursRun figures = ours(oursFile, departments);
        if (!sameRows(figures.rows, rows))
            qFatal("a run wrote other accounts than the first");
        oursTimes.push_back(figures.total);
        oursCpu.push_back(figures.cpu);
        builtTimes.push_back(figures.built);
        savedTimes.push_back(figures.total - figures.built);
        lookupTimes.push_back(figures.lookups);
        if (run % 2 == 0)
            runRaw();
    }
    const int expected = Categories * departments * Divisions * 2;
    out << QStringLiteral("account generation, %1 accounts (50 categories x %2 departments x 10 divisions x 2 branches), embedded,"
                          " median of %3: ours %4 ms, raw prepared inserts in one transaction %5 ms, ratio %6x (goal 2x)\n")
               .arg(expected)
               .arg(departments)
               .arg(Runs)
               .arg(milliseconds(median(oursTimes)), milliseconds(median(rawTimes)), ratio(median(oursTimes), median(rawTimes)));
    out << QStringLiteral("  processor time of the working thread, median: ours %1 ms, raw %2 ms, ratio %3x\n")
               .arg(milliseconds(median(oursCpu)), milliseconds(median(rawCpu)), ratio(median(oursCpu), median(rawCpu)));
    out << QStringLiteral("  of ours, medians: built (numbers, keys, duplicate check) %1 ms, saved (apply, the account list given"
                          " the new accounts, the lookups told of them) %2 ms\n")
               .arg(milliseconds(median(builtTimes)), milliseconds(median(savedTimes)));
    out << QStringLiteral("  the account lookups' first read afterwards, which gives them the new accounts (not in ours), median: %1 ms\n")
               .arg(milliseconds(median(lookupTimes)));
    return 0;
}
