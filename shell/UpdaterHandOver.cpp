/*
 * Checks a fetched update folder, leaves the updater its start values in an ini file, and starts
 * it. StartUpdater runs the steps in that order, and an exception from one of them ends the chain
 * before the process is started. VerifyUpdate works from the outside in: folder, file list and
 * signature, updater files, then the contents of files/. The hash comparisons rest on the list, so
 * the list is verified before it is parsed.
 */
#include "shell/UpdaterHandOver.h"

#include "foundation/ApplicData.h"
#include "foundation/InetUtl.h"
#include "foundation/OnlineUpdate.h"
#include "platform/core/AppError.h"
#include "platform/settings/IniFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace {
const QString Section = QStringLiteral("Updater");

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The update file %1 cannot be read: %2").arg(path, file.errorString()));
    return file.readAll();
}

// Owned by the user and writable by nobody else.
void checkOwnership(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw AppError(QStringLiteral("The update file %1 is missing").arg(path));
    if (info.ownerId() != ::getuid())
        throw AppError(QStringLiteral("The update file %1 does not belong to this user").arg(path));
    if (info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther))
        throw AppError(QStringLiteral("The update file %1 can be changed by other users").arg(path));
}

void checkFile(const QString& path, const OnlineUpdate::TFileList& list, const QString& name)
{
    checkOwnership(path);
    for (const OnlineUpdate::TFileItem& item : list.Items) {
        // Names compare exactly, letter case included, and the first item of that name decides.
        if (item.Name != name)
            continue;
        if (QCryptographicHash::hash(readWhole(path), QCryptographicHash::Sha256) != item.Sha256)
            throw AppError(QStringLiteral("The update file %1 does not match its signed hash").arg(path));
        return;
    }
    throw AppError(QStringLiteral("The update file %1 is not in the signed file list").arg(path));
}

QString withSlash(const QString& folder)
{
    // Paths here are built by plain joining, so the folder must end in a slash: "/tmp/w" and
    // "/tmp/w/" both give "/tmp/w/".
    return folder.endsWith(u'/') ? folder : folder + u'/';
}
}

namespace UpdaterHandOver {

QString HandOverFile()
{
    QDir maker(ApplicData::UserDataFolder());
    // cdUp steps out of the program's own folder, so Updater becomes its sibling.
    maker.cdUp();
    return maker.absoluteFilePath(QStringLiteral("Updater/HandOver.ini"));
}

void VerifyUpdate(const QString& folder)
{
    using namespace OnlineUpdate;
    const QString work = withSlash(folder);
    checkOwnership(work);
    if (UpdatePublicKey.isEmpty())
        throw AppError(QStringLiteral("The program carries no update key"));
    checkOwnership(work + RemoteFileListName);
    checkOwnership(work + SignatureName);
    // Read once: the bytes that go through the signature check are the same bytes parsed below.
    const QByteArray listBytes = readWhole(work + RemoteFileListName);
    VerifySignature(listBytes, readWhole(work + SignatureName), UpdatePublicKey);
    const TFileList list = ParseRemoteFileList(QString::fromUtf8(listBytes));
    for (const QString& updater : UpdaterFiles)
        checkFile(work + updater, list, updater);
    const QString files = work + QStringLiteral("files/");
    if (!QFileInfo::exists(files))
        return;
    checkOwnership(files);
    // Hidden entries are listed as well, so a dot file the list does not name is refused too.
    for (const QFileInfo& file : QDir(files).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // isFile follows links, so a link to a plain file needs its own test. Subfolders are
        // refused, which makes the bare file name enough to find the list item.
        if (!file.isFile() || file.isSymLink())
            throw AppError(QStringLiteral("The update folder holds %1, which is no plain file").arg(file.filePath()));
        checkFile(file.filePath(), list, file.fileName());
    }
}

void WriteHandOver(const QString& folder, const QString& caption, bool arabic)
{
    IniFile handOver(HandOverFile());
    handOver.writeString(Section, QStringLiteral("APPLIC_UPDATED"), caption);
    handOver.writeString(Section, QStringLiteral("MAIN_FORM_NAME"), QStringLiteral("TfmJcMain"));
    handOver.writeString(Section, QStringLiteral("BASE_DATA_PATH"), withSlash(folder));
    handOver.writeString(Section, QStringLiteral("DELAY_TIME"), QStringLiteral("0.00005"));
    handOver.writeString(Section, QStringLiteral("LANGUAGE"), arabic ? QStringLiteral("ARABIC") : QStringLiteral("ENGLISH"));
}

void StartUpdater(const QString& folder, const QString& caption, bool arabic)
{
    VerifyUpdate(folder);
    WriteHandOver(folder, caption, arabic);
    const QString work = withSlash(folder);
    const QString updater = work + QStringLiteral("Updater.exe");
    // Replaces the whole permission set, so group and others lose what access they had. It comes
    // after the check and leaves the contents, and so the hash, unchanged.
    if (!QFile::setPermissions(updater, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw AppError(QStringLiteral("The updater %1 cannot be made executable").arg(updater));
    if (!QProcess::startDetached(updater, {}, work))
        throw AppError(QStringLiteral("The updater %1 could not be started").arg(updater));
}

}
