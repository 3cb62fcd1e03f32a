#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The installation of a package folder for the user who runs it.
//
// The package: "setup.ini", the manifests under "data/" (InstallManifest.h),
// the files under "FILES/INSTALLED APPLIC/" (kind 1) and "FILES/COMMON
// APPLIC/" (kind 2), flat, with the uninstaller "Uninstall", its
// dictionaries "U_DicFile.XML" and "U_MsgFile.XML" and its optional
// language files "Uninstall.ENU" and "Uninstall.ARA" next to the main
// program; extra trees under "files/<name>/" (applications titled
// "/<name>"); and "SHA256SUMS", the SHA-256 of every file of the package in
// the form sha256sum writes ("<64 hex digits>  <path from the package
// folder>").
//
// Nothing of the package is run: applications of kinds 0 (database server),
// 3 (other makers' programs) and 4 (system files) are passed over with a
// notice; the database server comes from the distribution's packages.
//
// Everything is checked before the first file is copied: setup.ini names
// the program, a braced GUID and single path components; every title and
// file name of the manifests is a single path component; every target lies
// under the install roots (InstallRoots.h) and does not exist yet; the
// manifests name the program file; every file to copy, setup.ini and the
// manifests match SHA256SUMS. Then the files are copied (the main program
// to the prefix's "bin/", the others to their location's base folder plus
// the folder or location title), the menu entry and, when asked, the desktop
// entry are written, and the install record is made:
// OnlineUpdate::InstallFolder(GuidId) holds the uninstaller, "Setup.ini",
// "DicFile.xml", "MsgFile.xml", the language files, "uninstallfilelist.txt"
// (UTF-8, the path of every created file one a line, in creation order) and
// "record.ini" (written last: the product counts as installed once it is
// there), whose section "Record" holds DisplayName, InstallLocation and
// Publisher "QUILLMERE", and section "Files" the SHA-256 of every listed
// file as written ("<n>=<hex> <path>", n counting the lines from 1).
// A failure on the way removes every file and folder made so far and
// writes no record.

struct TInstallOptions {
    bool AddShortCut = true;
    QString DskTopShortCutName; // empty: the product's display name
};

struct TInstallResult {
    QString RecordFolder;
    QStringList CreatedFiles;
    QStringList Notices; // what was passed over, for the user
};

// Reports the stage's status text (translated) and the share done, 0 to 100.
using TInstallProgress = std::function<void(const QString& status, int percent)>;

// Raises AppError in the user's language: "The program is already
// installed" when the record exists, or the first fault found.
TInstallResult InstallPackage(const QString& packageFolder, const TInstallOptions& options,
                              const TInstallProgress& progress = {});

// The record's file names.
namespace InstallRecord {
inline const QString Uninstaller = QStringLiteral("Uninstall");
inline const QString SetupIni = QStringLiteral("Setup.ini");
inline const QString Captions = QStringLiteral("DicFile.xml");
inline const QString Messages = QStringLiteral("MsgFile.xml");
inline const QStringList LanguageFiles = {QStringLiteral("Uninstall.ENU"), QStringLiteral("Uninstall.ARA")};
inline const QString RecordIni = QStringLiteral("record.ini");
inline const QString Publisher = QStringLiteral("QUILLMERE");
// True when the record of the identifier exists.
bool Exists(const QString& guid);
}

// The SHA-256 of the file's bytes, 64 lower-case hex digits; empty when it
// cannot be read.
QString FileSha256(const QString& path);
