/*
 * Checks how passwords are turned into stored text and back. A user's password is hashed with
 * PBKDF2 and can be verified but not recovered, while the administrator's is enciphered under a
 * codec password and must come back unchanged. The two sides report bad input differently:
 * verifying answers false, deciphering throws AppError. All but the last test call plain
 * functions; the last needs an installed program, because the codec password is read from its
 * settings.
 */
#include "foundation/ApplicData.h"
#include "platform/core/AppError.h"
#include "platform/settings/SettingsStore.h"
#include "startup/PasswordCodec.h"
#include "startup/PasswordCrypto.h"
#include "startup/PasswordHash.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace {
// The key derivation against the published vectors and against OpenSSL's own
// PBKDF2 over passwords longer than a digest block, Arabic ones and keys
// that end inside a digest.
TEST(PasswordCryptoTest, KeyDerivationGivesWhatPbkdf2Gives)
{
    // A derivation that failed shows as "none", so a mismatch can be read in the test output.
    const auto hex = [](const std::optional<QByteArray>& key) { return key ? key->toHex() : QByteArray("none"); };
    EXPECT_EQ(hex(PasswordCrypto::pbkdf2Sha256(QStringLiteral("passwd"), "salt", 1, 64)),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    EXPECT_EQ(hex(PasswordCrypto::pbkdf2Sha256(QStringLiteral("Password"), "NaCl", 80000, 64)),
              "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
    // SHA-256 gives 32 bytes a round, so a key of 33 needs a second digest for a single byte, 20
    // ends inside the first and 96 takes exactly three. HMAC hashes a password longer than its
    // 64-byte block first: 100 characters cross that limit, 64 just meet it.
    const struct {
        QString password;
        QByteArray salt;
        int iterations;
        int size;
    } cases[] = {
        {QString(), QByteArray(16, '\x01'), 1000, 32},
        {QStringLiteral("كلمة السر"), "0123456789abcdef", 1200, 32},
        {QString(100, u'x'), "salt", 3, 33},
        {QString(64, u'k'), QByteArray(), 2, 20},
        {QStringLiteral("pw"), QByteArray(200, 's'), 7, 96},
    };
    for (const auto& c : cases) {
        // OpenSSL takes bytes, so the text is turned into UTF-8 here; pbkdf2Sha256 must encode its
        // QString the same way or the Arabic case differs.
        const QByteArray password = c.password.toUtf8();
        QByteArray expected(c.size, '\0');
        ASSERT_EQ(PKCS5_PBKDF2_HMAC(password.constData(), password.size(), reinterpret_cast<const unsigned char*>(c.salt.constData()),
                                    c.salt.size(), c.iterations, EVP_sha256(), c.size, reinterpret_cast<unsigned char*>(expected.data())),
                  1);
        EXPECT_EQ(hex(PasswordCrypto::pbkdf2Sha256(c.password, c.salt, c.iterations, c.size)), expected.toHex())
            << c.password.size() << " characters, " << c.iterations << " iterations";
    }
    // Zero iterations or a zero key length give an empty optional rather than an empty or weak
    // key.
    EXPECT_FALSE(PasswordCrypto::pbkdf2Sha256(QStringLiteral("pw"), "salt", 0, 32));
    EXPECT_FALSE(PasswordCrypto::pbkdf2Sha256(QStringLiteral("pw"), "salt", 1, 0));
}

TEST(UserPasWrdHashTest, RightWrongAndDamagedHashes)
{
    const QString stored = HashUserPasWrd(QStringLiteral("s3cret-كلمة"), 1000);
    // The scheme and the iteration count stand in the stored text itself, so verifying needs no
    // other setting.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
    EXPECT_LE(stored.size(), 200);
    EXPECT_TRUE(VerifyUserPasWrd(QStringLiteral("s3cret-كلمة"), stored));

    // Four parts joined by "$": scheme, iteration count, salt and hash. The cases below swap one
    // part and keep the others.
    const QStringList parts = stored.split(u'$');
    // Each case must answer false and not throw. Clear text in the column is refused even when the
    // same text is typed as the password. A count of 1001 instead of 1000 fails because the count
    // is used in the derivation, so the hash no longer fits.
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
    // Password and count are equal, so the difference comes from the salt. Two stored hashes
    // therefore cannot be compared to find equal passwords; VerifyUserPasWrd has to be used.
    EXPECT_NE(HashUserPasWrd(QStringLiteral("same"), 1000), HashUserPasWrd(QStringLiteral("same"), 1000));
}

TEST(AdminPasWrdCodecTest, RoundTripAndFailures)
{
    const QString codec = QStringLiteral("installation pass");
    const QString stored = EncipherAdminPasWrd(QStringLiteral("masterkey ß ك"), codec);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("aes128cbc$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("masterkey")));
    // Enciphering the same text twice under the same codec password gives different results, so
    // stored values cannot be compared either.
    EXPECT_NE(stored, EncipherAdminPasWrd(QStringLiteral("masterkey ß ك"), codec));
    EXPECT_EQ(DecipherAdminPasWrd(stored, codec), QStringLiteral("masterkey ß ك"));
    // An empty password is a valid value and comes back empty. Failure is told by the exception,
    // not by an empty result.
    EXPECT_EQ(DecipherAdminPasWrd(EncipherAdminPasWrd(QString(), codec), codec), QString());

    const QStringList parts = stored.split(u'$');
    // The last of the five parts is altered in one character. The choice between A and B makes
    // sure that it really changes and remains a valid base64 letter.
    QString flipped = parts[4];
    flipped[2] = flipped[2] == u'A' ? u'B' : u'A';
    // In turn: clear text, an empty column, the altered last part, a part missing, and a second
    // part that is no number.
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
    // The home and the started program must exist before CodecPassword or ApplicData is asked for
    // settings or folders.
    FoundationTestHome home;
    const QString exe = home.installedExe();
    home.startProgram(exe);
    // With no setting anywhere the call throws; there is no built-in password to fall back on.
    EXPECT_THROW(CodecPassword(), AppError);
    putFile(ApplicData::BinFolder() + QStringLiteral("Installation.ini"),
            "[APPLICATION]\nCodecPasWrd=from the installation\n");
    EXPECT_EQ(CodecPassword(), QStringLiteral("from the installation"));
    // Both places now hold a value, and the one in the settings store wins over Installation.ini.
    ApplicData::SettingsStore().writeString(QStringLiteral("APPLICATION"), QStringLiteral("CodecPasWrd"),
                                            QStringLiteral("set here"));
    EXPECT_EQ(CodecPassword(), QStringLiteral("set here"));
    home.endProgram();
}
}
