// The payroll tables of a payroll user opened, against the raw Firebird
// client API reading the same SELECTs into plain column vectors; and the
// sixteen payroll code lists loaded from their files.
//
// The book: branch 1 with 5,000 employees, 20,000 salary increases, 20,000
// leave requests and 500 pay periods. Ours: the payroll data module's
// OpenCurUserTbls for employee 1 (security level 2: every application),
// each dataset with its fields presented and its lookup and calculated
// fields. Raw: every statement that opened, with the same parameters, in
// one transaction. The two paths take turns; the figures are the medians
// of five. The lists: LoadPayrollLists over the files it wrote before,
// against reading the same files' bytes.
//
//   bench_payroll_tables

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/OpenedStatements.h"
#include "bench/support/RawStatement.h"
#include "hr/ExtraDm.h"
#include "hr/PayrollLists.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "startup/MisDm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Firebird;

namespace {
constexpr int Employees = 5000;
constexpr int Increases = 20000;
constexpr int Requests = 20000;
constexpr int Periods = 500;


void makeBook(const QString& file)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(connection);
    connection.disconnect();

    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert employee(fb, "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                           " TERMINATED, PAYROLL_WAGE_TYPE, SALARY) VALUES (?, 'Worker', ?, ?, 1, 1, 1, 0, 1, 30000000)");
    RawInsert increase(fb, "INSERT INTO PA_EMP_INCREASES (INCREASE_ID, EMPLOYEE_ID, SALARY, EVALUATION_1TO5, NEW_SALARY,"
                           " APPROVED) VALUES (?, ?, 30000000, 3, 31500000, 0)");
    RawInsert request(fb, "INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, ACTUAL_DAYS, BEGIN_DATE, END_DATE,"
                          " APPROVED, BRANCH_ID) VALUES (?, ?, 1, 2, DATEADD(? DAY TO DATE '2000-01-01'),"
                          " DATEADD(? DAY TO DATE '2000-01-02'), 1, 1)");
    RawInsert period(fb, "INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, FISCAL_YEAR,"
                         " POSTED, PERIOD_CYCLE, AMOUNT) VALUES (?, 1, 4, DATEADD(? DAY TO DATE '1990-01-01'), ?, ?, 3, 1, 0)");
    ITransaction* transaction = fb.startTransaction();
    for (int id = 2; id <= Employees; ++id) {
        const QByteArray text = QByteArray::number(id);
        employee.set(0, id).setText(1, "No " + text).setText(2, text).execute(transaction);
    }
    for (int id = 1; id <= Increases; ++id)
        increase.set(0, id).set(1, id % Employees + 1).execute(transaction);
    for (int id = 1; id <= Requests; ++id)
        request.set(0, id).set(1, id % Employees + 1).set(2, id % 3000).set(3, id % 3000).execute(transaction);
    const int first = toDayNumber(QDate(1990, 1, 1));
    for (int id = 1; id <= Periods; ++id)
        period.set(0, id).set(1, (id - 1) * 7).set(2, first + (id - 1) * 7 + 6).set(3, BenchYearStart()).execute(transaction);
    transaction->commit(fb.status());
    fb.check();
}

qint64 openOurs(const QString& file, QList<OpenedStatement>& statements, qint64& rows)
{
    OpenBenchLedgerModules(file);
    auto* module = new TdmExtra;
    dmExtra = module;
    QElapsedTimer timer;
    timer.start();
    module->OpenCurUserTbls();
    const qint64 elapsed = timer.nsecsElapsed();
    statements = OpenedStatements(*module, rows);
    if (!module->cdsEmpIncrease->active() || module->cdsPayPeriods->recordCount() != Periods)
        qFatal("The payroll tables were not opened");
    dmExtra = nullptr;
    delete module;
    CloseBenchModules();
    return elapsed;
}


// The lists loaded from the files a first load wrote, and the same files read.
void lists(const QString& book, QTextStream& out)
{
    OpenBenchLedgerModules(book);
    auto module = std::make_unique<TdmExtra>();
    QTemporaryDir folder;
    LoadPayrollLists(*module, folder.path(), false, false);
    std::vector<qint64> ours;
    std::vector<qint64> raw;
    qint64 bytes = 0;
    for (int run = 0; run < 11; ++run) {
        QElapsedTimer timer;
        timer.start();
        LoadPayrollLists(*module, folder.path(), false, false);
        ours.push_back(timer.nsecsElapsed());
        timer.restart();
        bytes = 0;
        for (const PayrollList& list : PayrollLists()) {
            QFile file(QDir(folder.path()).filePath(PayrollListFileName(list, false)));
            if (!file.open(QIODevice::ReadOnly))
                qFatal("A list file is missing");
            bytes += file.readAll().size();
        }
        raw.push_back(timer.nsecsElapsed());
    }
    module.reset();
    CloseBenchModules();
    out << QStringLiteral("the sixteen payroll lists loaded from their files (%1 bytes): %2 ms (goal under 50 ms),"
                          " the files read %3 ms, ratio %4x\n")
               .arg(bytes)
               .arg(double(median(ours)) / 1e6, 0, 'f', 2)
               .arg(double(median(raw)) / 1e6, 0, 'f', 2)
               .arg(ratio(median(ours), median(raw)));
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
    out << QStringLiteral("payroll tables of a level-2 payroll user opened (%1 datasets, %2 rows over 5,000 employees, 20,000"
                          " increases, 20,000 leave requests and 500 pay periods), embedded: %3 s, raw client API with the same"
                          " statements into plain vectors %4 s, ratio %5x (goal 1.3x)\n")
               .arg(statements.size())
               .arg(oursRows)
               .arg(seconds(median(ours)), 0, 'f', 3)
               .arg(seconds(median(raw)), 0, 'f', 3)
               .arg(ratio(median(ours), median(raw)));
    lists(file, out);
    return 0;
}
