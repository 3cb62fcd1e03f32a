/*
 * Prepares a data module that is connected to a test database and ready for use. The constructors
 * differ only in how they make m_db, and all end in start(), which sets up the test home, the
 * settings and the login before it connects. The free functions help tests read a value and choose
 * an employee.
 */
#include "tests/startup/MisDmOnDatabase.h"

#include "foundation/Globals.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

using Globals::ConfigRec;

namespace {
void copyErrorCodeTables(const QString& binFolder)
{
    QDir().mkpath(binFolder);
    for (const char* name : {"SqlErrorCodes.XML", "ArbSqlErrorCodes.XML", "IBErrorCodes.XML", "ArbIBErrorCodes.XML"}) {
        const QString file = QString::fromLatin1(name);
        // QFile::copy refuses to overwrite, so a table left from an earlier run has to go first.
        // The names are joined without a separator, so binFolder must end in one.
        QFile::remove(binFolder + file);
        if (!QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + u'/' + file, binFolder + file))
            throw AppError(QStringLiteral("The error-code table %1 was not built").arg(file));
    }
}
}

MisDmOnDatabase::MisDmOnDatabase(TestDatabase::Where where)
    : MisDmOnDatabase(where, std::function<void(DbConnection&)>())
{
}

// An empty build function selects the ready schema, which is how the one-argument constructor gets
// it.
MisDmOnDatabase::MisDmOnDatabase(TestDatabase::Where where, const std::function<void(DbConnection&)>& build)
    : m_db(where, build ? TestDatabase::Content::Empty : TestDatabase::Content::Schema)
{
    if (build)
        build(m_db.connection());
    start();
}

MisDmOnDatabase::MisDmOnDatabase(TestDatabase::Where where, const QString& image) : m_db(where, image)
{
    start();
}

MisDmOnDatabase::MisDmOnDatabase(const QString& serverFile) : m_db(serverFile)
{
    start();
}

MisDmOnDatabase::MisDmOnDatabase(const TestDatabase::LocalFile& book) : m_db(book)
{
    start();
}

void MisDmOnDatabase::start()
{
    // The tables must be in the Bin folder before LoadErrorCodeTables() at the end.
    copyErrorCodeTables(m_home.binFolder());
    m_home.home.startProgram(m_home.exe);
    // The database address as the settings hold it: "host/port:" and the
    // path through a server, the bare path for a local book.
    const DbLogin login = m_db.adminLogin();
    ConfigRec.App.DatabaseServer = m_db.serverAddress();
    ConfigRec.App.ServerNetName.clear();
    ConfigRec.App.DatabaseName = m_db.file();

    m_dm = std::make_unique<TdmMis>();
    dmMis = m_dm.get();
    m_dm->DbAdminLoginId = login.user;
    m_dm->DbAdminPasWrd = login.password;
    m_dm->CurUserDbUserId = login.user;
    m_dm->CurUserDbPasWrd = login.password;
    m_dm->ReconnectDb();
    m_dm->LoadErrorCodeTables();
}

MisDmOnDatabase::~MisDmOnDatabase()
{
    // The module goes while dmMis still points at it and before endProgram(). The database
    // outlives both, because members are destroyed after this body.
    m_dm.reset();
    dmMis = nullptr;
    m_home.home.endProgram();
}

QVariant readValue(DbConnection& connection, const QString& sql)
{
    DbQuery query(connection, sql);
    query.open();
    // A statement that returns no row gives an invalid QVariant.
    return query.eof() ? QVariant() : query.value(0);
}

void logInEmployee(TdmMis& dm, int employeeId)
{
    ClientDataSet* employees = dm.cdsEmployees;
    ClientDataSet* current = dm.cdsCurEmp;
    const Bookmark place = employees->bookmark();
    // An unknown id throws before cdsCurEmp is emptied, so the previous employee stays logged in.
    if (!employees->locate(QStringLiteral("EMPLOYEE_ID"), employeeId))
        throw AppError(QStringLiteral("No employee %1").arg(employeeId));
    current->emptyDataSet();
    current->append();
    for (int i = 0; i < current->fieldCount(); ++i) {
        Field& target = current->field(i);
        if (const Field* source = employees->findField(target.fieldName()))
            target.setValue(source->value());
    }
    current->post();
    employees->gotoBookmark(place);
}
