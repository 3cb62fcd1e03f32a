// The basic chart of a new company as the set-up makes it, against the same
// rows inserted at the raw Firebird client API.
//
// Ours: NewCompSetup::CreateInterBranchAccounts (the inter-branch categories
// and accounts, the branches' columns) and CreateSimpleAccounts (one account
// per category below 8000 and branch), each in one transaction, for a
// company of 2 and of 20 branches over 150 categories (300 and 3,000
// accounts with the inter-branch ones).
// Raw: the same categories and accounts inserted with statements prepared
// on its clock, and the branches' columns updated, in one transaction, into
// a second book.
// Both paths start where the wizard's earlier steps leave the connection:
// the same statements of those steps (the company record made again, the
// head office looked for, the categories and accounts counted) run on both
// books before the clocks, so neither pays the engine's first use of those
// tables on its clock. Each size makes Runs pairs of fresh books, the two
// paths taking turns at going first, and prints the medians: of the wall
// clock (the goal), and of the processor time of the thread that does the
// work (the embedded engine works on the caller's thread), which a loaded
// machine's wait for a processor leaves out.
//
//   bench_chart_setup [branches...]    default 2 20 (the per-account line
//                                      compares the last size with the first)

#include "bench/support/BenchBook.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "configuration/NewCompSetup.h"
#include "foundation/ApplicData.h"
#include "ledger/MainDm.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/RecordUtils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Firebird;

namespace {
constexpr int Runs = 3;
constexpr int Categories = 150;
constexpr int FirstCategory = 1000;

void makeBook(const QString& file, int branches)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchBranches(connection, 2, branches);
    for (int n = 0; n < Categories; ++n)
        connection.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, 1, 2)"),
                           {{QStringLiteral("ID"), FirstCategory + n}, {QStringLiteral("D"), QStringLiteral("Category %1").arg(n)}});
}

qint64 count(DbConnection& connection, const QString& sql)
{
    DbQuery query(connection, sql);
    query.open();
    return query.value(0).toLongLong();
}

// The accounts the chart has: one per category and branch, three per
// further branch and two of the head office for each further branch.
qint64 expectedAccounts(int branches)
{
    return qint64(Categories) * branches + 5 * qint64(branches - 1);
}

// A path's time: the wall clock and its thread's processor time.
struct Times {
    qint64 wall = 0;
    qint64 cpu = 0;
};

class Clocks {
public:
    Clocks() : m_cpu(threadCpu()) { m_wall.start(); }
    Times read() const { return {m_wall.nsecsElapsed(), threadCpu() - m_cpu}; }

private:
    QElapsedTimer m_wall;
    qint64 m_cpu;
};

// What the wizard sends before the two steps: the company record made
// again (its structure reset, the head office looked for), the branch
// type of a company of many branches, the categories and accounts counted.
constexpr const char* EarlierStatements[] = {
    "SELECT COUNT(*) FROM COMPANY",
    "UPDATE COMPANY SET COMPONENT_LOCATION = '00000', COMPONENT_SEPERATOR = '-0000', BRANCH_TYPE = -1,"
    " VACATION_WEEKEND_REQ_1_WORK_DAY = 1",
    "SELECT COUNT(*) FROM BRANCHES WHERE BRANCH_ID = 0",
    "UPDATE COMPANY SET BRANCH_TYPE = 1",
    "SELECT COUNT(*) FROM FINANCIAL WHERE FINANCIAL_ID < 9000",
    "SELECT COUNT(*) FROM ACCOUNTS WHERE FINANCIAL_ID < 9000",
};

bool isQuery(const char* sql)
{
    return qstrncmp(sql, "SELECT", 6) == 0;
}

// The two steps on the program's connection, timed (out of line, as the
// raw path's: a profiler counts their instructions alone).
[[gnu::noinline]] Times oursSteps()
{
    const Clocks clocks;
    NewCompSetup::CreateInterBranchAccounts();
    NewCompSetup::CreateSimpleAccounts();
    return clocks.read();
}

Times ours(const QString& file, int branches)
{
    OpenBenchLogin(file);
    dmReport = new TdmReport;
    dmReport->LoadEngSetUpData();
    dmMain = new TdmMain;
    dmMain->DataModuleCreate();
    for (const char* sql : EarlierStatements) {
        if (isQuery(sql))
            SelectSingleValue(dmMis->sqlConn, QString::fromLatin1(sql));
        else
            dmMis->sqlConn.execute(QString::fromLatin1(sql));
    }
    ScopedDialogScript quiet({{DialogKind::Information, {}}, {DialogKind::Information, {}}});
    const Times time = oursSteps();
    const qint64 made = count(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS"));
    if (made != expectedAccounts(branches))
        qFatal("%lld accounts made of %lld", made, expectedAccounts(branches));
    delete dmMain;
    dmMain = nullptr;
    delete dmReport;
    dmReport = nullptr;
    delete dmMis;
    dmMis = nullptr;
    return time;
}

// The same rows at the raw client API, its statements prepared in its one
// transaction, timed.
[[gnu::noinline]] Times rawSteps(RawFirebird& fb, int branches)
{
    const Clocks clocks;
    ITransaction* transaction = fb.startTransaction();
    RawInsert category(fb, transaction, "INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (?, ?, ?, ?)");
    RawInsert account(fb, transaction,
                      "INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE)"
                      " VALUES (?, ?, ?, ?, '00000')");
    RawInsert column(fb, transaction, "UPDATE BRANCHES SET BRANCH_TRANSACTIION_ACC = ?, STOCK_MOVEMENT_ACC = ? WHERE BRANCH_ID = ?");
    qint64 id = 0;
    const auto add = [&](int financial, int branch) {
        account.set(0, ++id)
            .setText(1, QStringLiteral("%1-%2").arg(financial, 4, 10, QLatin1Char('0')).arg(branch, 2, 10, QLatin1Char('0')).toLatin1())
            .set(2, financial)
            .set(3, branch)
            .execute(transaction);
        return id;
    };
    for (int base : {9000, 9100, 9200}) {
        category.set(0, base).setText(1, "Inter-branch").set(2, 2).set(3, 1).execute(transaction);
        for (int branch = 1; branch < branches; ++branch)
            add(base, branch);
    }
    for (int branch = 1; branch < branches; ++branch) {
        const int current = branch <= 9 ? 9900 + branch : 9920 + 2 * (branch - 10);
        const int stock = branch <= 9 ? 9910 + branch : current + 1;
        category.set(0, current).setText(1, "Branch current").set(2, 1).set(3, 2).execute(transaction);
        category.set(0, stock).setText(1, "Stock sent").set(2, 1).set(3, 2).execute(transaction);
        const qint64 currentAccount = add(current, 0);
        column.set(0, currentAccount).set(1, add(stock, 0)).set(2, branch).execute(transaction);
    }
    for (int branch = 0; branch < branches; ++branch)
        for (int n = 0; n < Categories; ++n)
            add(FirstCategory + n, branch);
    transaction->commit(fb.status());
    fb.check();
    return clocks.read();
}

Times raw(const QString& file, int branches)
{
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    ITransaction* earlier = fb.startTransaction();
    for (const char* sql : EarlierStatements)
        BenchRaw::RawStatement(fb, earlier, QString::fromLatin1(sql)).execute(earlier);
    earlier->commit(fb.status());
    fb.check();
    return rawSteps(fb, branches);
}
}

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    UsePrivateHome(folder.path());
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    ApplicData::InitApplicData(QCoreApplication::applicationFilePath());
    QList<int> sizes;
    for (const QString& arg : app.arguments().mid(1))
        if (arg.toInt() > 1)
            sizes << arg.toInt();
    if (sizes.isEmpty())
        sizes = {2, 20};
    QList<double> perAccount;
    for (int branches : sizes) {
        std::vector<Times> oursTimes;
        std::vector<Times> rawTimes;
        for (int run = 0; run < Runs; ++run) {
            const QString oursFile = folder.filePath(QStringLiteral("OURS%1_%2.FDB").arg(branches).arg(run));
            const QString rawFile = folder.filePath(QStringLiteral("RAW%1_%2.FDB").arg(branches).arg(run));
            makeBook(oursFile, branches);
            makeBook(rawFile, branches);
            // Taking turns: a path that always ran first (or second) would
            // always meet the other's leftovers alike.
            if (run % 2 == 0) {
                oursTimes.push_back(ours(oursFile, branches));
                rawTimes.push_back(raw(rawFile, branches));
            } else {
                rawTimes.push_back(raw(rawFile, branches));
                oursTimes.push_back(ours(oursFile, branches));
            }
        }
        const auto medianOf = [](const std::vector<Times>& times, qint64 Times::*clock) {
            std::vector<qint64> values;
            for (const Times& time : times)
                values.push_back(time.*clock);
            return median(values);
        };
        const qint64 oursTime = medianOf(oursTimes, &Times::wall);
        const qint64 rawTime = medianOf(rawTimes, &Times::wall);
        const qint64 oursCpu = medianOf(oursTimes, &Times::cpu);
        const qint64 rawCpu = medianOf(rawTimes, &Times::cpu);
        const qint64 accounts = expectedAccounts(branches);
        perAccount << double(oursTime) / double(accounts);
        out << QStringLiteral("the basic chart of %1 branches over %2 categories (%3 accounts), embedded: %4 ms,"
                              " raw prepared inserts in one transaction %5 ms, ratio %6x (goal 2x); %7 us per account\n")
                   .arg(branches)
                   .arg(Categories)
                   .arg(accounts)
                   .arg(double(oursTime) / 1e6, 0, 'f', 1)
                   .arg(double(rawTime) / 1e6, 0, 'f', 1)
                   .arg(ratio(oursTime, rawTime))
                   .arg(double(oursTime) / 1e3 / double(accounts), 0, 'f', 1);
        out << QStringLiteral("  processor time of the working thread: ours %1 ms, raw %2 ms, ratio %3x\n")
                   .arg(double(oursCpu) / 1e6, 0, 'f', 1)
                   .arg(double(rawCpu) / 1e6, 0, 'f', 1)
                   .arg(ratio(oursCpu, rawCpu));
        out.flush();
    }
    if (sizes.size() > 1)
        out << QStringLiteral("time per account, %1 against %2 branches: ratio %3x (goal 1.2x at most: linear)\n")
                   .arg(sizes.last())
                   .arg(sizes.first())
                   .arg(perAccount.last() / perAccount.first(), 0, 'f', 2);
    return 0;
}
