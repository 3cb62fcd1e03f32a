/*
 * Keeps an employee's pay and leave rows in line with his pay grade, and decides which user ids,
 * temporary passwords and mail passwords may be given. The pay arithmetic and the user id check
 * touch no database, while the grade changes run inside one transaction that the public functions
 * open and commit. ChangeEmployeeGrade and ChangeEmployeesGrade both go through changeGrade, which
 * writes the grade, has holdPayInGrade correct the pay and then rebuilds the leave rows. The
 * helpers take the transaction id from their caller and do not commit, so an exception in any step
 * skips the commit.
 */
#include "hr/EmployeeRecord.h"

#include "foundation/Translate.h"
#include "hr/PayrollRights.h"
#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/dataset/FieldValue.h"
#include "startup/EmployeeRules.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "platform/dataset/ClientDataSet.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace EmployeeRecord {

bool PaidBySalary(int wageType)
{
    return wageType == 1 || wageType == 3;
}

namespace {
// Both raw values carry the scale, so their product carries it twice and one Scale is divided out:
// 2.5 × 240 is 25,000 × 2,400,000 / 10,000 = 6,000,000 raw, which is 600. The product is formed in
// 128 bits because it can exceed 64; the rounded result has to fit 64 bits again.
Money times(Money a, Money b)
{
    return Money::fromRaw(std::int64_t(Money::divideRounded(__int128(a.raw()) * b.raw(), Money::Scale, Rounding::HalfEven)));
}

// The dividend is scaled up once more before the division, else the decimals would be lost: 1,000
// / 240 gives 41,667 raw, which is 4.1667. b must not be zero; ApplyGradeLimits tests its hours
// before it calls this.
Money dividedBy(Money a, Money b)
{
    return Money::fromRaw(std::int64_t(Money::divideRounded(__int128(a.raw()) * Money::Scale, b.raw(), Rounding::HalfEven)));
}
}

// Brings the limits to the unit of the pay, then compares. With an 8-hour day the month has 240
// hours: hourly limits of 10 to 20 hold a salary between 2,400 and 4,800, and monthly limits of
// 1,200 to 2,400 hold an hourly rate between 5 and 10. When pay and limits share a unit, neither
// branch runs and the limits apply as they stand.
GradeLimitOutcome ApplyGradeLimits(int wageType, Money pay, Money salaryMin, Money salaryMax, bool hourlyGradeLimits,
                                   Money dailyHours)
{
    const Money monthHours = dailyHours.multipliedBy(30);
    Money low = salaryMin;
    Money high = salaryMax;
    if (PaidBySalary(wageType) && hourlyGradeLimits) {
        low = times(salaryMin, monthHours);
        high = times(salaryMax, monthHours);
    } else if (!PaidBySalary(wageType) && !hourlyGradeLimits && monthHours > Money()) {
        low = dividedBy(salaryMin, monthHours);
        high = dividedBy(salaryMax, monthHours);
    }
    if (pay < low)
        return {low, QStringLiteral("Salary is less than the employee grade minimum, salary will be set to the grade minimum.")};
    if (pay > high)
        return {high, QStringLiteral("Salary is greater than the employee grade maximum, salary will be set to the grade maximum.")};
    // The empty value tells holdPayInGrade to leave the row unwritten.
    return {};
}

// The form is tested before the clashes, and the first test that fails gives the reason.
QString UserIdRefusal(const QString& userId, const QString& adminLogin, const QStringList& roles,
                      const QStringList& otherEmployeesUserIds)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    if (!shape.match(userId).hasMatch())
        return QStringLiteral("A user id starts with a letter and holds only letters, digits and underscores (31 at most)");
    // SYSDBA is Firebird's built-in administrator, so it is refused even when adminLogin is
    // another name.
    if (userId.compare(adminLogin, Qt::CaseInsensitive) == 0 || userId.compare(QStringLiteral("SYSDBA"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("The administrator's login is not an employee's user id");
    if (roles.contains(userId, Qt::CaseInsensitive))
        return QStringLiteral("A role of the book is not an employee's user id");
    if (otherEmployeesUserIds.contains(userId, Qt::CaseInsensitive))
        return QStringLiteral("Employee user id is already used by another user. Nothing is changed");
    return {};
}

// A length below 12 is raised, so 8 still gives 12 characters. bounded excludes its upper end,
// which keeps each index inside the alphabet.
QString TemporaryPassword(int length)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHJKMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789");
    QString password;
    QRandomGenerator* random = QRandomGenerator::system();
    for (int i = 0; i < std::max(length, 12); ++i)
        password += alphabet.at(int(random->bounded(quint32(alphabet.size()))));
    return password;
}

// The look for a grade, the insert and the update share one transaction. nextGradeId is called
// only once the table has proved empty, so no key is drawn when grades exist, and the grade is
// inserted before the employees refer to it.
std::optional<qint64> MakeMainGradeWhenNone(DbConnection& connection, const QString& description,
                                            const std::function<qint64()>& nextGradeId)
{
    DbTransactionScope scope(connection);
    DbQuery any(connection, QStringLiteral("SELECT FIRST 1 GRADE_ID FROM PAYROL_GRADES"));
    any.setTransaction(scope.id());
    any.open();
    if (!any.eof())
        return std::nullopt;
    const qint64 grade = nextGradeId();
    connection.execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION, SALARY_MIN, SALARY_MAX)"
                                      " VALUES (:G, :D, 0, 99999999)"),
                       {{QStringLiteral("G"), grade}, {QStringLiteral("D"), description}}, scope.id());
    connection.execute(QStringLiteral("UPDATE EMPLOYEES SET GRADE_ID = :G WHERE GRADE_ID IS NULL"),
                       {{QStringLiteral("G"), grade}}, scope.id());
    scope.commit();
    return grade;
}

namespace {
// Reads the first column of every row into a list. The query joins the given transaction, so it
// sees changes made there and not yet committed, and the caller can write once the reading is
// finished.
QList<qint64> ids(DbConnection& connection, const QString& sql, const QVariantMap& params, int transaction)
{
    DbQuery rows(connection, sql);
    rows.setTransaction(transaction);
    rows.setParams(params);
    QList<qint64> found;
    for (rows.open(); !rows.eof(); rows.next())
        found << rows.value(0).toLongLong();
    return found;
}
}

namespace {
// Holds the employee's pay within the grade's limits, in the transaction.
QString holdPayInGrade(DbConnection& connection, qint64 employeeId, qint64 gradeId, int transaction)
{
    // The inner join to the grade gives no row when the employee or the grade does not exist, and
    // the pay then stays. The left join keeps an employee without a branch in the result. The
    // value(n) calls below count the columns in this order, so a new column belongs at the end.
    DbQuery row(connection, QStringLiteral("SELECT E.PAYROLL_WAGE_TYPE, E.SALARY, E.HOURLY_RATE, G.SALARY_MIN, G.SALARY_MAX,"
                                           " B.WEEKLY_HOURS, B.WEEKLY_WORK_DAYS_COUNT,"
                                           " (SELECT FIRST 1 C.HOURLY_GRADE_LIMITS FROM COMPANY C)"
                                           " FROM EMPLOYEES E JOIN PAYROL_GRADES G ON G.GRADE_ID = :G"
                                           " LEFT JOIN BRANCHES B ON B.BRANCH_ID = E.BRANCH_ID WHERE E.EMPLOYEE_ID = :E"));
    row.setTransaction(transaction);
    row.setParams({{QStringLiteral("G"), gradeId}, {QStringLiteral("E"), employeeId}});
    row.open();
    if (row.eof())
        return {};
    const int wageType = row.value(0).toInt();
    const bool bySalary = PaidBySalary(wageType);
    // A null amount counts as zero, so a salaried employee with no SALARY in a grade with a
    // monthly minimum of 500 is set to 500.
    const auto money = [&](int column) { return row.value(column).isNull() ? Money() : FieldValue::toMoney(row.value(column), {}); };
    const GradeLimitOutcome out = ApplyGradeLimits(wageType, money(bySalary ? 1 : 2), money(3), money(4), row.value(7).toInt() == 1,
                                                   DailyWorkHourCount(row.value(5).toInt(), row.value(6).toInt()));
    if (!out.value)
        return {};
    // bySalary picks the column written just as it picked the one read above; the two must agree,
    // or one kind of pay would be overwritten with the other.
    connection.execute(bySalary ? QStringLiteral("UPDATE EMPLOYEES SET SALARY = :P WHERE EMPLOYEE_ID = :E")
                                : QStringLiteral("UPDATE EMPLOYEES SET HOURLY_RATE = :P WHERE EMPLOYEE_ID = :E"),
                       {{QStringLiteral("P"), QVariant::fromValue(*out.value)}, {QStringLiteral("E"), employeeId}}, transaction);
    return out.message;
}

// The steps build on each other: the old leave rows go before the new ones are inserted, and the
// pay is held by the grade just written. The message of holdPayInGrade is kept until the end as
// the result.
QString changeGrade(DbConnection& connection, qint64 employeeId, qint64 gradeId, int transaction)
{
    const QVariantMap employee{{QStringLiteral("E"), employeeId}};
    connection.execute(QStringLiteral("UPDATE EMPLOYEES SET GRADE_ID = :G WHERE EMPLOYEE_ID = :E"),
                       {{QStringLiteral("G"), gradeId}, {QStringLiteral("E"), employeeId}}, transaction);
    const QString limited = holdPayInGrade(connection, employeeId, gradeId, transaction);
    connection.execute(QStringLiteral("DELETE FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID = :E"), employee, transaction);
    QList<qint64> leaves;
    const QList<qint64> colleagues =
        ids(connection, QStringLiteral("SELECT EMPLOYEE_ID FROM EMPLOYEES WHERE GRADE_ID = :G AND EMPLOYEE_ID <> :E ORDER BY EMPLOYEE_ID"),
            {{QStringLiteral("G"), gradeId}, {QStringLiteral("E"), employeeId}}, transaction);
    // Stops at the first colleague by EMPLOYEE_ID who has leave rows. If 12 has none and 15 has
    // leave types 1 and 3, the employee gets 1 and 3, and a colleague 20 is not read.
    for (const qint64 model : colleagues) {
        leaves = ids(connection, QStringLiteral("SELECT LEAVE_ID FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID = :E ORDER BY LEAVE_ID"),
                     {{QStringLiteral("E"), model}}, transaction);
        if (!leaves.isEmpty())
            break;
    }
    // Reached with an empty list when there are no colleagues or none has leave rows. If the grade
    // has no leave types either, the employee ends with no leave rows.
    if (leaves.isEmpty())
        leaves = ids(connection, QStringLiteral("SELECT LEAVE_ID FROM PAYROLL_LEAVES WHERE GRADE_ID = :G ORDER BY LEAVE_ID"),
                     {{QStringLiteral("G"), gradeId}}, transaction);
    DbQuery insert(connection, QStringLiteral("INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID) VALUES (:L, :E)"));
    insert.setTransaction(transaction);
    for (const qint64 leave : leaves) {
        insert.setParams({{QStringLiteral("L"), leave}, {QStringLiteral("E"), employeeId}});
        insert.execute();
    }
    return limited;
}
}

QString ChangeEmployeeGrade(DbConnection& connection, qint64 employeeId, qint64 gradeId, const std::function<void()>& first)
{
    DbTransactionScope scope(connection);
    // Runs before changeGrade because holdPayInGrade reads the pay from EMPLOYEES: an amount just
    // edited must be in the table by then, or the old one would be tested.
    if (first)
        first();
    const QString limited = changeGrade(connection, employeeId, gradeId, scope.id());
    scope.commit();
    return limited;
}

// The right is tested before the transaction opens, so a refusal touches nothing. The limit
// messages of the single employees are dropped here.
void ChangeEmployeesGrade(DbConnection& connection, const QList<qint64>& employeeIds, qint64 gradeId)
{
    if (!PayrollRights::MayChangePayrollRecords(false))
        throw AppError(TranslateMessageText(QStringLiteral("You are not allowed")));
    DbTransactionScope scope(connection);
    DbQuery current(connection, QStringLiteral("SELECT GRADE_ID FROM EMPLOYEES WHERE EMPLOYEE_ID = :E"));
    current.setTransaction(scope.id());
    for (const qint64 employee : employeeIds) {
        current.setParams({{QStringLiteral("E"), employee}});
        current.open();
        // The null test matters because a null grade would convert to 0 and could pass for a grade
        // 0. An employee listed twice is changed once, since the second look finds the new grade
        // within the same transaction.
        const bool stays = !current.eof() && !current.value(0).isNull() && current.value(0).toLongLong() == gradeId;
        current.close();
        if (!stays)
            changeGrade(connection, employee, gradeId, scope.id());
    }
    scope.commit();
}

// Without an open employee row for the login the answer is no. STATUS and TERMINATED are tested
// before the security level, so a terminated employee of level 2 is refused as well, even for his
// own password.
bool MaySetMailPasWrd(qint64 employeeId)
{
    if (CurUserIsDbAdmin)
        return true;
    const ClientDataSet* user = dmMis ? dmMis->cdsCurEmp : nullptr;
    if (!user || !user->active() || user->isEmpty())
        return false;
    const auto value = [user](const char* name) -> Field& { return user->fieldByName(QString::fromLatin1(name)); };
    if (value("STATUS").asInteger() != 1 || value("TERMINATED").asInteger() == 1)
        return false;
    return value("EMPLOYEE_ID").asLargeInt() == employeeId || value("SECURITY_LEVEL").asInteger() >= 2;
}

void SetMailPasWrd(TdmMis& dm, qint64 employeeId, const QString& password)
{
    // Tested here again whatever the screen allowed, and before either write, so a refusal leaves
    // both the password and the mail sender as they were.
    if (!MaySetMailPasWrd(employeeId))
        throw AppError(TranslateMessageText(QStringLiteral("You may not set the mail password of this employee")));
    dm.SetMailSenderPasWrd(u'E', employeeId, password);
    dm.SetEmployeeMailSender();
}

}
