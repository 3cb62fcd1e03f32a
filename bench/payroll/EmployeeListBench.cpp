// The employee list of the payroll user opened over 20,000 employees,
// against the raw Firebird client API reading the same SELECT into plain
// column vectors; and the salary list's totals over 2,000 and 20,000
// employees, which should grow in step with the employees.
//
// The books: branch 1 with the employees on monthly salaries, every third
// of another country. Ours: the employee dataset of the login's data module
// opened again (its calculated salary and insurance fields made for every
// row). Raw: its statement in one transaction. The two paths take turns;
// the figures are the medians of five. The totals: EmployeeSalaryListTotals
// over the open list, eleven runs each.
//
//   bench_employee_list

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/OpenedStatements.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "reports/EmpSalaryListPrint.h"
#include "startup/MisDm.h"

#include <QElapsedTimer>

using namespace Firebird;

namespace {
void makeBook(const QString& file, int employees)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(connection);
    connection.execute(QStringLiteral("UPDATE BRANCHES SET COUNTRY_CODE = 966 WHERE BRANCH_ID = 1"));
    connection.disconnect();

    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert employee(fb, "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                           " TERMINATED, PAYROLL_WAGE_TYPE, SALARY, COUNTRY_CODE, BALANCE_EOY) VALUES (?, 'Worker', ?, ?, 1, 1,"
                           " 1, 0, 3, 50000000, ?, 0)");
    ITransaction* transaction = fb.startTransaction();
    for (int id = 2; id <= employees; ++id) {
        const QByteArray text = QByteArray::number(id);
        employee.set(0, id).setText(1, "No " + text).setText(2, text).set(3, id % 3 == 0 ? 20 : 966).execute(transaction);
    }
    transaction->commit(fb.status());
    fb.check();
}

qint64 openOurs(OpenedStatement& statement, qint64& rows)
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    employees.close();
    QElapsedTimer timer;
    timer.start();
    employees.open();
    const Field& salary = employees.fieldByName(QStringLiteral("SalaryAmount"));
    rows = employees.recordCount();
    for (int recNo = 1; recNo <= rows; ++recNo)
        employees.valueAt(recNo, salary);
    const qint64 elapsed = timer.nsecsElapsed();
    statement = {dynamic_cast<DataSetProvider*>(employees.provider())->dataSet()->sql(), employees.params()};
    return elapsed;
}

// Nanoseconds of the totals over the book's employees, the median of eleven.
qint64 totals(const QString& file, qint64& rows)
{
    OpenBenchLedgerModules(file);
    dmMis->cdsEmployees->opened();
    rows = dmMis->cdsEmployees->recordCount();
    std::vector<qint64> runs;
    for (int run = 0; run < 11; ++run) {
        QElapsedTimer timer;
        timer.start();
        const SalaryListTotals sums = EmployeeSalaryListTotals();
        runs.push_back(timer.nsecsElapsed());
        if (sums.NationalSalaryTotal.isZero() || sums.OtherSalaryTotal.isZero())
            qFatal("The salary list has no totals");
    }
    CloseBenchModules();
    return median(runs);
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    const QString large = folder.filePath(QStringLiteral("LARGE.FDB"));
    const QString small = folder.filePath(QStringLiteral("SMALL.FDB"));
    makeBook(large, 20000);
    makeBook(small, 2000);

    OpenBenchLedgerModules(large);
    std::vector<qint64> ours;
    std::vector<qint64> raw;
    OpenedStatement statement;
    qint64 oursRows = 0;
    qint64 rawRows = 0;
    for (int run = 0; run < 5; ++run) {
        ours.push_back(openOurs(statement, oursRows));
        raw.push_back(ReadStatementsRaw(large, {statement}, rawRows));
    }
    CloseBenchModules();
    if (oursRows != rawRows)
        qFatal("Ours read %lld rows, raw %lld", oursRows, rawRows);
    out << QStringLiteral("employee list opened over %1 employees with their salary figures, embedded: %2 s, raw client API"
                          " with the same statement into plain vectors %3 s, ratio %4x (goal 1.3x)\n")
               .arg(oursRows)
               .arg(seconds(median(ours)), 0, 'f', 3)
               .arg(seconds(median(raw)), 0, 'f', 3)
               .arg(ratio(median(ours), median(raw)));

    qint64 smallRows = 0;
    qint64 largeRows = 0;
    const qint64 smallTime = totals(small, smallRows);
    const qint64 largeTime = totals(large, largeRows);
    out << QStringLiteral("salary list totals: %1 employees %2 ms, %3 employees %4 ms; per employee ratio %5x (linear: 1.00x)\n")
               .arg(smallRows)
               .arg(double(smallTime) / 1e6, 0, 'f', 2)
               .arg(largeRows)
               .arg(double(largeTime) / 1e6, 0, 'f', 2)
               .arg(ratio(largeTime * smallRows, smallTime * largeRows));
    return 0;
}
