// The job-costing tables of a job-costing user opened, against the raw
// Firebird client API reading the same SELECTs into plain column vectors.
//
// The book: branch 1 with 10,000 projects of 10 jobs each (100,000 jobs),
// two job costs a job (200,000), two cost centres. Ours: the job-costing
// data module's OpenCurUserTbls for employee 1 (every application listed):
// the projects of the branch, the jobs and all jobs, the cost centres, the
// first project's jobs and the first job's costs and requests, and the
// other datasets of his applications, each with its fields presented and
// its calculated fields and running sums. Raw: every statement that opened,
// with the same parameters, in one transaction. The two paths take turns;
// the figures are the medians of five.
//
//   bench_job_costing_tables

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/OpenedStatements.h"
#include "bench/support/RawStatement.h"
#include "job_costing/ExtraSaleDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "startup/MisDm.h"

#include <QElapsedTimer>

using namespace Firebird;

namespace {
constexpr int Projects = 10000;
constexpr int JobsAProject = 10;
constexpr int CostsAJob = 2;

void makeBook(const QString& file)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(connection);
    connection.execute(QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (1001, 'Labour')"));
    connection.execute(QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (1002, 'Material')"));
    connection.disconnect();
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert project(fb, "INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, REFERENCE, BRANCH_ID, ORIGINATOR, CLOSED, SERVICE_WO,"
                          " ESTIMATED_COST) VALUES (?, ?, ?, 1, 1, 0, 0, 150000000)");
    RawInsert job(fb, "INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, SELL_ESTIMATE, CLOSED) VALUES (?, ?, ?, 25000000, 0)");
    RawInsert cost(fb, "INSERT INTO JOB_COSTS (JOB_ID, COST_ID, HOURS_ESTIMATE, HOURS_COST_ESTIMATE, COST_ESTIMATE, LABOR_COST,"
                       " MATERIAL_COST) VALUES (?, ?, 40, 6000000, 12000000, 0, 0)");
    ITransaction* transaction = fb.startTransaction();
    qint64 jobId = 0;
    for (int p = 1; p <= Projects; ++p) {
        project.set(0, p).setText(1, QByteArray("Project ") + QByteArray::number(p)).setText(2, "P" + QByteArray::number(p)).execute(transaction);
        for (int j = 0; j < JobsAProject; ++j) {
            ++jobId;
            job.set(0, jobId).set(1, p).setText(2, QByteArray("Job ") + QByteArray::number(jobId)).execute(transaction);
            for (int c = 0; c < CostsAJob; ++c)
                cost.set(0, jobId).set(1, 1001 + c).execute(transaction);
        }
    }
    transaction->commit(fb.status());
    fb.check();
}


// Ours: the module made and the user's tables opened; the statements and
// parameters of the datasets that opened, and the rows read.
qint64 openOurs(const QString& file, QList<OpenedStatement>& statements, qint64& rows)
{
    OpenBenchLedgerModules(file);
    QElapsedTimer timer;
    timer.start();
    auto* module = new TdmExtraSale;
    dmExtraSale = module;
    module->OpenCurUserTbls();
    const qint64 elapsed = timer.nsecsElapsed();
    statements = OpenedStatements(*module, rows);
    dmExtraSale = nullptr;
    delete module;
    CloseBenchModules();
    return elapsed;
}

}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    const QString file = folder.filePath(QStringLiteral("BOOK.FDB"));
    makeBook(file);
    std::vector<qint64> ours;
    std::vector<qint64> raw;
    QList<OpenedStatement> statements;
    qint64 oursRows = 0;
    qint64 rawRows = 0;
    for (int run = 0; run < 5; ++run) {
        ours.push_back(openOurs(file, statements, oursRows));
        raw.push_back(ReadStatementsRaw(file, statements, rawRows));
    }
    if (oursRows != rawRows)
        qFatal("Ours read %lld rows, raw %lld", oursRows, rawRows);
    out << QStringLiteral("job-costing tables of a job-costing user opened (%1 datasets, %2 rows over 10,000 projects, 100,000 jobs"
                          " and 200,000 job costs), embedded: %3 s, raw client API with the same statements into plain vectors"
                          " %4 s, ratio %5x (goal 1.3x)\n")
               .arg(statements.size())
               .arg(oursRows)
               .arg(seconds(median(ours)), 0, 'f', 3)
               .arg(seconds(median(raw)), 0, 'f', 3)
               .arg(ratio(median(ours), median(raw)));
    return 0;
}
