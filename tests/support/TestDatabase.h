#pragma once

#include "platform/db/DbConnection.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class QTemporaryDir;
class QVariant;

// Lets GoogleTest print values read from a database: type and value.
void PrintTo(const QVariant& value, std::ostream* os);

// A fresh database for one test, dropped again at the end: made with the
// embedded engine in a temporary folder, or on the test server that
// ./test.sh starts (it exports ORBLEK_TEST_FB_SERVER "host/port",
// ORBLEK_TEST_FB_PASSWORD, SYSDBA's password for the run, and
// ORBLEK_TEST_FB_DIR, the folder where the server keeps test databases).
//
// With Content::Schema the database is a copy of the built empty company
// database "EMPTY_DB.FDB" (every table of the schema scripts, no rows), a
// company book: a test target that uses it depends on the target
// empty_db_image,
//   add_dependencies(test_xxx empty_db_image)
// Given a book name, the database is kept as company books are, as
// "<book name>/PRUX.FDB" in a folder of its own (a book is named after its
// folder); the folder goes with the database.
class TestDatabase {
public:
    enum class Where { Embedded, Server };
    enum class Content { Empty, Schema };

    // Whether the server variables are set.
    static bool serverConfigured();
    // "Embedded" or "Server", for the names of parameterised tests.
    static std::string paramName(const ::testing::TestParamInfo<Where>& info);

    // Throws DbError when the database cannot be made (and AppError for the
    // server when it is not configured, or when the image is missing).
    explicit TestDatabase(Where where = Where::Embedded, Content content = Content::Empty,
                          const QString& bookName = {});
    // A copy of another built database image (a sample company image of the
    // Bin folder, say); the test target depends on the target that builds it.
    TestDatabase(Where where, const QString& image);
    // A database another test process made on the test server (its file()
    // there): connected as SYSDBA, left in place at the end. For a second
    // workstation on the same book.
    explicit TestDatabase(const QString& serverFile);
    // A book file on this computer that another process opens too, one at
    // a time (a copy the caller made): connected as SYSDBA with the
    // embedded engine, left in place at the end.
    struct LocalFile {
        QString file;
    };
    explicit TestDatabase(const LocalFile& book);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Where where() const { return m_where; }
    // The database file as the engine that opens it sees it.
    QString file() const { return m_file; }
    // Before the file in the database's address: "host/port:" on the
    // server (as "APPLICATION"/"DatabaseServer" holds it), else empty.
    QString serverAddress() const;
    // Connected as SYSDBA since the database was made.
    DbConnection& connection() { return *m_connection; }
    // SYSDBA's login to the database.
    DbLogin adminLogin() const { return m_login; }
    // Another connection to the same database, connected: as SYSDBA, or
    // as the given user.
    std::unique_ptr<DbConnection> connect(const QString& user = {}, const QString& password = {}) const;
    // Makes a user of the test server (the server's users are shared by
    // all its databases); dropped again with the database.
    void addUser(const QString& name, const QString& password);

private:
    // Made from image (empty: a new database), kept as bookName when given.
    TestDatabase(Where where, const QString& image, const QString& bookName);

    Where m_where;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_serverFolder; // made on the server for a book, removed at the end
    QString m_file;
    DbLogin m_login;
    std::unique_ptr<DbConnection> m_connection;
    QStringList m_users;
    bool m_owned = true; // dropped at the end
};

void PrintTo(TestDatabase::Where where, std::ostream* os);

// Skips the test (from its body or SetUp) unless the test server is configured.
#define ORBLEK_SKIP_WITHOUT_TEST_SERVER()                                                                        \
    if (!TestDatabase::serverConfigured())                                                                        \
    GTEST_SKIP() << "The test server is not configured (./test.sh starts it)"

// Base of tests run once with each kind of database: a fresh database per
// test, made ready by prepareDatabase() (tables, rows), the server cases
// skipped when the server is not configured.
//   INSTANTIATE_TEST_SUITE_P(Db, MyTest, ::testing::Values(TestDatabase::Where::Embedded,
//       TestDatabase::Where::Server), TestDatabase::paramName);
class DatabaseTest : public ::testing::TestWithParam<TestDatabase::Where> {
protected:
    void SetUp() override;
    virtual TestDatabase::Content content() const { return TestDatabase::Content::Empty; }
    // What every test of the fixture finds in its fresh database.
    virtual void prepareDatabase() {}
    void TearDown() override { m_db.reset(); }
    TestDatabase& db() { return *m_db; }
    DbConnection& conn() { return m_db->connection(); }

private:
    std::unique_ptr<TestDatabase> m_db;
};

// The same on a copy of the empty company database (Content::Schema).
class SchemaDatabaseTest : public DatabaseTest {
protected:
    TestDatabase::Content content() const override { return TestDatabase::Content::Schema; }
};
