// The setup tools as a user runs them, in English and in Arabic: the
// installer started from the package folder the build makes ("ninja
// demo_package"), its window walked with mouse and keys, a second install
// refused, then the uninstaller started from the install record. The road
// reads the windows and the files each tool leaves.
#include "foundation/VersionInfo.h"
#include "platform/settings/SettingsStore.h"
#include "setup_tools/InstallRoots.h"
#include "tests/app/ProgramPaths.h"
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace setup_roads {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;

class SetupToolsRoad : public ::testing::TestWithParam<Language> {};

// The demo package of this build in the road's home, as "ninja
// demo_package" makes it; the folder, with a "/" at its end.
QString makePackage(const Road& road)
{
    const QString folder = road.homeFile(QStringLiteral("package"));
    QProcess maker;
    maker.start(TestEnvironment::buildPath(MAKE_DEMO_PACKAGE), {TestEnvironment::buildPath(ORBLEK_BUILD_DIR), folder});
    if (!maker.waitForFinished(120000) || maker.exitCode() != 0)
        return {};
    return folder + u'/';
}

// Where the installer puts what the road looks at.
QString record()
{
    return InstallRoots::CommonDataRoot() + QStringLiteral("QUILLMERE/Install/") + ApplicationGuid + u'/';
}
QString installedProgram() { return InstallRoots::Prefix() + QStringLiteral("bin/ORBLEK"); }
QString programFolder() { return InstallRoots::ProgramRoot() + QStringLiteral("QUILLMERE/ORBLEK/"); }
QString dataFolder() { return InstallRoots::CommonDataRoot() + QStringLiteral("QUILLMERE/ORBLEK/"); }
QString menuEntry() { return InstallRoots::ApplicationsFolder() + QStringLiteral("quillmere-orblek.desktop"); }
QString desktopEntry() { return InstallRoots::DesktopFolder() + QStringLiteral("Quillmere Books.desktop"); }

// The window started; on an Arabic road the user switches it to Arabic with
// its language button ("ع"), which then offers English ("E").
void startWindow(Road& road, const QString& window, const QString& button)
{
    road.waitWindow(window);
    if (road.arabic()) {
        road.click(QStringLiteral("ع"));
        road.expectExactly(QStringLiteral("E"));
    }
    road.expectExactly(road.shown(button));
}

// The texts with Latin words the windows read showed, other than the
// product's data (its name, the desktop entry's, its identifier).
QStringList latinCaptions(const Road& road)
{
    QStringList found;
    for (const QString& text : road.latinTexts()) {
        if (!text.startsWith(QStringLiteral("Quillmere ")) && text != ApplicationGuid)
            found << text;
    }
    return found;
}

// The installer started from the package folder: the desktop entry
// renamed, Install, the notice on the database server and the success
// confirmed; the installer ends.
void installFromThePackage(Road& road, const QString& package)
{
    road.useProgram(package + QStringLiteral("Install"));
    startWindow(road, QStringLiteral("fmMainInstall"), QStringLiteral("Install"));
    road.expectTitle(QStringLiteral("fmMainInstall"), road.shown(QStringLiteral("Quillmere product installer application")));
    road.readLatin(QStringLiteral("fmMainInstall"));
    road.fill(QStringLiteral("Desktop short cut name"), QStringLiteral("Quillmere Books"));
    road.shot(QStringLiteral("installer"));
    road.click(QStringLiteral("Install"));
    road.expect(QStringLiteral("Not installed: the distribution's packages provide"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Program was installed successfully"));
    road.expectTitle(QStringLiteral("QMessageBox"), road.shown(QStringLiteral("Quillmere product installer application")));
    road.shot(QStringLiteral("installed"));
    road.click(QStringLiteral("OK"));
    road.expectEnd();
}

// The installer: the desktop entry renamed, Install; the database server of
// the package is left to the distribution, the program installed, the
// messages titled as the window is; the window closes. Started again it
// refuses, its status line cleared, and stays until Exit. The uninstaller
// of the record: "Start UnInstall", Yes to deleting the files; the
// program, its entries, its report definitions and the record are gone.
TEST_P(SetupToolsRoad, InstallsRefusesASecondInstallAndUninstalls)
{
    Road road(GetParam(), ProgramRun::Start::Nothing);
    const QString package = makePackage(road);
    ASSERT_FALSE(package.isEmpty());

    installFromThePackage(road, package);
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();
    EXPECT_EQ(road.programExitCode(), 0);
    if (road.arabic()) {
        EXPECT_EQ(latinCaptions(road), QStringList()) << road.latinTexts().join(u'\n').toStdString();
    }

    // The program as the build made it, its menu and desktop entries, the
    // record with its uninstaller.
    EXPECT_EQ(fileBytes(installedProgram()), fileBytes(TestEnvironment::buildPath(ORBLEK_BIN_DIR) + QStringLiteral("/ORBLEK")));
    EXPECT_TRUE(QFileInfo(installedProgram()).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(programFolder() + QStringLiteral("Bin/DicFile.XML")));
    // The report definitions, where the installed program reads them.
    const QStringList reports = QDir(ProgramPaths::reportsFolder()).entryList({QStringLiteral("*.orpt")}, QDir::Files);
    ASSERT_FALSE(reports.isEmpty());
    for (const QString& report : reports)
        EXPECT_EQ(fileBytes(dataFolder() + QStringLiteral("Reports/") + report),
                  fileBytes(ProgramPaths::reportsFolder() + u'/' + report))
            << report.toStdString();
    const QString entry = QString::fromUtf8(fileBytes(menuEntry()));
    EXPECT_TRUE(entry.contains(QStringLiteral("Name=Quillmere Accounting"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=\"%1\"").arg(installedProgram()))) << entry.toStdString();
    EXPECT_EQ(fileBytes(desktopEntry()), fileBytes(menuEntry()));
    EXPECT_TRUE(QFileInfo(record() + QStringLiteral("Uninstall")).isExecutable());
    const QStringList listed = fileLines(record() + QStringLiteral("uninstallfilelist.txt"));
    EXPECT_TRUE(listed.contains(installedProgram()));
    EXPECT_TRUE(listed.contains(desktopEntry()));

    road.useProgram(package + QStringLiteral("Install"));
    startWindow(road, QStringLiteral("fmMainInstall"), QStringLiteral("Install"));
    road.click(QStringLiteral("Install"));
    road.expect(QStringLiteral("The program is already installed"));
    road.click(QStringLiteral("OK"));
    road.expectExactly(road.shown(QStringLiteral("Install")));
    road.expectNo(QStringLiteral("Checking the package"));
    road.click(QStringLiteral("Exit"));
    road.expectEnd();
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();
    EXPECT_EQ(road.programExitCode(), 1);
    EXPECT_TRUE(QFileInfo::exists(installedProgram()));

    road.useProgram(record() + QStringLiteral("Uninstall"));
    startWindow(road, QStringLiteral("fmUninstallMain"), QStringLiteral("Start UnInstall"));
    road.expectTitle(QStringLiteral("fmUninstallMain"), road.shown(QStringLiteral("Quillmere product uninstall application")));
    road.readLatin(QStringLiteral("fmUninstallMain"));
    road.shot(QStringLiteral("uninstaller"));
    road.click(QStringLiteral("Start UnInstall"));
    road.expect(QStringLiteral("Application database files and documents will be deleted. If you want to keep them, exit "
                               "this application and have them saved then run this program"));
    road.click(QStringLiteral("Yes"));
    road.expect(QStringLiteral("Program was uninstalled"));
    road.expectTitle(QStringLiteral("QMessageBox"), road.shown(QStringLiteral("Quillmere product uninstall application")));
    road.shot(QStringLiteral("uninstalled"));
    road.click(QStringLiteral("OK"));
    road.expectEnd();
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();
    EXPECT_EQ(road.programExitCode(), 0);
    if (road.arabic()) {
        EXPECT_EQ(latinCaptions(road), QStringList()) << road.latinTexts().join(u'\n').toStdString();
    }

    for (const QString& gone : {installedProgram(), menuEntry(), desktopEntry(), record(), programFolder(), dataFolder()})
        EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
}

// The installed program started from its place in the user's programs: its
// first run makes the sample company's book in the program's data folder,
// and its manager logs in. The uninstaller removes the program and its
// settings and tells that the data folder was left with the book in it.
TEST_P(SetupToolsRoad, TheInstalledProgramsBookOutlivesTheUninstaller)
{
    Road road(GetParam(), ProgramRun::Start::Nothing);
    const QString package = makePackage(road);
    ASSERT_FALSE(package.isEmpty());
    installFromThePackage(road, package);
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    road.useProgram(installedProgram());
    road.startAsSampleManager();
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();
    const QString book = road.bookPath();
    EXPECT_TRUE(book.startsWith(dataFolder() + QStringLiteral("Data/"))) << book.toStdString();
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT UPPER(TRIM(USER_ID)) FROM EMPLOYEES WHERE USER_ID = 'KHALID'"))),
              "KHALID");

    road.useProgram(record() + QStringLiteral("Uninstall"));
    startWindow(road, QStringLiteral("fmUninstallMain"), QStringLiteral("Start UnInstall"));
    road.click(QStringLiteral("Start UnInstall"));
    road.click(QStringLiteral("Yes"));
    road.expect(QStringLiteral("These folders were left non-empty:"));
    road.expect(dataFolder().chopped(1));
    road.expectNo(InstallRoots::UserDataRoot());
    road.shot(QStringLiteral("folders-left"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Program was uninstalled"));
    road.click(QStringLiteral("OK"));
    road.expectEnd();
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();
    EXPECT_EQ(road.programExitCode(), 0);

    EXPECT_TRUE(QFileInfo::exists(book));
    // The settings with the secret that enciphers them.
    for (const QString& gone : {installedProgram(), record(), programFolder() + QStringLiteral("Bin/"),
                                QFileInfo(SettingsStore::defaultPath(QStringLiteral("ORBLEK"))).path()})
        EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, SetupToolsRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });

} // namespace setup_roads
