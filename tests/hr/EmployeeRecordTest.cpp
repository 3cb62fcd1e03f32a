// The rules the employee editor saves a row by: the grade's salary limits,
// the user ids a login may take, the temporary passwords, the grade of a
// company without grades, the leave types a grade change brings, and who
// may change the rights columns of a row.

#include "hr/EmployeeRecord.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "startup/MisDm.h"
#include "tests/ledger/LedgerBook.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace EmployeeRecord;

namespace {
Money amount(const char* text)
{
    Money value;
    Money::tryParse(QString::fromLatin1(text), value);
    return value;
}

struct LimitCase {
    int wageType;
    const char* pay;
    bool hourlyLimits;
    const char* min;
    const char* max;
    const char* expected; // empty: the pay stays
    const char* message;  // the start of the message
};
}

TEST(EmployeeGradeLimits, PayIsHeldWithinTheGradesLimits)
{
    const char* below = "Salary is less";
    const char* above = "Salary is greater";
    const LimitCase cases[] = {
        {1, "2000", false, "3000", "9000", "3000.0000", below},
        {1, "9000", false, "3000", "9000", "", ""},
        {1, "3000", false, "3000", "9000", "", ""},
        {1, "9000.0001", false, "3000", "9000", "9000.0000", above},
        {3, "100", false, "3000", "9000", "3000.0000", below},
        // Hourly grade limits of a salaried employee: times 8 hours × 30 days.
        {1, "2000", true, "3000", "9000", "720000.0000", below},
        {1, "2200000", true, "3000", "9000", "2160000.0000", above},
        {1, "2160000", true, "3000", "9000", "", ""},
        // Monthly limits of an hourly employee: divided by 240 hours.
        {2, "15", false, "4800", "9600", "20.0000", below},
        {2, "45", false, "4800", "9600", "40.0000", above},
        {4, "30", false, "4800", "9600", "", ""},
        {2, "45", true, "20", "60", "", ""},
        {2, "61", true, "20", "60", "60.0000", above},
    };
    for (const LimitCase& c : cases) {
        const GradeLimitOutcome out = ApplyGradeLimits(c.wageType, amount(c.pay), amount(c.min), amount(c.max), c.hourlyLimits,
                                                       Money::fromInt(8));
        const std::string label = std::string(c.pay) + " type " + std::to_string(c.wageType);
        EXPECT_EQ(out.value ? out.value->toString().toStdString() : std::string(), c.expected) << label;
        EXPECT_EQ(out.message.left(int(strlen(c.message))).toStdString(), c.message) << label;
    }
}

// The working day is taken as it is, not as a whole number of hours.
TEST(EmployeeGradeLimits, AFractionalWorkingDayCounts)
{
    const GradeLimitOutcome out = ApplyGradeLimits(2, amount("10"), amount("4500"), amount("9000"), false, amount("7.5"));
    ASSERT_TRUE(out.value);
    EXPECT_EQ(out.value->toString(), QStringLiteral("20.0000"));
}

TEST(EmployeeUserId, OnlyAPlainNameNoOtherLoginHasIsAccepted)
{
    const QStringList roles{QStringLiteral("RDB$ADMIN"), QStringLiteral("PAYROLL_ROLE")};
    const QStringList others{QStringLiteral("Omar"), QStringLiteral("SARA")};
    const struct {
        const char* id;
        bool accepted;
    } cases[] = {
        {"clerk_1", true},  {"Khalid", true},       {"1abc", false},     {"a b", false},
        {"x\"y", false},    {"", false},            {"_a", false},       {"SYSDBA", false},
        {"bookadmin", false}, {"payroll_role", false}, {"OMAR", false},  {"sara", false},
        {"a23456789012345678901234567890z", true},  {"a234567890123456789012345678901z", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserIdRefusal(QString::fromLatin1(c.id), QStringLiteral("BOOKADMIN"), roles, others).isEmpty(), c.accepted)
            << c.id;
}

TEST(EmployeeUserId, TemporaryPasswordsAreLongPlainAndDiffer)
{
    const QString first = TemporaryPassword();
    EXPECT_EQ(first.size(), 12);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-HJKMNP-Za-km-np-z2-9]+$")).match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, TemporaryPassword());
    EXPECT_EQ(TemporaryPassword(4).size(), 12);
}

namespace {
qint64 nextGrade(LedgerBook& book)
{
    return book.mis().GetNextTableKey(QStringLiteral("PA_EMP_GRADES"));
}

QString gradesOfEmployees(LedgerBook& book)
{
    return book.value(QStringLiteral("SELECT LIST(EMPLOYEE_ID || ':' || COALESCE(GRADE_ID, 0), ' ')"
                                     " FROM (SELECT * FROM EMPLOYEES ORDER BY EMPLOYEE_ID)"))
        .toString();
}

QString leavesOf(LedgerBook& book, int employee)
{
    return book.value(QStringLiteral("SELECT LIST(LEAVE_ID || '=' || CAST(COALESCE(YEARLY_EARNED, 0) AS INTEGER), ' ') FROM"
                                     " (SELECT * FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID = %1 ORDER BY LEAVE_ID)")
                          .arg(employee))
        .toString();
}
}

TEST(EmployeeGrades, NoGradeAtAllMakesMainGradeForTheEmployeesWithoutOne)
{
    LedgerBook book;
    const std::optional<qint64> grade = MakeMainGradeWhenNone(book.conn(), QStringLiteral("Main Grade"), [&] { return nextGrade(book); });
    ASSERT_TRUE(grade);
    EXPECT_EQ(book.value(QStringLiteral("SELECT DESCRIPTION || ':' || CAST(SALARY_MIN AS INTEGER) || ':' ||"
                                        " CAST(SALARY_MAX AS INTEGER) FROM PAYROL_GRADES"))
                  .toString(),
              QStringLiteral("Main Grade:0:99999999"));
    EXPECT_EQ(gradesOfEmployees(book), QStringLiteral("1:%1 2:%1").arg(*grade));
    // Once a grade exists nothing more is made and nobody's grade moves.
    book.conn().execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (77, 'Other')"));
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET GRADE_ID = 77 WHERE EMPLOYEE_ID = 2"));
    EXPECT_FALSE(MakeMainGradeWhenNone(book.conn(), QStringLiteral("Main Grade"), [&] { return nextGrade(book); }));
    EXPECT_EQ(gradesOfEmployees(book), QStringLiteral("1:%1 2:77").arg(*grade));
}

namespace {
// Grades 1 (leave types 11, 12, 13) and 2 (21, 22); employee 1 in grade 1
// with the balances of types 11 and 12, employee 2 without a grade.
void gradesWithLeaves(LedgerBook& book)
{
    DbConnection& db = book.conn();
    db.execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (1, 'Staff')"));
    db.execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (2, 'Managers')"));
    for (const auto& [leave, grade] : {std::pair{11, 1}, {12, 1}, {13, 1}, {21, 2}, {22, 2}})
        db.execute(QStringLiteral("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, GRADE_ID, DESCRIPTION) VALUES (:L, :G, 'Leave')"),
                   {{QStringLiteral("L"), leave}, {QStringLiteral("G"), grade}});
    db.execute(QStringLiteral("UPDATE EMPLOYEES SET GRADE_ID = 1 WHERE EMPLOYEE_ID = 1"));
    db.execute(QStringLiteral("INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED) VALUES (11, 1, 9)"));
    db.execute(QStringLiteral("INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED) VALUES (12, 1, 4)"));
    db.execute(QStringLiteral("INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED) VALUES (21, 2, 3)"));
}
}

TEST(EmployeeGrades, AGradeChangeBringsTheModelsLeaveTypesElseTheGrades)
{
    LedgerBook book;
    gradesWithLeaves(book);
    // Employee 1 holds leave rows in grade 1: he is the model.
    ChangeEmployeeGrade(book.conn(), 2, 1);
    EXPECT_EQ(leavesOf(book, 2), QStringLiteral("11=0 12=0"));
    // Nobody else in grade 2: the grade's own leave types, the old rows gone.
    ChangeEmployeeGrade(book.conn(), 1, 2);
    EXPECT_EQ(leavesOf(book, 1), QStringLiteral("21=0 22=0"));
    EXPECT_EQ(gradesOfEmployees(book), QStringLiteral("1:2 2:1"));
}

TEST(EmployeeGrades, AFailedLeaveWriteLeavesGradeAndLeavesAsTheyWere)
{
    LedgerBook book;
    gradesWithLeaves(book);
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'refused'"));
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_NO_22 FOR PA_EMP_LEAVES BEFORE INSERT AS BEGIN"
                                             " IF (NEW.LEAVE_ID = 22) THEN EXCEPTION TEST_REFUSED; END"));
    EXPECT_THROW(ChangeEmployeeGrade(book.conn(), 1, 2), DbError);
    EXPECT_EQ(leavesOf(book, 1), QStringLiteral("11=9 12=4"));
    EXPECT_EQ(gradesOfEmployees(book), QStringLiteral("1:1 2:0"));
}

namespace {
// An update of employee 'row' typed on a connection of the login 'user'.
QString refusalOf(LedgerBook& book, const QString& user, const QString& sql)
{
    auto connection = book.fixture.db().connect(user);
    try {
        connection->execute(sql);
        return {};
    } catch (const DbError& error) {
        return error.message();
    }
}
}

// The book itself keeps the rights columns: a clerk of level 1 (Omar) who
// may edit employees cannot give himself applications, a user of level 2
// not even his own approvals; the manager (Sara, level 4) may change them
// for the others but not on her own row.
TEST(EmployeeRights, OnlyAManagerChangesRightsAndNeverOnHisOwnRow)
{
    LedgerBook book;
    book.conn().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                                       " TERMINATED) VALUES (3, 'Hana', 'HANA', 2, 1, 1, 0)"));
    // The table rights their levels give them.
    book.conn().executeDirect(QStringLiteral("GRANT SELECT, UPDATE ON EMPLOYEES TO OMAR, HANA, SARA"));
    const struct {
        const char* user;
        const char* sql;
        bool refused;
    } cases[] = {
        {"OMAR", "UPDATE EMPLOYEES SET APPLIC_ACCESS = 256 WHERE EMPLOYEE_ID = 2", true},
        {"HANA", "UPDATE EMPLOYEES SET SECURITY_PROFILE = 256 WHERE EMPLOYEE_ID = 3", true},
        {"HANA", "UPDATE EMPLOYEES SET CITY = 'Jeddah' WHERE EMPLOYEE_ID = 3", false},
        {"SARA", "UPDATE EMPLOYEES SET APPLIC_ACCESS = 256, SECURITY_PROFILE = 256 WHERE EMPLOYEE_ID = 2", false},
        {"SARA", "UPDATE EMPLOYEES SET SECURITY_PROFILE = 2 WHERE EMPLOYEE_ID = 1", true},
        {"SARA", "UPDATE EMPLOYEES SET SECURITY_LEVEL = 3 WHERE EMPLOYEE_ID = 1", true},
        {"SARA", "UPDATE EMPLOYEES SET CITY = 'Riyadh' WHERE EMPLOYEE_ID = 1", false},
    };
    for (const auto& c : cases) {
        const QString refusal = refusalOf(book, QString::fromLatin1(c.user), QString::fromLatin1(c.sql));
        EXPECT_EQ(!refusal.isEmpty(), c.refused) << c.user << " " << c.sql << " " << refusal.toStdString();
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(EMPLOYEE_ID || ':' || SECURITY_LEVEL || ':' || COALESCE(APPLIC_ACCESS, 0)"
                                        " || ':' || COALESCE(SECURITY_PROFILE, 0), ' ') FROM (SELECT * FROM EMPLOYEES"
                                        " ORDER BY EMPLOYEE_ID)"))
                  .toString(),
              QStringLiteral("1:4:0:0 2:1:256:256 3:2:0:0"));
}

// A temporary password: only a manager gives one (raising the flag of
// another's row), and its holder lowers the flag only with a new password
// of his own, through SET_OWN_PASWRD, which reaches no other row.
TEST(EmployeeRights, ATemporaryPasswordGivesWayOnlyToANewOne)
{
    LedgerBook book;
    book.conn().executeDirect(QStringLiteral("GRANT SELECT, UPDATE ON EMPLOYEES TO OMAR, SARA"));
    const QString hash = QStringLiteral("pbkdf2-sha256$1000$c2FsdA==$aGFzaA==");
    const struct {
        const char* user;
        QString sql;
        bool refused;
    } cases[] = {
        {"OMAR", "UPDATE EMPLOYEES SET PASWRD_CHANGE_DUE = 1 WHERE EMPLOYEE_ID = 1", true},
        {"SARA", "UPDATE EMPLOYEES SET PASWRD_CHANGE_DUE = 1, PASWRD = '" + hash + "' WHERE EMPLOYEE_ID = 2", false},
        {"OMAR", "UPDATE EMPLOYEES SET PASWRD_CHANGE_DUE = 0 WHERE EMPLOYEE_ID = 2", true},
        {"OMAR", "UPDATE EMPLOYEES SET PASWRD_CHANGE_DUE = 0, PASWRD = '*' WHERE EMPLOYEE_ID = 2", true},
        {"OMAR", "EXECUTE PROCEDURE SET_OWN_PASWRD (1, '" + hash + "')", true},
        {"OMAR", "EXECUTE PROCEDURE SET_OWN_PASWRD (2, '*')", true},
        {"OMAR", "EXECUTE PROCEDURE SET_OWN_PASWRD (2, '" + hash + "2')", false},
    };
    for (const auto& c : cases) {
        const QString refusal = refusalOf(book, QString::fromLatin1(c.user), c.sql);
        EXPECT_EQ(!refusal.isEmpty(), c.refused) << c.user << " " << c.sql.toStdString() << " " << refusal.toStdString();
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(E.EMPLOYEE_ID || ':' || COALESCE(E.PASWRD_CHANGE_DUE, 0) || ':'"
                                        " || COALESCE(P.PASWRD, '-'), ' ') FROM (SELECT * FROM EMPLOYEES ORDER BY EMPLOYEE_ID) E"
                                        " LEFT JOIN EMPLOYEE_PASSWORDS P ON P.EMPLOYEE_ID = E.EMPLOYEE_ID"))
                  .toString(),
              QStringLiteral("1:0:- 2:0:") + hash + u'2');
}
