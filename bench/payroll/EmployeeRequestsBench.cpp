// The approval of 1,000 leave requests, each in a transaction of its own:
// the request and the approver read again and checked, a new service
// document closing the employee's service period (its key taken from
// KEYS) with its link to the request, the days charged to the leave balance and the request marked
// approved; against the raw Firebird client API writing the same rows (the
// service document, the balance, the request), one transaction a request.
// The paths take turns over the same requests, set back untimed between
// turns; the figures are the medians of three.
//
// Then the loans' half (LoanApprovalsBench.h).
//
//   bench_employee_requests

#include "bench/payroll/LoanApprovalsBench.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "hr/LeaveRequests.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <QElapsedTimer>

using namespace Firebird;

namespace {

constexpr int Requests = 1000;
constexpr int Turns = 3;
const QDate Hired(2020, 1, 1);
const QDate Today(2026, 3, 1);

// Employee 1 approves: he manages branch 1. Employee 2 entered the
// requests of employees 3 and up, each a vacation of three days in March
// 2026 with "Issue new service document", each with a balance.
void makeBook(const QString& file)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    connection.execute(QStringLiteral("UPDATE BRANCHES SET BRANCH_MANAGER = 1 WHERE BRANCH_ID = 1"));
    connection.disconnect();
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert employee(fb, "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                           " TERMINATED, HIRE_DATE) VALUES (?, 'Worker', ?, ?, 1, 1, 1, 0, ?)");
    RawInsert balance(fb, "INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED) VALUES (1, ?, 21, 0)");
    RawInsert request(fb, "INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, LEAVE_CODE, ACTUAL_DAYS, BEGIN_DATE,"
                          " END_DATE, APPROVED_BY, ENTERED_BY, APPROVED, BRANCH_ID, ACTIVATE_NEW_SERVICE)"
                          " VALUES (?, ?, 1, 0, 3, ?, ?, 1, 2, 0, 1, 1)");
    ITransaction* transaction = fb.startTransaction();
    for (int id = 2; id <= Requests + 2; ++id) {
        const QByteArray text = QByteArray::number(id);
        employee.set(0, id).setText(1, "No " + text).setText(2, "W" + text).set(3, toDayNumber(Hired)).execute(transaction);
        if (id < 3)
            continue;
        balance.set(0, id).execute(transaction);
        request.set(0, id).set(1, id).set(2, toDayNumber(QDate(2026, 3, 10))).set(3, toDayNumber(QDate(2026, 3, 12))).execute(transaction);
    }
    transaction->commit(fb.status());
    fb.check();
}

// Untimed: every request waiting again, no service document, no day used.
void setBack(DbConnection& connection)
{
    connection.execute(QStringLiteral("DELETE FROM PA_SERVICE_PERIODS"));
    connection.execute(QStringLiteral("DELETE FROM RECORDS_RELEATED_TO_ME"));
    connection.execute(QStringLiteral("UPDATE PA_EMP_LEAVES SET YEARLY_USED = 0"));
    connection.execute(QStringLiteral("UPDATE PA_LEAVE_REQUESTS SET APPROVED = 0, ENTERED_BY = 2, RELEATED_REC_REF = NULL,"
                                      " APPROVAL_DATE = NULL"));
}

void checkDone(DbConnection& connection, const char* path)
{
    DbQuery done(connection, QStringLiteral("SELECT (SELECT COUNT(*) FROM PA_SERVICE_PERIODS), (SELECT COUNT(*) FROM"
                                            " PA_LEAVE_REQUESTS WHERE APPROVED = 1), (SELECT CAST(SUM(YEARLY_USED) AS DOUBLE PRECISION) FROM PA_EMP_LEAVES)"
                                            " FROM RDB$DATABASE"));
    done.open();
    if (done.value(0).toInt() != Requests || done.value(1).toInt() != Requests || done.value(2).toDouble() != 3.0 * Requests)
        qFatal("%s: %d service documents, %d approved, %g days", path, done.value(0).toInt(), done.value(1).toInt(),
               done.value(2).toDouble());
}

qint64 runOurs(DbConnection& connection)
{
    QElapsedTimer timer;
    timer.start();
    for (qint64 entry = 3; entry <= Requests + 2; ++entry)
        LeaveRequests::Approve(connection, entry, 1, Today);
    return timer.nsecsElapsed();
}

// The rows ours writes, through the raw client API: the service document
// from the hire date to the day before the leave and its link, the balance
// charged, the request marked.
qint64 runRaw(const QString& file, qint64 firstKey)
{
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert document(fb, "INSERT INTO PA_SERVICE_PERIODS (PERIOD_ID, EMPLOYEE_ID, ENTRY_DATE, BEGIN_DATE, END_DATE, REPORT_DATE,"
                           " REPORT_ACTUAL_DATE, LEAVE_DAYS, LEAVE_ACTUAL_DAYS, PERIOD_YEARS, PERIOD_MONTHS, PERIOD_DAYS,"
                           " TOTAL_YEARS, TOTAL_MONTHS, TOTAL_DAYS, BRANCH_ID, ENTERED_BY, APPROVED, PAID, POSTED)"
                           " VALUES (?, ?, CURRENT_DATE, ?, ?, ?, ?, 3, 3, 6, 2, 6, 0, 0, 0, 1, 1, 0, 0, 0)");
    RawInsert link(fb, "INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, I_AM_TBL, MY_REC_ID, RELEATED_TBL, RELEATED_REC)"
                       " VALUES (?, 220, ?, 219, ?)");
    RawInsert charge(fb, "UPDATE PA_EMP_LEAVES SET YEARLY_USED = COALESCE(YEARLY_USED, 0) + 3 WHERE LEAVE_ID = 1 AND EMPLOYEE_ID = ?");
    RawInsert approve(fb, "UPDATE PA_LEAVE_REQUESTS SET APPROVED = 1, APPROVAL_DATE = ?, ENTERED_BY = 1, RELEATED_REC_REF = ?"
                          " WHERE ENTRY_ID = ?");
    QElapsedTimer timer;
    timer.start();
    for (qint64 entry = 3; entry <= Requests + 2; ++entry) {
        ITransaction* transaction = fb.startTransaction();
        const qint64 key = firstKey + entry;
        document.set(0, key)
            .set(1, entry)
            .set(2, toDayNumber(Hired))
            .set(3, toDayNumber(QDate(2026, 3, 9)))
            .set(4, toDayNumber(QDate(2026, 3, 13)))
            .set(5, toDayNumber(QDate(2026, 3, 13)))
            .execute(transaction);
        link.set(0, key).set(1, entry).set(2, key).execute(transaction);
        charge.set(0, entry).execute(transaction);
        approve.set(0, toDayNumber(Today)).set(1, key).set(2, entry).execute(transaction);
        transaction->commit(fb.status());
        fb.check();
    }
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    BenchLoanApprovals(out, folder.path());
    const QString file = folder.filePath(QStringLiteral("REQUESTS.FDB"));
    makeBook(file);
    OpenBenchLogin(file);
    DbConnection& connection = dmMis->sqlConn;
    std::vector<qint64> ours, raw;
    for (int turn = 0; turn < Turns; ++turn) {
        setBack(connection);
        ours.push_back(runOurs(connection));
        checkDone(connection, "ours");
        setBack(connection);
        raw.push_back(runRaw(file, 1000000 * (turn + 1)));
        checkDone(connection, "raw");
    }
    out << QStringLiteral("%1 leave approvals with service documents, one transaction each, embedded: %2 s,"
                          " raw client API writing the same rows %3 s, ratio %4x (goal 3x)\n")
               .arg(Requests)
               .arg(seconds(median(ours)), 0, 'f', 3)
               .arg(seconds(median(raw)), 0, 'f', 3)
               .arg(ratio(median(ours), median(raw)));
    CloseBenchModules();
    return 0;
}
