#pragma once

#include "platform/db/DbConnection.h"

#include <QString>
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
// database "EMPTY_DB.FDB" (every table of the schema scripts, no rows): a
// test target that uses it depends on the target empty_db_image,
//   add_dependencies(test_xxx empty_db_image)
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
    explicit TestDatabase(Where where = Where::Embedded, Content content = Content::Empty);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Where where() const { return m_where; }
    // Connected as SYSDBA since the database was made.
    DbConnection& connection() { return *m_connection; }
    // SYSDBA's login to the database.
    DbLogin adminLogin() const { return m_login; }
    // Another connection to the same database, connected: as SYSDBA, or
    // as the given user.
    std::unique_ptr<DbConnection> connect(const QString& user = {}, const QString& password = {}) const;

private:
    Where m_where;
    std::unique_ptr<QTemporaryDir> m_folder;
    DbLogin m_login;
    std::unique_ptr<DbConnection> m_connection;
};

void PrintTo(TestDatabase::Where where, std::ostream* os);

// Base of tests run once with each kind of database: a fresh database per
// test, the server cases skipped when the server is not configured.
//   INSTANTIATE_TEST_SUITE_P(Db, MyTest, ::testing::Values(TestDatabase::Where::Embedded,
//       TestDatabase::Where::Server), TestDatabase::paramName);
class DatabaseTest : public ::testing::TestWithParam<TestDatabase::Where> {
protected:
    void SetUp() override;
    virtual TestDatabase::Content content() const { return TestDatabase::Content::Empty; }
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
