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
    DbLogin login{ConfigRec.App.DatabaseServer + target, dm.DbAdminLoginId, dm.DbAdminPasWrd, {}};
    DbConnection existing;
    existing.setLogin(login);
    try {
        existing.connect();
    } catch (const DbError&) {
        // No such database: the book is made below (a wrong login fails there too).
    }
    if (existing.isConnected()) {
        try {
            confirmReplace(dm);
            existing.dropDatabase();
        } catch (const DbError& error) {
            showMessage(translated("could not delete company existing files") + u' ' + error.message());
            return {};
        }
    }
    try {
        DbService::restore(DbServiceLogin{serverOf(ConfigRec.App.DatabaseServer), dm.DbAdminLoginId, dm.DbAdminPasWrd},
                           backup, target);
    } catch (const AppError& error) {
        showMessage(translated("could not copy company database files") + u' ' + error.message());
        return {};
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
        throw AppError(translated("Because of internal error, I was not able to create the database"));
    }
    return file;
}

QString CreateDatabase(TdmMis& dm, const QString& FileName, const QString& CompName, int BasicComp)
{
    if (!ConfigRec.App.DatabaseServer.isEmpty())
        return restoreOnServer(dm, BasicComp, CompName);
    const QString source = FileName.isEmpty() ? DatabaseImageFile(BasicComp) : ApplicData::SetUpFolder() + FileName;
    return CopyCompanyDatabaseFile(dm, GetBasePathFromDbFilePath(ConfigRec.App.DatabaseName), source, CompName);
}

QString CopyCompanyDatabaseFile(TdmMis& dm, const QString& baseFolder, const QString& source, const QString& CompName)
{
    const QString target = BookDatabasePath(baseFolder, CompName);
    const QString folder = QFileInfo(target).path();
    if (!QDir().mkpath(folder)) {
        showMessage(translated("could not copy company database files") + QStringLiteral(" ") + folder);
        return {};
    }
    if (QFileInfo::exists(target))
        confirmReplace(dm);
    // Copied beside the book and renamed over it: a book is never half written.
    const QString work = target + QStringLiteral(".new");
    QFile::remove(work);
    QFile image(source);
    if (!image.copy(work)) {
        showMessage(translated("could not copy company database files") + u' ' + source + QStringLiteral(": ")
                    + image.errorString());
        return {};
    }
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner);
    if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(work);
        showMessage(translated("could not delete company existing files") + u' ' + target + QStringLiteral(": ") + reason);
        return {};
    }
    return target;
}
