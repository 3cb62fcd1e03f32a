#include "foundation/ApplicData.h"
#include "platform/core/AppError.h"
#include "platform/settings/SettingsStore.h"
#include "startup/PasswordCodec.h"
#include "startup/PasswordHash.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
TEST(UserPasWrdHashTest, RightWrongAndDamagedHashes)
{
    const QString stored = HashUserPasWrd(QStringLiteral("s3cret-كلمة"), 1000);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
    EXPECT_LE(stored.size(), 200);
    EXPECT_TRUE(VerifyUserPasWrd(QStringLiteral("s3cret-كلمة"), stored));

    const QStringList parts = stored.split(u'$');
    struct Case {
        const char* what;
        QString password;
        QString stored;
    } const cases[] = {
        {"wrong password", QStringLiteral("S3cret-كلمة"), stored},
        {"empty password", QString(), stored},
        {"clear text in the column", QStringLiteral("s3cret"), QStringLiteral("s3cret")},
        {"empty column", QString(), QString()},
        {"other scheme", QStringLiteral("s3cret-كلمة"), QString(stored).replace(QStringLiteral("sha256"), QStringLiteral("sha1"))},
        {"iteration count changed", QStringLiteral("s3cret-كلمة"), QStringList{parts[0], QStringLiteral("1001"), parts[2], parts[3]}.join(u'$')},
        {"iteration count absurd", QStringLiteral("s3cret-كلمة"), QStringList{parts[0], QStringLiteral("999999999"), parts[2], parts[3]}.join(u'$')},
        {"hash cut short", QStringLiteral("s3cret-كلمة"), stored.left(stored.size() - 4)},
        {"not base64", QStringLiteral("s3cret-كلمة"), QStringList{parts[0], parts[1], parts[2], QStringLiteral("!!!!")}.join(u'$')},
        {"extra part", QStringLiteral("s3cret-كلمة"), stored + QStringLiteral("$x")},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(VerifyUserPasWrd(c.password, c.stored)) << c.what;
}

TEST(UserPasWrdHashTest, SaltMakesEveryHashDifferent)
{
    EXPECT_NE(HashUserPasWrd(QStringLiteral("same"), 1000), HashUserPasWrd(QStringLiteral("same"), 1000));
}

TEST(AdminPasWrdCodecTest, RoundTripAndFailures)
{
    const QString codec = QStringLiteral("installation pass");
    const QString stored = EncipherAdminPasWrd(QStringLiteral("masterkey ß ك"), codec);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("aes128cbc$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("masterkey")));
    EXPECT_NE(stored, EncipherAdminPasWrd(QStringLiteral("masterkey ß ك"), codec));
    EXPECT_EQ(DecipherAdminPasWrd(stored, codec), QStringLiteral("masterkey ß ك"));
    EXPECT_EQ(DecipherAdminPasWrd(EncipherAdminPasWrd(QString(), codec), codec), QString());

    const QStringList parts = stored.split(u'$');
    QString flipped = parts[4];
    flipped[2] = flipped[2] == u'A' ? u'B' : u'A';
    const QString bad[] = {
        QStringLiteral("masterkey"),
        QString(),
        QStringList{parts[0], parts[1], parts[2], parts[3], flipped}.join(u'$'),
        QStringList{parts[0], parts[1], parts[2], parts[3]}.join(u'$'),
        QStringList{parts[0], QStringLiteral("x"), parts[2], parts[3], parts[4]}.join(u'$'),
    };
    for (const QString& value : bad)
        EXPECT_THROW(DecipherAdminPasWrd(value, codec), AppError) << value.toStdString();
    // Another codec password fails cleanly, never with a garbled password.
    for (int i = 0; i < 20; ++i) {
        const QString other = EncipherAdminPasWrd(QStringLiteral("pw%1").arg(i), codec);
        EXPECT_THROW(DecipherAdminPasWrd(other, QStringLiteral("another pass")), AppError);
    }
}

TEST(AdminPasWrdCodecTest, CodecPasswordIsAnInstallationSetting)
{
    FoundationTestHome home;
    const QString exe = home.installedExe();
    home.startProgram(exe);
    EXPECT_THROW(CodecPassword(), AppError);
    putFile(ApplicData::BinFolder() + QStringLiteral("Installation.ini"),
            "[APPLICATION]\nCodecPasWrd=from the installation\n");
    EXPECT_EQ(CodecPassword(), QStringLiteral("from the installation"));
    ApplicData::SettingsStore().writeString(QStringLiteral("APPLICATION"), QStringLiteral("CodecPasWrd"),
                                            QStringLiteral("set here"));
    EXPECT_EQ(CodecPassword(), QStringLiteral("set here"));
    home.endProgram();
}
}
