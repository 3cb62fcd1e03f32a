// Builds a database image at build time: a new database made with the
// embedded engine (page size 4096, dialect 3, UTF8) on which the given SQL
// scripts run in the order given.
//
//   make_db_image <image file> <script>...
//
// The database is made under a name of its own beside the image and renamed
// over it at the end, so that a build running at the same time never sees
// half an image, and a failed build leaves the previous image untouched.

#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/SqlScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {
void buildImage(const QString& image, const QStringList& scripts)
{
    const QFileInfo target(image);
    if (!QDir().mkpath(target.absolutePath()))
        throw AppError(QStringLiteral("The folder %1 could not be made").arg(target.absolutePath()));
    const QString work = QStringLiteral("%1.%2.tmp").arg(target.absoluteFilePath(), QString::number(QCoreApplication::applicationPid()));
    QFile::remove(work);
    try {
        DbConnection connection;
        connection.setLogin(DbLogin{work, QStringLiteral("SYSDBA"), {}, {}});
        connection.createDatabase();
        for (const QString& script : scripts)
            SqlScript::runFile(connection, script);
        connection.disconnect();
    } catch (const AppError&) {
        QFile::remove(work);
        throw;
    }
    // rename() replaces the old image in one step.
    if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(work);
        throw AppError(QStringLiteral("%1 could not be renamed to %2").arg(work, target.absoluteFilePath()));
    }
}
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 2) {
        std::fprintf(stderr, "Usage: make_db_image <image file> <script>...\n");
        return 2;
    }
    const QString image = arguments.takeFirst();
    try {
        buildImage(image, arguments);
    } catch (const AppError& error) {
        std::fprintf(stderr, "make_db_image: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
