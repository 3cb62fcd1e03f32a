/*
 * Checks the start-up side of ApplicData against small folder trees: which folders a start chooses
 * and creates, who may read them, how the error log grows and rotates, and how INI files and the
 * settings store feed each other. A test puts files into a FoundationTestHome first and starts
 * afterwards, because the start reacts to what it finds on disk. Tests about folders and logs call
 * InitApplicData directly, while those that look at ConfigRec or PrefRec go through startProgram.
 * ApplicData is reached through static calls and one start replaces the state of the one before,
 * so table-driven tests build a fresh home for each case.
 */
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/core/AppError.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Globals;

namespace {
// Both heading lines are compared exactly. The separator also precedes each logged row, so a log
// with n rows has 2 + 2n lines: 4 after one error, 6 after two.
const QString LogHeader = QStringLiteral("   Date   \t   Time   \t           Error");
const QString LogSeparator = QStringLiteral("  ------  \t  ------- \t         ---------");

// A build tree of project, built from sources in source (relative to root).
void makeBuildTree(const FoundationTestHome& home, const QString& build, const QString& project, const QString& source)
{
    // The sources go to "src" whatever the source argument says. Passing "moved-away" therefore
    // gives a cache that points at a folder with no CMakeLists.txt.
    putFile(home.path(QStringLiteral("src/CMakeLists.txt")), "project(ORBLEK VERSION 0.1 LANGUAGES CXX)\n");
    putFile(home.path(build + QStringLiteral("/CMakeCache.txt")),
            QStringLiteral("# This is the CMakeCache file.\nCMAKE_PROJECT_NAME:STATIC=%1\nCMAKE_HOME_DIRECTORY:INTERNAL=%2\n")
                .arg(project, home.path(source))
                .toUtf8());
    // An empty file is enough, since the tests hand over only its path and never run it.
    putFile(home.path(build + QStringLiteral("/Bin/ORBLEK")), {});
}

// Where an installed start keeps its INI file. Tests write it before the start so that the start
// finds it.
QString txtIniPath(const FoundationTestHome& home)
{
    return home.path(QStringLiteral("home/.local/share/QUILLMERE/ORBLEK/Txt/ORBLEK.ini"));
}
}

TEST(ApplicData, FolderLayoutOfInstalledProgramAndBuildTree)
{
    // Expected folders relative to the test's root; "~" stands for root/home.
    struct Case {
        const char* name;
        // A function rather than a path, because the files can only be laid out once the case's
        // own home exists.
        std::function<QString(const FoundationTestHome&)> prepare;  // returns the program file
        // Expected result of RunningUnderIde, and also whether the DevWork folder appears.
        bool developer;
        const char* program;
        const char* dataRoot;
    };
    // Only the second case counts as a developer run: the cache names ORBLEK and its source folder
    // still holds the sources. Each of the last two cases breaks one of these conditions and gets
    // the installed layout, where the program folder is found beside the Bin folder:
    // build/Bin/ORBLEK leads to build/share/QUILLMERE/ORBLEK/.
    const Case cases[] = {
        {"installed", [](const FoundationTestHome& h) { return h.installedExe(); }, false,
         "opt/orblek/share/QUILLMERE/ORBLEK/", "~/.local/share/QUILLMERE/ORBLEK/"},
        {"build tree",
         [](const FoundationTestHome& h) {
             makeBuildTree(h, QStringLiteral("build"), QStringLiteral("ORBLEK"), QStringLiteral("src"));
             return h.path(QStringLiteral("build/Bin/ORBLEK"));
         },
         true, "build/", "build/RUN/"},
        {"build tree of another project",
         [](const FoundationTestHome& h) {
             makeBuildTree(h, QStringLiteral("build"), QStringLiteral("OTHER"), QStringLiteral("src"));
             return h.path(QStringLiteral("build/Bin/ORBLEK"));
         },
         false, "build/share/QUILLMERE/ORBLEK/", "~/.local/share/QUILLMERE/ORBLEK/"},
        {"build tree whose sources are gone",
         [](const FoundationTestHome& h) {
             makeBuildTree(h, QStringLiteral("build"), QStringLiteral("ORBLEK"), QStringLiteral("moved-away"));
             return h.path(QStringLiteral("build/Bin/ORBLEK"));
         },
         false, "build/share/QUILLMERE/ORBLEK/", "~/.local/share/QUILLMERE/ORBLEK/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FoundationTestHome home;
        const QString exe = c.prepare(home);
        ApplicData::InitApplicData(exe);
        // Turns "~/.config/QUILLMERE/ORBLEK/" into home/.config/QUILLMERE/ORBLEK/ below the test's
        // root. The argument is copied first because replace() changes the string it is called on.
        const auto at = [&](const QString& relative) {
            return home.path(QString(relative).replace(QStringLiteral("~"), QStringLiteral("home")));
        };
        const QString program = at(c.program);
        const QString dataRoot = at(c.dataRoot);
        // Expected under the user's home in every case, even in a developer run, where the data
        // root moves to build/RUN/.
        const QString common = at(QStringLiteral("~/.local/share/QUILLMERE/ORBLEK/"));
        const struct {
            const char* variable;
            QString actual;
            QString expected;
            // Rows that leave this out expect the folder to exist after InitApplicData. False only
            // skips that check; it does not demand that the folder is absent.
            bool created = true;
        } folders[] = {
            {"ExeFolder", ApplicData::ExeFolder(), QFileInfo(exe).path() + u'/'},
            {"ProgramFolder", ApplicData::ProgramFolder(), program},
            {"CommonDataFolder", ApplicData::CommonDataFolder(), common},
            {"UserDataFolder", ApplicData::UserDataFolder(), at(QStringLiteral("~/.config/QUILLMERE/ORBLEK/"))},
            {"TempFolder", ApplicData::TempFolder(), at(QStringLiteral("tmp/QUILLMERE-%1/ORBLEK/").arg(::getuid()))},
            {"DataFolder", ApplicData::DataFolder(), dataRoot + QStringLiteral("Data/")},
            {"ReportsFolder", ApplicData::ReportsFolder(), dataRoot + QStringLiteral("Reports/")},
            {"TxtFolder", ApplicData::TxtFolder(), dataRoot + QStringLiteral("Txt/")},
            {"ErrorLogFolder", ApplicData::ErrorLogFolder(), dataRoot + QStringLiteral("Error Log/")},
            {"BinFolder", ApplicData::BinFolder(), program + QStringLiteral("Bin/")},
            {"SetUpFolder", ApplicData::SetUpFolder(), program + QStringLiteral("SetUp/")},
            {"DocFolder", ApplicData::DocFolder(), program + QStringLiteral("Doc/")},
            // Only named: a system package fills it, the program never does.
            {"PackageReportsFolder", ApplicData::PackageReportsFolder(), program + QStringLiteral("Reports/"), false},
            // Only named: the online update check derives its folders from it.
            {"InstalledDataFolder", ApplicData::InstalledDataFolder(), common + QStringLiteral("Data/"), false},
        };
        for (const auto& f : folders) {
            EXPECT_EQ(f.actual, f.expected) << f.variable;
            // Callers append file names straight to these values, so a missing final slash would
            // produce wrong paths.
            EXPECT_TRUE(f.actual.endsWith(u'/')) << f.variable;
            if (f.created) {
                EXPECT_TRUE(QFileInfo(f.actual).isDir()) << f.variable;
            }
        }
        EXPECT_EQ(ApplicData::ExeBaseName(), QStringLiteral("ORBLEK"));
        EXPECT_EQ(ApplicData::IniFileName(), QStringLiteral("ORBLEK.ini"));
        EXPECT_EQ(ApplicData::RunningUnderIde(), c.developer);
        EXPECT_EQ(QFileInfo(dataRoot + QStringLiteral("DevWork")).isDir(), c.developer);
        // The start makes the program's folder the current directory of the whole process.
        // currentPath() has no final slash, so one is added before comparing.
        EXPECT_EQ(QDir::currentPath() + u'/', ApplicData::ExeFolder());
        EXPECT_EQ(ApplicData::SettingsIniFile().path(), ApplicData::TxtFolder() + QStringLiteral("ORBLEK.ini"));
        EXPECT_EQ(ApplicData::SettingsStore().path(), SettingsStore::defaultPath(QStringLiteral("ORBLEK")));
    }
}

// The temporary folder is the user's own: made 0700, made private again,
// and refused when it is a link.
TEST(ApplicData, TempFolderIsPrivateToTheUser)
{
    FoundationTestHome home;
    const QString exe = home.installedExe();
    ApplicData::InitApplicData(exe);
    // cleanPath drops the final slash; without that, path() would return the ORBLEK folder itself
    // instead of its parent, the per-user folder whose permissions matter here.
    const QString root = QFileInfo(QDir::cleanPath(ApplicData::TempFolder())).path();
    // The mask keeps just the bits that must be off, so an empty result means none of them is set.
    EXPECT_EQ(QFileInfo(root).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), QFile::Permissions());
    // Opens the existing folder to others, so that the second start has to tighten it and not
    // merely create it correctly.
    QFile::setPermissions(root, QFile::permissions(root) | QFile::ReadOther | QFile::ExeOther);
    ApplicData::InitApplicData(exe);
    EXPECT_EQ(QFileInfo(root).permissions() & (QFile::ReadOther | QFile::ExeOther), QFile::Permissions());

    // The real folder has to go first, because a link cannot be made under a name already in use.
    QDir(root).removeRecursively();
    const QString elsewhere = home.path(QStringLiteral("elsewhere"));
    // The link's target is a real folder, so the refusal comes from the link itself and not from a
    // dangling path.
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, root));
    EXPECT_THROW(ApplicData::InitApplicData(exe), AppError);
    // Removes the link only; the folder it points to stays.
    QFile::remove(root);
}

TEST(ApplicData, TempFolderIsCreatedOrFallsBack)
{
    // In the first case even the parent folder is absent, so the whole path has to be created. In
    // the second the parent is a regular file, so nothing can be created below it and /tmp/ is
    // used instead.
    const struct {
        const char* tmpdir;
        const char* expected;  // relative to the test's root, or absolute
    } cases[] = {
        {"missing/tmp", "missing/tmp/"},
        {"a-file/tmp", "/tmp/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tmpdir);
        FoundationTestHome home;
        putFile(home.path(QStringLiteral("a-file")), "not a folder");
        // Set after the home is built, because the value lies inside it. GetTempFolder is asked
        // directly, with no InitApplicData before it.
        qputenv("TMPDIR", home.path(QString::fromLatin1(c.tmpdir)).toLocal8Bit());
        const QString expected = QString::fromLatin1(c.expected);
        EXPECT_EQ(ApplicData::GetTempFolder(), expected.startsWith(u'/') ? expected : home.path(expected));
    }
}

TEST(ApplicData, ErrorLogRowsReachTheFileAsLoggedAndGrowAcrossStarts)
{
    FoundationTestHome home;
    const QString exe = home.installedExe();
    // Group 1 is the date and group 2 the message: "01-02-2024", tab, "10:11:12", tab, "an old
    // failure" yields the first and last parts. The dot does not match a line break, so a row must
    // fit on one line.
    const QRegularExpression row(QStringLiteral("^(\\d\\d-\\d\\d-\\d{4})\\t\\d\\d:\\d\\d:\\d\\d\\t(.*)$"));
    // A function, so that the folder is asked for after InitApplicData has set it.
    const auto bak = [] { return ApplicData::ErrorLogFolder() + QStringLiteral("ClientError.BAK"); };

    ApplicData::InitApplicData(exe);
    const QString log = ApplicData::ErrorLogFile();
    EXPECT_EQ(log, home.path(QStringLiteral("home/.local/share/QUILLMERE/ORBLEK/Error Log/ClientError.log")));
    EXPECT_EQ(fileLines(log), (QStringList{LogHeader, LogSeparator}));
    ApplicData::LogClientError(QStringLiteral("First failure"));
    const QStringList firstRun = fileLines(log);
    // Stops the test here if the count is off, since the lines below index up to element 3.
    ASSERT_EQ(firstRun.size(), 4);
    EXPECT_EQ(firstRun[2], LogSeparator);
    const QRegularExpressionMatch first = row.match(firstRun[3]);
    ASSERT_TRUE(first.hasMatch()) << firstRun[3].toStdString();
    EXPECT_EQ(first.captured(1), QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    EXPECT_EQ(first.captured(2), QStringLiteral("First failure"));
    ApplicData::FinalizeApplicData();
    // Ending the program adds nothing to the log and removes nothing from it.
    EXPECT_EQ(fileLines(log), firstRun);

    // The next start only appends: no ".BAK" while the log is small.
    ApplicData::InitApplicData(exe);
    // The list in memory starts with what the file already holds, and the heading is not written a
    // second time.
    EXPECT_EQ(ApplicData::ErrorLogList(), firstRun);
    // The line break must become a space. Were it kept, the file would have 7 lines instead of 6
    // and the second half would no longer parse as a row.
    ApplicData::LogClientError(QStringLiteral("Second failure\nover two lines"));
    const QStringList secondRun = fileLines(log);
    ASSERT_EQ(secondRun.size(), 6);
    EXPECT_EQ(secondRun.first(4), firstRun);
    EXPECT_EQ(row.match(secondRun[5]).captured(2), QStringLiteral("Second failure over two lines"));
    EXPECT_EQ(secondRun, ApplicData::ErrorLogList());
    EXPECT_FALSE(QFileInfo::exists(bak()));
}

// The log and its ".BAK" file are the user's own: a new log is made so,
// and logs an earlier version left readable by others become so at the start.
TEST(ApplicData, ErrorLogFilesAreReadableByTheUserAlone)
{
    // Owner bits are left out of the mask; a separate check makes sure the owner can still read
    // the log.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    FoundationTestHome home;
    ApplicData::InitApplicData(home.installedExe());
    const QString log = ApplicData::ErrorLogFile();
    const QString bak = ApplicData::ErrorLogFolder() + QStringLiteral("ClientError.BAK");
    ApplicData::LogClientError(QStringLiteral("A failure naming a table"));
    EXPECT_EQ(QFile::permissions(log) & others, QFile::Permissions());
    EXPECT_TRUE(QFile::permissions(log) & QFile::ReadOwner);
    ApplicData::FinalizeApplicData();

    putFile(bak, "an older generation\n");
    // Both files are opened to others between two starts. The log is small, so the next start has
    // to tighten them without any rotation taking place.
    for (const QString& file : {log, bak})
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    ApplicData::InitApplicData(home.installedExe());
    for (const QString& file : {log, bak})
        EXPECT_EQ(QFile::permissions(file) & others, QFile::Permissions()) << file.toStdString();
}

TEST(ApplicData, FullErrorLogMovesToBakWholeAndANewLogBegins)
{
    FoundationTestHome home;
    const QString folder = home.path(QStringLiteral("home/.local/share/QUILLMERE/ORBLEK/Error Log/"));
    // Builds a well-formed log, heading first and then separator and row pairs, until it reaches 1
    // MiB (1,048,576 bytes).
    QByteArray full = (LogHeader + u'\n' + LogSeparator + u'\n').toUtf8();
    while (full.size() < 1024 * 1024)
        full += (LogSeparator + QStringLiteral("\n01-02-2024\t10:11:12\tan old failure\n")).toUtf8();
    putFile(folder + QStringLiteral("ClientError.log"), full);
    // An older ".BAK" is already there, so the rotation has to replace it. The exact comparison
    // below fails if the old content is kept or appended to.
    putFile(folder + QStringLiteral("ClientError.BAK"), "the generation before\n");

    ApplicData::InitApplicData(home.installedExe());
    // Compared before anything is logged, which shows that the start itself rotates and not the
    // first error.
    EXPECT_EQ(fileBytes(folder + QStringLiteral("ClientError.BAK")), full);
    ApplicData::LogClientError(QStringLiteral("After the rotation"));
    const QStringList lines = fileLines(folder + QStringLiteral("ClientError.log"));
    // The new log holds two heading lines, one separator and one row.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.first(2), (QStringList{LogHeader, LogSeparator}));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("\tAfter the rotation")));
}

TEST(ApplicData, StartKilledWhileRotatingLosesNoRows)
{
    // What a start killed in the middle of a rotation leaves behind (the
    // full log renamed, its successor not yet or half written), and what an
    // earlier version left when it was killed while rewriting the log: the
    // next start keeps every row of the ".BAK" file.
    const QByteArray rows = (LogHeader + u'\n' + LogSeparator + QStringLiteral("\n01-02-2024\t10:11:12\tkept row\n")).toUtf8();
    const struct {
        const char* state;
        // No value means the file does not exist, while an empty array means it exists with zero
        // bytes. The start has to cope with both.
        std::optional<QByteArray> log;
    } cases[] = {
        {"log renamed, no new log", std::nullopt},
        {"new log created empty", QByteArray()},
        {"new log half written", LogHeader.left(5).toUtf8()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        FoundationTestHome home;
        const QString folder = home.path(QStringLiteral("home/.local/share/QUILLMERE/ORBLEK/Error Log/"));
        putFile(folder + QStringLiteral("ClientError.BAK"), rows);
        if (c.log)
            putFile(folder + QStringLiteral("ClientError.log"), *c.log);
        // Two starts are needed: the first meets the interrupted state, and the second shows that
        // the log it left is not rotated over the ".BAK" file, which would lose the kept rows.
        ApplicData::InitApplicData(home.installedExe());
        ApplicData::LogClientError(QStringLiteral("next run"));
        ApplicData::FinalizeApplicData();
        ApplicData::InitApplicData(home.installedExe());
        EXPECT_EQ(fileBytes(folder + QStringLiteral("ClientError.BAK")), rows);
        EXPECT_TRUE(fileLines(folder + QStringLiteral("ClientError.log")).last().endsWith(QStringLiteral("\tnext run")));
    }
}

TEST(ApplicData, PreSetupIniIsImportedOnlyWhenClientPreSetUpIsOn)
{
    // Of these values only "1" switches the import on; "0", "yes" and a missing line all leave it
    // off.
    const struct {
        const char* switchLine;
        bool imported;
    } cases[] = {
        {"ClientPreSetUp=1\n", true},
        {"ClientPreSetUp=0\n", false},
        {"", false},
        {"ClientPreSetUp=yes\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switchLine);
        FoundationTestHome home;
        // INITIALIZE comes last in the file, so the case's line, or nothing at all, lands in that
        // section.
        putFile(txtIniPath(home), QByteArray("[COMPANY]\nCompanyName=Preset Co\n[INITIALIZE]\n") + c.switchLine);
        home.startProgram(home.installedExe());
        EXPECT_EQ(ConfigRec.Comp.CompanyName, c.imported ? QStringLiteral("Preset Co") : QString());
        // The store is checked as well as ConfigRec, because an empty name in the record alone
        // would not show whether the key was written.
        EXPECT_EQ(ApplicData::SettingsStore().keyExists(QStringLiteral("COMPANY"), QStringLiteral("CompanyName")),
                  c.imported);
    }
}

TEST(ApplicData, CommandLineArgumentNamingTheIniFileIsImported)
{
    // The name has to contain "ORBLEK.ini" in any letter case, with other text allowed around it,
    // as "OLD_ORBLEK.ini.txt" shows. "ORBLEK_ini" is refused, so the dot stands for itself and not
    // for any character.
    const struct {
        const char* fileName;
        bool imported;
    } cases[] = {
        {"ORBLEK.ini", true},
        {"orblek.INI", true},
        {"OLD_ORBLEK.ini.txt", true},
        {"ORBLEK.in", false},
        {"ORBLEK_ini", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        FoundationTestHome home;
        // The folder name contains a space, so the path must survive as a single argument.
        const QString argument = home.path(QStringLiteral("Some Folder/") + QString::fromUtf8(c.fileName));
        putFile(argument, "[COMPANY]\nCompanyName=From argument\n[INITIALIZE]\nSetupCompDemo=3\nSetupLanguage=2\n");
        // The option in front shows that the INI file need not be the first argument.
        home.startProgram(home.installedExe(), {QStringLiteral("--verbose"), argument});
        EXPECT_EQ(ConfigRec.Comp.CompanyName, c.imported ? QStringLiteral("From argument") : QString());
        // The start-up state is read again after the import.
        EXPECT_EQ(ConfigRec.Initialize.SetupCompDemo, c.imported ? 3 : 1);
        // Without an import the record holds 1 for SetupCompDemo and 0 for SetupLanguage, so the
        // file's 3 and 2 can only come from the argument.
        EXPECT_EQ(ConfigRec.Initialize.SetupLanguage, c.imported ? 2 : 0);
    }
}

TEST(ApplicData, IniMirrorIsCopiedOverAnImportedArgument)
{
    FoundationTestHome home;
    // This file has no ClientPreSetUp line, so a start without an argument would not import it.
    // Here it still takes effect, after the argument's file.
    putFile(txtIniPath(home), "[COMPANY]\nCompanyName=From Txt\n");
    const QString argument = home.path(QStringLiteral("ORBLEK.ini"));
    putFile(argument, "[COMPANY]\nCompanyName=From argument\nBRANCH_ID=4\n");
    home.startProgram(home.installedExe(), {argument});
    // Both files set CompanyName and the later copy wins. BRANCH_ID stands only in the argument's
    // file and keeps its 4, so the copy goes key by key and does not clear the section.
    EXPECT_EQ(ConfigRec.Comp.CompanyName, QStringLiteral("From Txt"));
    EXPECT_EQ(ConfigRec.Comp.BRANCH_ID, 4);

    // Caught by hand instead of with EXPECT_THROW, because the message text is checked too.
    try {
        ApplicData::ImportSettingsFromIni(QString());
        FAIL() << "an empty path was accepted";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("File path was not found. لم أجد الملف"));
    }
}

TEST(ApplicData, IniMirrorHoldsTheStoreAfterANormalEnd)
{
    FoundationTestHome home;
    home.startProgram(home.installedExe());
    // Changes reach the store in two ways, through a preference record that WritePayablePrefs
    // saves and through a direct write, and the mirror must hold both.
    PrefRec.AccPay.CheckNmbr = QStringLiteral("4711");
    WritePayablePrefs();
    ApplicData::SettingsStore().writeString(QStringLiteral("USER_CONFIG"), QStringLiteral("ReConfirmSalaryHeads"),
                                            QStringLiteral("1"));
    // Both paths are fetched while the program is still running, for use after endProgram.
    const QString storePath = ApplicData::SettingsStore().path();
    const QString iniPath = ApplicData::SettingsIniFile().path();
    home.endProgram();

    // New objects opened on the files, so the comparison sees what was left on disk and not what
    // the ended program held in memory.
    const SettingsStore store(storePath);
    const IniFile ini(iniPath);
    // Comparing the lists of sections and keys also catches entries that exist only in the INI
    // file; the loop over the store's values would pass them by.
    EXPECT_EQ(ini.sections(), store.sections());
    for (const QString& section : store.sections()) {
        EXPECT_EQ(ini.keys(section), store.keys(section)) << section.toStdString();
        for (const QString& key : store.keys(section))
            EXPECT_EQ(ini.readString(section, key), store.readString(section, key)) << (section + u'/' + key).toStdString();
    }
    // The loop proves only that the two files agree. This line proves that the changed value is
    // really there, which two files both lacking it would not.
    EXPECT_EQ(ini.readString(QStringLiteral("PAYABLE"), QStringLiteral("CheckNmbr")), QStringLiteral("4711"));
}
