/*
 * Checks grants, revokes and password changes by their effect: the administrator's connection
 * makes the change, and a second connection logged in as a made user tries what it should and
 * should not be able to do. failureKind() turns a refused statement into its error kind, so a
 * missing permission is told apart from other failures.
 */
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbSecurity.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Users live in the server's security database, shared by every database
// of the server: these cases run on the test server only, and drop the
// user they made.
namespace {
class DbSecurityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stands first, so that a skipped case has made neither a database nor a user. TearDown()
        // then resets an empty pointer, which does nothing.
        ORBLEK_SKIP_WITHOUT_TEST_SERVER();
        m_db = std::make_unique<TestDatabase>(TestDatabase::Where::Server);
        // The process id keeps runs that share one server from using the same user name.
        m_user = QStringLiteral("ORBLEK_T%1").arg(QCoreApplication::applicationPid());
        m_db->addUser(m_user, m_password);
        m_db->connection().executeDirect(QStringLiteral("CREATE TABLE BRANCHES (ID INTEGER, NAME VARCHAR(30))"));
        m_db->connection().executeDirect(QStringLiteral("CREATE TABLE SALARIES (ID INTEGER, AMOUNT NUMERIC(18,4))"));
        m_db->connection().executeDirect(QStringLiteral(
            "CREATE PROCEDURE BRANCH_COUNT RETURNS (N INTEGER) AS BEGIN SELECT COUNT(*) FROM BRANCHES INTO :N; END"));
    }

    void TearDown() override { m_db.reset(); }

    // Opens statements that begin with a capital S and executes the rest, since using the wrong
    // one of the two is itself a DbError. If nothing is thrown, it records a failure and returns
    // Other.
    DbError::Kind failureKind(DbConnection& connection, const QString& sql)
    {
        try {
            DbQuery q(connection, sql);
            if (sql.startsWith(u'S'))
                q.open();
            else
                q.execute();
        } catch (const DbError& error) {
            return error.kind();
        }
        ADD_FAILURE() << sql.toStdString() << " was allowed";
        return DbError::Kind::Other;
    }

    std::unique_ptr<TestDatabase> m_db;
    QString m_user;
    const QString m_password = QStringLiteral("it's\"%1");   // quotes and a placeholder travel as they are
};
}

TEST_F(DbSecurityTest, GrantedUserIsRefusedElsewhere)
{
    DbConnection& admin = m_db->connection();
    // SELECT is needed for the count inside BRANCH_COUNT too. DELETE is left out, and the refusal
    // below depends on that.
    DbSecurity::grantOnTable(admin, DbSecurity::Select | DbSecurity::Insert, QStringLiteral("BRANCHES"), m_user);
    DbSecurity::grantExecute(admin, QStringLiteral("BRANCH_COUNT"), m_user);

    auto user = m_db->connect(m_user, m_password);
    EXPECT_EQ(user->execute(QStringLiteral("INSERT INTO BRANCHES VALUES (1, 'الرئيسي')")), 1);
    DbQuery count(*user, QStringLiteral("EXECUTE PROCEDURE BRANCH_COUNT"));
    count.execute();
    EXPECT_EQ(count.value(0), QVariant(qint64(1)));
    EXPECT_EQ(failureKind(*user, QStringLiteral("SELECT * FROM SALARIES")), DbError::Kind::NoPermission);
    EXPECT_EQ(failureKind(*user, QStringLiteral("DELETE FROM BRANCHES")), DbError::Kind::NoPermission);

    DbSecurity::revokeOnTable(admin, DbSecurity::AllPrivileges, QStringLiteral("BRANCHES"), m_user);
    DbSecurity::revokeExecute(admin, QStringLiteral("BRANCH_COUNT"), m_user);
    // A new attachment, so the refusals below do not depend on anything prepared under the old
    // rights.
    user->disconnect();
    user->connect();
    EXPECT_EQ(failureKind(*user, QStringLiteral("SELECT * FROM BRANCHES")), DbError::Kind::NoPermission);
    EXPECT_EQ(failureKind(*user, QStringLiteral("EXECUTE PROCEDURE BRANCH_COUNT")), DbError::Kind::NoPermission);
}

TEST_F(DbSecurityTest, ChangedPasswordReplacesTheOldOne)
{
    const QString newPassword = QStringLiteral("n'3w");
    DbSecurity::changePassword(m_db->connection(), m_user, newPassword);
    // The new password is tried first, which shows that the user can still log in before the old
    // one is expected to fail.
    EXPECT_NO_THROW(m_db->connect(m_user, newPassword));
    EXPECT_THROW(m_db->connect(m_user, m_password), DbError);
}
