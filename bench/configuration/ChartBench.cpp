// The basic chart of a new company as the set-up makes it, against the same
// rows inserted at the raw Firebird client API.
//
// Ours: NewCompSetup::CreateInterBranchAccounts (the inter-branch categories
// and accounts, the branches' columns) and CreateSimpleAccounts (one account
// per category below 8000 and branch), each in one transaction, for a
// company of 2 and of 20 branches over 150 categories (300 and 3,000
// accounts with the inter-branch ones).
// Raw: the same two steps at the raw Firebird client API into a second
// book, each in a transaction of its own (the wizard runs them apart: the
// user edits the category list between them), doing what the program must
// and no more: the branches read (and, in the second step, the categories
// the user left), the account keys taken from the keys table in the
// step's transaction, the categories and accounts inserted with statements
// prepared on its clock in the first step and kept for the second, the
// branches' columns and the company's numbering set. It leaves out the
// program's own checks: the accounts and categories the book holds already
// (a step run again), the company's numbering, the table's name and key
// column in the catalogue, the table's highest key.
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

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "configuration/NewCompSetup.h"
#include "ledger/MainDm.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/RecordUtils.h"

#include <QElapsedTimer>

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

// A query of one INTEGER or SMALLINT column at the raw client API,
// prepared once, its numbers read at each run.
class RawNumbers {
public:
    RawNumbers(RawFirebird& fb, ITransaction* transaction, const char* sql)
        : m_fb(fb), m_statement(fb.prepare(transaction, sql)), m_output(m_statement->getOutputMetadata(fb.status())),
          m_row(m_output->getMessageLength(fb.status())), m_offset(m_output->getOffset(fb.status(), 0)),
          m_short((m_output->getType(fb.status(), 0) & ~1u) == SQL_SHORT)
    {
        fb.check();
    }
    ~RawNumbers()
    {
        m_output->release();
        m_statement->free(m_fb.status());
    }
    RawNumbers(const RawNumbers&) = delete;
    RawNumbers& operator=(const RawNumbers&) = delete;

    std::vector<int> read(ITransaction* transaction)
    {
        IResultSet* cursor = m_statement->openCursor(m_fb.status(), transaction, nullptr, nullptr, m_output, 0);
        m_fb.check();
        std::vector<int> numbers;
        const unsigned char* at = m_row.data() + m_offset;
        while (cursor->fetchNext(m_fb.status(), m_row.data()) == IStatus::RESULT_OK)
            numbers.push_back(m_short ? RawFirebird::get<ISC_SHORT>(at) : RawFirebird::get<ISC_LONG>(at));
        m_fb.check();
        cursor->close(m_fb.status());
        m_fb.check();
        return numbers;
    }

private:
    RawFirebird& m_fb;
    IStatement* m_statement;
    IMessageMetadata* m_output;
    std::vector<unsigned char> m_row;
    unsigned m_offset;
    bool m_short;
};

// The raw path's statements, prepared on its clock in its first step and
// kept for the second, as the fastest client would.
struct RawChart {
    RawChart(RawFirebird& fb, ITransaction* transaction)
        : category(fb, transaction, "INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (?, ?, ?, ?)"),
          account(fb, transaction,
                  "INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE)"
                  " VALUES (?, ?, ?, ?, '00000')"),
          column(fb, transaction, "UPDATE BRANCHES SET BRANCH_TRANSACTIION_ACC = ?, STOCK_MOVEMENT_ACC = ? WHERE BRANCH_ID = ?"),
          branches(fb, transaction, "SELECT BRANCH_ID FROM BRANCHES"),
          takeKeys(fb.prepare(transaction, "UPDATE KEYS SET NEW_KEY = NEW_KEY + ? WHERE TABLE_NAME = 'ACCOUNTS' RETURNING OLD.NEW_KEY")),
          takenMeta(takeKeys->getOutputMetadata(fb.status())),
          keysInput(takeKeys->getInputMetadata(fb.status())),
          fb(fb)
    {
        fb.check();
    }
    ~RawChart()
    {
        takenMeta->release();
        keysInput->release();
        takeKeys->free(fb.status());
    }
    // The first of count account keys from the keys table, as the program
    // takes them: the row moved past the block in the step's transaction,
    // made when the table has none yet.
    qint64 keyBlock(ITransaction* transaction, qint64 count)
    {
        unsigned char in[32] = {};
        RawFirebird::put<ISC_INT64>(in + keysInput->getOffset(fb.status(), 0), count);
        unsigned char out[32] = {};
        takeKeys->execute(fb.status(), transaction, keysInput, in, takenMeta, out);
        fb.check();
        if (RawFirebird::get<short>(out + takenMeta->getNullOffset(fb.status(), 0)) == 0)
            return RawFirebird::get<ISC_INT64>(out + takenMeta->getOffset(fb.status(), 0));
        RawInsert(fb, transaction, "INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('ACCOUNTS', ?)").set(0, 1 + count).execute(transaction);
        return 1;
    }
    qint64 add(ITransaction* transaction, qint64 id, int financial, int branch)
    {
        account.set(0, id)
            .setText(1, QStringLiteral("%1-%2").arg(financial, 4, 10, QLatin1Char('0')).arg(branch, 2, 10, QLatin1Char('0')).toLatin1())
            .set(2, financial)
            .set(3, branch)
            .execute(transaction);
        return id;
    }

    RawInsert category;
    RawInsert account;
    RawInsert column;
    RawNumbers branches;
    IStatement* takeKeys;
    IMessageMetadata* takenMeta;
    IMessageMetadata* keysInput;
    RawFirebird& fb;
};

// The inter-branch step at the raw client API, in its own transaction: the
// branches read, the keys taken, the categories and accounts inserted, the
// branches' columns updated.
void rawInterBranch(RawChart& chart, ITransaction* transaction)
{
    const std::vector<int> branches = chart.branches.read(transaction);
    const qint64 further = qint64(branches.size()) - 1;
    qint64 id = chart.keyBlock(transaction, 5 * further);
    for (int base : {9000, 9100, 9200}) {
        chart.category.set(0, base).setText(1, "Inter-branch").set(2, 2).set(3, 1).execute(transaction);
        for (int branch : branches)
            if (branch != 0)
                chart.add(transaction, id++, base, branch);
    }
    for (int branch : branches) {
        if (branch == 0)
            continue;
        const int current = branch <= 9 ? 9900 + branch : 9920 + 2 * (branch - 10);
        const int stock = branch <= 9 ? 9910 + branch : current + 1;
        chart.category.set(0, current).setText(1, "Branch current").set(2, 1).set(3, 2).execute(transaction);
        chart.category.set(0, stock).setText(1, "Stock sent").set(2, 1).set(3, 2).execute(transaction);
        const qint64 currentAccount = chart.add(transaction, id++, current, 0);
        chart.column.set(0, currentAccount).set(1, chart.add(transaction, id++, stock, 0)).set(2, branch).execute(transaction);
    }
}

// The basic accounts at the raw client API, in a transaction of their own:
// the categories the user left and the branches read, the company's
// numbering set, one account per category below 8000 and branch.
void rawBasicAccounts(RawFirebird& fb, RawChart& chart, ITransaction* transaction)
{
    const std::vector<int> categories = RawNumbers(fb, transaction, "SELECT FINANCIAL_ID FROM FINANCIAL WHERE FINANCIAL_ID < 8000").read(transaction);
    const std::vector<int> branches = chart.branches.read(transaction);
    RawInsert(fb, transaction, "UPDATE COMPANY SET COMPONENT_LOCATION = '00000'").execute(transaction);
    qint64 id = chart.keyBlock(transaction, qint64(categories.size() * branches.size()));
    for (int branch : branches)
        for (int financial : categories)
            chart.add(transaction, id++, financial, branch);
}

// The same rows at the raw client API, timed: each step in a transaction
// of its own, as the wizard runs them apart (the category list is edited
// between them).
[[gnu::noinline]] Times rawSteps(RawFirebird& fb)
{
    const Clocks clocks;
    ITransaction* first = fb.startTransaction();
    {
        RawChart chart(fb, first);
        rawInterBranch(chart, first);
        first->commit(fb.status());
        fb.check();
        ITransaction* second = fb.startTransaction();
        rawBasicAccounts(fb, chart, second);
        second->commit(fb.status());
        fb.check();
    }
    return clocks.read();
}

// The raw path made every account and moved the keys past them.
void checkAccounts(RawFirebird& fb, int branches)
{
    ITransaction* transaction = fb.startTransaction();
    const int made = RawNumbers(fb, transaction, "SELECT CAST(COUNT(*) AS INTEGER) FROM ACCOUNTS").read(transaction).at(0);
    const int next = RawNumbers(fb, transaction, "SELECT CAST(NEW_KEY AS INTEGER) FROM KEYS WHERE TABLE_NAME = 'ACCOUNTS'").read(transaction).at(0);
    transaction->commit(fb.status());
    fb.check();
    if (made != expectedAccounts(branches) || next != made + 1)
        qFatal("raw: %d accounts made of %lld, next key %d", made, expectedAccounts(branches), next);
}

Times raw(const QString& file, int branches)
{
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    ITransaction* earlier = fb.startTransaction();
    for (const char* sql : EarlierStatements)
        BenchRaw::RawStatement(fb, earlier, QString::fromLatin1(sql)).execute(earlier);
    earlier->commit(fb.status());
    fb.check();
    const Times time = rawSteps(fb);
    checkAccounts(fb, branches);
    return time;
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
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
                              " raw client API %5 ms, ratio %6x (goal 2x); %7 us per account\n")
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
