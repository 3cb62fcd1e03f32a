/*
 * Installs a small sample package into a test home, uninstalls it again, and checks the files, the
 * install record and the messages of refused runs. The fixture starts the setup tool around each
 * of its tests and works out where the installed files must land. Uninstalling begins from the
 * Setup.ini that the installation left in its record, so a test has to install first. Refusals
 * that must change nothing are proved by comparing snapshots of the home folder. The last two
 * tests do without the fixture: one checks name and identifier rules, the other that the program
 * finds the installer's file list.
 */
#include "foundation/OnlineUpdate.h"
#include "foundation/VersionInfo.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "setup_tools/InstallRoots.h"
#include "setup_tools/Installer.h"
#include "setup_tools/SetupToolsStart.h"
#include "setup_tools/Uninstaller.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/setup_tools/SetupPackage.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <gtest/gtest.h>

namespace {

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        package = TestPackage::twoFiles();
        StartSetupTool(QStringLiteral("Install"), home.path(QStringLiteral("pkg")));
    }
    void TearDown() override { EndSetupTool(); }

    // The part the snapshots cover. The package is written to "pkg" beside it, so writing a
    // package does not show up as a change.
    QString homeFolder() const { return home.path(QStringLiteral("home")); }
    // Ends in a separator, as file names are appended to it directly. It belongs to TestGuid, so a
    // package with another identifier would not be found here.
    QString record() const { return OnlineUpdate::InstallFolder(TestGuid); }
    QString programFile() const { return InstallRoots::Prefix() + QStringLiteral("bin/a.bin"); }
    QString docFile() const { return InstallRoots::ProgramRoot() + QStringLiteral("QUILLMERE/a/Doc/b.txt"); }
    QString menuEntry() const { return InstallRoots::ApplicationsFolder() + QStringLiteral("quillmere-a.desktop"); }
    QString desktopEntry() const { return InstallRoots::DesktopFolder() + QStringLiteral("Test Product.desktop"); }

    // Writes the package afresh from the member on each call. A test changes the member before
    // calling this; changes made to the written files would not be sure to last.
    TInstallResult install()
    {
        return InstallPackage(package.write(home.path(QStringLiteral("pkg"))), {true, QStringLiteral("Test Product")});
    }
    // Installs, with the accounting program's settings file there as a
    // user's run leaves it.
    void installAndUse()
    {
        install();
        putFile(SettingsStore::defaultPath(QStringLiteral("a")), "[APPLICATION]\nApplicLang=0\n");
    }

    FoundationTestHome home;
    TestPackage package;
};

TEST_F(InstallTest, InstallsListsAndRemovesInReverse)
{
    const TInstallResult result = install();
    // Compared as a list, so the order of creation counts too: the package's files, then the menu
    // and desktop entries, then the record's own files.
    const QStringList expected{programFile(),
                               docFile(),
                               menuEntry(),
                               desktopEntry(),
                               record() + QStringLiteral("Setup.ini"),
                               record() + QStringLiteral("DicFile.xml"),
                               record() + QStringLiteral("MsgFile.xml")};
    EXPECT_EQ(result.CreatedFiles, expected);
    EXPECT_EQ(fileLines(record() + QStringLiteral("uninstallfilelist.txt")), expected);
    // The literal is split because "\x7fE" would be read as one longer hex escape, E being a hex
    // digit. The length is 1 + 11 = 12 bytes.
    EXPECT_EQ(fileBytes(programFile()), QByteArray("\x7f" "ELF program", 12));
    // Uninstall and record.ini lie in the record without being listed among the created files;
    // they must still be gone when the record folder is checked below.
    EXPECT_TRUE(QFileInfo::exists(record() + QStringLiteral("Uninstall")));
    EXPECT_TRUE(fileBytes(menuEntry()).contains("Exec=\"" + programFile().toUtf8() + "\"\n"));
    EXPECT_TRUE(fileBytes(record() + QStringLiteral("record.ini")).contains("Publisher=QUILLMERE"));

    // Again: refused, nothing changed.
    const auto before = folderSnapshot(homeFolder());
    EXPECT_EQ(thrownMessage([&] { install(); }), QStringLiteral("The program is already installed"));
    EXPECT_EQ(folderSnapshot(homeFolder()), before);

    // The program ran: its settings, and the installation's secret beside them.
    const QString settings = SettingsStore::defaultPath(QStringLiteral("a"));
    putFile(settings, "[APPLICATION]\nApplicLang=0\n");
    putFile(QFileInfo(settings).path() + QStringLiteral("/codec.key"), "c2VjcmV0\n");
    // The ini is read out of the record before the uninstaller, given true to remove the files as
    // well, deletes that record.
    const TUninstallResult removed = UninstallProduct(ReadSetupIni(record() + QStringLiteral("Setup.ini")), true);
    EXPECT_TRUE(removed.Kept.isEmpty()) << removed.Kept.join(u'\n').toStdString();
    EXPECT_TRUE(removed.FoldersLeft.isEmpty()) << removed.FoldersLeft.join(u'\n').toStdString();
    for (const QString& path : expected)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(record()));
    // The whole settings folder must go, so the key file written beside the settings has to be
    // removed as well.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(settings).path()));
    EXPECT_FALSE(QFileInfo::exists(InstallRoots::ProgramRoot() + QStringLiteral("QUILLMERE/a")));
}

// What the package gets wrong, each refused before a file is copied.
TEST_F(InstallTest, FaultyPackagesAreRefusedBeforeAnyCopy)
{
    const struct {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing. Each one spoils a
        // single detail of a good package.
        void (*spoil)(TestPackage&);
        const char* message;
    } cases[] = {
        {"no program file", [](TestPackage& p) { p.ini.ApplicExeName = QStringLiteral("main.bin"); },
         "The package's manifests do not name the program file main.bin"},
        {"title ../x", [](TestPackage& p) { p.applics[0].Locations[1].Title = QStringLiteral("../x"); },
         "A name of the package is not a single file or folder name: ../x"},
        {"title /etc", [](TestPackage& p) { p.applics[0].Locations[1].Title = QStringLiteral("/etc"); },
         "A name of the package is not a single file or folder name: /etc"},
        {"file name ..", [](TestPackage& p) { p.applics[0].Locations[1].Files = {QStringLiteral("..")}; },
         "A name of the package is not a single file or folder name: .."},
        {"identifier abc", [](TestPackage& p) { p.ini.GuidId = QStringLiteral("abc"); },
         "The application identifier is not a GUID in braces: abc"},
    };
    for (const auto& c : cases) {
        package = TestPackage::twoFiles();
        // Works on the package just renewed above, so the faults do not pile up from case to case
        // and each message has one cause.
        c.spoil(package);
        const auto before = folderSnapshot(homeFolder());
        EXPECT_EQ(thrownMessage([&] { install(); }), QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(folderSnapshot(homeFolder()), before) << c.name;
    }
}

TEST_F(InstallTest, AFileThatDiffersFromItsChecksumStopsEverything)
{
    // Written here and not through install(), so that the file can be altered after its checksum
    // was recorded and before the installer reads it.
    const QString pkg = package.write(home.path(QStringLiteral("pkg")));
    putFile(pkg + QStringLiteral("FILES/INSTALLED APPLIC/b.txt"), "tampered\n");
    const auto before = folderSnapshot(homeFolder());
    EXPECT_EQ(thrownMessage([&] { InstallPackage(pkg, {true, {}}); }),
              QStringLiteral("A file of the package does not match its checksum: FILES/INSTALLED APPLIC/b.txt"));
    EXPECT_EQ(folderSnapshot(homeFolder()), before);
}

TEST_F(InstallTest, AFailureAtTheSecondFileTakesBackTheFirst)
{
    // The second file's folder is taken by a plain file.
    putFile(InstallRoots::ProgramRoot() + QStringLiteral("QUILLMERE/a/Doc"), "in the way");
    // The program file is copied first; the second file then needs a folder Doc where a plain file
    // stands.
    const QString message = thrownMessage([&] { install(); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("The folder could not be created:"))) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(programFile()));
    // The rollback covers folders as well: bin was made for the first file and must not stay
    // behind empty.
    EXPECT_FALSE(QFileInfo::exists(InstallRoots::Prefix() + QStringLiteral("bin")));
    EXPECT_FALSE(InstallRecord::Exists(TestGuid));
    EXPECT_FALSE(QFileInfo::exists(record()));
}

TEST_F(InstallTest, KindsThatWouldRunProgramsArePassedOverWithANotice)
{
    // Although this package names a setup.exe, its kind decides: it is not run or copied, and the
    // result carries a notice with the package's name.
    TManifestLocation server{3, QStringLiteral("Firebird1"), 1, {TManifestFolder{1, QStringLiteral("Setup"), 5, {QStringLiteral("setup.exe")}}}, {}};
    package.applics.append(TManifestApplic{2, QStringLiteral("Database server"), DatabaseServer, {server}});
    package.applics.append(TManifestApplic{3, QStringLiteral("Viewer"), ThirdPartyApplic, {}});
    const TInstallResult result = install();
    EXPECT_EQ(result.Notices, (QStringList{QStringLiteral("Not installed: the distribution's packages provide Database server"),
                                           QStringLiteral("Not installed: the distribution's packages provide Viewer")}));
    // The same seven files the sample package creates by itself, so the two extra entries added
    // none.
    EXPECT_EQ(result.CreatedFiles.size(), 7);
}

TEST_F(InstallTest, ExtraTreesAreCopiedWhole)
{
    package.applics.append(TManifestApplic{2, QStringLiteral("/Reports"), InstalledApplic,
                                           {TManifestLocation{3, QStringLiteral("-"), 3, {}, {}}}});
    const QString pkg = home.path(QStringLiteral("pkg/"));
    // The manifest entry lists no folders or files for this tree, so what is copied must come from
    // the folder itself, subfolders included.
    putFile(pkg + QStringLiteral("files/Reports/top.orpt"), "top");
    putFile(pkg + QStringLiteral("files/Reports/ENG/inner.orpt"), "inner");
    const TInstallResult result = install();
    const QString base = InstallRoots::CommonDataRoot() + QStringLiteral("QUILLMERE/a/Reports/");
    EXPECT_EQ(fileBytes(base + QStringLiteral("top.orpt")), QByteArray("top"));
    EXPECT_EQ(fileBytes(base + QStringLiteral("ENG/inner.orpt")), QByteArray("inner"));
    // Files found this way must be recorded as created too, since the uninstaller works from that
    // list.
    EXPECT_TRUE(result.CreatedFiles.contains(base + QStringLiteral("ENG/inner.orpt")));
}

TEST_F(InstallTest, WithoutRemoveFilesOnlyTheRecordAndTheSettingsGo)
{
    installAndUse();
    // With false the installed files stay and only the record and the settings are removed.
    UninstallProduct(ReadSetupIni(record() + QStringLiteral("Setup.ini")), false);
    EXPECT_TRUE(QFileInfo::exists(programFile()));
    EXPECT_TRUE(QFileInfo::exists(docFile()));
    EXPECT_TRUE(QFileInfo::exists(menuEntry()));
    EXPECT_FALSE(QFileInfo::exists(record()));
    EXPECT_FALSE(QFileInfo::exists(SettingsStore::defaultPath(QStringLiteral("a"))));
}

TEST_F(InstallTest, FilesOutsideTheRootsOrChangedStayAndAreReported)
{
    installAndUse();
    const QString outside = home.path(QStringLiteral("elsewhere/keep.txt"));
    putFile(outside, "keep");
    QFile list(record() + QStringLiteral("uninstallfilelist.txt"));
    ASSERT_TRUE(list.open(QIODevice::Append));
    list.write(outside.toUtf8() + '\n');
    // Closing writes the appended line out before the uninstaller reads the list.
    list.close();
    putFile(docFile(), "edited by the user\n");

    const TUninstallResult result = UninstallProduct(ReadSetupIni(record() + QStringLiteral("Setup.ini")), true);
    // The outside file was appended last yet is reported first, because the list is worked through
    // from its end, the reverse of the order of installation.
    EXPECT_EQ(result.Kept, (QStringList{outside + QStringLiteral(": outside the install folders"),
                                        docFile() + QStringLiteral(": changed since installation")}));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_EQ(fileBytes(docFile()), QByteArray("edited by the user\n"));
    EXPECT_FALSE(QFileInfo::exists(programFile()));
    // The edited document stays in Doc, so the product's folder cannot be removed and is reported
    // as left. The record goes all the same.
    EXPECT_TRUE(result.FoldersLeft.contains(InstallRoots::ProgramRoot() + QStringLiteral("QUILLMERE/a")));
    EXPECT_FALSE(QFileInfo::exists(record()));
}

// Folders of the installation replaced by links to folders elsewhere
// holding files of the same names and contents (the program's Doc folder,
// the settings folder): the uninstaller follows no link out of the install
// folders; what lies outside stays, and each listed file it did not delete
// is reported.
TEST_F(InstallTest, ALinkOutOfTheInstallFoldersIsNotFollowed)
{
    installAndUse();
    const QString settings = SettingsStore::defaultPath(QStringLiteral("a"));
    const struct {
        QString inside;   // a file in the installation's folder
        QString outside;  // where the folder's link leads
    } links[] = {
        {docFile(), home.path(QStringLiteral("elsewhere/Doc"))},
        {settings, home.path(QStringLiteral("elsewhere/settings"))},
    };
    for (const auto& link : links) {
        const QString folder = QFileInfo(link.inside).path();
        const QString file = link.outside + u'/' + QFileInfo(link.inside).fileName();
        // The copy has to be made before the folder is removed, as it reads the original. With
        // equal contents the file cannot be kept for being changed; only where it really lies can
        // hold it back.
        putFile(file, fileBytes(link.inside));
        ASSERT_TRUE(QDir(folder).removeRecursively());
        // QFile::link takes the target first and the link's name second, so the installation's
        // folder now leads outside.
        ASSERT_TRUE(QFile::link(link.outside, folder));
    }

    const TUninstallResult result = UninstallProduct(ReadSetupIni(record() + QStringLiteral("Setup.ini")), true);
    for (const auto& link : links) {
        SCOPED_TRACE(link.inside.toStdString());
        EXPECT_TRUE(QFileInfo::exists(link.outside + u'/' + QFileInfo(link.inside).fileName()));
        // The report names the path inside the installation, as it was listed, and not the place
        // the link leads to.
        EXPECT_TRUE(result.Kept.contains(link.inside + QStringLiteral(": outside the install folders")))
            << result.Kept.join(u'\n').toStdString();
    }
    // The bin folder was not replaced by a link, so the program file is deleted as usual.
    EXPECT_FALSE(QFileInfo::exists(programFile()));
    EXPECT_FALSE(QFileInfo::exists(record()));
}

TEST_F(InstallTest, TheRunningProgramsLockRefusesTheUninstaller)
{
    installAndUse();
    QLockFile running(OnlineUpdate::ProgramLockPath(TestGuid));
    // Tries once without waiting. The lock is taken before the snapshot and held to the end of the
    // test, so taking it cannot count as a change.
    ASSERT_TRUE(running.tryLock(0));
    const auto before = folderSnapshot(homeFolder());
    // The lock must stop both ways of uninstalling, with and without removing the files.
    for (bool removeFiles : {true, false}) {
        EXPECT_EQ(thrownMessage([&] { UninstallProduct(ReadSetupIni(record() + QStringLiteral("Setup.ini")), removeFiles); }),
                  QStringLiteral("The application is running. Quit the application before uninstalling"));
        EXPECT_EQ(folderSnapshot(homeFolder()), before);
    }
}

TEST_F(InstallTest, AMissingRecordAsksTheIdentifier)
{
    installAndUse();
    // Kept in memory, because the uninstall on the next line deletes the record it was read from.
    const TSetupIni ini = ReadSetupIni(record() + QStringLiteral("Setup.ini"));
    UninstallProduct(ini, true);

    const QString missing = QStringLiteral("installation data is missing");
    {
        // With the record gone the user is told so and then asked for the identifier. The answer
        // "abc" is refused for its form, before any list is looked for.
        ScopedDialogScript script({{DialogKind::Message, missing}, {DialogKind::Input, QStringLiteral("Enter the product Id"), DialogAnswer::Ok, QStringLiteral("abc")}});
        EXPECT_EQ(thrownMessage([&] { UninstallProduct(ini, true); }), QStringLiteral("The product Id must be a GUID in braces: abc"));
        script->verifyFinished();
    }
    {
        ScopedDialogScript script({{DialogKind::Message, missing}, {DialogKind::Input, QStringLiteral("Enter the product Id"), DialogAnswer::Ok, TestGuid}});
        // A well-formed identifier gets one step further and fails only because the record's file
        // list no longer exists.
        EXPECT_EQ(thrownMessage([&] { UninstallProduct(ini, true); }),
                  QStringLiteral("The list of installed files was not found: ") + record() + QStringLiteral("uninstallfilelist.txt"));
        script->verifyFinished();
    }
}

TEST(SetupNames, SinglePathComponentsAndGuids)
{
    // Only "." and ".." are special among the names of dots, so "..." passes as an ordinary name.
    // A backslash and a line break are refused as well as a slash.
    const struct { const char* name; bool single; } names[] = {
        {"a.bin", true}, {"Test Product", true}, {"", false}, {".", false}, {"..", false}, {"../x", false},
        {"/etc", false}, {"a\\b", false}, {"a\nb", false}, {"...", true},
    };
    for (const auto& n : names)
        EXPECT_EQ(IsSinglePathComponent(QString::fromUtf8(n.name)), n.single) << n.name;
    // The whole text must be the identifier with its braces; a valid one followed by "/.." is
    // refused.
    const struct { const char* text; bool guid; } guids[] = {
        {"{0B5E8F4C-3D2A-4E61-9A7B-1C2D3E4F5A6B}", true}, {"0B5E8F4C-3D2A-4E61-9A7B-1C2D3E4F5A6B", false},
        {"abc", false}, {"{}", false}, {"{0B5E8F4C-3D2A-4E61-9A7B-1C2D3E4F5A6B}/..", false},
    };
    for (const auto& g : guids)
        EXPECT_EQ(IsBracedGuid(QString::fromUtf8(g.text)), g.guid) << g.text;
}

} // namespace

namespace {

// The accounting program's update check reads the list where the installer
// wrote it: the record of its identifier, found from the program's own
// folder layout.
TEST(InstallRecordTest, TheProgramFindsTheInstallersList)
{
    FoundationTestHome home;
    TestPackage package = TestPackage::twoFiles();
    package.ini.GuidId = ApplicationGuid;
    StartSetupTool(QStringLiteral("Install"), home.path(QStringLiteral("pkg")));
    // The package carries ApplicationGuid instead of the sample's identifier, so the record is
    // written where the accounting program will look for its own.
    const TInstallResult result = InstallPackage(package.write(home.path(QStringLiteral("pkg"))), {false, {}});
    EndSetupTool();

    // The setup tool has ended by now and the program starts from the installed bin folder, so the
    // list below is looked up from the program's side.
    home.startProgram(InstallRoots::Prefix() + QStringLiteral("bin/ORBLEK"));
    EXPECT_EQ(fileLines(OnlineUpdate::InstallFolder(ApplicationGuid) + OnlineUpdate::InstallerFileListName),
              result.CreatedFiles);
    home.endProgram();
}

} // namespace
