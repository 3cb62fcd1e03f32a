#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class DbConnection;
class TdmMis;

// The rules the employee editor saves a row by, without a window: the
// salary limits of his pay grade, the database user id he may be given,
// his temporary passwords, the grade every employee gets in a company
// without grades, and the leave types that follow a change of grade.
namespace EmployeeRecord {

// The pay an employee's wage type is paid by: 1 (salaried) and 3
// (management) by SALARY, the others by HOURLY_RATE.
bool PaidBySalary(int wageType);

// A grade's limits applied to the pay of a wage type. hourlyGradeLimits:
// the company's grades hold hourly amounts (HOURLY_GRADE_LIMITS 1), else
// monthly ones; dailyHours is the branch's exact working day. A salary is
// held between the limits times dailyHours × 30 (hourly limits) or the
// limits themselves; an hourly rate between the limits divided by
// dailyHours × 30 (monthly limits) or the limits themselves. A value equal
// to a limit passes; a value set is rounded to the money's four decimals.
struct GradeLimitOutcome {
    std::optional<Money> value; // the pay set, none when it stays
    QString message;            // the English message of the limit crossed
};
GradeLimitOutcome ApplyGradeLimits(int wageType, Money pay, Money salaryMin, Money salaryMax, bool hourlyGradeLimits,
                                   Money dailyHours);

// The English reason a database user id is refused, empty when it is
// accepted: a letter, then letters, digits or underscores, 31 at most; not
// the administrator's login, not a role of the book, not the USER_ID of
// another employee in any letter case.
QString UserIdRefusal(const QString& userId, const QString& adminLogin, const QStringList& roles,
                      const QStringList& otherEmployeesUserIds);

// A temporary password of length characters (12 at least) drawn by the
// system's cryptographic generator from letters and digits without the
// look-alikes 0 O o 1 l I.
QString TemporaryPassword(int length = 12);

// In a company without pay grades: makes "Main Grade" (0 to 99,999,999,
// GRADE_ID from nextGradeId) and gives it to every employee who has no
// grade, in one transaction. Returns the new grade, none when grades exist.
std::optional<qint64> MakeMainGradeWhenNone(DbConnection& connection, const QString& description,
                                            const std::function<qint64()>& nextGradeId);

// Puts the employee in the grade, all in one transaction: his pay is held
// within the grade's limits (ApplyGradeLimits, by the company's
// HOURLY_GRADE_LIMITS and his branch's working day) and he gets the grade's
// leave types: his leave rows are replaced by one row per leave type of the
// first other employee of the grade who has any (the model), else one per
// leave type of the grade; the new rows start with no figures. first, when
// given, runs at the start of that transaction (the editor's apply of the
// employee row, which joins it). A failure writes nothing. Returns the
// English message of the limit crossed, empty when the pay stayed.
QString ChangeEmployeeGrade(DbConnection& connection, qint64 employeeId, qint64 gradeId,
                            const std::function<void()>& first = {});

// Who may set an employee's mail password, as the book decides it
// (MAIL_SENDER_RIGHTS): the database administrator; the logged-in employee,
// while active and not terminated, his own and, from security level 2,
// anyone's.
bool MaySetMailPasWrd(qint64 employeeId);
// The typed mail password of the employee (the current row of the
// employees), kept enciphered in the book; refused with "You may not set the
// mail password of this employee" to a user who may not. The logged-in
// employee becomes the mail sender with it.
void SetMailPasWrd(TdmMis& dm, qint64 employeeId, const QString& password);

// The same change for every employee of the list, in its order, all in one
// transaction: a failure at any of them leaves every grade, pay and leave
// row as it was. An employee already in the grade keeps his rows. Refused
// with "You are not allowed" to a user who may not change payroll records
// (PayrollRights, the payroll application not counting).
void ChangeEmployeesGrade(DbConnection& connection, const QList<qint64>& employeeIds, qint64 gradeId);

}
