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
//
//   bench_chart [departments]    default 10 (10 divisions, 50 categories,
//                                2 branches: 1,000 accounts per department)

#include "bench/support/BenchBook.h"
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
    const QString oursFile = folder.filePath(QStringLiteral("OURS.FDB"));
    const QString rawFile = folder.filePath(QStringLiteral("RAW.FDB"));
    makeBook(oursFile, departments);
    makeBook(rawFile, departments);

    // Ours.
    OpenBenchLogin(oursFile);
    dmReport = new TdmReport;
    dmReport->LoadEngSetUpData();
    dmReport->AdminLoadLookUpData(-1);
    dmMain = new TdmMain;
    dmMain->DataModuleCreate();
    dmMain->cdsAccounts->open();
    dmMain->cdsGlAccounts->open();
    AccountChart::GenerationRequest request;
    for (int c = 0; c < Categories; ++c)
        request.categories.append(1100 + c);
    for (int d = 1; d <= departments; ++d)
        request.components[1].append(d);
    for (int d = 1; d <= Divisions; ++d)
        request.components[2].append(d);
    request.branches = AccountChart::BranchChoice::AllAndHeadOffice;
    QElapsedTimer timer;
    timer.start();
    const AccountChart::RunResult run = AccountChart::GenerateAccounts(request);
    const qint64 built = timer.nsecsElapsed();
    const int refused = AccountChart::SaveAccounts();
    const qint64 ours = timer.nsecsElapsed();
    // The lookups take the new accounts at their next read, not in the save.
    timer.restart();
    const int listed = dmReport->cdsAccNameLu->recordCount();
    const qint64 lookupsRead = timer.nsecsElapsed();
    const qint64 made = countAccounts();
    const int expected = Categories * departments * Divisions * 2;
    if (run.built != expected || refused != 0 || made != expected || listed != expected)
        qFatal("%d accounts built, %d refused, %lld saved, %d in the lookups of %d", run.built, refused, made, listed, expected);
    // The rows the raw path writes: the same keys, numbers and components.
    struct Row {
        qint64 id;
        QByteArray name;
        qint64 financial, branch, department, division;
    };
    std::vector<Row> rows;
    rows.reserve(size_t(expected));
    {
        DbQuery read(dmMis->sqlConn, QStringLiteral("SELECT ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, DEPARTMENT_ID,"
                                                    " DIVISION_ID FROM ACCOUNTS ORDER BY ACCOUNT_ID"));
        for (read.open(); !read.eof(); read.next())
            rows.push_back({read.value(0).toLongLong(), read.value(1).toString().toUtf8(), read.value(2).toLongLong(),
                            read.value(3).toLongLong(), read.value(4).toLongLong(), read.value(5).toLongLong()});
    }
    delete dmMain;
    dmMain = nullptr;
    delete dmReport;
    dmReport = nullptr;
    delete dmMis;
    dmMis = nullptr;

    // Raw.
    qint64 raw = 0;
    {
        RawFirebird fb(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
        RawInsert insert(fb, "INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, DEPARTMENT_ID, DIVISION_ID,"
                             " ACCOUNT_SIGNATURE, SUSPENDED) VALUES (?, ?, ?, ?, ?, ?, '12000', 0)");
        timer.restart();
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
        raw = timer.nsecsElapsed();
    }
    out << QStringLiteral("account generation, %1 accounts (50 categories x %2 departments x 10 divisions x 2 branches), embedded:"
                          " %3 ms, raw prepared inserts in one transaction %4 ms, ratio %5x (goal 2x)\n")
               .arg(expected)
               .arg(departments)
               .arg(milliseconds(ours), milliseconds(raw))
               .arg(double(ours) / double(raw), 0, 'f', 2);
    out << QStringLiteral("  of which built (numbers, keys, duplicate check) %1 ms, saved (apply, the account list given the new accounts, the lookups told of them) %2 ms\n")
               .arg(milliseconds(built), milliseconds(ours - built));
    out << QStringLiteral("  the account lookups' first read afterwards, which gives them the new accounts (not in ours): %1 ms\n")
               .arg(milliseconds(lookupsRead));
    return 0;
}
