/*
 * Tests the online update, from reading a file list and checking its signature up to whole update
 * checks against a test site. The fixture starts a program with its own name and site address,
 * publish() writes a signed release into the folder of that site, and check() runs CheckForUpdates
 * and gives back the folder to install from. What happened is then read from the work folder: the
 * recorded list, the pending list, the fetched files and the updater's report. That folder carries
 * over from one check() to the next, so the order of publish() and check() calls in a test
 * matters. Tests that need the site skip themselves when its address is not in the environment.
 */
#include "foundation/ApplicData.h"
#include "foundation/FileUtil.h"
#include "foundation/InetUtl.h"
#include "foundation/NetTransfer.h"
#include "foundation/OnlineUpdate.h"
#include "foundation/VersionInfo.h"
#include "platform/core/AppError.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSigningKey.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace OnlineUpdate;

namespace {
using TestKey = TestSigningKey;

// Gives the SHA-256 as 64 lowercase hex digits, the form in which the lists here carry it.
QString sha(const QByteArray& content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

// Builds one list entry: name ORBLEK and version 3 give "ORBLEK=3=" followed by the 64 digits. The
// hash comes from the content passed in, so the entry fits a file with exactly these bytes.
QString item(const QString& name, int version, const QByteArray& content)
{
    return name + u'=' + QString::number(version) + u'=' + sha(content);
}
}

TEST(UpdateFileList, ItemsFollowTheHeaderAndAreSplitAtSemicolonsAndCommas)
{
    EXPECT_EQ(FileItems(u"Version=7;a.exe=3,b.dll=2"_s), (QStringList{u"a.exe=3"_s, u"b.dll=2"_s}));
    // Behind the header come a.exe=3 with blanks around it, a piece of line breaks alone, b.dll=2
    // and an empty piece after the last semicolon. Trimming and dropping the empty ones leaves two
    // items.
    EXPECT_EQ(FileItems(u"Version=7;\n a.exe=3 ;\n\n,b.dll=2;"_s), (QStringList{u"a.exe=3"_s, u"b.dll=2"_s}));
    const QString hash = sha("x");
    const TFileList list = ParseRemoteFileList(u"Version=7;a.exe=3="_s + hash + u",b.dll=2="_s + hash);
    EXPECT_EQ(list.HeaderNumber, u"7"_s);
    ASSERT_EQ(list.Items.size(), 2);
    EXPECT_EQ(list.Items[1].text(), u"b.dll=2="_s + hash);
    // An empty path becomes the root folder, and a path that already ends in a slash gets no
    // second one.
    EXPECT_EQ(FileUtil::IncludeBackslash({}), u"/"_s);
    EXPECT_EQ(FileUtil::IncludeBackslash(u"/data/"_s), u"/data/"_s);
}

TEST(UpdateFileList, AListWithAnUnsafeNameOrWithoutAHashIsRefusedWhole)
{
    const QString hash = sha("x");
    // Three cases fail on the hash: none at all, one of 3 characters, and one of the right length,
    // 64, whose last character g is no hex digit. Names that differ only in case count as the same
    // file, and the message then gives the second spelling. Control characters in a name are
    // written out as \x00 or \x0a in the message.
    const struct {
        QString item;
        const char* fault;
    } cases[] = {
        {u"../ORBLEK="_s + u"1="_s + hash, "outside the update folder"},
        {u"bin/ORBLEK=1="_s + hash, "outside the update folder"},
        {u"bin\\ORBLEK=1="_s + hash, "outside the update folder"},
        {u"ORBLEK=1"_s, "without version or hash"},
        {u"ORBLEK=1=abc"_s, "without version or hash"},
        {u"ORBLEK=1="_s + hash.left(63) + u'g', "without version or hash"},
        {u"ORBLEK=1="_s + hash + u",ORBLEK=2="_s + hash, "twice"},
        {u"C:x.exe=1="_s + hash, "outside the update folder: C:x.exe"},
        {u".=1="_s + hash, "not a plain file name: ."},
        {u"ORBLEK"_s + QChar(0) + u".exe=1="_s + hash, "not a plain file name: ORBLEK\\x00.exe"},
        {u"ORBLEK\n.exe=1="_s + hash, "not a plain file name: ORBLEK\\x0a.exe"},
        {u"ORBLEK=1="_s + hash + u",orblek=2="_s + hash, "twice: orblek"},
    };
    for (const auto& c : cases) {
        const QString failure = thrownMessage([&] { ParseRemoteFileList(u"Version=1;"_s + c.item); });
        EXPECT_TRUE(failure.contains(QString::fromLatin1(c.fault))) << c.item.toStdString() << ": "
                                                                     << failure.toStdString();
    }
}

TEST(UpdateFileList, OnlyTheProgramsKeyVerifiesTheList)
{
    const TestKey maker, other;
    const QByteArray list = "Version=1;a.exe=3=" + sha("a").toLatin1();
    const QByteArray signature = maker.sign(list);
    EXPECT_NO_THROW(VerifySignature(list, signature, maker.publicHalf()));
    QByteArray tampered = list;
    // Swaps the last hash digit for a different one, whatever it was, so the changed list keeps
    // its length and form and only the signature can tell.
    tampered[list.size() - 1] = tampered[list.size() - 1] == '0' ? '1' : '0';
    EXPECT_THROW(VerifySignature(tampered, signature, maker.publicHalf()), AppError);
    EXPECT_THROW(VerifySignature(list, other.sign(list), maker.publicHalf()), AppError);
    EXPECT_THROW(VerifySignature(list, signature, u"bm90IGEga2V5"_s), AppError);
    EXPECT_THROW(VerifySignature(list, {}, maker.publicHalf()), AppError);
}

TEST(VersionInfoTest, TheRunningProgramHasAVersionBlockAndOtherFilesNone)
{
    FoundationTestHome home;
    QStringList list;
    EXPECT_TRUE(GetVersionInfoList(list));
    EXPECT_TRUE(list.contains(u"Product Name=ORBLEK"_s));
    EXPECT_TRUE(list.first().startsWith(u"Company Name="_s) || list.first().startsWith(u"Comments"_s));
    EXPECT_FALSE(list.join(u'\n').contains(u"TradeMarks"_s)); // blank values are not listed
    InitVersionInfo();
    EXPECT_EQ(ShortVersionInfo.ProductName, u"ORBLEK"_s);
    EXPECT_EQ(ShortVersionInfo.ProductId, u"ORBLEK"_s);
    EXPECT_FALSE(ShortVersionInfo.VersionFullNo.isEmpty());
    // A file without a version block gives false, and the lines left from the first call are
    // replaced by the single notice.
    EXPECT_FALSE(GetVersionInfoList(list, home.installedExe()));
    EXPECT_EQ(list, QStringList{u"No FileVersionInfo found"_s});

    QDir().mkpath(home.path(u"books/ACME"_s));
    QDir().mkpath(home.path(u"books/Beta"_s));
    // The last argument picks the form of the result: the bare name "ACME", or the whole path with
    // a closing slash.
    QStringList bare, full;
    FileUtil::ListSubFolders(home.path(u"books"_s), bare, false);
    FileUtil::ListSubFolders(home.path(u"books"_s), full, true);
    EXPECT_EQ(bare, (QStringList{u"ACME"_s, u"Beta"_s}));
    EXPECT_EQ(full.first(), home.path(u"books/ACME/"_s));
}

namespace {
QString environment(const char* name)
{
    return qEnvironmentVariable(name);
}

// A program with a name of its own, so that test cases running at once
// each have their own folder on the test update site.
class UpdateCheckTest : public ::testing::Test {
protected:
    // The program is started before any folder is asked for, since BinFolder, InstallFolder and
    // WorkFolder belong to the running program. Installation.ini with the site and the public key
    // is in place before InitInetUtl. Without a test site a loopback address stands in, which is
    // enough for the tests that fail before they need the network.
    void SetUp() override
    {
        exe = home.path(u"opt/orblek/bin/UPD"_s + QUuid::createUuid().toString(QUuid::Id128).left(12));
        putFile(exe, {});
        home.startProgram(exe);
        InitVersionInfo();
        const QString site = environment("ORBLEK_TEST_HTTPS");
        putFile(ApplicData::BinFolder() + u"Installation.ini"_s,
                "[UPDATE]\nUpdateSite=" + (site.isEmpty() ? "https://127.0.0.1:1/" : site.toUtf8())
                    + "\nUpdateKey=" + key.publicHalf().toLatin1() + "\n");
        InitInetUtl({});
        putFile(InstallFolder(ApplicationGuid) + InstallerFileListName, "/opt/orblek/bin/ORBLEK\n");
        work = WorkFolder();
    }
    // Puts the process-wide state back: the extra trusted certificate file and the version block,
    // in which a test may have set its own major version.
    void TearDown() override
    {
        FinalizeInetUtl();
        NetTransfer::setTrustedCaFile({});
        ShortVersionInfo = {};
        home.endProgram();
    }

    // Tells whether the test site is there and, if so, makes its certificate authority trusted.
    // The skip itself has to stand in each test body, because GTEST_SKIP only returns from the
    // function it is written in.
    bool peers()
    {
        if (environment("ORBLEK_TEST_HTTPS").isEmpty())
            return false;
        NetTransfer::setTrustedCaFile(environment("ORBLEK_TEST_PEER_CA"));
        return true;
    }
    // The folder behind the site address for this program. It ends in the program's base name,
    // which SetUp makes different for each test.
    QString siteFolder() const
    {
        return environment("ORBLEK_TEST_PEER_DIR") + u"/www/updates/"_s + ApplicData::ExeBaseName() + u'/';
    }
    // Publishes a release: the files (name, version, content), the updater
    // and the list, signed by signer.
    void publish(int header, const QList<std::tuple<QString, int, QByteArray>>& files, const TestKey* signer = nullptr)
    {
        QStringList items;
        for (const auto& [name, version, content] : files) {
            putFile(siteFolder() + name, content);
            items << item(name, version, content);
        }
        // The updater files get version 1 and a content made from their name, so they are the same
        // in each release and never look like news between two publish() calls.
        for (const QString& updater : UpdaterFiles) {
            const QByteArray content = "updater part " + updater.toLatin1();
            putFile(siteFolder() + updater, content);
            items << item(updater, 1, content);
        }
        // Header 5 gives "Version=5;" and then one entry per line with commas between. The
        // signature is made over these same bytes, so a change after this point, even a blank,
        // breaks it.
        const QByteArray list = "Version=" + QByteArray::number(header) + ";\n" + items.join(u",\n"_s).toUtf8();
        putFile(siteFolder() + RemoteFileListName, list);
        putFile(siteFolder() + SignatureName, (signer ? signer : &key)->sign(list));
    }
    // An empty result means there is nothing to install, be it no news, a "No" from the user or a
    // refused release. Otherwise it is the work folder.
    QString check()
    {
        QString folder;
        CheckForUpdates(ApplicationGuid, folder);
        return folder;
    }
    // Reads the stored count of checks, 0 if none was stored. The tests below use it to tell a
    // completed check from a refused one, which leaves it as it was.
    qint64 checks() const
    {
        return ApplicData::SettingsStore().readInteger(u"INITIALIZE"_s, u"NetUpdateNo"_s, 0);
    }
    // Also empty when the folder does not exist, so an empty list says that no file was left, not
    // that the folder is there.
    QStringList downloaded() const { return QDir(work + u"files"_s).entryList(QDir::Files, QDir::Name); }

    FoundationTestHome home;
    TestKey key;
    QString exe;
    QString work;
};
}

TEST_F(UpdateCheckTest, WithoutTheInstallersFileListTheInstallationIsNotComplete)
{
    // SetUp put this list in place; taking it away makes the check end in an error box and then an
    // exception, before the site plays any part. So this test runs without the peers.
    QFile::remove(InstallFolder(ApplicationGuid) + InstallerFileListName);
    ScopedDialogScript script({{DialogKind::Error, u"Error executing copyFile"_s}});
    EXPECT_EQ(thrownMessage([&] { check(); }), u"Installation is not complete"_s);
    script->verifyFinished();
}

TEST_F(UpdateCheckTest, TheFirstCheckRecordsThePublishedListAndFetchesNothing)
{
    if (!peers())
        GTEST_SKIP() << "The test network peers are not running (./test.sh starts them)";
    publish(0, {{u"ORBLEK"_s, 3, "program 3"}, {u"orblek.qm"_s, 2, "texts 2"}});
    ScopedDialogScript script;
    EXPECT_TRUE(check().isEmpty());
    script->verifyFinished();
    EXPECT_EQ(checks(), 1);
    // The published list is taken as the state of the installation, without the updater's own
    // files: publish() listed those too, yet only the two program files are recorded.
    EXPECT_EQ(fileLines(work + LocalFileListName),
              (QStringList{item(u"ORBLEK"_s, 3, "program 3"), item(u"orblek.qm"_s, 2, "texts 2")}));
    EXPECT_TRUE(downloaded().isEmpty());
    EXPECT_TRUE(QFile::exists(work + InstallerFileListName));
}

TEST_F(UpdateCheckTest, NewFilesAreFetchedCheckedAndRecordedInstalledOnlyOnceTheUpdaterReportsSuccess)
{
    if (!peers())
        GTEST_SKIP() << "The test network peers are not running (./test.sh starts them)";
    publish(0, {{u"ORBLEK"_s, 3, "program 3"}, {u"orblek.qm"_s, 2, "texts 2"}});
    check();
    const QStringList installed = fileLines(work + LocalFileListName);
    // Against the recorded list ORBLEK goes from 3 to 4, orblek.qm stays at 2 and reports.xml is
    // new, so exactly two files have to be fetched.
    publish(0, {{u"ORBLEK"_s, 4, "program 4"}, {u"orblek.qm"_s, 2, "texts 2"}, {u"reports.xml"_s, 1, "reports"}});

    ScopedDialogScript script({{DialogKind::YesNo, u"Updates were found"_s, DialogAnswer::Yes}});
    EXPECT_EQ(check(), work);
    script->verifyFinished();
    EXPECT_EQ(downloaded(), (QStringList{u"ORBLEK"_s, u"reports.xml"_s}));
    EXPECT_EQ(fileBytes(work + u"files/ORBLEK"_s), QByteArray("program 4"));
    EXPECT_EQ(fileBytes(work + u"Updater.exe"_s), QByteArray("updater part Updater.exe"));
    EXPECT_EQ(checks(), 2);
    EXPECT_EQ(fileLines(work + LocalFileListName), installed); // not yet installed

    // The updater did not report: the files are looked for again.
    script->expect({DialogKind::YesNo, u"Updates were found"_s, DialogAnswer::Yes});
    EXPECT_EQ(check(), work);
    EXPECT_EQ(fileLines(work + LocalFileListName), installed);

    // The report is what turns the pending list into the recorded one. The next check finds it,
    // records all three files, drops the pending list and then sees no difference to the site, so
    // no question is asked.
    putFile(work + UpdaterReportName, "SUCCESS\n");
    EXPECT_TRUE(check().isEmpty()); // installed now: nothing new
    script->verifyFinished();
    EXPECT_EQ(fileLines(work + LocalFileListName).size(), 3);
    EXPECT_TRUE(fileLines(work + LocalFileListName).contains(item(u"ORBLEK"_s, 4, "program 4")));
    EXPECT_FALSE(QFile::exists(work + PendingFileListName));
}

TEST_F(UpdateCheckTest, ATamperedFileOrListIsRefusedAndNothingIsHandedOver)
{
    if (!peers())
        GTEST_SKIP() << "The test network peers are not running (./test.sh starts them)";
    publish(0, {{u"ORBLEK"_s, 3, "program 3"}});
    check();
    const QStringList installed = fileLines(work + LocalFileListName);
    const TestKey stranger;
    // Each case spoils a freshly published release in one place. The reason is looked for both in
    // the warning box and in the error log.
    const struct {
        const char* tampering;
        std::function<void()> tamper;
        const char* reason;
    } cases[] = {
        {"a file changed after publishing", [&] { putFile(siteFolder() + u"ORBLEK"_s, "program 4, altered"); },
         "does not match its published hash"},
        {"the list changed after signing",
         [&] { putFile(siteFolder() + RemoteFileListName, fileBytes(siteFolder() + RemoteFileListName) + ",x=1="); },
         "not signed with the program's update key"},
        {"the list signed by another key", [&] { publish(0, {{u"ORBLEK"_s, 4, "program 4"}}, &stranger); },
         "not signed with the program's update key"},
        {"an updater file changed", [&] { putFile(siteFolder() + u"Updater.exe"_s, "another updater"); },
         "does not match its published hash"},
    };
    for (const auto& c : cases) {
        // Publishing again rewrites the files, the updater, the list and the signature, which also
        // undoes what the case before had changed.
        publish(0, {{u"ORBLEK"_s, 4, "program 4"}});
        c.tamper();
        ScopedDialogScript script;
        // Only the changed program file is found out after the user agreed to the download. The
        // list, its signature and the updater files are checked earlier, so those cases go
        // straight to the warning.
        if (QString::fromLatin1(c.tampering).startsWith(u"a file"_s))
            script->expect({DialogKind::YesNo, u"Updates were found"_s, DialogAnswer::Yes});
        script->expect({DialogKind::Warning, QString::fromLatin1(c.reason)});
        EXPECT_TRUE(check().isEmpty()) << c.tampering;
        script->verifyFinished();
        EXPECT_TRUE(downloaded().isEmpty()) << c.tampering;
        EXPECT_FALSE(QFile::exists(work + PendingFileListName)) << c.tampering;
        EXPECT_FALSE(QFile::exists(work + u"Updater.exe"_s)) << c.tampering;
        EXPECT_EQ(fileLines(work + LocalFileListName), installed) << c.tampering;
        // Still 1 from the check that recorded version 3; a refused release is not counted.
        EXPECT_EQ(checks(), 1) << c.tampering;
        EXPECT_TRUE(ApplicData::ErrorLogList().join(u'\n').contains(QString::fromLatin1(c.reason))) << c.tampering;
    }
}

TEST_F(UpdateCheckTest, NoAnOlderReleaseOrTheSameListFetchNothing)
{
    if (!peers())
        GTEST_SKIP() << "The test network peers are not running (./test.sh starts them)";
    // Set by hand so that the number in the list header can lie at or below the program's major
    // version.
    ShortVersionInfo.VersionMajNo = 5;
    publish(5, {{u"ORBLEK"_s, 3, "program 3"}});
    check();
    // The script holds one question for three checks: only the first may ask, and its "No" leaves
    // the count and the files alone.
    ScopedDialogScript script({{DialogKind::YesNo, u"Updates were found"_s, DialogAnswer::No}});
    publish(5, {{u"ORBLEK"_s, 4, "program 4"}});
    EXPECT_TRUE(check().isEmpty());
    EXPECT_TRUE(downloaded().isEmpty());
    EXPECT_EQ(checks(), 1);

    // Version 9 of the file is above the installed 3, but the header number 4 is below 5, so the
    // entries do not matter.
    publish(4, {{u"ORBLEK"_s, 9, "program 9"}}); // below the program's major version
    EXPECT_TRUE(check().isEmpty());
    publish(5, {{u"ORBLEK"_s, 3, "program 3"}}); // as installed
    EXPECT_TRUE(check().isEmpty());
    script->verifyFinished();
    EXPECT_TRUE(downloaded().isEmpty());
}

TEST_F(UpdateCheckTest, InArabicTheIncompleteInstallationIsToldInArabic)
{
    // Needs the program that SetUp started. The translation is ended again in the test, before
    // TearDown ends the program.
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BIN_DIR));
    QFile::remove(InstallFolder(ApplicationGuid) + InstallerFileListName);
    ScopedDialogScript script({{DialogKind::Error, u"خطأ في تنفيذ نسخ الملف"_s}});
    EXPECT_EQ(thrownMessage([&] { check(); }), u"التثبيت غير مكتمل"_s);
    script->verifyFinished();
    home.endTranslation();
}
