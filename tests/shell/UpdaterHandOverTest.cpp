// The hand-over to the updater: only an updater whose files match the list
// signed with the program's update key, in a folder only the user can
// write, is started, and the five values go to the hand-over file.

#include "foundation/InetUtl.h"
#include "platform/settings/IniFile.h"
#include "shell/UpdaterHandOver.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestSigningKey.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// The update work folder with the updater (a script that leaves a mark),
// its two language files, one program file and the list signed by `signer`.
struct UpdateFolder {
    explicit UpdateFolder(const FoundationTestHome& home) : path(home.path(QStringLiteral("update/"))) {}

    QString path;
    QString mark() const { return path + QStringLiteral("started"); }

    // Writes each file and adds its SHA-256 to the list, then signs the same bytes that are stored
    // as the list. The refusal cases call it again to put back contents, signature and folder
    // rights.
    void make(const TestSigningKey& signer)
    {
        const QByteArray updater = "#!/bin/sh\ntouch \"" + mark().toUtf8() + "\"\n";
        const QList<std::pair<QString, QByteArray>> files = {
            {QStringLiteral("Updater.exe"), updater},
            {QStringLiteral("Updater.ARA"), "arabic"},
            {QStringLiteral("Updater.ENU"), "english"},
            {QStringLiteral("files/ORBLEK"), "new program"},
        };
        QString list = QStringLiteral("Version=1;");
        for (const auto& [name, content] : files) {
            putFile(path + name, content);
            // An entry holds the bare file name, without its folder: files/ORBLEK gives ORBLEK=2=
            // followed by 64 hex digits and a semicolon. Both arguments are filled in one pass, so
            // a percent sign in a name is not taken for a placeholder.
            list += QStringLiteral("%1=2=%2;").arg(QFileInfo(name).fileName(),
                                                   QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
        }
        putFile(path + QStringLiteral("RemoteFileList.txt"), list.toUtf8());
        putFile(path + QStringLiteral("RemoteFileList.sig"), signer.sign(list.toUtf8()));
        // Set at the end of each make, which also takes back the write right that one refusal case
        // gives to others. The execute right lets the owner enter the folder.
        for (const QString& folder : {path, path + QStringLiteral("files/")})
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

bool markAppears(const QString& mark)
{
    QElapsedTimer waited;
    waited.start();
    // The updater is a process of its own, so its mark may come after StartUpdater has returned.
    // The loop looks about every 50 ms, ends as soon as the mark is there and gives up after 5
    // seconds.
    while (waited.elapsed() < 5000) {
        if (QFile::exists(mark))
            return true;
        QThread::msleep(50);
    }
    return false;
}
}

class UpdaterHandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.startProgram(home.installedExe());
        // This must be the public half of the key that signs in make, or even an untouched folder
        // would be refused.
        UpdatePublicKey = maker.publicHalf();
        folder.make(maker);
    }
    void TearDown() override
    {
        // The key is a global that outlives the fixture, so it is emptied for the tests that
        // follow.
        UpdatePublicKey.clear();
        home.endProgram();
    }

    FoundationTestHome home;
    TestSigningKey maker;
    // Declared after home, from which it takes its path: members are built in the order of their
    // declaration.
    UpdateFolder folder{home};
};

TEST_F(UpdaterHandOverTest, AVerifiedUpdaterIsStartedWithTheFiveValues)
{
    // The title and the folder passed here are read back below as APPLIC_UPDATED and
    // BASE_DATA_PATH; the form name and the delay are not arguments of the call.
    UpdaterHandOver::StartUpdater(folder.path, QStringLiteral("Accounting Books for: Demo"), true);
    EXPECT_TRUE(markAppears(folder.mark()));
    IniFile handOver(UpdaterHandOver::HandOverFile());
    const QString section = QStringLiteral("Updater");
    EXPECT_EQ(handOver.readString(section, QStringLiteral("APPLIC_UPDATED")), QStringLiteral("Accounting Books for: Demo"));
    EXPECT_EQ(handOver.readString(section, QStringLiteral("MAIN_FORM_NAME")), QStringLiteral("TfmJcMain"));
    EXPECT_EQ(handOver.readString(section, QStringLiteral("BASE_DATA_PATH")), folder.path);
    EXPECT_EQ(handOver.readString(section, QStringLiteral("DELAY_TIME")), QStringLiteral("0.00005"));
    EXPECT_EQ(handOver.readString(section, QStringLiteral("LANGUAGE")), QStringLiteral("ARABIC"));
    EXPECT_TRUE(UpdaterHandOver::HandOverFile().endsWith(QStringLiteral("/QUILLMERE/Updater/HandOver.ini")));
}

TEST_F(UpdaterHandOverTest, AnUpdaterThatDoesNotMatchItsSignedListIsNeverStarted)
{
    const TestSigningKey stranger;
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* reason;
    } const cases[] = {
        {"signed by another key", [&] { folder.make(stranger); }, "not signed with the program's update key"},
        {"updater changed", [&] { putFile(folder.path + QStringLiteral("Updater.exe"), "#!/bin/sh\necho evil\n"); },
         "does not match its signed hash"},
        {"file not in the list", [&] { putFile(folder.path + QStringLiteral("files/extra.so"), "x"); },
         "is not in the signed file list"},
        {"folder others can write",
         [&] { QFile::setPermissions(folder.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                      | QFileDevice::WriteOther | QFileDevice::ExeOther); },
         "can be changed by other users"},
        {"no update key", [] { UpdatePublicKey.clear(); }, "carries no update key"},
    };
    for (const Case& c : cases) {
        // Files, key and hand-over file are reset before the spoiling, since an earlier case may
        // have changed them; a reset after it would undo the case.
        folder.make(maker);
        UpdatePublicKey = maker.publicHalf();
        QFile::remove(UpdaterHandOver::HandOverFile());
        c.spoil();
        const QString refusal = thrownMessage([&] { UpdaterHandOver::StartUpdater(folder.path, QStringLiteral("x"), false); });
        EXPECT_TRUE(refusal.contains(QString::fromLatin1(c.reason), Qt::CaseInsensitive)) << c.what << ": " << qPrintable(refusal);
        EXPECT_FALSE(QFile::exists(UpdaterHandOver::HandOverFile())) << c.what;
        // A script started by mistake needs a moment to leave its mark; looking at once could miss
        // it.
        QThread::msleep(200);
        EXPECT_FALSE(QFile::exists(folder.mark())) << c.what;
    }
}
