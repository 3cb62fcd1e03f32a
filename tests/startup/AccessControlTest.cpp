// The rights of the access control window without the window: grants by
// application, new tables, managers and administrators, report access;
// and who may change levels and rights, in the program and on the server.
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbSecurity.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/AccessControl.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/startup/OrganisationBook.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <functional>

namespace {
const QString NotAManager = QStringLiteral("You need to be a database manager to perform this operation");

class AccessControlTest : public ::testing::Test {
protected:
    AccessControlTest() { CurUserIsDbAdmin = true; }
    ~AccessControlTest() override { CurUserIsDbAdmin = false; }

    TdmMis& dm() { return book.dm(); }
    DbConnection& conn() { return book.conn(); }
    ClientDataSet& employees() { return *dm().cdsEmployees; }
    void execute(const char* sql) { conn().execute(QString::fromLatin1(sql)); }
    void onEmployee(int id)
    {
        employees().refresh();
        ASSERT_TRUE(employees().locate(QStringLiteral("EMPLOYEE_ID"), id));
        dm().OpenEmpAccess();
    }
    int level(int id)
    {
        return readValue(conn(), QStringLiteral("SELECT SECURITY_LEVEL FROM EMPLOYEES WHERE EMPLOYEE_ID = %1").arg(id)).toInt();
    }
    QString rightOn(const QString& user, const QString& object)
    {
        for (const QString& right : RightsOf(conn(), user)) {
            if (right.startsWith(object + u':'))
                return right.mid(object.size() + 1);
        }
        return {};
    }

    OrganisationBook book;
};

TEST_F(AccessControlTest, AuthorizeGrantsEachTableOfTheApplicationsOnceWithTheUnionOfItsPrivileges)
{
    execute("UPDATE EMPLOYEES SET USER_ID = 'omar' WHERE EMPLOYEE_ID = 2");
    // EMPLOYEES is in two applications (view only, insert only); BRANCHES
    // and DEPARTMENTS follow the employee's own privileges; a table that is
    // gone and the mail passwords are never named; application 99 is none.
    execute("INSERT INTO APPLICATION_TBLS (APPLICATION_ID, TABLE_NAME, ACCESS_LEVEL) VALUES (1, 'EMPLOYEES', 1)");
    execute("INSERT INTO APPLICATION_TBLS (APPLICATION_ID, TABLE_NAME, ACCESS_LEVEL) VALUES (2, 'EMPLOYEES', 2)");
    execute("INSERT INTO APPLICATION_TBLS (APPLICATION_ID, TABLE_NAME, ACCESS_LEVEL) VALUES (1, 'branches', 0)");
    execute("INSERT INTO APPLICATION_TBLS (APPLICATION_ID, TABLE_NAME, ACCESS_LEVEL) VALUES (2, 'DEPARTMENTS', 0)");
    execute("INSERT INTO APPLICATION_TBLS (APPLICATION_ID, TABLE_NAME, ACCESS_LEVEL) VALUES (2, 'NO_SUCH_TABLE', 1)");
    execute("INSERT INTO APPLICATION_TBLS (APPLICATION_ID, TABLE_NAME, ACCESS_LEVEL) VALUES (1, 'MAIL_PASSWORDS', 1)");
    execute("INSERT INTO EMPLOYEE_AUTHORITY (EMPLOYEE_ID, APPLICATION_ID, VIEW_PRIV, INSERT_PRIV, DELETE_PRIV, UPDATE_PRIV)"
            " VALUES (2, 1, 0, 0, 1, 1)");
    execute("INSERT INTO EMPLOYEE_AUTHORITY (EMPLOYEE_ID, APPLICATION_ID, VIEW_PRIV, INSERT_PRIV, DELETE_PRIV, UPDATE_PRIV)"
            " VALUES (2, 2, 1, 0, 0, 0)");
    execute("INSERT INTO EMPLOYEE_AUTHORITY (EMPLOYEE_ID, APPLICATION_ID, VIEW_PRIV, INSERT_PRIV, DELETE_PRIV, UPDATE_PRIV)"
            " VALUES (2, 99, 1, 1, 1, 1)");
    DbSecurity::grantOnTable(conn(), DbSecurity::AllPrivileges, QStringLiteral("EMPLOYEES"), QStringLiteral("OMAR"));
    onEmployee(2);
    AccessControl access(dm());

    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Application was not found")}});
    EXPECT_EQ(access.AuthorizeEmployeeTables(), QString());
    script->verifyFinished();
    const QString omar = QStringLiteral("OMAR");
    const struct {
        const char* object;
        const char* rights;
    } expected[] = {
        {"EMPLOYEES", "IRS"},          // revoked once: both levels stay, the earlier ALL is gone
        {"BRANCHES", "DRSU"},          // his delete and update, SELECT at least
        {"DEPARTMENTS", "RS"},         // his view
        {"KEYS", "DIRSU"},             // the base tables
        {"ERROR_LOG", "IRS"},
        {"EMPLOYEE_AUTHORITY", "RS"},
        {"COMPANY", "R"},              // in no application: references only
        {"MAIL_PASSWORDS", ""},
        {"MAIL_SENDER_PASSWORD", "X"}, // every procedure
    };
    for (const auto& e : expected)
        EXPECT_EQ(rightOn(omar, QString::fromLatin1(e.object)), QString::fromLatin1(e.rights)) << e.object;

    // An employee without a database user of his own gets nothing.
    onEmployee(1);
    EXPECT_EQ(access.AuthorizeEmployeeTables(), QString());
    EXPECT_TRUE(RightsOf(conn(), QStringLiteral("1")).isEmpty());

    // UnAuthorize takes the tables of his applications back, nothing else.
    onEmployee(2);
    {
        ScopedDialogScript again({{DialogKind::Message, QStringLiteral("Application was not found")}});
        access.UnAuthorizeEmployeeTables();
        again->verifyFinished();
    }
    for (const char* table : {"EMPLOYEES", "BRANCHES", "DEPARTMENTS"})
        EXPECT_EQ(rightOn(omar, QString::fromLatin1(table)), QString()) << table;
    EXPECT_EQ(rightOn(omar, QStringLiteral("KEYS")), QStringLiteral("DIRSU"));
}

TEST_F(AccessControlTest, ANewTableIsGrantedByEachUsersLevel)
{
    execute("UPDATE EMPLOYEES SET USER_ID = 'sara' WHERE EMPLOYEE_ID = 1");
    execute("UPDATE EMPLOYEES SET USER_ID = 'omar' WHERE EMPLOYEE_ID = 2");
    execute("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, STATUS, TERMINATED)"
            " VALUES (4, 'Hind', 'hind', 1, 1, 0)");
    execute("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, STATUS, TERMINATED)"
            " VALUES (5, 'Guest', 'guest', 0, 1, 0)");
    execute("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, STATUS, TERMINATED)"
            " VALUES (6, 'Number', '17', 1, 1, 0)");
    employees().refresh();
    AccessControl access(dm());
    int asked = 0;
    const auto askAccess = [&asked] {
        ++asked;
        NewTableAccess chosen;
        chosen.Update = true;
        return chosen;
    };
    NewTableAccess first;
    first.View = first.Insert = true;
    access.AuthorizeUsersOnNewTable(QStringLiteral("branches"), first, askAccess);
    EXPECT_EQ(rightOn(QStringLiteral("SARA"), QStringLiteral("BRANCHES")), QStringLiteral("+++++DIRSU"));
    EXPECT_EQ(rightOn(QStringLiteral("OMAR"), QStringLiteral("BRANCHES")), QStringLiteral("DIRSU"));
    EXPECT_EQ(rightOn(QStringLiteral("HIND"), QStringLiteral("BRANCHES")), QStringLiteral("U"));
    EXPECT_EQ(rightOn(QStringLiteral("GUEST"), QStringLiteral("BRANCHES")), QString());
    EXPECT_TRUE(RightsOf(conn(), QStringLiteral("17")).isEmpty());
    EXPECT_EQ(asked, 1);

    first.ApplyToAll = true;
    access.AuthorizeUsersOnNewTable(QStringLiteral("BRANCHES"), first, askAccess);
    EXPECT_EQ(rightOn(QStringLiteral("HIND"), QStringLiteral("BRANCHES")), QStringLiteral("IS"));
    EXPECT_EQ(asked, 1);
    EXPECT_THROW(access.AuthorizeUsersOnNewTable(QStringLiteral("NO_SUCH_TABLE"), first, askAccess), DbError);
}

TEST_F(AccessControlTest, SetAsManagerGivesTheManagerLevelAndSetAsAdminLevelFourWithGrantOption)
{
    execute("UPDATE EMPLOYEES SET USER_ID = 'omar', SECURITY_LEVEL = 1 WHERE EMPLOYEE_ID = 2");
    onEmployee(2);
    AccessControl access(dm());
    const QString question = QStringLiteral("Are you sure to give administration authority to: Omar");
    for (DialogAnswer answer : {DialogAnswer::No, DialogAnswer::Cancel}) {
        ScopedDialogScript script({{DialogKind::YesNoCancel, question, answer}});
        EXPECT_FALSE(access.SetAsManager(false));
        script->verifyFinished();
    }
    EXPECT_EQ(level(2), 1);
    EXPECT_TRUE(RightsOf(conn(), QStringLiteral("OMAR")).isEmpty());

    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, question, DialogAnswer::Yes}});
        EXPECT_TRUE(access.SetAsManager(false));
        script->verifyFinished();
    }
    EXPECT_EQ(level(2), 2);
    EXPECT_EQ(rightOn(QStringLiteral("OMAR"), QStringLiteral("EMPLOYEES")), QStringLiteral("DIRSU"));
    EXPECT_EQ(rightOn(QStringLiteral("OMAR"), QStringLiteral("MAIL_SENDER_PASSWORD")), QStringLiteral("X"));

    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, question, DialogAnswer::Yes}});
        EXPECT_TRUE(access.SetAsAdmin());
        script->verifyFinished();
    }
    EXPECT_EQ(level(2), 4);
    EXPECT_EQ(rightOn(QStringLiteral("OMAR"), QStringLiteral("EMPLOYEES")), QStringLiteral("+++++DIRSU"));
    EXPECT_EQ(rightOn(QStringLiteral("OMAR"), QStringLiteral("MAIL_PASSWORDS")), QString());
}

TEST_F(AccessControlTest, ReportAccessKeepsTheOtherBitsAndStaleApplicationTablesGo)
{
    execute("UPDATE EMPLOYEES SET ACCESS_PROFILES = 1025 WHERE EMPLOYEE_ID = 2");
    onEmployee(2);
    AccessControl access(dm());
    EXPECT_EQ(access.GetEmpReportAccess(), ReportAccess::Creditor);
    access.SetEmpReportAccess(ReportAccess::GL | ReportAccess::Utility);
    EXPECT_EQ(readValue(conn(), QStringLiteral("SELECT ACCESS_PROFILES FROM EMPLOYEES WHERE EMPLOYEE_ID = 2")).toInt(),
              1024 + 4 + 256);
    EXPECT_EQ(employees().changeCount(), 0);

    execute("INSERT INTO APPLICATION_TBLS (APPLICATION_ID, TABLE_NAME, ACCESS_LEVEL) VALUES (1, 'employees', 1)");
    execute("INSERT INTO APPLICATION_TBLS (APPLICATION_ID, TABLE_NAME, ACCESS_LEVEL) VALUES (1, 'OLD_TABLE', 1)");
    execute("INSERT INTO APPLICATION_TBLS (APPLICATION_ID, TABLE_NAME, ACCESS_LEVEL) VALUES (2, 'OLD_TABLE', 0)");
    access.RemoveStaleApplicationTables();
    EXPECT_EQ(readValue(conn(), QStringLiteral("SELECT LIST(TABLE_NAME) FROM APPLICATION_TBLS")).toString(),
              QStringLiteral("employees"));
}

TEST(ReportAccessBits, OnlyTheNineReportBitsChange)
{
    const struct {
        int profiles, ticked, expected;
    } cases[] = {
        {0, 0, 0},
        {0, ReportAccess::AllReportBits, 511},
        {511, ReportAccess::Sales, 16},
        {1024 | 3, ReportAccess::POS, 1024 | 64},
        {-1, 0, -512},   // bits above the report groups stay, the sign bit among them
        {0, 4096 | 8, 8}, // a tick outside the nine is no report group
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportAccess::WithReportBits(c.profiles, c.ticked), c.expected) << c.profiles << " " << c.ticked;
}

TEST(DbUserOfEmployee, AnEmptyOrNumericLoginIsNoDatabaseUser)
{
    const struct {
        const char* userId;
        const char* user;
    } cases[] = {{"", ""}, {"17", ""}, {" 17 ", ""}, {"-3", ""}, {"omar", "OMAR"}, {"o17", "O17"}, {"sāra", "SāRA"}};
    for (const auto& c : cases)
        EXPECT_EQ(AccessControl::DbUserOf(QString::fromUtf8(c.userId)), QString::fromUtf8(c.user)) << c.userId;
}

// On a book of the embedded engine and on one of the test server: a user
// of level 2 may not make an administrator, neither through the program nor
// through statements of his own; a user of level 4 may.
class RightsChangeTest : public ::testing::TestWithParam<TestDatabase::Where> {
protected:
    void SetUp() override
    {
        if (GetParam() == TestDatabase::Where::Server)
            ORBLEK_SKIP_WITHOUT_TEST_SERVER();
        book = std::make_unique<OrganisationBook>(GetParam());
        const QString suffix = QString::number(QCoreApplication::applicationPid() % 1000000);
        sara = QStringLiteral("SA") + suffix;
        omar = QStringLiteral("OM") + suffix;
        hind = QStringLiteral("HI") + suffix;
        if (GetParam() == TestDatabase::Where::Server) {
            for (const QString& user : {sara, omar})
                book->fixture.db().addUser(user, Password);
        }
        DbConnection& admin = book->conn();
        admin.execute(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = :U WHERE EMPLOYEE_ID = 1"), {{QStringLiteral("U"), sara}});
        admin.execute(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = :U WHERE EMPLOYEE_ID = 2"), {{QStringLiteral("U"), omar}});
        admin.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, STATUS, TERMINATED)"
                                     " VALUES (4, 'Hind', :U, 1, 1, 0)"),
                      {{QStringLiteral("U"), hind}});
        dm().cdsEmployees->refresh();
        ScopedDialogScript none;
        CurUserIsDbAdmin = true;
        for (int employee : {1, 2})   // Sara level 4, Omar level 2
            EXPECT_EQ(dm().ApplyEmpSecurityLevel(employee), QString());
        none->verifyFinished();
    }
    void TearDown() override
    {
        CurUserIsDbAdmin = false;
        book.reset();
    }
    TdmMis& dm() { return book->dm(); }
    // sqlConn connected as the employee, who is logged in.
    void logInAs(int employeeId, const QString& user)
    {
        CurUserIsDbAdmin = false;
        dm().CurUserDbUserId = user;
        dm().CurUserDbPasWrd = Password;
        dm().ReconnectDb();
        book->logIn(employeeId);
        dm().cdsEmployees->refresh();
        ASSERT_TRUE(dm().cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), 4));
    }
    int hindsLevel()
    {
        return readValue(*book->fixture.db().connect(), QStringLiteral("SELECT SECURITY_LEVEL FROM EMPLOYEES WHERE EMPLOYEE_ID = 4"))
            .toInt();
    }
    void expectRefused(const QString& sql)
    {
        try {
            dm().sqlConn.execute(sql);
            ADD_FAILURE() << "the database took: " << sql.toStdString();
        } catch (const DbError& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("security level 4"))) << error.message().toStdString();
        }
    }

    static inline const QString Password = QStringLiteral("pw-4-test");
    std::unique_ptr<OrganisationBook> book;
    QString sara, omar, hind;
};

TEST_P(RightsChangeTest, ALevelTwoUserCannotMakeAnAdministratorAndTheServerRefusesHimToo)
{
    logInAs(2, omar);
    AccessControl access(dm());
    {
        ScopedDialogScript none;
        try {
            access.SetAsAdmin();
            ADD_FAILURE() << "a level-2 user made an administrator";
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), NotAManager);
        }
        EXPECT_THROW(access.SetAsManager(false), AppError);
        EXPECT_THROW(access.AuthorizeEmployeeTables(), AppError);
        none->verifyFinished();
    }
    EXPECT_EQ(hindsLevel(), 1);

    // His own statements: the level, the login of a level-4 row and the
    // application rights are refused by the database's triggers, the grant
    // by the server, which gave him no grant option.
    expectRefused(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = 4 WHERE EMPLOYEE_ID = 4"));
    expectRefused(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = 4 WHERE EMPLOYEE_ID = 2"));
    expectRefused(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = '%1' WHERE EMPLOYEE_ID = 1").arg(omar));
    expectRefused(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, STATUS, TERMINATED)"
                                 " VALUES (9, 'Boss', 'boss', 4, 1, 0)"));
    expectRefused(QStringLiteral("INSERT INTO EMPLOYEE_AUTHORITY (EMPLOYEE_ID, APPLICATION_ID, VIEW_PRIV) VALUES (4, 1, 1)"));
    EXPECT_THROW(DbSecurity::grantOnTable(dm().sqlConn, DbSecurity::AllPrivileges, QStringLiteral("EMPLOYEES"), hind, true),
                 DbError);
    EXPECT_EQ(hindsLevel(), 1);
    EXPECT_TRUE(RightsOf(*book->fixture.db().connect(), hind).isEmpty());
    // What is no right stays his: a name.
    dm().sqlConn.execute(QStringLiteral("UPDATE EMPLOYEES SET NAME = 'Hind A.' WHERE EMPLOYEE_ID = 4"));

    // The administrator of level 4 may.
    logInAs(1, sara);
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Are you sure to give administration authority to: "),
                                DialogAnswer::Yes}});
    EXPECT_TRUE(access.SetAsAdmin());
    script->verifyFinished();
    EXPECT_EQ(hindsLevel(), 4);
    EXPECT_TRUE(RightsOf(*book->fixture.db().connect(), hind).contains(QStringLiteral("EMPLOYEES:+++++DIRSU")));
}

// Sara, the level-4 administrator a new company's wizard makes, adds a
// clerk on her own login as the employee editor does: his row, then his
// login with a temporary password, then level 2, whose pay reading the
// administrator's connection applies, then his rights granted. Each step
// goes through without a word, and the clerk holds exactly the rights of
// Omar, given level 2 by the administrator. (The pay rights were the
// administrator's grants, which her revoke could not take back: the rights
// step failed on every pay table in the engine's words.)
TEST_P(RightsChangeTest, AnAdministratorsOwnLoginAddsAClerkWithExactlyHisRights)
{
    const QString clerk = QStringLiteral("CL") + QString::number(QCoreApplication::applicationPid() % 1000000);
    const auto dropClerk = qScopeGuard([&] {
        if (GetParam() == TestDatabase::Where::Server && DbSecurity::userExists(book->conn(), clerk))
            DbSecurity::dropUser(book->conn(), clerk);
    });
    logInAs(1, sara);
    ClientDataSet& employees = *dm().cdsEmployees;
    const auto save = [&](const std::function<void()>& change) {
        ScopedDialogScript none;
        change();
        employees.post();
        EXPECT_EQ(employees.applyUpdates(0), 0);
        EXPECT_EQ(dm().LastServerUserErrors, QStringList());
        none->verifyFinished();
    };
    save([&] {
        employees.append();
        employees.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Clerk"));
        employees.fieldByName(QStringLiteral("SECURITY_LEVEL")).setAsInteger(1);
    });
    const qint64 employee = employees.fieldByName(QStringLiteral("EMPLOYEE_ID")).asLargeInt();
    save([&] {
        employees.edit();
        employees.fieldByName(QStringLiteral("USER_ID")).setAsString(clerk.toLower());
        employees.fieldByName(QStringLiteral("STATUS")).setAsInteger(1);
        employees.fieldByName(QStringLiteral("SECURITY_PROFILE")).setAsInteger(1);
        dm().SetEmployeePasWrd(Password, Password);
        employees.fieldByName(QStringLiteral("PASWRD_CHANGE_DUE")).setAsInteger(1);
    });
    save([&] {
        employees.edit();
        employees.fieldByName(QStringLiteral("SECURITY_LEVEL")).setAsInteger(2);
    });
    {
        ScopedDialogScript none;
        ASSERT_TRUE(employees.locate(QStringLiteral("EMPLOYEE_ID"), employee));
        EXPECT_EQ(dm().ApplyEmpSecurityLevel(0), QString());
        none->verifyFinished();
    }
    auto admin = book->fixture.db().connect();
    const QSet<QString> rights = RightsOf(*admin, clerk);
    EXPECT_TRUE(rights.contains(QStringLiteral("EMPLOYEES:DIRSU")));
    EXPECT_EQ(rights, RightsOf(*admin, omar));
    if (GetParam() == TestDatabase::Where::Server) {
        EXPECT_EQ(readValue(*book->fixture.db().connect(clerk, Password), QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES")).toInt(),
                  5);
    }
}

// Omar's rights were given by the administrator; Sara lowers him to level
// 1 on her own login: the administrator's grants go too, and he keeps
// exactly the view rights and the procedures. (Her revokes could not take
// back the administrator's grants: every table failed.)
TEST_P(RightsChangeTest, AnAdministratorsOwnLoginChangesRightsAnotherGranted)
{
    logInAs(1, sara);
    ClientDataSet& employees = *dm().cdsEmployees;
    ASSERT_TRUE(employees.locate(QStringLiteral("EMPLOYEE_ID"), 2));
    employees.edit();
    employees.fieldByName(QStringLiteral("SECURITY_LEVEL")).setAsInteger(1);
    employees.post();
    {
        ScopedDialogScript none;
        EXPECT_EQ(employees.applyUpdates(0), 0);
        EXPECT_EQ(dm().ApplyEmpSecurityLevel(2), QString());
        none->verifyFinished();
    }
    const QSet<QString> rights = RightsOf(*book->fixture.db().connect(), omar);
    EXPECT_TRUE(rights.contains(QStringLiteral("BRANCHES:S")));
    EXPECT_TRUE(rights.contains(QStringLiteral("MAIL_SENDER_PASSWORD:X")));
    for (const QString& right : rights)
        EXPECT_TRUE(right.endsWith(QLatin1String(":S")) || right.endsWith(QLatin1String(":X"))) << right.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, RightsChangeTest,
                         ::testing::Values(TestDatabase::Where::Embedded, TestDatabase::Where::Server),
                         TestDatabase::paramName);
}
