/*
 * Makes the sample package the setup tests install from, and takes snapshots of folders to
 * compare. A package is composed in memory first, so that a test can change its fields, and
 * reaches the disk only in write().
 */
#include "tests/setup_tools/SetupPackage.h"

#include "setup_tools/SetupToolsStart.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

TestPackage TestPackage::twoFiles()
{
    TestPackage p;
    p.ini.ApplicExeName = QStringLiteral("a.bin");
    p.ini.ApplicFullName = QStringLiteral("Quillmere Test Product");
    p.ini.GuidId = TestGuid;
    p.ini.DskTopShortCutName = QStringLiteral("Test Product");
    p.ini.AddShortCut = true;
    TManifestLocation bin{1, QStringLiteral("Bin"), 1, {}, {QStringLiteral("a.bin")}};
    TManifestLocation doc{2, QStringLiteral("Doc"), 1, {}, {QStringLiteral("b.txt")}};
    p.applics = {TManifestApplic{1, QStringLiteral("Test Product"), InstalledApplic, {bin, doc}}};
    // The literal is split because E is a hex digit and would otherwise be read into the \x7f
    // escape. The length 12 is that one byte and the 11 of "ELF program".
    p.programFiles = {{QStringLiteral("a.bin"), QByteArray("\x7f" "ELF program", 12)},
                      {QStringLiteral("b.txt"), QByteArray("notes\n")},
                      {QStringLiteral("Uninstall"), QByteArray("uninstaller")},
                      {QStringLiteral("U_DicFile.XML"), QByteArray("<captions/>")},
                      {QStringLiteral("U_MsgFile.XML"), QByteArray("<messages/>")}};
    return p;
}

QString TestPackage::write(const QString& folder) const
{
    const QString root = QDir::cleanPath(folder) + u'/';
    QDir().mkpath(root);
    WriteSetupIni(root + QStringLiteral("setup.ini"), ini);
    WriteInstallManifests(root + QStringLiteral("data/"), applics);
    for (const auto& [name, bytes] : programFiles)
        putFile(root + QStringLiteral("FILES/INSTALLED APPLIC/") + name, bytes);
    // The sums come last, when every file of the package is in place.
    WritePackageSums(root);
    return root;
}

QList<QPair<QString, QByteArray>> folderSnapshot(const QString& root)
{
    QList<QPair<QString, QByteArray>> files;
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A folder gets a marker for its bytes, so that an empty folder left behind shows as a
        // difference too.
        files.append({QDir(root).relativeFilePath(path), it.fileInfo().isFile() ? fileBytes(path) : QByteArray("<dir>")});
    }
    // QDirIterator promises no order; sorted lists can be compared directly.
    std::sort(files.begin(), files.end());
    return files;
}
