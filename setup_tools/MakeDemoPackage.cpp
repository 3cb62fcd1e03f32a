// Makes the demo package folder from a build: the program and its Bin
// folder's data files as kind 1 files of the program's "Bin" location, the
// SetUp and Doc folders as extra trees, the report definitions as an extra
// tree of the common data folder (where the installed program reads them),
// a database server entry (passed
// over by the installer), the uninstaller with its dictionaries, the
// installer with its own beside setup.ini, and SHA256SUMS.
//   make_demo_package <build folder> <package folder>

#include "foundation/VersionInfo.h"
#include "setup_tools/InstallManifest.h"
#include "setup_tools/SetupIni.h"
#include "setup_tools/SetupToolsStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdio>

namespace {

// An existing target is removed first because QFile::copy never overwrites and would return false.
// The result of mkpath is not looked at, since a folder that could not be made shows up as a
// failed copy.
bool copyFile(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).path());
    QFile::remove(to);
    return QFile::copy(from, to);
}

// The path below "from" is appended to "to" as plain text, so "to" must end in a slash: with
// "…/Doc" and "…/files/Doc/", the file "…/Doc/a/b.txt" goes to "…/files/Doc/a/b.txt". The first
// failed copy ends the walk and leaves the earlier copies in place. A folder without files gives
// true, and hidden files are passed over.
bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!copyFile(file, to + QDir(from).relativeFilePath(file)))
            return false;
    }
    return true;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts as the first argument, so two folders make three. The exit
    // code is 2 for wrong usage and 1 for a failed copy.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: make_demo_package <build folder> <package folder>\n");
        return 2;
    }
    const QString build = QDir(args[1]).absolutePath() + u'/';
    const QString package = QDir(args[2]).absolutePath() + u'/';
    // The whole target folder is deleted, whatever it holds. Files left from an earlier run would
    // otherwise be picked up by WritePackageSums and become part of the new package.
    QDir(package).removeRecursively();
    const QString bin = build + QStringLiteral("Bin/");
    const QString applic = package + QStringLiteral("FILES/INSTALLED APPLIC/");

    TSetupIni ini;
    ini.ApplicExeName = QStringLiteral("ORBLEK");
    ini.ApplicFullName = QStringLiteral("Quillmere Accounting");
    ini.GuidId = ApplicationGuid;
    ini.DskTopShortCutName = QStringLiteral("Quillmere Accounting");
    QDir().mkpath(package);
    WriteSetupIni(package + QStringLiteral("setup.ini"), ini);

    QStringList binFiles;
    // binFiles becomes the manifest's file list, so a name goes in here and its file is copied in
    // the same step. The two setup tools are kept out of that list and are placed separately
    // below. Sub-folders are not entered.
    for (const QString& name : QDir(bin).entryList(QDir::Files, QDir::Name)) {
        if (name == u"Install" || name == u"Uninstall")
            continue;
        binFiles.append(name);
        if (!copyFile(bin + name, applic + name))
            return 1;
    }
    // The same two dictionaries are copied twice: with the prefix "U_" for the uninstaller's
    // record, and under their own names beside "Install", which reads them from the package
    // folder. From here on "ok" carries the first failure through, and later copies are skipped.
    bool ok = copyFile(bin + QStringLiteral("Uninstall"), applic + QStringLiteral("Uninstall"))
        && copyFile(bin + QStringLiteral("DicFile.XML"), applic + QStringLiteral("U_DicFile.XML"))
        && copyFile(bin + QStringLiteral("MsgFile.XML"), applic + QStringLiteral("U_MsgFile.XML"))
        && copyFile(bin + QStringLiteral("Install"), package + QStringLiteral("Install"))
        && copyFile(bin + QStringLiteral("DicFile.XML"), package + QStringLiteral("DicFile.XML"))
        && copyFile(bin + QStringLiteral("MsgFile.XML"), package + QStringLiteral("MsgFile.XML"));
    for (const char* tree : {"SetUp", "Doc"})
        ok = ok && copyTree(build + QLatin1StringView(tree), package + QStringLiteral("files/") + QLatin1StringView(tree) + u'/');
    // Help is a sub-folder of Bin, which the loop above did not enter, so it travels as the tree
    // of the application "/Bin".
    ok = ok && copyTree(bin + QStringLiteral("Help"), package + QStringLiteral("files/Bin/Help/"))
        && copyTree(build + QStringLiteral("RUN/Reports/"), package + QStringLiteral("files/Reports/"));
    if (!ok)
        return 1;

    // Only this location carries a file list. The two "-" locations below leave it empty because
    // their files lie under "files/<name>/". The title "/SetUp" therefore has to match the folder
    // "files/SetUp/" filled above, letter case included.
    const TManifestLocation program{1, QStringLiteral("Bin"), 1, {}, binFiles};
    const TManifestLocation programFolder{2, QStringLiteral("-"), 1, {}, {}};
    const TManifestLocation commonDataFolder{4, QStringLiteral("-"), 3, {}, {}};
    const TManifestFolder serverSetup{1, QStringLiteral("SETUP"), 5, {QStringLiteral("Firebird-3.0-x64.exe")}};
    WriteInstallManifests(package + QStringLiteral("data/"),
                          {TManifestApplic{1, QStringLiteral("Quillmere Accounting"), InstalledApplic, {program}},
                           TManifestApplic{2, QStringLiteral("Firebird database server"), DatabaseServer,
                                           {TManifestLocation{3, QStringLiteral("Firebird1"), 1, {serverSetup}, {}}}},
                           TManifestApplic{3, QStringLiteral("/SetUp"), InstalledApplic, {programFolder}},
                           TManifestApplic{4, QStringLiteral("/Doc"), InstalledApplic, {programFolder}},
                           TManifestApplic{5, QStringLiteral("/Bin"), InstalledApplic, {programFolder}},
                           TManifestApplic{6, QStringLiteral("/Reports"), InstalledApplic, {commonDataFolder}}});
    // The sums come last because the list must cover setup.ini and the manifests as finally
    // written. A file changed after this step would no longer match.
    WritePackageSums(package);
    std::printf("%s\n", qPrintable(package));
    return 0;
}
