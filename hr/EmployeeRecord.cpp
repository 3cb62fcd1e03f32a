#include "hr/EmployeeRecord.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace EmployeeRecord {

bool PaidBySalary(int wageType)
{
    return wageType == 1 || wageType == 3;
}

namespace {
Money times(Money a, Money b)
{
    return Money::fromRaw(std::int64_t(Money::divideRounded(__int128(a.raw()) * b.raw(), Money::Scale, Rounding::HalfEven)));
}

Money dividedBy(Money a, Money b)
{
    return Money::fromRaw(std::int64_t(Money::divideRounded(__int128(a.raw()) * Money::Scale, b.raw(), Rounding::HalfEven)));
}
}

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
    return {};
}

QString UserIdRefusal(const QString& userId, const QString& adminLogin, const QStringList& roles,
                      const QStringList& otherEmployeesUserIds)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    if (!shape.match(userId).hasMatch())
        return QStringLiteral("A user id starts with a letter and holds only letters, digits and underscores (31 at most)");
    if (userId.compare(adminLogin, Qt::CaseInsensitive) == 0 || userId.compare(QStringLiteral("SYSDBA"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("The administrator's login is not an employee's user id");
    if (roles.contains(userId, Qt::CaseInsensitive))
        return QStringLiteral("A role of the book is not an employee's user id");
    if (otherEmployeesUserIds.contains(userId, Qt::CaseInsensitive))
        return QStringLiteral("Employee user id is already used by another user. Nothing is changed");
    return {};
}

QString TemporaryPassword(int length)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHJKMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789");
    QString password;
    QRandomGenerator* random = QRandomGenerator::system();
    for (int i = 0; i < std::max(length, 12); ++i)
        password += alphabet.at(int(random->bounded(quint32(alphabet.size()))));
    return password;
}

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

void ChangeEmployeeGrade(DbConnection& connection, qint64 employeeId, qint64 gradeId, const std::function<void()>& first)
{
    DbTransactionScope scope(connection);
    if (first)
        first();
    const QVariantMap employee{{QStringLiteral("E"), employeeId}};
    connection.execute(QStringLiteral("UPDATE EMPLOYEES SET GRADE_ID = :G WHERE EMPLOYEE_ID = :E"),
                       {{QStringLiteral("G"), gradeId}, {QStringLiteral("E"), employeeId}}, scope.id());
    connection.execute(QStringLiteral("DELETE FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID = :E"), employee, scope.id());
    QList<qint64> leaves;
    const QList<qint64> colleagues =
        ids(connection, QStringLiteral("SELECT EMPLOYEE_ID FROM EMPLOYEES WHERE GRADE_ID = :G AND EMPLOYEE_ID <> :E ORDER BY EMPLOYEE_ID"),
            {{QStringLiteral("G"), gradeId}, {QStringLiteral("E"), employeeId}}, scope.id());
    for (const qint64 model : colleagues) {
        leaves = ids(connection, QStringLiteral("SELECT LEAVE_ID FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID = :E ORDER BY LEAVE_ID"),
                     {{QStringLiteral("E"), model}}, scope.id());
        if (!leaves.isEmpty())
            break;
    }
    if (leaves.isEmpty())
        leaves = ids(connection, QStringLiteral("SELECT LEAVE_ID FROM PAYROLL_LEAVES WHERE GRADE_ID = :G ORDER BY LEAVE_ID"),
                     {{QStringLiteral("G"), gradeId}}, scope.id());
    DbQuery insert(connection, QStringLiteral("INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID) VALUES (:L, :E)"));
    insert.setTransaction(scope.id());
    for (const qint64 leave : leaves) {
        insert.setParams({{QStringLiteral("L"), leave}, {QStringLiteral("E"), employeeId}});
        insert.execute();
    }
    scope.commit();
}

}
