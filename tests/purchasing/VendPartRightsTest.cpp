// The database's own rule on vendor parts, for users whose grants let them
// write the table: only employees above level 1, department heads and
// branch managers change the rows; the others may write the vendor's cost
// alone (a receipt's posting does). On the embedded engine and on the test
// server.

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "tests/startup/MisDmOnDatabase.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
// Tries one clerk, employee 7, against the table rule on PART_VENDORS. The fixture's own
// connection lays out the rows and changes his standing, then clerkMay runs each statement on a
// connection opened in his name and tells whether it was taken. The cases share one database and
// each starts from the standing the last one left, so their order matters.
class VendPartRights : public SchemaDatabaseTest {
protected:
    void prepareDatabase() override
    {
        user = QStringLiteral("VP") + QString::number(QCoreApplication::applicationPid() % 1000000);
        if (GetParam() == TestDatabase::Where::Server)
            db().addUser(user, Password);
        conn().execute(QStringLiteral("INSERT INTO BRANCHES (BRANCH_ID, NAME) VALUES (1, 'Main')"));
        conn().execute(QStringLiteral("INSERT INTO BRANCH_DEPARTMENTS (DEP_ID, BRANCH_ID, NAME) VALUES (3, 1, 'Buying')"));
        // USER_ID ties the employee to the login. It is stored in lower case while the login is VP
        // and digits, so the rule has to match the two whatever their case.
        conn().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, STATUS, TERMINATED,"
                                      " BRANCH_ID, DEPARTMENT_ID) VALUES (7, 'Clerk', :U, 1, 1, 0, 1, 3)"),
                       {{QStringLiteral("U"), user.toLower()}});
        conn().execute(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, VENDOR_PART_ID, COST, SUSPENDED)"
                                      " VALUES (10, 1, 'B-10', 5, 0)"));
        // With every grant on the table, a refusal comes from the rule and not from a missing
        // privilege.
        conn().execute(QStringLiteral("GRANT ALL ON PART_VENDORS TO %1").arg(user));
    }
    // The statement as the clerk: true when the database took it.
    bool clerkMay(const QString& sql)
    {
        std::unique_ptr<DbConnection> clerk = db().connect(user, Password);
        try {
            clerk->execute(sql);
            return true;
        } catch (const DbError& error) {
            // A refusal counts only with the rule's own words; a duplicate key or a missing grant
            // would also land here, and fails the test.
            EXPECT_TRUE(error.message().contains(QStringLiteral("may change vendor parts"))) << error.message().toStdString();
            return false;
        }
    }

    static inline const QString Password = QStringLiteral("pw-vp-test");
    QString user;
};
}

TEST_P(VendPartRights, OnlyTheEditorsOfTheRuleChangeVendorParts)
{
    const QString rename = QStringLiteral("UPDATE PART_VENDORS SET VENDOR_PART_ID = 'X-10' WHERE PART_ID = 10");
    const QString add = QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, SUSPENDED) VALUES (10, 3, 0)");
    const QString remove = QStringLiteral("DELETE FROM PART_VENDORS WHERE PART_ID = 10 AND VENDOR_ID = 2");
    // Employee 7 keeps what earlier rows gave him: HEAD_ID stays 7 on department 3, so moving him
    // to department 4 makes him head of a department not his own.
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
        for (const QString& sql : QString::fromLatin1(c.setUp).split(u';'))
            conn().execute(sql);
        // Puts back the row an allowed remove took, since a DELETE that matches nothing would pass
        // for a refused clerk too. The new row has no VENDOR_PART_ID, so rename still changes a
        // value once vendor 1 reads X-10.
        conn().execute(QStringLiteral("UPDATE OR INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, SUSPENDED) VALUES (10, 2, 0)"
                                      " MATCHING (PART_ID, VENDOR_ID)"));
        // Clears the row an allowed add left, or the next add would fail as a duplicate.
        conn().execute(QStringLiteral("DELETE FROM PART_VENDORS WHERE VENDOR_ID = 3"));
        EXPECT_EQ(clerkMay(rename), c.mayChange);
        EXPECT_EQ(clerkMay(add), c.mayChange);
        EXPECT_EQ(clerkMay(remove), c.mayChange);
        // The posting's cost is everyone's.
        EXPECT_TRUE(clerkMay(QStringLiteral("UPDATE PART_VENDORS SET COST = 6 WHERE PART_ID = 10 AND VENDOR_ID = 1")));
    }
    // Shows that an accepted rename was kept, not merely run without an error.
    EXPECT_EQ(readValue(conn(), QStringLiteral("SELECT VENDOR_PART_ID FROM PART_VENDORS WHERE PART_ID = 10 AND VENDOR_ID = 1"))
                  .toString(),
              QStringLiteral("X-10"));
    // SYSDBA, the administrator, always may.
    conn().execute(QStringLiteral("DELETE FROM PART_VENDORS"));
}

INSTANTIATE_TEST_SUITE_P(Db, VendPartRights,
                         ::testing::Values(TestDatabase::Where::Embedded, TestDatabase::Where::Server),
                         TestDatabase::paramName);
