/*
 * Prepares the files and folders the book tests work in: built images in a test home, a
 * workstation's book folders, and a folder that a database server can write to. Server details
 * come from environment variables. ServerBookFolder ties cleanup to its lifetime, dropping the
 * databases through the server before deleting the folder.
 */
#include "tests/startup/BookTestSupport.h"

#include "platform/core/AppError.h"
#include "foundation/Globals.h"
#include "platform/db/DbConnection.h"
#include "startup/CompanyBooks.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <atomic>

void copyBuiltFiles(const QString& binFolder, const QStringList& files)
{
    QDir().mkpath(binFolder);
    for (const QString& file : files) {
        // QFile::copy does not overwrite, so an older copy has to go first. The names are joined
        // directly, so binFolder must end with a separator.
        QFile::remove(binFolder + file);
        if (!QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + u'/' + file, binFolder + file))
            throw AppError(QStringLiteral("The build's %1 could not be copied").arg(file));
    }
}

QString startWithBookFolders(const FoundationTestHome& home)
{
    home.startProgram(home.installedExe());
    const QString base = home.path(QStringLiteral("books/"));
    for (const char* book : {"ACME", "Shop"})
        putFile(BookDatabasePath(base, QString::fromLatin1(book)), "database");
    Globals::ConfigRec.App.DatabaseName = BookDatabasePath(base, QStringLiteral("ACME"));
    Globals::ConfigRec.App.DatabaseServer.clear();
    return base;
}

namespace {
void openToAll(const QString& path)
{
    // Qt keeps permissions as hex digits, so 0x7777 grants read, write and execute to owner, user,
    // group and others.
    QFile::setPermissions(path, QFile::Permissions(0x7777));
}
}

ServerBookFolder::ServerBookFolder()
{
    static std::atomic<int> counter{0};
    // The process id separates test programs running at once, and the counter separates folders
    // within one program.
    m_base = qEnvironmentVariable("ORBLEK_TEST_FB_DIR")
        + QStringLiteral("/books-%1-%2/").arg(QCoreApplication::applicationPid()).arg(++counter);
    if (!QDir().mkpath(m_base))
        throw AppError(QStringLiteral("The folder %1 could not be made").arg(m_base));
    openToAll(m_base);
}

ServerBookFolder::~ServerBookFolder()
{
    // Drop the databases the server made, so that it lets go of them.
    for (QDirIterator it(m_base, {QStringLiteral("PRUX.FDB")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        // Caught for each database, so one failure neither stops the remaining drops nor escapes
        // the destructor, which would end the program.
        try {
            DbConnection book;
            book.setLogin(DbLogin{databaseServer() + it.next(), QStringLiteral("SYSDBA"), adminPassword(), {}});
            book.connect();
            book.dropDatabase();
        } catch (const AppError& error) {
            qWarning("A test book could not be dropped: %s", qPrintable(error.message()));
        }
    }
    QDir(m_base).removeRecursively();
}

void ServerBookFolder::makeBookFolder(const QString& book) const
{
    QDir().mkpath(m_base + book);
    // mkpath creates the folder with default permissions, so opening the base folder alone would
    // not let the server write here.
    openToAll(m_base + book);
}

QString ServerBookFolder::server()
{
    return qEnvironmentVariable("ORBLEK_TEST_FB_SERVER");
}

QString ServerBookFolder::databaseServer()
{
    return server() + u':';
}

QString ServerBookFolder::adminPassword()
{
    return qEnvironmentVariable("ORBLEK_TEST_FB_PASSWORD");
}
