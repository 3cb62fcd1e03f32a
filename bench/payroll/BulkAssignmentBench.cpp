// Five salary heads given to every employee of a grade at once, for 500 and
// 5,000 employees, in one transaction (each row written unless the employee
// has it), against the raw Firebird client API inserting the same rows in
// one transaction. The time an employee should not grow with their number.
// The paths take turns; the figures are the medians of five.
//
//   bench_bulk_assignment

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "hr/EmpPayrollCopies.h"
#include "platform/db/DbConnection.h"
#include "startup/MisDm.h"

#include <QElapsedTimer>

using namespace Firebird;

namespace {

// Builds a fresh book for each size, logs in to it, then times two ways of filling
// PA_EMP_SALARY_HEADS with these five heads for the same employees. runOurs works through the
// global dmMis, runRaw through a connection of its own to the same file. Both empty the table
// before their clock starts, so neither run counts rows left by the one before. dmMis is needed
// from the login until the delete that ends each size, and the medians are kept in perEmployee for
// the closing comparison.
const QList<qint64> Heads{1, 2, 3, 4, 5};

void makeBook(const QString& file, int employees)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    connection.execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (1, 'Staff')"));
    for (const qint64 head : Heads)
        connection.execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION) VALUES (:H, 'Head ' || :H)"),
                           {{QStringLiteral("H"), head}});
    connection.disconnect();
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert employee(fb, "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                           " TERMINATED, GRADE_ID) VALUES (?, 'Worker', ?, ?, 1, 1, 1, 0, 1)");
    ITransaction* transaction = fb.startTransaction();
    // Ids run from 2 to employees + 1, so 500 employees are 2 to 501. employeeIds has to give the
    // same range, or the timed runs would name employees that this loop did not insert.
    for (int id = 2; id <= employees + 1; ++id) {
        const QByteArray text = QByteArray::number(id);
        employee.set(0, id).setText(1, "No " + text).setText(2, "W" + text).execute(transaction);
    }
    transaction->commit(fb.status());
    fb.check();
}

QList<qint64> employeeIds(int employees)
{
    QList<qint64> ids;
    for (int id = 2; id <= employees + 1; ++id)
        ids << id;
    return ids;
}

void clearHeads()
{
    dmMis->sqlConn.execute(QStringLiteral("DELETE FROM PA_EMP_SALARY_HEADS"));
}

qint64 runOurs(const QList<qint64>& employees)
{
    clearHeads();
    QElapsedTimer timer;
    timer.start();
    const int written = EmpPayrollCopies::AssignToEmployees(dmMis->sqlConn, EmpPayrollCopies::Feature::SalaryHead, employees, Heads);
    const qint64 elapsed = timer.nsecsElapsed();
    // Each pair of employee and head must be a new row: 500 x 5 = 2,500 or 5,000 x 5 = 25,000.
    // Another count means the time does not cover the same work as the raw path, so qFatal ends
    // the bench.
    if (written != employees.size() * Heads.size())
        qFatal("Wrote %d rows of %lld", written, qint64(employees.size() * Heads.size()));
    return elapsed;
}

qint64 runRaw(const QString& file, const QList<qint64>& employees)
{
    clearHeads();
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert insert(fb, "INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, AMOUNT_SOURCE) VALUES (?, ?, 0)");
    QElapsedTimer timer;
    // Connecting and setting up the insert stay outside the time; the start of the transaction,
    // the inserts and the commit are inside it.
    timer.start();
    ITransaction* transaction = fb.startTransaction();
    for (const qint64 employee : employees)
        for (const qint64 head : Heads)
            insert.set(0, employee).set(1, head).execute(transaction);
    transaction->commit(fb.status());
    fb.check();
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    double perEmployee[2] = {};
    int index = 0;
    for (int employees : {500, 5000}) {
        const QString file = folder.filePath(QStringLiteral("BOOK%1.FDB").arg(employees));
        makeBook(file, employees);
        OpenBenchLogin(file);
        const QList<qint64> ids = employeeIds(employees);
        std::vector<qint64> ours, raw;
        for (int run = 0; run < 5; ++run) {
            ours.push_back(runOurs(ids));
            raw.push_back(runRaw(file, ids));
        }
        delete dmMis;
        dmMis = nullptr;
        // Nanoseconds an employee, slot 0 for 500 and slot 1 for 5,000. Medians of 0.5 s and 5.5 s
        // would be 1.0 and 1.1 ms an employee, which the last line prints as 1.10x.
        perEmployee[index++] = double(median(ours)) / employees;
        out << QStringLiteral("five salary heads to %1 employees of a grade (%2 rows), one transaction, embedded: %3 s,"
                              " raw client API inserting the same rows %4 s, ratio %5x (goal 3x)\n")
                   .arg(employees)
                   .arg(employees * Heads.size())
                   .arg(seconds(median(ours)), 0, 'f', 3)
                   .arg(seconds(median(raw)), 0, 'f', 3)
                   .arg(ratio(median(ours), median(raw)));
    }
    out << QStringLiteral("time an employee at 5,000 against 500 employees: ratio %1x (goal within 1.2x)\n")
               .arg(perEmployee[1] / perEmployee[0], 0, 'f', 2);
    return 0;
}
