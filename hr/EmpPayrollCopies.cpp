/*
 * Gives employees salary heads and leave types, either copied from another employee or assigned
 * from a list. The copies are single INSERT ... SELECT statements: reached writes the part that
 * selects the receiving employees, values supplies the matching parameters, and run executes them
 * in one retried transaction. Rows an employee already has are left as they are, and the returned
 * counts cover only rows added. CopyBranchOfCurrentUser yields a branch limit in the form the copy
 * functions accept, where an empty optional means no limit.
 */
#include "hr/EmpPayrollCopies.h"

#include "foundation/Translate.h"
#include "hr/PayrollRights.h"
#include "ledger/ConflictRetry.h"
#include "platform/core/AppError.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QString>
#include <QVariantMap>

namespace EmpPayrollCopies {

namespace {
// The employees E a copy from employee :EMPLOYEE reaches, joined to the
// copied row.
QString reached(const char* join, bool sameGrade, const std::optional<int>& branch)
{
    // The join has no condition on E, so each receiving employee is paired with each source row: 3
    // employees and 4 heads give up to 12 rows. The source employee and terminated ones are left
    // out, with a null TERMINATED counting as not terminated. The text ends inside the WHERE, so
    // callers can append further AND conditions.
    QString where = QStringLiteral(" FROM EMPLOYEES E JOIN ") + QString::fromLatin1(join)
                    + QStringLiteral(" WHERE E.EMPLOYEE_ID <> :EMPLOYEE AND COALESCE(E.TERMINATED, 0) = 0");
    // When the source employee has no grade, this comparison is never true and nobody is reached.
    if (sameGrade)
        where += QStringLiteral(" AND E.GRADE_ID = (SELECT G.GRADE_ID FROM EMPLOYEES G WHERE G.EMPLOYEE_ID = :EMPLOYEE)");
    // The :BRANCH parameter exists only when a branch is given; values binds it under the same
    // condition, so both must get the same optional.
    if (branch)
        where += QStringLiteral(" AND E.BRANCH_ID = :BRANCH");
    return where;
}

// The values every copy binds: the employee copied from, the head or leave
// type, and the branch when the copy is held to one.
QVariantMap values(qint64 employee, const char* keyName, const QVariant& key, const std::optional<int>& branch)
{
    QVariantMap bound{{QStringLiteral("EMPLOYEE"), employee}};
    if (keyName)
        bound.insert(QString::fromLatin1(keyName), key);
    if (branch)
        bound.insert(QStringLiteral("BRANCH"), *branch);
    return bound;
}

// The statement once for each set of values, all in one transaction; the
// rows written.
int run(DbConnection& connection, const QString& sql, const QList<QVariantMap>& runs)
{
    int written = 0;
    RunInRetriedTransaction(connection, [&](int transaction) {
        DbQuery insert(connection, sql);
        insert.setTransaction(transaction);
        // The transaction body may run again after a conflict, so the count restarts with it.
        // Otherwise an attempt that broke off after 3 rows and then succeeded with 5 would report
        // 8.
        written = 0;
        for (const QVariantMap& bound : runs) {
            insert.setParams(bound);
            insert.execute();
            written += int(insert.rowsAffected());
        }
    });
    return written;
}
}

// Administrators and users of security level 3 or more are not held to a branch. A level 2 user of
// branch 7 gets 7.
std::optional<int> CopyBranchOfCurrentUser()
{
    if (CurUserIsDbAdmin)
        return std::nullopt;
    const ClientDataSet* user = dmMis ? dmMis->cdsCurEmp : nullptr;
    const bool known = user && user->active() && !user->isEmpty();
    if (known && user->fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger() >= 3)
        return std::nullopt;
    // With no known user the answer is -1, which is still a limit; an empty optional would open
    // every branch.
    return known ? user->fieldByName(QStringLiteral("BRANCH_ID")).asInteger() : -1;
}

int DuplicateEmpHead(DbConnection& connection, qint64 employee, int head, bool sameGrade, std::optional<int> branch)
{
    // The copy takes over the dates, amount and beneficiary unchanged. The check for an existing
    // row ignores the dates, so an employee whose same head has already ended does not get it
    // again.
    const QString sql =
        QStringLiteral("INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, STARTED_ON, END_BY, AMOUNT, AMOUNT_SOURCE,"
                       " BENEFICIARY_ID, BENEFICIARY_REGISTRATION_NO) SELECT E.EMPLOYEE_ID, S.HEAD_ID, S.STARTED_ON, S.END_BY,"
                       " S.AMOUNT, S.AMOUNT_SOURCE, S.BENEFICIARY_ID, S.BENEFICIARY_REGISTRATION_NO")
        + reached("PA_EMP_SALARY_HEADS S ON S.EMPLOYEE_ID = :EMPLOYEE AND S.HEAD_ID = :HEAD", sameGrade, branch)
        + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM PA_EMP_SALARY_HEADS X WHERE X.EMPLOYEE_ID = E.EMPLOYEE_ID"
                         " AND X.HEAD_ID = S.HEAD_ID)");
    return run(connection, sql, {values(employee, "HEAD", head, branch)});
}

int DuplicateEmpLeave(DbConnection& connection, qint64 employee, int leave, std::optional<int> branch)
{
    // Only the entitlement is copied: earned, used and balance start at 0 instead of taking the
    // source employee's figures. The grade condition is fixed to true, so a leave type spreads
    // only within the grade.
    const QString sql =
        QStringLiteral("INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED, BALANCE)"
                       " SELECT L.LEAVE_ID, E.EMPLOYEE_ID, 0, 0, 0")
        + reached("PA_EMP_LEAVES L ON L.EMPLOYEE_ID = :EMPLOYEE AND L.LEAVE_ID = :LEAVE", true, branch)
        + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM PA_EMP_LEAVES X WHERE X.EMPLOYEE_ID = E.EMPLOYEE_ID"
                         " AND X.LEAVE_ID = L.LEAVE_ID)");
    return run(connection, sql, {values(employee, "LEAVE", leave, branch)});
}

int CopyEmpHeads(DbConnection& connection, qint64 employee, const QList<qint64>& employees, std::optional<int> branch)
{
    // Copies all heads of the source employee to one :TARGET per run. A beneficiary number that is
    // null or not above 0 becomes null, and its registration number goes with it.
    const QString sql =
        QStringLiteral("INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, STARTED_ON, END_BY, AMOUNT, AMOUNT_SOURCE,"
                       " BENEFICIARY_ID, BENEFICIARY_REGISTRATION_NO) SELECT E.EMPLOYEE_ID, S.HEAD_ID, S.STARTED_ON, S.END_BY,"
                       " S.AMOUNT, S.AMOUNT_SOURCE, IIF(S.BENEFICIARY_ID > 0, S.BENEFICIARY_ID, NULL),"
                       " IIF(S.BENEFICIARY_ID > 0, S.BENEFICIARY_REGISTRATION_NO, NULL)")
        + reached("PA_EMP_SALARY_HEADS S ON S.EMPLOYEE_ID = :EMPLOYEE", false, branch)
        + QStringLiteral(" AND E.EMPLOYEE_ID = :TARGET AND NOT EXISTS (SELECT 1 FROM PA_EMP_SALARY_HEADS X"
                         " WHERE X.EMPLOYEE_ID = E.EMPLOYEE_ID AND X.HEAD_ID = S.HEAD_ID)");
    QList<QVariantMap> runs;
    // The conditions from reached still hold for listed employees: one who is terminated, outside
    // the branch or the source itself adds 0 rows without an error. An empty list returns 0.
    for (qint64 target : employees)
        runs << values(employee, "TARGET", target, branch);
    return run(connection, sql, runs);
}

int AssignToEmployees(DbConnection& connection, Feature feature, const QList<qint64>& employees, const QList<qint64>& features)
{
    // Checked before the transaction starts, so a refusal writes nothing.
    if (!PayrollRights::MayChangePayrollRecords())
        throw AppError(TranslateMessageText(QStringLiteral("You are not allowed")));
    qint64 written = 0;
    RunInRetriedTransaction(connection, [&](int transaction) {
        // MERGE has only a NOT MATCHED part, so an existing pair keeps its values. RDB$DATABASE
        // serves as Firebird's one-row source, and the casts give the parameters a type. A new
        // head gets AMOUNT_SOURCE 0; columns not named take the table's defaults.
        DbQuery insert(connection, feature == Feature::SalaryHead
                                       ? QStringLiteral("MERGE INTO PA_EMP_SALARY_HEADS T USING (SELECT CAST(:E AS INTEGER) E,"
                                                        " CAST(:F AS INTEGER) F FROM RDB$DATABASE) S"
                                                        " ON T.EMPLOYEE_ID = S.E AND T.HEAD_ID = S.F"
                                                        " WHEN NOT MATCHED THEN INSERT (EMPLOYEE_ID, HEAD_ID, AMOUNT_SOURCE) VALUES (S.E, S.F, 0)")
                                       : QStringLiteral("MERGE INTO PA_EMP_LEAVES T USING (SELECT CAST(:E AS INTEGER) E,"
                                                        " CAST(:F AS INTEGER) F FROM RDB$DATABASE) S"
                                                        " ON T.EMPLOYEE_ID = S.E AND T.LEAVE_ID = S.F"
                                                        " WHEN NOT MATCHED THEN INSERT (EMPLOYEE_ID, LEAVE_ID) VALUES (S.E, S.F)"));
        insert.setTransaction(transaction);
        written = 0;
        // One statement per pair: 2 employees and 3 items make 6, and if one pair already exists
        // the result is 5.
        for (const qint64 employee : employees)
            for (const qint64 item : features) {
                insert.setParams({{QStringLiteral("E"), employee}, {QStringLiteral("F"), item}});
                insert.execute();
                written += insert.rowsAffected();
            }
    });
    return int(written);
}

}
