#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The online update check. The maker's update site (InetUtl's
// UpdateBaseUrl, reached over HTTPS only, its certificate checked)
// publishes, for this program:
//   "RemoteFileList.txt"  the release's file list: a header item
//                         "<key>=<major version>", then file items
//                         "<name>=<version>=<SHA-256 of the file, 64 hex
//                         digits>", separated by ";" or "," (line breaks and
//                         blanks around items are ignored);
//   "RemoteFileList.sig"  the signature of the list's exact bytes, made with
//                         the maker's private key, whose public half the
//                         program carries (installation setting "UPDATE" /
//                         "UpdateKey", see InetUtl.h);
//   the listed files, among them the updater "Updater.exe" with
//   "Updater.ARA" and "Updater.ENU".
// A list whose signature does not verify, an item without version or hash,
// a name holding "/", "\", ".." or a drive's ":", the name ".", a name
// holding a control character (a NUL, a line break), or two names that
// differ only in letter case, is refused as a whole. Every file
// fetched is checked against its hash before anything is handed over; a
// file that does not match refuses the update and nothing is handed over.
//
// The work folder W (Updater/Data/<program>/ beside the program's common
// data folder) keeps "LocalFileList.txt", the items of the release last
// installed, one per line. The files of an update go to W + "files/" and
// the updater files to W; the list being installed is kept as
// "PendingFileList.txt". The updater, once it has installed every file of
// W + "files/", writes W + "UpdaterReport.txt" whose first line is
// "SUCCESS"; only then does the next check make the pending list the
// installed one ("LocalFileList.txt"). Without that report the pending list
// is dropped and the files are looked for again.
namespace OnlineUpdate {

inline const QString RemoteFileListName = QStringLiteral("RemoteFileList.txt");
inline const QString SignatureName = QStringLiteral("RemoteFileList.sig");
inline const QString LocalFileListName = QStringLiteral("LocalFileList.txt");
inline const QString PendingFileListName = QStringLiteral("PendingFileList.txt");
inline const QString UpdaterReportName = QStringLiteral("UpdaterReport.txt");
inline const QString InstallerFileListName = QStringLiteral("uninstallfilelist.txt");
inline const QStringList UpdaterFiles = {QStringLiteral("Updater.exe"), QStringLiteral("Updater.ARA"),
                                         QStringLiteral("Updater.ENU")};

// One file item: name, version and hash as the list writes them (the
// version as text: a version that is no integer is skipped, not refused).
struct TFileItem {
    QString Name;
    QString Version;
    QByteArray Sha256; // 32 bytes; empty in a local list of the older form "name=version"
    QString text() const;
};

struct TFileList {
    QString HeaderNumber; // the release's major version, as written
    QList<TFileItem> Items;
};

// The items of a list's text: everything after its first ";" split at ";"
// and ",", each trimmed, empty ones dropped.
QStringList FileItems(const QString& Text);
// A remote list read whole: raises AppError naming the fault for an item
// without version or hash, a hash that is not 64 hex digits, a name that
// leads out of the update folder ("/", "\", "..", a drive's ":"), one that
// is no plain file name (empty, ".", a control character), or a name
// listed twice (letter case ignored).
TFileList ParseRemoteFileList(const QString& Text);
// One item of a list ("name=version" or "name=version=hash"), unchecked.
TFileItem ParseItem(const QString& Item);
// Raises AppError unless signature is a valid signature of data by the key
// (DER SubjectPublicKeyInfo in Base64; Ed25519, or RSA/EC over SHA-256).
void VerifySignature(const QByteArray& data, const QByteArray& signature, const QString& publicKey);
// The updater files are handed over apart: they take no part in the
// comparison of the installed and the published files.
bool IsUpdaterFile(const QString& Name);

// W and the installer's folder for the application's identifier (the
// common data folder's "QUILLMERE/Install/<guid>/"), each ending with "/".
QString WorkFolder();
QString InstallFolder(const QString& AppGuid);
// The lock file the running program holds, named by its identifier, in the
// maker's folder above the common data folder ("QUILLMERE/<guid>.lock"):
// the uninstaller refuses while it is held.
QString ProgramLockPath(const QString& AppGuid);

}

// Runs the check once at start (the first data module's creation).
// UpdateFolder comes back empty when the program is to start normally, or
// as W when files were fetched and checked and the updater must take over.
// Without an update site nothing is checked. The installer's file list is
// copied from the install folder into W; when that fails "Error executing
// copyFile" and the reason are shown, and outside the developer layout
// AppError "Installation is not complete" is raised. The first check on a
// machine (INITIALIZE/NetUpdateNo 0) records the published list as
// installed and fetches nothing. Later checks compare the lists, ask
// "Updates were found. Do you want to install the new updates?" (not in the
// developer layout), and fetch what is new. A refused list or file is
// logged, shown as a warning and leaves UpdateFolder empty; transfer
// errors while fetching the changed files reach the caller.
void CheckForUpdates(const QString& AppGuid, QString& UpdateFolder);
