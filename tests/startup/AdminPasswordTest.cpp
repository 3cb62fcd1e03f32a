/*
 * Runs whole program starts to check how the administrator logs in and under which key the
 * administrator password is stored. Each test first prepares the files, settings, queued logins
 * and expected dialogs, because start() consumes them, and then looks at the globals and at what
 * was written to disk. The later tests tell keys apart by deciphering: the wrong key throws, the
 * right one gives the password back.
 */
#include "foundation/ApplicData.h"
#include "foundation/InetUtl.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/PasswordCodec.h"
#include "startup/ReportDm.h"
#include "tests/startup/StartupTestFixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// Must equal the CodecPasWrd written to Installation.ini below, or the tests would encipher and
// decipher under a key the program never had.
const QString ShippedCodecPasWrd = QStringLiteral("Tebo Rin");
// Asked after each refused login: Yes moves on to the next queued login, Cancel ends the start.
const QString Refused = QStringLiteral("You entered either a wrong password or wrong user name, try again?");

QString storedAdminPasWrd()
{
    // Opens the settings anew, so it sees what was saved and not what a running module holds. The
    // spelling of the key name is the one used in the settings and the ini file, and has to stay.
    return SettingsStore(SettingsStore::defaultPath(QStringLiteral("ORBLEK")))
        .readString(QStringLiteral("APPLICATION"), QStringLiteral("EncrebtedAdminPasWrd"));
}

class AdminPasswordTest : public StartupTest {
protected:
    void shipDefaultCodecPassword() const
    {
        putFile(t.binFolder() + QStringLiteral("Installation.ini"), "[APPLICATION]\nCodecPasWrd=Tebo Rin\n");
    }
    QString secretFile() const { return t.home.path(QStringLiteral("home/.config/QUILLMERE/ORBLEK/codec.key")); }
};

TEST_F(AdminPasswordTest, AdministratorIdWithAWrongPasswordIsRefusedOnAnEmbeddedBook)
{
    t.configureWorkstation(t.makeBook());
    t.presetSettings({{QStringLiteral("EncrebtedAdminPasWrd"), EncipherAdminPasWrd(AdminPassword, QStringLiteral("test codec pass"))}});
    // Three refusals, then success: another password, an empty one, the right one in lower case,
    // the right one. The user name varies in case each time, so it is matched without regard to
    // case while the password is not. This needs an AdminPassword with at least one capital
    // letter.
    t.screens->logins = {UserLoginEntry{QStringLiteral("sysdba"), QStringLiteral("anything")},
                         UserLoginEntry{QStringLiteral("SysDba"), QString()},
                         UserLoginEntry{QStringLiteral("SYSDBA"), AdminPassword.toLower()},
                         UserLoginEntry{QStringLiteral("sysdba"), AdminPassword}};
    // One Yes for each of the three refusals; the fourth login brings up no dialog.
    ScopedDialogScript script({{DialogKind::YesNoCancel, Refused, DialogAnswer::Yes},
                               {DialogKind::YesNoCancel, Refused, DialogAnswer::Yes},
                               {DialogKind::YesNoCancel, Refused, DialogAnswer::Yes}});
    ASSERT_TRUE(start());
    script->verifyFinished();
    EXPECT_TRUE(CurUserIsDbAdmin);
    // The administrator works as the employee whose USER_ID is ADMIN.
    EXPECT_EQ(curEmp("USER_ID"), QStringLiteral("ADMIN"));
}

TEST_F(AdminPasswordTest, AdministratorIdWithoutAStoredPasswordIsRefusedOnAnEmbeddedBook)
{
    t.configureWorkstation(t.makeBook());
    // No password is preset here, so an empty entry must not pass as equal to the missing stored
    // one.
    t.screens->logins = {UserLoginEntry{QStringLiteral("SYSDBA"), QString()}};
    ScopedDialogScript script({{DialogKind::YesNoCancel, Refused, DialogAnswer::Cancel},
                               {DialogKind::Message, QStringLiteral("Application will be terminated")}});
    EXPECT_FALSE(start());
    script->verifyFinished();
    EXPECT_FALSE(CurUserLoggedIn);
    // A refused start leaves no current employee behind.
    EXPECT_TRUE(dmMis->cdsCurEmp->isEmpty());
}

TEST_F(AdminPasswordTest, SettingsFileAloneNoLongerGivesTheAdministratorPasswordAway)
{
    // A first run with the codec password the program ships with.
    shipDefaultCodecPassword();
    const QString book = t.makeBook();
    // The first run is given the administrator password with the connection, and this is the
    // password later found enciphered in the settings.
    t.screens->connections = {ConnectionData{QStringLiteral("SYSDBA"), AdminPassword, {}, {}, book}};
    t.screens->logins = {employee()};
    ScopedDialogScript script(FirstRunToExistingBook(*t.screens));
    ASSERT_TRUE(start());
    script->verifyFinished();
    end();

    const QString stored = storedAdminPasWrd();
    ASSERT_FALSE(stored.isEmpty());
    // Deciphering under another key throws instead of returning garbled text, which shows that the
    // shipped password is not the key in use.
    EXPECT_THROW(DecipherAdminPasWrd(stored, ShippedCodecPasWrd), AppError);
    // The key is the installation's own secret, readable by its owner only.
    EXPECT_EQ(QFile::permissions(secretFile()) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    // Trimmed because white space around the file's text is not part of the key.
    const QString secret = QString::fromLatin1(fileBytes(secretFile())).trimmed();
    EXPECT_GE(secret.size(), 40);
    EXPECT_EQ(DecipherAdminPasWrd(stored, secret), AdminPassword);
}

TEST_F(AdminPasswordTest, PasswordStoredUnderTheShippedKeyIsEncipheredAnewAtTheNextStart)
{
    shipDefaultCodecPassword();
    t.configureWorkstation(t.makeBook());
    const QString old = EncipherAdminPasWrd(AdminPassword, ShippedCodecPasWrd);
    // Recreates the state of an installation whose password was stored under the shipped key.
    t.presetSettings({{QStringLiteral("EncrebtedAdminPasWrd"), old}});
    t.screens->logins = {UserLoginEntry{QStringLiteral("sysdba"), AdminPassword}};
    // An empty script: this start is expected to ask nothing.
    ScopedDialogScript script;
    ASSERT_TRUE(start());
    script->verifyFinished();
    // The old value must still be deciphered during this start, before its replacement is checked
    // below.
    EXPECT_EQ(dmMis->DbAdminPasWrd, AdminPassword);
    EXPECT_TRUE(CurUserIsDbAdmin);
    end();

    const QString secret = QString::fromLatin1(fileBytes(secretFile())).trimmed();
    const QString stored = storedAdminPasWrd();
    EXPECT_NE(stored, old);
    EXPECT_THROW(DecipherAdminPasWrd(stored, ShippedCodecPasWrd), AppError);
    EXPECT_EQ(DecipherAdminPasWrd(stored, secret), AdminPassword);
    const QString ini = t.home.path(QStringLiteral("home/.local/share/QUILLMERE/ORBLEK/Txt/ORBLEK.ini"));
    // The ini file must hold the same new value as the settings, so that neither keeps the old
    // one.
    EXPECT_EQ(IniFile(ini).readString(QStringLiteral("APPLICATION"), QStringLiteral("EncrebtedAdminPasWrd")), stored);
}

TEST_F(AdminPasswordTest, InstalledMailSenderPasswordIsStillDecipheredUnderTheInstallationSecret)
{
    // The installer enciphers the built-in sender's password under the
    // shipped codec password, which the installation no longer uses.
    const QString mailPassword = QStringLiteral("Mail-pass-3310");
    // Written in one piece instead of through shipDefaultCodecPassword, since both sections belong
    // in the same file.
    putFile(t.binFolder() + QStringLiteral("Installation.ini"),
            (QStringLiteral("[APPLICATION]\nCodecPasWrd=Tebo Rin\n[DEFAULT MAIL]\nSenderPasWrd=")
             + EncipherAdminPasWrd(mailPassword, ShippedCodecPasWrd) + u'\n')
                .toUtf8());
    t.configureWorkstation(t.makeBook());
    t.screens->logins = {employee()};
    ScopedDialogScript script;
    ASSERT_TRUE(start());
    // The preset holds the plain password after the start, although the file has it enciphered
    // under the shipped one.
    EXPECT_EQ(MailServerPresets[MailKindDefault].SenderPasWrd, mailPassword);
}
}
