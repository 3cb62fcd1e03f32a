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
// The paths take turns, each run on fresh books; each figure is the median
// of three runs.
//
//   bench_chart [departments]    default 10 (10 divisions, 50 categories,
//                                2 branches: 1,000 accounts per department)

#include "bench/support/BenchBook.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/RawFirebird.h"
#include "foundation/ApplicData.h"
#include "ledger/AccountChart.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Firebird;

namespace {
constexpr int Runs = 3;
constexpr int Categories = 50;
constexpr int Divisions = 10;

void makeBook(const QString& file, int departments)
{
    CopyEmptyBook(QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    DbConnection connection;
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    AddBenchCompany(connection);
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
    const int built = generateAndSave(asked, timer, result.built);
    result.total = timer.nsecsElapsed();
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

qint64 raw(const QString& file, const std::vector<Row>& rows)
{
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert insert(fb, "INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, DEPARTMENT_ID, DIVISION_ID,"
                         " ACCOUNT_SIGNATURE, SUSPENDED) VALUES (?, ?, ?, ?, ?, ?, '12000', 0)");
    QElapsedTimer timer;
    timer.start();
    insertRaw(fb, insert, rows);
    return timer.nsecsElapsed();
}
}

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    UsePrivateHome(folder.path());
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    ApplicData::InitApplicData(QCoreApplication::applicationFilePath());
    int departments = 10;
    for (const QString& arg : app.arguments().mid(1))
        if (arg.toInt() > 0)
            departments = arg.toInt();
    std::vector<qint64> oursTimes, builtTimes, savedTimes, lookupTimes, rawTimes;
    for (int run = 0; run < Runs; ++run) {
        const QString oursFile = folder.filePath(QStringLiteral("OURS%1.FDB").arg(run));
        const QString rawFile = folder.filePath(QStringLiteral("RAW%1.FDB").arg(run));
        makeBook(oursFile, departments);
        makeBook(rawFile, departments);
        const OursRun figures = ours(oursFile, departments);
        oursTimes.push_back(figures.total);
        builtTimes.push_back(figures.built);
        savedTimes.push_back(figures.total - figures.built);
        lookupTimes.push_back(figures.lookups);
        rawTimes.push_back(raw(rawFile, figures.rows));
    }
    const int expected = Categories * departments * Divisions * 2;
    out << QStringLiteral("account generation, %1 accounts (50 categories x %2 departments x 10 divisions x 2 branches), embedded,"
                          " median of %3: ours %4 ms, raw prepared inserts in one transaction %5 ms, ratio %6x (goal 2x)\n")
               .arg(expected)
               .arg(departments)
               .arg(Runs)
               .arg(milliseconds(median(oursTimes)), milliseconds(median(rawTimes)), ratio(median(oursTimes), median(rawTimes)));
    out << QStringLiteral("  of ours, medians: built (numbers, keys, duplicate check) %1 ms, saved (apply, the account list given"
                          " the new accounts, the lookups told of them) %2 ms\n")
               .arg(milliseconds(median(builtTimes)), milliseconds(median(savedTimes)));
    out << QStringLiteral("  the account lookups' first read afterwards, which gives them the new accounts (not in ours), median: %1 ms\n")
               .arg(milliseconds(median(lookupTimes)));
    return 0;
}
