#include "startup/BookCreation.h"

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbService.h"
#include "platform/ui/DialogSeam.h"
#include "startup/CompanyBooks.h"
#include "startup/MisDm.h"
#include "startup/StartupMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

using Globals::ConfigRec;
using StartupMessages::dialogs;
using StartupMessages::showMessage;
using StartupMessages::translated;

namespace {
const char* const ImageNames[] = {"EMPTY_DB", "ARABIC_DB", "ENGLISH_DB"};

// A book that could not be made, with the reason.
class BookNotMade : public AppError {
public:
    using AppError::AppError;
};

// The user agrees to replace the book that exists; raises otherwise.
void confirmReplace(TdmMis& dm)
{
    if (dialogs().askYesNoCancel({}, translated("The files of the company to create do exist, if replaced all of its data will be lost, Replace it?"))
        != DialogAnswer::Yes)
        throw AppError(translated("The file was not created. Operation was aborted"));
    // The book may be the one open.
    dm.sqlConn.disconnect();
}

// "host/port" of "APPLICATION"/"DatabaseServer" ("host/port:").
QString serverOf(const QString& databaseServer)
{
    QString server = databaseServer.trimmed();
    if (server.endsWith(u':'))
        server.chop(1);
    return server;
}

// Makes the book on the database server from the image's backup.
QString restoreOnServer(TdmMis& dm, int BasicComp, const QString& CompName)
{
    const QString backup = DatabaseImageFile(BasicComp, QStringLiteral(".FBK"));
    const QString target = BookDatabasePath(GetBasePathFromDbFilePath(ConfigRec.App.DatabaseName), CompName);
    DbConnection existing;
    existing.setLogin(DbLogin{ConfigRec.App.DatabaseServer + target, dm.DbAdminLoginId, dm.DbAdminPasWrd, {}});
    try {
        existing.connect();
    } catch (const DbError&) {
        // No such database: the book is made below (a wrong login fails there too).
    }
    if (existing.isConnected()) {
        confirmReplace(dm);
        try {
            existing.dropDatabase();
        } catch (const DbError& error) {
            throw BookNotMade(translated("could not delete company existing files") + u' ' + error.message());
        }
    }
    try {
        DbService::restore(DbServiceLogin{serverOf(ConfigRec.App.DatabaseServer), dm.DbAdminLoginId, dm.DbAdminPasWrd},
                           backup, target);
    } catch (const AppError& error) {
        throw BookNotMade(translated("could not copy company database files") + u' ' + error.message());
    }
    return target;
}

// Makes the book folder under baseFolder and copies source to its
// "PRUX.FDB" (owner read and write only), never half written.
QString copyCompanyDatabaseFile(TdmMis& dm, const QString& baseFolder, const QString& source, const QString& CompName)
{
    const QString target = BookDatabasePath(baseFolder, CompName);
    const QString folder = QFileInfo(target).path();
    if (!QDir().mkpath(folder))
        throw BookNotMade(translated("could not copy company database files") + u' ' + folder);
    if (QFileInfo::exists(target))
        confirmReplace(dm);
    // Copied beside the book and renamed over it.
    const QString work = target + QStringLiteral(".new");
    QFile::remove(work);
    QFile image(source);
    if (!image.copy(work))
        throw BookNotMade(translated("could not copy company database files") + u' ' + source + QStringLiteral(": ")
                          + image.errorString());
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner);
    if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(work);
        throw BookNotMade(translated("could not delete company existing files") + u' ' + target + QStringLiteral(": ") + reason);
    }
    return target;
}
}

QString DatabaseImageFile(int BasicComp, const QString& extension)
{
    const QString file = BasicComp >= 0 && BasicComp < 3
        ? ApplicData::BinFolder() + QString::fromLatin1(ImageNames[BasicComp]) + extension
        : QString();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        ApplicData::LogClientError(QStringLiteral("No database image %1 (choice %2)").arg(file).arg(BasicComp));
        const QString refusal = translated("Because of internal error, I was not able to create the database");
        // The image a choice names and the program misses is said, so that
        // whoever installed it can put it back.
        throw AppError(file.isEmpty() ? refusal : refusal + u'\n' + translated("The database image is missing:") + u' ' + file);
    }
    return file;
}

QString MakeCompanyDatabase(TdmMis& dm, const QString& FileName, const QString& CompName, int BasicComp)
{
    if (!ConfigRec.App.DatabaseServer.isEmpty())
        return restoreOnServer(dm, BasicComp, CompName);
    const QString source = FileName.isEmpty() ? DatabaseImageFile(BasicComp) : ApplicData::SetUpFolder() + FileName;
    return copyCompanyDatabaseFile(dm, GetBasePathFromDbFilePath(ConfigRec.App.DatabaseName), source, CompName);
}

QString CreateDatabase(TdmMis& dm, const QString& FileName, const QString& CompName, int BasicComp)
{
    try {
        return MakeCompanyDatabase(dm, FileName, CompName, BasicComp);
    } catch (const BookNotMade& error) {
        showMessage(error.message());
        return {};
    }
}
