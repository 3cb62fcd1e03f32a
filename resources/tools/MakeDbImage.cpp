// Builds a database image at build time: a new database made with the
// embedded engine (page size 4096, dialect 3, UTF8) on which the given SQL
// scripts run in the order given.
//
//   make_db_image [--stamp <update script>] [--backup <backup file>] <image file> <script>...
//
// --stamp records the update script's last section in the KEYS row
// "FIREBIRD": the image is current with that script. --backup also writes a
// backup of the image (through the engine's service manager), from which a
// book is restored on a database server.
//
// The database is made under a name of its own beside the image and renamed
// over it at the end, so that a build running at the same time never sees
// half an image, and a failed build leaves the previous image untouched.

#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbService.h"
#include "platform/db/SqlScript.h"
#include "startup/UpdateScriptFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {
struct Options {
    QString stampScript;
    QString backupFile;
    QString image;
    QStringList scripts;
};

void renameOver(const QString& work, const QString& target)
{
    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(work);
        throw AppError(QStringLiteral("%1 could not be renamed to %2").arg(work, target));
    }
}

void buildImage(const Options& options)
{
    const QFileInfo target(options.image);
    if (!QDir().mkpath(target.absolutePath()))
        throw AppError(QStringLiteral("The folder %1 could not be made").arg(target.absolutePath()));
    const QString work = QStringLiteral("%1.%2.tmp").arg(target.absoluteFilePath(), QString::number(QCoreApplication::applicationPid()));
    QFile::remove(work);
    try {
        DbConnection connection;
        connection.setLogin(DbLogin{work, QStringLiteral("SYSDBA"), {}, {}});
        connection.createDatabase();
        for (const QString& script : options.scripts)
            SqlScript::runFile(connection, script);
        if (!options.stampScript.isEmpty())
            connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('FIREBIRD', :LAST)"),
                               {{QStringLiteral("LAST"),
                                 GetScriptLastSectionNumber(ReadUpdateScriptFile(options.stampScript))}});
        connection.disconnect();
        if (!options.backupFile.isEmpty())
            DbService::backup(DbServiceLogin{{}, QStringLiteral("SYSDBA"), {}}, work, options.backupFile);
    } catch (const AppError&) {
        QFile::remove(work);
        throw;
    }
    renameOver(work, target.absoluteFilePath());
}

bool parse(QStringList arguments, Options& options)
{
    while (arguments.size() >= 2 && arguments.first().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--stamp"))
            options.stampScript = arguments.takeFirst();
        else if (option == QLatin1String("--backup"))
            options.backupFile = arguments.takeFirst();
        else
            return false;
    }
    if (arguments.size() < 2)
        return false;
    options.image = arguments.takeFirst();
    options.scripts = arguments;
    return true;
}
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(app.arguments().mid(1), options)) {
        std::fprintf(stderr, "Usage: make_db_image [--stamp <update script>] [--backup <backup file>] <image file> <script>...\n");
        return 2;
    }
    try {
        buildImage(options);
    } catch (const AppError& error) {
        std::fprintf(stderr, "make_db_image: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
