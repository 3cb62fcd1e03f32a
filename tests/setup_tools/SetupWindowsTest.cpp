/*
 * Drives the installer and the uninstaller on a small package in a test home: first their windows
 * inside this process, then the two built programs as processes of their own. A window test writes
 * the package, starts the tool, lays out a script for the message boxes and clicks the buttons.
 * The started tool and the chosen language belong to the whole process, so the fixture resets both
 * after each test. The program tests judge by exit code, error output and the files left.
 */
#include "foundation/ApplicData.h"
#include "foundation/OnlineUpdate.h"
#include "foundation/Translate.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ApplicationTitle.h"
#include "platform/ui/ScriptedDialogs.h"
#include "setup_tools/InstallRoots.h"
#include "setup_tools/Installer.h"
#include "setup_tools/SetupToolsStart.h"
#include "setup_tools/ui/MainInstallForm.h"
#include "setup_tools/ui/UnInstallMainForm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/setup_tools/SetupPackage.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Finds a file the build put into its program folder, such as the finished dictionaries.
QString builtFile(const char* name) { return TestEnvironment::buildPath(ORBLEK_BIN_DIR) + u'/' + QLatin1StringView(name); }

// The package of the two files with the dictionaries the build made, for
// the installer (beside setup.ini) and for the uninstaller, whose program
// is the one given.
QString writePackage(const QString& folder, const QByteArray& uninstaller)
{
    TestPackage package = TestPackage::twoFiles();
    // A product name the caption dictionary holds too: it stays as it is.
    package.ini.ApplicFullName = QStringLiteral("Quillmere Accounting");
    package.ini.DskTopShortCutName = QStringLiteral("Quillmere Accounting");
    // The entries are bound by reference, so the new bytes go into the package itself. The names
    // not listed, a.bin and b.txt, keep their sample contents.
    for (auto& [name, bytes] : package.programFiles) {
        if (name == u"Uninstall")
            bytes = uninstaller;
        else if (name == u"U_DicFile.XML")
            bytes = fileBytes(builtFile("DicFile.XML"));
        else if (name == u"U_MsgFile.XML")
            bytes = fileBytes(builtFile("MsgFile.XML"));
    }
    // Both are written before package.write(), so they are in the folder when the sums are made at
    // its end.
    putFile(folder + QStringLiteral("/DicFile.XML"), fileBytes(builtFile("DicFile.XML")));
    putFile(folder + QStringLiteral("/MsgFile.XML"), fileBytes(builtFile("MsgFile.XML")));
    // The path returned ends in a slash, which is why the tests append "setup.ini" or "FILES/..."
    // to it directly.
    return package.write(folder);
}

class SetupWindowsTest : public ::testing::Test {
protected:
    // A test may end with Arabic still switched on, as the one for the uninstaller does; the next
    // test expects to start in English.
    void TearDown() override
    {
        EndSetupTool();
        SetEnglishResources();
    }
    QString record() const { return OnlineUpdate::InstallFolder(TestGuid); }
    QString programFile() const { return InstallRoots::Prefix() + QStringLiteral("bin/a.bin"); }

    FoundationTestHome home;
};

TEST_F(SetupWindowsTest, InstallerSwitchedToArabicInstalls)
{
    const QString pkg = writePackage(home.path(QStringLiteral("pkg")), "uninstaller");
    StartSetupTool(QStringLiteral("Install"), pkg);
    TfmMainInstall form(pkg, ReadSetupIni(pkg + QStringLiteral("setup.ini")));
    form.show();
    // The button names the language it leads to, not the current one: the Arabic letter while the
    // window is English, "E" once it is Arabic.
    EXPECT_EQ(form.SpeedButton1->text(), QStringLiteral("ع"));
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form.btnInstall->text(), QStringLiteral("تثبيت"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("برنامج تثبيت منتجات كويلمير"));
    // The title of the tool's messages, which bring none of their own.
    EXPECT_EQ(applicationTitle(), QStringLiteral("برنامج تثبيت منتجات كويلمير"));
    EXPECT_EQ(form.SpeedButton1->text(), QStringLiteral("E"));
    EXPECT_EQ(form.edDisplayName->text(), QStringLiteral("Quillmere Accounting"));
    EXPECT_EQ(form.edDskTopShortCutName->text(), QStringLiteral("Quillmere Accounting"));

    // The script must stand before the click, because the message opens and is answered inside it.
    // verifyFinished() then fails if the success message never came.
    ScopedDialogScript script({{DialogKind::Information, QStringLiteral("تم تثبيت البرنامج بنجاح")}});
    QTest::mouseClick(form.btnInstall, Qt::LeftButton);
    script->verifyFinished();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo::exists(programFile()));
    EXPECT_TRUE(InstallRecord::Exists(TestGuid));

    // Back to English with the same button.
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    // The switch must still work after an installation and turn the texts, the title and the
    // direction back together.
    EXPECT_EQ(form.btnInstall->text(), QStringLiteral("Install"));
    EXPECT_EQ(applicationTitle(), QStringLiteral("Quillmere product installer application"));
    EXPECT_EQ(form.layoutDirection(), Qt::LeftToRight);
}

TEST_F(SetupWindowsTest, InstallerShowsARefusalAndStays)
{
    const QString pkg = writePackage(home.path(QStringLiteral("pkg")), "uninstaller");
    // The file is changed after writePackage() made the sums and they are not made again, so the
    // recorded sum of a.bin is now wrong.
    putFile(pkg + QStringLiteral("FILES/INSTALLED APPLIC/a.bin"), "changed");
    StartSetupTool(QStringLiteral("Install"), pkg);
    TfmMainInstall form(pkg, ReadSetupIni(pkg + QStringLiteral("setup.ini")));
    form.show();
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("does not match its checksum")}});
    QTest::mouseClick(form.btnInstall, Qt::LeftButton);
    script->verifyFinished();
    // The window stays open after the error, and no record may exist that would make the product
    // count as installed.
    EXPECT_TRUE(form.isVisible());
    // No stage of the refused installation is left on the status line.
    EXPECT_EQ(form.StatusText->text(), QString());
    EXPECT_FALSE(InstallRecord::Exists(TestGuid));
}

TEST_F(SetupWindowsTest, UninstallerInArabicRemovesTheProduct)
{
    const QString pkg = writePackage(home.path(QStringLiteral("pkg")), "uninstaller");
    StartSetupTool(QStringLiteral("Install"), pkg);
    // Installs without a window, since only the uninstaller's window is under test here.
    InstallPackage(pkg, {false, {}});
    // The path is taken while the install tool is still started; that tool is then ended before
    // the uninstaller is started in its place.
    const QString installed = record();
    EndSetupTool();

    StartSetupTool(QStringLiteral("Uninstall"), installed);
    TfmUninstallMain form(ReadSetupIni(installed + QStringLiteral("Setup.ini")));
    form.show();
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form.cbRemove->text(), QStringLiteral("حذف الملفات"));
    // Removing the files is ticked from the start, so the click below leads to the question about
    // deleting them.
    EXPECT_TRUE(form.cbRemove->isChecked());
    EXPECT_EQ(form.edDisplayName->text(), QStringLiteral("Quillmere Accounting"));

    // The order counts: the question about the database files comes first, and only its Yes leads
    // to the closing message.
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("ستحذف ملفات قواعد بيانات البرنامج"), DialogAnswer::Yes},
                               {DialogKind::Information, QStringLiteral("تمت إزالة البرنامج")}});
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    script->verifyFinished();
    EXPECT_FALSE(QFileInfo::exists(programFile()));
    EXPECT_FALSE(QFileInfo::exists(record()));
}

TEST_F(SetupWindowsTest, UninstallerStopsWhenTheQuestionIsNotYes)
{
    const QString pkg = writePackage(home.path(QStringLiteral("pkg")), "uninstaller");
    StartSetupTool(QStringLiteral("Install"), pkg);
    InstallPackage(pkg, {false, {}});
    TfmUninstallMain form(ReadSetupIni(record() + QStringLiteral("Setup.ini")));
    form.show();
    // Cancel is the only step. A message that the product was removed would find no step in the
    // script, and the checks below want both the program and its record still there.
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("will be deleted"), DialogAnswer::Cancel}});
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    script->verifyFinished();
    EXPECT_TRUE(QFileInfo::exists(programFile()));
    EXPECT_TRUE(InstallRecord::Exists(TestGuid));
}

// The two programs as a user runs them, without their windows, in both
// languages: the installer on the package folder, then the uninstaller the
// installer put into the record.
class SetupProgramsTest : public ::testing::TestWithParam<bool> {};

TEST_P(SetupProgramsTest, InstallThenUninstall)
{
    const bool arabic = GetParam();
    FoundationTestHome home;
    const QString pkg = writePackage(home.path(QStringLiteral("pkg")), fileBytes(TestEnvironment::buildPath(UNINSTALL_PROGRAM)));
    // putFile() is given only the bytes, so the permissions of the built program are copied over
    // as well. The installed uninstaller has to be executable to be run further down.
    QFile::setPermissions(pkg + QStringLiteral("FILES/INSTALLED APPLIC/Uninstall"),
                          QFile::permissions(TestEnvironment::buildPath(UNINSTALL_PROGRAM)));
    WritePackageSums(pkg);
    // No window is open here to switch the language in, so Arabic is chosen in the settings file
    // of each tool before the programs start.
    if (arabic)
        for (const char* tool : {"Install", "Uninstall"})
            putFile(SettingsStore::defaultPath(QLatin1StringView(tool)), "[APPLICATION]\nApplicLang=1025\n");

    // Runs one program to its end, waiting up to 60 seconds, and returns its exit code with its
    // error output, where the quiet mode writes the messages a window would show.
    const auto run = [](const QString& program, const QString& folder) {
        QProcess process;
        process.start(program, {QStringLiteral("--quiet"), folder});
        process.waitForFinished(60000);
        return QPair<int, QString>(process.exitCode(), QString::fromUtf8(process.readAllStandardError()));
    };
    const auto [installed, installText] = run(TestEnvironment::buildPath(INSTALL_PROGRAM), pkg);
    EXPECT_EQ(installed, 0) << installText.toStdString();
    EXPECT_TRUE(installText.contains(arabic ? QStringLiteral("تم تثبيت البرنامج بنجاح") : QStringLiteral("Program was installed successfully")))
        << installText.toStdString();

    // The program's record, where a user's menu would start the uninstaller.
    StartSetupTool(QStringLiteral("Install"), pkg);
    // The tool is started in this process only to learn the two paths, and ended before the
    // programs run again.
    const QString record = OnlineUpdate::InstallFolder(TestGuid);
    const QString program = InstallRoots::Prefix() + QStringLiteral("bin/a.bin");
    EndSetupTool();
    EXPECT_TRUE(QFileInfo::exists(program));
    const QString uninstaller = record + QStringLiteral("Uninstall");
    // The rest of the test runs this file, so it stops here if the installer did not leave it
    // executable.
    ASSERT_TRUE(QFileInfo(uninstaller).isExecutable());

    // A second installation over the first is refused with exit code 1 and a message; the product
    // stays and can be uninstalled next.
    const auto again = run(TestEnvironment::buildPath(INSTALL_PROGRAM), pkg);
    EXPECT_EQ(again.first, 1);
    EXPECT_TRUE(again.second.contains(arabic ? QStringLiteral("البرنامج مثبت من قبل") : QStringLiteral("The program is already installed")));

    // The uninstaller runs from the very folder it has to remove, its own file included.
    const auto [removed, removeText] = run(uninstaller, record);
    EXPECT_EQ(removed, 0) << removeText.toStdString();
    EXPECT_TRUE(removeText.contains(arabic ? QStringLiteral("تمت إزالة البرنامج") : QStringLiteral("Program was uninstalled")))
        << removeText.toStdString();
    EXPECT_FALSE(QFileInfo::exists(program));
    EXPECT_FALSE(QFileInfo::exists(record));
}

// Names the two runs Arabic and English in the test output instead of by number; true stands for
// Arabic, as in GetParam() above.
INSTANTIATE_TEST_SUITE_P(Languages, SetupProgramsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Arabic" : "English"; });

} // namespace
