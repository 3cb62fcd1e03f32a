/*
 * Removes an installed product by its record. UninstallProduct takes the program's lock, finds the
 * record folder, deletes the listed files, then the settings, and the record last, because the
 * file list and the hashes are read from it. The steps share one TUninstallResult that gathers
 * what stays behind. A refusal or a missing file list throws, while a single file that must stay
 * is noted and the work goes on.
 */
#include "setup_tools/Uninstaller.h"

#include "foundation/OnlineUpdate.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/DialogSeam.h"
#include "setup_tools/InstallRoots.h"
#include "setup_tools/Installer.h"
#include "setup_tools/SetupIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSet>

namespace {

// The recorded hash of every listed path.
QHash<QString, QString> recordedHashes(const QString& record)
{
    const IniFile ini(record + InstallRecord::RecordIni);
    QHash<QString, QString> hashes;
    const QString section = QStringLiteral("Files");
    for (const QString& key : ini.keys(section)) {
        const QString value = ini.readString(section, key);
        // The hash fills positions 0 to 63, so the first blank must stand at 64 and the path
        // starts at 65; blanks inside the path survive. An entry of another shape is skipped, and
        // its file is then kept as "not recorded at installation".
        const qsizetype blank = value.indexOf(u' ');
        if (blank == 64)
            hashes.insert(value.mid(65), value.left(64));
    }
    return hashes;
}

// Folders that the deletions leave empty go, up to the roots.
void removeEmptyParents(const QString& path)
{
    const QStringList stops{InstallRoots::Prefix(), InstallRoots::Prefix() + QStringLiteral("bin/"),
                            InstallRoots::ProgramRoot(), InstallRoots::CommonDataRoot(),
                            InstallRoots::UserDataRoot(), InstallRoots::ApplicationsFolder(),
                            InstallRoots::DesktopFolder()};
    // Paths keep their trailing slash to compare equal to the stops, and lose it where the parent
    // is taken, since the path of "/a/b/" is "/a/b" again. For "<root>/A/B/f" the loop tries
    // "<root>/A/B/", then "<root>/A/", and ends at "<root>/". rmdir refuses a folder that is not
    // empty, which ends the climb.
    for (QString folder = QFileInfo(path).path() + u'/'; !stops.contains(folder) && InstallRoots::Contains(folder.chopped(1));
         folder = QFileInfo(folder.chopped(1)).path() + u'/')
        if (!QDir().rmdir(folder))
            return;
}

// A file of the program's own (its settings, its record) removed where it
// resolves inside the install folders; one that a link leads elsewhere
// stays and is reported.
void removeOwnFile(const QString& path, TUninstallResult& result)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a link whose target is gone, so isSymLink() is asked
    // as well.
    if (!info.exists() && !info.isSymLink())
        return;
    if (!InstallRoots::ContainsResolved(path))
        result.Kept.append(path + QStringLiteral(": ") + tr("outside the install folders"));
    else
        QFile::remove(path);
}

void deleteInstalledFiles(const QString& record, TUninstallResult& result)
{
    QFile list(record + OnlineUpdate::InstallerFileListName);
    // This stops the removal before the first file is deleted, as nothing has been changed up to
    // here.
    if (!list.open(QIODevice::ReadOnly))
        throw AppError(tr("The list of installed files was not found:") + u' ' + list.fileName());
    const QStringList lines = QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QHash<QString, QString> hashes = recordedHashes(record);
    // Backwards through the creation order, so what was made last goes first.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString& path = *it;
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        QString reason;
        // The order of the tests counts: a file is read for its hash only after its path, as
        // written and with links followed, is found inside the roots. A link in place of a listed
        // file counts as changed, even if its target has the right content. The last branch does
        // the deletion itself, so an empty reason means the file is gone.
        if (!InstallRoots::Contains(path) || !InstallRoots::ContainsResolved(path))
            reason = tr("outside the install folders");
        else if (!hashes.contains(path))
            reason = tr("not recorded at installation");
        else if (info.isSymLink() || !info.isFile() || FileSha256(path) != hashes.value(path))
            reason = tr("changed since installation");
        else if (!QFile::remove(path))
            reason = tr("cannot be deleted");
        if (!reason.isEmpty()) {
            result.Kept.append(path + QStringLiteral(": ") + reason);
            continue;
        }
        removeEmptyParents(path);
    }
    list.close();
    removeOwnFile(list.fileName(), result);
}

// The program's own folders, emptied of empty sub-folders; those left
// non-empty are reported.
void tidyProgramFolders(const TSetupIni& ini, TUninstallResult& result)
{
    QSet<QString> seen;
    // Two of these locations may share a root; without "seen", a folder that stays would be
    // reported twice.
    for (int functionId : {1, 3, 4}) {
        const QString folder = InstallRoots::LocationRoot(functionId) + QStringLiteral("QUILLMERE/") + ini.ExeBaseName();
        if (seen.contains(folder) || !QFileInfo(folder).isDir())
            continue;
        seen.insert(folder);
        QStringList folders;
        for (const QFileInfo& sub : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            folders.append(sub.absoluteFilePath());
        // Only the direct sub-folders are tried, and rmdir takes just the empty ones. With an
        // empty A and a B that holds a file, A goes, B stays and the program's folder is reported.
        for (const QString& sub : folders)
            QDir().rmdir(sub);
        if (!QDir().rmdir(folder))
            result.FoldersLeft.append(folder);
    }
}

// The program's settings: the settings file, the installation's secret
// beside it ("codec.key", startup/PasswordCodec.h), which is of no use
// without them, and their folder when that is then empty.
void removeSettings(const TSetupIni& ini, TUninstallResult& result)
{
    // ExeBaseName drops any folder part, so a name such as "x/other" would lead to the settings of
    // "other". With such a name the settings are left alone.
    if (!IsSinglePathComponent(ini.ApplicExeName))
        return;
    const QString settings = SettingsStore::defaultPath(ini.ExeBaseName());
    const QString folder = QFileInfo(settings).path();
    removeOwnFile(settings, result);
    removeOwnFile(folder + QStringLiteral("/codec.key"), result);
    QDir().rmdir(folder);
}

void removeRecord(const QString& record, TUninstallResult& result)
{
    // The file list is named again because deleteInstalledFiles, which removes it, runs only with
    // RemoveFiles. A name already gone is passed over by removeOwnFile.
    QStringList names{InstallRecord::SetupIni, InstallRecord::Captions, InstallRecord::Messages,
                      OnlineUpdate::InstallerFileListName, InstallRecord::Uninstaller, InstallRecord::RecordIni};
    names += InstallRecord::LanguageFiles;
    for (const QString& name : names)
        removeOwnFile(record + name, result);
    if (QFileInfo(record).isDir() && !QDir().rmdir(record))
        result.FoldersLeft.append(record.chopped(1));
}

} // namespace

QString FindInstallRecord(const QString& guid)
{
    if (IsBracedGuid(guid) && InstallRecord::Exists(guid))
        return OnlineUpdate::InstallFolder(guid);
    DialogSeam& dialogs = Dialogs::instance();
    dialogs.showMessage(DialogKind::Message, {},
                        tr("For some reason, installation data is missing. You might need to enter the product ID to "
                           "continue the uninstall process..."));
    // The preset "{}" left unchanged fails the check below. Only the form of the answer is checked
    // here; if it has no record, deleteInstalledFiles stops at the missing list.
    const QString answer = dialogs.inputText(tr("Application Id"), tr("Enter the product Id: "), QStringLiteral("{}")).trimmed();
    if (!IsBracedGuid(answer))
        throw AppError(tr("The product Id must be a GUID in braces:") + u' ' + answer);
    return OnlineUpdate::InstallFolder(answer);
}

TUninstallResult UninstallProduct(const TSetupIni& ini, bool RemoveFiles)
{
    // The identifier is checked first because the lock's path is built from it.
    if (!IsBracedGuid(ini.GuidId))
        throw AppError(tr("The application identifier is not a GUID in braces:") + u' ' + ini.GuidId);
    QLockFile running(OnlineUpdate::ProgramLockPath(ini.GuidId));
    // By default QLockFile takes a lock older than 30 seconds for stale. Zero turns that age rule
    // off, so a program open for hours still counts as running. The lock is released when
    // "running" goes out of scope, also after an exception.
    running.setStaleLockTime(0);
    if (!running.tryLock(0))
        fail("The application is running. Quit the application before uninstalling");
    TUninstallResult result;
    const QString record = FindInstallRecord(ini.GuidId);
    if (RemoveFiles)
        deleteInstalledFiles(record, result);
    // The settings go even when RemoveFiles is false.
    removeSettings(ini, result);
    if (RemoveFiles)
        tidyProgramFolders(ini, result);
    removeRecord(record, result);
    return result;
}
