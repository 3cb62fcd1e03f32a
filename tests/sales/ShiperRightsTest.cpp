// The database's own rule on the shipping agents, for users whose grants
// let them write the table: only employees above level 1, department heads
// and branch managers change the agents; the others read them. On the
// embedded engine and on the test server.

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "tests/startup/MisDmOnDatabase.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
// Two connections play together here: conn() prepares the tables and changes the clerk's standing,
// while clerkMay() tries a statement under the clerk's own login.
class ShiperRights : public SchemaDatabaseTest {
protected:
    void prepareDatabase() override
    {
        // The process id keeps runs that share a server from using the same user name; the
        // remainder holds it to at most eight characters, "SH" and six digits.
        user = QStringLiteral("SH") + QString::number(QCoreApplication::applicationPid() % 1000000);
        if (GetParam() == TestDatabase::Where::Server)
            db().addUser(user, Password);
        conn().execute(QStringLiteral("INSERT INTO BRANCHES (BRANCH_ID, NAME) VALUES (1, 'Main')"));
        conn().execute(QStringLiteral("INSERT INTO BRANCH_DEPARTMENTS (DEP_ID, BRANCH_ID, NAME) VALUES (3, 1, 'Sales')"));
        // The employee is tied to the login by USER_ID, stored in lower case. Branch 1 and
        // department 3 are the ones the cases later give a manager and a head.
        conn().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, STATUS, TERMINATED,"
                                      " BRANCH_ID, DEPARTMENT_ID) VALUES (7, 'Clerk', :U, 1, 1, 0, 1, 3)"),
                       {{QStringLiteral("U"), user.toLower()}});
        conn().execute(QStringLiteral("INSERT INTO SHIPERS (SHIPER_ID, COMPANY) VALUES (1, 'Fast Freight')"));
        // Without the grant the statements would fail for want of a privilege, not by the rule
        // under test. The name is pasted into the text because SQL takes no parameter for a user
        // name.
        conn().execute(QStringLiteral("GRANT ALL ON SHIPERS TO %1").arg(user));
    }
    // The statement as the clerk: true when the database took it.
    bool clerkMay(const QString& sql)
    {
        std::unique_ptr<DbConnection> clerk = db().connect(user, Password);
        try {
            clerk->execute(sql);
            return true;
        } catch (const DbError& error) {
            // A refusal for another reason also returns false but fails the test here, so an
            // expected false cannot be met by an unrelated error.
            EXPECT_TRUE(error.message().contains(QStringLiteral("may change shipping agents"))) << error.message().toStdString();
            return false;
        }
    }

    static inline const QString Password = QStringLiteral("pw-sh-test");
    QString user;
};
}

TEST_P(ShiperRights, OnlyTheEditorsOfTheRuleChangeShippingAgents)
{
    const QString rename = QStringLiteral("UPDATE SHIPERS SET CITY = 'Jeddah' WHERE SHIPER_ID = 1");
    const QString add = QStringLiteral("INSERT INTO SHIPERS (SHIPER_ID, COMPANY) VALUES (3, 'Desert Cargo')");
    const QString remove = QStringLiteral("DELETE FROM SHIPERS WHERE SHIPER_ID = 2");
    // The cases build on each other and their order matters. The head of department 3 loses the
    // right by moving to department 4; the branch manager case then starts from level 1 in
    // department 4, so only BRANCH_MANAGER can give the right back.
    const struct {
        const char* who;
        const char* setUp;
        bool mayChange;
    } cases[] = {
        {"level 1", "UPDATE EMPLOYEES SET SECURITY_LEVEL = 1 WHERE EMPLOYEE_ID = 7", false},
        {"level 2", "UPDATE EMPLOYEES SET SECURITY_LEVEL = 2 WHERE EMPLOYEE_ID = 7", true},
        {"department head", "UPDATE EMPLOYEES SET SECURITY_LEVEL = 1 WHERE EMPLOYEE_ID = 7;"
                            "UPDATE BRANCH_DEPARTMENTS SET HEAD_ID = 7 WHERE DEP_ID = 3", true},
        {"head of another department", "UPDATE EMPLOYEES SET DEPARTMENT_ID = 4 WHERE EMPLOYEE_ID = 7", false},
        {"branch manager", "UPDATE BRANCHES SET BRANCH_MANAGER = 7 WHERE BRANCH_ID = 1", true},
        {"manager of another branch", "UPDATE EMPLOYEES SET BRANCH_ID = 2 WHERE EMPLOYEE_ID = 7", false},
        {"terminated level 2", "UPDATE EMPLOYEES SET SECURITY_LEVEL = 2, TERMINATED = 1 WHERE EMPLOYEE_ID = 7", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        // One statement per call. A semicolon at the end of setUp would send an empty statement.
        for (const QString& sql : QString::fromLatin1(c.setUp).split(u';'))
            conn().execute(sql);
        // Puts back row 2 and clears row 3, so each case has a row to delete and a free number to
        // insert; after an allowed case both would be the other way round.
        conn().execute(QStringLiteral("UPDATE OR INSERT INTO SHIPERS (SHIPER_ID, COMPANY) VALUES (2, 'Old Lines')"
                                      " MATCHING (SHIPER_ID)"));
        conn().execute(QStringLiteral("DELETE FROM SHIPERS WHERE SHIPER_ID = 3"));
        EXPECT_EQ(clerkMay(rename), c.mayChange);
        EXPECT_EQ(clerkMay(add), c.mayChange);
        EXPECT_EQ(clerkMay(remove), c.mayChange);
        // Reading is everyone's.
        EXPECT_GE(readValue(*db().connect(user, Password), QStringLiteral("SELECT COUNT(*) FROM SHIPERS")).toInt(), 2);
    }
    // The city was never filled in by the set-up, so this shows that an accepted rename really
    // reached the table.
    EXPECT_EQ(readValue(conn(), QStringLiteral("SELECT CITY FROM SHIPERS WHERE SHIPER_ID = 1")).toString(), QStringLiteral("Jeddah"));
}

INSTANTIATE_TEST_SUITE_P(Db, ShiperRights, ::testing::Values(TestDatabase::Where::Embedded, TestDatabase::Where::Server),
                         TestDatabase::paramName);
