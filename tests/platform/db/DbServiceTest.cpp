/*
 * Takes a database through the service connection: backup to a local file, restore under a new
 * name, and the switch for forced writes. Each case starts from a source database with one
 * BRANCHES row, and results are checked over ordinary connections, not by the service's own word.
 * serviceLogin() derives the service's login from the one the database uses.
 */
#include "platform/core/AppError.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbService.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Backups travel through the service connection: a backup made of a
// database is restored as a new one, embedded or on the server, from a file
// of this machine.
namespace {
// Non-ASCII text, so that a wrong character set on the way through backup and restore would show.
const QString Arabic = QStringLiteral("الفرع الرئيسي");

// The service wants the bare server, while a database name needs the colon between server and
// path. An empty address stays empty.
DbServiceLogin serviceLogin(const TestDatabase& db)
{
    const DbLogin login = db.adminLogin();
    QString server = db.serverAddress();
    server.chop(1); // "host/port:" without its colon
    return {server, login.user, login.password};
}

// Counts on the row with ID 7 being there: at the end of a result value() throws.
QString readName(DbConnection& connection)
{
    DbQuery query(connection, QStringLiteral("SELECT NAME FROM BRANCHES WHERE ID = 7"));
    query.open();
    return query.value(0).toString();
}

class DbServiceTest : public ::testing::TestWithParam<TestDatabase::Where> {
protected:
    void SetUp() override
    {
        // Checked before the source is made. The embedded run needs no server and goes on.
        if (GetParam() == TestDatabase::Where::Server && !TestDatabase::serverConfigured())
            GTEST_SKIP() << "The test server is not configured (./test.sh starts it)";
        source = std::make_unique<TestDatabase>(GetParam());
        source->connection().executeDirect(QStringLiteral("CREATE TABLE BRANCHES (ID INTEGER, NAME VARCHAR(30))"));
        source->connection().execute(QStringLiteral("INSERT INTO BRANCHES VALUES (7, :NAME)"), {{QStringLiteral("NAME"), Arabic}});
        // Only a path so far. The file comes into being with the first successful backup, which
        // FailuresNameTheirCause relies on.
        backupFile = local.filePath(QStringLiteral("BOOK.FBK"));
    }

    // A new database beside the source, as the source's engine sees it.
    QString newDatabase() const
    {
        // Each call in one process gives the same path, so a case can restore to it and look for
        // it afterwards. The process id keeps parallel runs apart.
        return QFileInfo(source->file()).dir().filePath(
            QStringLiteral("restored-%1.fdb").arg(QCoreApplication::applicationPid()));
    }

    QTemporaryDir local;
    QString backupFile;
    std::unique_ptr<TestDatabase> source;
};
}

TEST_P(DbServiceTest, BackupRestoresAsANewDatabaseWithItsRows)
{
    DbService::backup(serviceLogin(*source), source->file(), backupFile);
    ASSERT_GT(QFileInfo(backupFile).size(), 0);
    const QString target = newDatabase();
    DbService::restore(serviceLogin(*source), backupFile, target);

    DbConnection restored;
    DbLogin login = source->adminLogin();
    // Here the server address keeps its colon, as it is followed by the path.
    login.database = source->serverAddress() + target;
    restored.setLogin(login);
    restored.connect();
    EXPECT_EQ(readName(restored), Arabic);
    // No TestDatabase owns the restored database, so the case has to remove it itself.
    restored.dropDatabase();
}

TEST_P(DbServiceTest, RestoreNeverReplacesADatabase)
{
    DbService::backup(serviceLogin(*source), source->file(), backupFile);
    // Changed after the backup, so file and database differ: had the restore replaced the
    // database, the old name would be back.
    source->connection().execute(QStringLiteral("UPDATE BRANCHES SET NAME = 'kept'"));
    EXPECT_THROW(DbService::restore(serviceLogin(*source), backupFile, source->file()), DbError);
    EXPECT_EQ(readName(source->connection()), QStringLiteral("kept"));
}

TEST_P(DbServiceTest, FailuresNameTheirCause)
{
    // A wrong password, a missing database and a missing backup file.
    DbServiceLogin wrong = serviceLogin(*source);
    wrong.password = QStringLiteral("not-the-password");
    // Checked on the server only, as an embedded engine does not verify passwords.
    if (GetParam() == TestDatabase::Where::Server) {
        EXPECT_THROW(DbService::backup(wrong, source->file(), backupFile), DbError);
    }
    try {
        // Caught by hand because the message matters too: it has to name the path that was not
        // found.
        DbService::backup(serviceLogin(*source), source->file() + QStringLiteral(".none"), backupFile);
        ADD_FAILURE() << "a missing database was backed up";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral(".none"))) << error.message().toStdString();
    }
    // The failed backups left no file behind, which also gives the restore below its missing file.
    EXPECT_FALSE(QFile::exists(backupFile));
    EXPECT_THROW(DbService::restore(serviceLogin(*source), backupFile, newDatabase()), AppError);
    // Looked for only when embedded, since a server's path need not mean anything on this machine.
    EXPECT_FALSE(QFile::exists(newDatabase()) && GetParam() == TestDatabase::Where::Embedded);
}

// Forced writes turned off for a tool's scratch book and on again: the
// database's header says so to every new attachment.
TEST_P(DbServiceTest, ForcedWritesGoOffAndOnAgain)
{
    // Connects anew on each call, so the value is read from the database by a fresh attachment and
    // not remembered by an older one.
    const auto forced = [&] {
        const std::unique_ptr<DbConnection> other = source->connect();
        DbQuery query(*other, QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE"));
        query.open();
        return query.value(0).toInt();
    };
    DbService::setForcedWrites(serviceLogin(*source), source->file(), false);
    EXPECT_EQ(forced(), 0);
    DbService::setForcedWrites(serviceLogin(*source), source->file(), true);
    EXPECT_EQ(forced(), 1);
    EXPECT_THROW(DbService::setForcedWrites(serviceLogin(*source), source->file() + QStringLiteral(".none"), true), DbError);
}

INSTANTIATE_TEST_SUITE_P(Db, DbServiceTest,
                         ::testing::Values(TestDatabase::Where::Embedded, TestDatabase::Where::Server),
                         TestDatabase::paramName);
