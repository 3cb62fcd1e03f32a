#pragma once

#include "tests/startup/StartupTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class TdmMis;

// The first data module on a fresh company database (the schema, no rows),
// connected as the database administrator as after start-up's connect, with
// the foundation units started in a test home whose Bin folder holds the
// built error-code tables. dmMis points at it while it lives.
class MisDmOnDatabase {
public:
    explicit MisDmOnDatabase(TestDatabase::Where where = TestDatabase::Where::Embedded);
    // The same on a database that `build` makes from an empty one before the
    // data module connects (a book made by the schema scripts of an earlier
    // day, say).
    MisDmOnDatabase(TestDatabase::Where where, const std::function<void(DbConnection&)>& build);
    // The same on a copy of another built image (a sample company image).
    MisDmOnDatabase(TestDatabase::Where where, const QString& image);
    // The same on a book another test process made on the test server, left
    // in place at the end (TestDatabase(serverFile)).
    explicit MisDmOnDatabase(const QString& serverFile);
    // The same on a book file of this computer, left in place at the end.
    explicit MisDmOnDatabase(const TestDatabase::LocalFile& book);
    ~MisDmOnDatabase();

    TdmMis& dm() { return *m_dm; }
    TestDatabase& db() { return m_db; }
    StartupTestHome& home() { return m_home; }

private:
    void start();

    StartupTestHome m_home;
    TestDatabase m_db;
    std::unique_ptr<TdmMis> m_dm;
};

// Makes employeeId the logged-in employee (cdsCurEmp, a copy of his row of
// cdsEmployees), as the login does; cdsEmployees stays where it was.
void logInEmployee(TdmMis& dm, int employeeId);

// Reads one value with a statement of its own on the connection.
QVariant readValue(DbConnection& connection, const QString& sql);
