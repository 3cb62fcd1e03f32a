/*
 * Makes, opens and drops the databases that tests run on. The public constructors that make a
 * database delegate to one private constructor, which picks the folder, builds the login and then
 * either creates an empty database or copies an image and connects to it. Two further constructors
 * attach to a file that already exists and clear m_owned, which turns the destructor's cleanup
 * off. The fixture's SetUp makes one database per test and then calls prepareDatabase().
 */
#include "tests/support/TestDatabase.h"

#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/db/DbSecurity.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariant>
#include <atomic>
#include <ostream>

namespace {
const char* const AdminUser = "SYSDBA";

QString environment(const char* name)
{
    return qEnvironmentVariable(name);
}

// Copies a built database image to target. A copy for the server is opened
// by the server's own user, who must read and write it.
void copyImage(const QString& image, const QString& target, bool forServer)
{
    // QFile::copy never overwrites, so a target that already exists ends in this error as well.
    if (!QFile::copy(image, target))
        throw AppError(QStringLiteral("The database image %1 could not be copied to %2 (is the target "
                                      "that builds it built?)").arg(image, target));
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (forServer)
        permissions |= QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    QFile::setPermissions(target, permissions);
}

// Unique within the server's folder, which all test programs share.
QString uniqueFileName()
{
    // The process id separates programs running at once, the counter the databases within one:
    // process 4711 names its first file orblek-4711-1.fdb, its second orblek-4711-2.fdb.
    static std::atomic<int> counter{0};
    return QStringLiteral("orblek-%1-%2.fdb").arg(QCoreApplication::applicationPid()).arg(++counter);
}
}

void PrintTo(const QVariant& value, std::ostream* os)
{
    if (value.isNull()) {
        *os << "null";
        return;
    }
    // Long values are cut to keep failure messages short: bytes show as at most 64 hex digits, so
    // the first 32 bytes, and other text as 64 characters. Money is written whole.
    const QString text = value.metaType() == QMetaType::fromType<Money>() ? value.value<Money>().toString()
        : value.typeId() == QMetaType::QByteArray ? QString::fromLatin1(value.toByteArray().toHex().left(64))
        : value.toString().left(64);
    *os << value.typeName() << '(' << text.toStdString() << ')';
}

bool TestDatabase::serverConfigured()
{
    return !environment("ORBLEK_TEST_FB_SERVER").isEmpty() && !environment("ORBLEK_TEST_FB_PASSWORD").isEmpty()
        && !environment("ORBLEK_TEST_FB_DIR").isEmpty();
}

std::string TestDatabase::paramName(const ::testing::TestParamInfo<Where>& info)
{
    return info.param == Where::Embedded ? "Embedded" : "Server";
}

void PrintTo(TestDatabase::Where where, std::ostream* os)
{
    *os << (where == TestDatabase::Where::Embedded ? "embedded" : "server");
}

// An empty image path tells the private constructor to create a new database instead of copying
// one.
TestDatabase::TestDatabase(Where where, Content content, const QString& bookName)
    : TestDatabase(where, content == Content::Empty ? QString() : TestEnvironment::buildPath(ORBLEK_EMPTY_DB_IMAGE), bookName)
{
}

TestDatabase::TestDatabase(Where where, const QString& image) : TestDatabase(where, image, QString())
{
}

TestDatabase::TestDatabase(Where where, const QString& image, const QString& bookName) : m_where(where)
{
    m_login.user = QString::fromLatin1(AdminUser);
    QString folder; // where the database file goes
    if (where == Where::Embedded) {
        // m_folder is declared before m_connection, so it is destroyed after it and the folder
        // outlives the connection to the file inside.
        m_folder = std::make_unique<QTemporaryDir>();
        if (!m_folder->isValid())
            throw AppError(QStringLiteral("No temporary folder for a test database"));
        folder = m_folder->path();
    } else {
        if (!serverConfigured())
            throw AppError(QStringLiteral("The test server is not configured"));
        folder = environment("ORBLEK_TEST_FB_DIR");
        m_login.password = environment("ORBLEK_TEST_FB_PASSWORD");
    }
    if (bookName.isEmpty()) {
        m_file = folder + u'/' + (where == Where::Embedded ? QStringLiteral("TEST.FDB") : uniqueFileName());
    } else {
        // A book's file name is fixed, so uniqueness moves to a folder around it: chopped(4) cuts
        // ".fdb", giving orblek-4711-1/<book name>/PRUX.FDB. m_serverFolder remembers that outer
        // folder for the destructor.
        if (where == Where::Server)
            folder = m_serverFolder = folder + u'/' + uniqueFileName().chopped(4);
        m_file = folder + u'/' + bookName + QStringLiteral("/PRUX.FDB");
        // The folder is made, and the image later copied, through this process's own file system,
        // so the server's folder must be reachable here under the same path.
        if (!QDir().mkpath(QFileInfo(m_file).path()))
            throw AppError(QStringLiteral("The book folder %1 could not be made").arg(QFileInfo(m_file).path()));
    }
    m_login.database = serverAddress() + m_file;
    m_connection = std::make_unique<DbConnection>();
    m_connection->setLogin(m_login);
    if (image.isEmpty()) {
        m_connection->createDatabase();
    } else {
        // The file has to be in place, with its permissions set, before the connection opens it.
        copyImage(image, m_file, where == Where::Server);
        m_connection->connect();
    }
}

// Only the server's address is put before the file; nothing is created or copied, and with m_owned
// false the destructor leaves the database where it is.
TestDatabase::TestDatabase(const QString& serverFile) : m_where(Where::Server), m_file(serverFile), m_owned(false)
{
    if (!serverConfigured())
        throw AppError(QStringLiteral("The test server is not configured"));
    m_login.user = QString::fromLatin1(AdminUser);
    m_login.password = environment("ORBLEK_TEST_FB_PASSWORD");
    m_login.database = serverAddress() + m_file;
    m_connection = std::make_unique<DbConnection>();
    m_connection->setLogin(m_login);
    m_connection->connect();
}

TestDatabase::TestDatabase(const LocalFile& book) : m_where(Where::Embedded), m_file(book.file), m_owned(false)
{
    m_login.user = QString::fromLatin1(AdminUser);
    m_login.database = m_file;
    m_connection = std::make_unique<DbConnection>();
    m_connection->setLogin(m_login);
    m_connection->connect();
}

TestDatabase::~TestDatabase()
{
    // Databases that were merely attached to are left alone; their connection closes with its
    // member.
    if (!m_owned)
        return;
    try {
        // The cleanup works on a new connection, not on whatever state the test left the old one
        // in. Users go first, because dropping them needs the connection to a database that still
        // exists.
        m_connection->disconnect();
        m_connection->connect();
        for (const QString& user : std::as_const(m_users))
            DbSecurity::dropUser(*m_connection, user);
        m_connection->dropDatabase();
    } catch (const AppError& error) {
        // An exception must not leave a destructor, so a failed drop is reported as a test failure
        // instead.
        ADD_FAILURE() << "The test database could not be dropped: " << error.message().toStdString();
    }
    // Outside the try block, so the book's folder is removed even when the drop failed.
    if (!m_serverFolder.isEmpty())
        QDir(m_serverFolder).removeRecursively();
}

QString TestDatabase::serverAddress() const
{
    return m_where == Where::Server ? environment("ORBLEK_TEST_FB_SERVER") + u':' : QString();
}

void TestDatabase::addUser(const QString& name, const QString& password)
{
    DbSecurity::createUser(*m_connection, name, password);
    // Noted only after createUser returns, so a user whose creation threw is not dropped later.
    m_users.append(name);
}

std::unique_ptr<DbConnection> TestDatabase::connect(const QString& user, const QString& password) const
{
    auto connection = std::make_unique<DbConnection>();
    DbLogin login = m_login;
    // Without a user name the administrator's login stays in force and the password argument is
    // ignored.
    if (!user.isEmpty()) {
        login.user = user;
        login.password = password;
    }
    connection->setLogin(login);
    connection->connect();
    return connection;
}

void DatabaseTest::SetUp()
{
    // The skip returns from SetUp, so neither the database nor prepareDatabase() is reached;
    // TearDown then resets an empty pointer.
    if (GetParam() == TestDatabase::Where::Server)
        ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    m_db = std::make_unique<TestDatabase>(GetParam(), content());
    prepareDatabase();
}
