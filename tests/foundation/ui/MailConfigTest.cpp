/*
 * Checks the mail settings from stored values through the configuration form to CurMailServer, and
 * then the sending of a test mail. A test usually puts values in the settings store, opens
 * TfmMailConfig, presses its buttons while a dialog script answers the questions, and compares the
 * store, the INI copy and the current server. The fixture starts a program home, the Internet
 * utilities and a test cipher, in that order, because the settings paths and the built-in sender
 * come from them.
 */
#include "foundation/ApplicData.h"
#include "foundation/InetUtl.h"
#include "foundation/MailConfig.h"
#include "foundation/NetTransfer.h"
#include "foundation/Translate.h"
#include "foundation/ui/MailConfigForm.h"
#include "foundation/ui/MailerForm.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace MailConfig;

namespace {
// A cipher for the test: reversible, and plainly not the clear text.
PasswordCipher testCipher()
{
    // The prefix marks an enciphered value: "a" becomes "test$YQ==", and mid(5) drops the five
    // characters of "test$" before decoding. A value without the prefix gives nullopt, which is
    // how a password kept in clear is told apart.
    return {[](const QString& plain) { return u"test$"_s + QString::fromLatin1(plain.toUtf8().toBase64()); },
            [](const QString& stored) -> std::optional<QString> {
                if (!stored.startsWith(u"test$"_s))
                    return std::nullopt;
                return QString::fromUtf8(QByteArray::fromBase64(stored.mid(5).toLatin1()));
            }};
}

class MailConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The home comes first because BinFolder() is asked for next. Installation.ini is written
        // before InitInetUtl, and the default preset then carries its sender address.
        home.startProgram(home.installedExe());
        putFile(ApplicData::BinFolder() + u"Installation.ini"_s,
                "[DEFAULT MAIL]\nSmtpServer=mail.orblek.example\nSenderEMail=books@orblek.example\n");
        InitInetUtl({});
        SetPasswordCipher(testCipher());
    }
    void TearDown() override
    {
        // The cipher is set for the whole program, so it is taken away again before the next test.
        SetPasswordCipher({});
        FinalizeInetUtl();
        home.endTranslation();
    }

    // Writes straight to the store, past WriteMailSettings, so a test can set up states that a
    // normal save would not leave, such as a password in clear.
    void save(const QList<std::pair<QString, QString>>& values)
    {
        for (const auto& [key, value] : values)
            ApplicData::SettingsStore().writeString(MailConfig::Section, key, value);
    }
    QString stored(const QString& key) { return ApplicData::SettingsStore().readString(MailConfig::Section, key); }
    // Reads the INI copy, which a save is expected to write along with the store.
    QString mirrored(const QString& key) { return ApplicData::SettingsIniFile().readString(MailConfig::Section, key); }

    FoundationTestHome home;
};
}

TEST_F(MailConfigTest, APresetSavedShowsItsServersAndTheSavedSender)
{
    // CurUsedEmail holds the number of the chosen server, the same number as its button in the
    // form: 1 is Gmail here and 5 the company's own server.
    save({{u"CurUsedEmail"_s, u"1"_s}, {u"SenderEMail"_s, u"acme@gmail.example"_s},
          {u"SenderPasWrd"_s, testCipher().encipher(u"g-pass"_s)}});
    LoadMailSettings();
    EXPECT_EQ(CurMailServer.OutgoingServer, MailServerPresets[MailKindGmail].OutgoingServer);
    EXPECT_EQ(CurMailServer.SenderPasWrd, u"g-pass"_s);

    TfmMailConfig form;
    form.show();
    EXPECT_EQ(form.chosenItem(), 1);
    EXPECT_EQ(form.edSmtpServer->text(), MailServerPresets[MailKindGmail].OutgoingServer);
    EXPECT_EQ(form.edSmtpPort->text(), u"587"_s);
    EXPECT_EQ(form.edSenderEmail->text(), u"acme@gmail.example"_s);
    EXPECT_EQ(form.edPasWrd->text(), u"g-pass"_s);
    EXPECT_TRUE(form.btnSaveUserInfo->isEnabled());
    EXPECT_TRUE(form.btnSaveServerInfo->isEnabled());
    EXPECT_FALSE(form.expanded());

    // "Set current mail user" with an empty password keeps the current one.
    form.edSenderEmail->setText(u"sales@gmail.example"_s);
    form.edPasWrd->clear();
    ScopedDialogScript script({{DialogKind::YesNo, u"change the sender info"_s, DialogAnswer::Yes}});
    form.btnSaveUserInfoClick();
    script->verifyFinished();
    EXPECT_EQ(CurMailServer.SenderMail, u"sales@gmail.example"_s);
    // The address has changed but the old password is still there, although the password field was
    // empty.
    EXPECT_EQ(CurMailServer.SenderPasWrd, u"g-pass"_s);
}

TEST_F(MailConfigTest, TheCompanyServerIsTypedSavedInBothStoresAndBecomesCurrent)
{
    TfmMailConfig form;
    form.show();
    // Answering Yes takes over the preset, which for Company has an empty server: the form opens
    // out and the fields wait to be typed.
    ScopedDialogScript script({{DialogKind::YesNo, u"preset values of: Company"_s, DialogAnswer::Yes}});
    form.rgMailServer->button(5)->click();
    EXPECT_TRUE(form.expanded());
    EXPECT_TRUE(form.edSmtpServer->text().isEmpty());
    EXPECT_FALSE(form.btnSaveUserInfo->isEnabled());
    // The spaces are deliberate: both ends are kept in the stored text, while CurMailServer gets
    // the name trimmed.
    form.edSmtpServer->setText(u" mail.acme.example "_s);
    form.edSmtpPort->setText(u"2525"_s);
    form.edPopServer->setText(u"pop.acme.example"_s);
    form.edImapServer->setText(u"imap.acme.example"_s);
    form.edImapPort->setText(u"993"_s);
    form.edSenderEmail->setText(u"books@acme.example"_s);
    form.edPasWrd->setText(u"Acme-mail-9"_s);

    // The ports are converted before anything is written, so one bad field leaves the store
    // untouched and the button ready for another try.
    script->expect({DialogKind::Error, u"'' is not a valid integer value"_s}); // the POP port is empty
    form.btnSaveServerInfo->click();
    EXPECT_FALSE(ApplicData::SettingsStore().keyExists(MailConfig::Section, u"CurUsedEmail"_s)); // nothing written
    EXPECT_TRUE(form.btnSaveServerInfo->isEnabled());

    form.edPopPort->setText(u"995"_s);
    form.btnSaveServerInfo->click();
    script->verifyFinished();
    EXPECT_EQ(stored(u"CurUsedEmail"_s), u"5"_s);
    EXPECT_EQ(stored(u"SMTPPort"_s), u"2525"_s);
    EXPECT_EQ(mirrored(u"SmtpServer"_s), u" mail.acme.example "_s);
    EXPECT_EQ(CurMailServer.OutgoingServer, u"mail.acme.example"_s);
    EXPECT_EQ(CurMailServer.SMTPPort, 2525);
    EXPECT_EQ(CurMailServer.SenderPasWrd, u"Acme-mail-9"_s);
    // The password must not appear as typed in either file; in CurMailServer it is held in clear.
    for (const QString& file : {ApplicData::SettingsStore().path(), ApplicData::SettingsIniFile().path()})
        EXPECT_FALSE(fileBytes(file).contains("Acme-mail-9")) << file.toStdString();
    EXPECT_FALSE(form.btnSaveServerInfo->isEnabled());

    // A second form starts from what was saved, so it opens expanded, with both save buttons off
    // until something changes.
    TfmMailConfig again;
    again.show();
    EXPECT_TRUE(again.expanded());
    EXPECT_EQ(again.edImapServer->text(), u"imap.acme.example"_s);
    EXPECT_FALSE(again.btnSaveUserInfo->isEnabled());
    EXPECT_FALSE(again.btnSaveServerInfo->isEnabled());
}

TEST_F(MailConfigTest, NoneMeansTheProgramsOwnSenderAndNoAnswerKeepsTheFields)
{
    // A copy taken before anything is loaded, so that later comparisons show the preset's values
    // come back whole.
    const TMailServer builtIn = MailServerPresets[MailKindDefault];
    EXPECT_EQ(builtIn.SenderMail, u"books@orblek.example"_s);
    LoadMailSettings(); // nothing saved: the program's own sender stays
    EXPECT_EQ(CurMailServer, builtIn);

    save({{u"CurUsedEmail"_s, u"3"_s}, {u"SenderEMail"_s, u"me@yahoo.example"_s}});
    TfmMailConfig form;
    form.show();
    // Answering No keeps the Yahoo server in the fields, yet the sender is emptied all the same,
    // as the last expectations here show.
    ScopedDialogScript script({{DialogKind::YesNo, u"Hotmail"_s, DialogAnswer::No}});
    form.rgMailServer->button(2)->click();
    EXPECT_EQ(form.edSmtpServer->text(), MailServerPresets[MailKindYahoo].OutgoingServer); // kept
    EXPECT_TRUE(form.edSenderEmail->text().isEmpty());
    EXPECT_TRUE(form.btnSaveUserInfo->isEnabled());

    script->expect({DialogKind::YesNo, u"None"_s, DialogAnswer::Yes});
    form.rgMailServer->button(0)->click();
    EXPECT_TRUE(form.edSmtpServer->text().isEmpty());
    // The text "[default]" is for display only: after the save the stored sender is empty and
    // CurMailServer equals the built-in one.
    EXPECT_EQ(form.edSenderEmail->text(), u"[default]"_s);
    EXPECT_FALSE(form.btnSaveUserInfo->isEnabled());
    form.btnSaveServerInfoClick();
    script->verifyFinished();
    EXPECT_EQ(stored(u"CurUsedEmail"_s), u"0"_s);
    EXPECT_TRUE(stored(u"SenderEMail"_s).isEmpty());
    EXPECT_EQ(CurMailServer, builtIn);
}

TEST_F(MailConfigTest, APasswordKeptInClearIsReadAndEncipheredAtTheNextSave)
{
    save({{u"CurUsedEmail"_s, u"4"_s}, {u"SenderEMail"_s, u"me@outlook.example"_s}, {u"SenderPasWrd"_s, u"old-clear"_s}});
    // The test cipher returns nullopt for "old-clear", which has no prefix, and the reader then
    // takes the text as it stands.
    TMailSettings settings = ReadMailSettings();
    EXPECT_EQ(settings.SenderPasWrd, u"old-clear"_s);
    WriteMailSettings(settings);
    EXPECT_TRUE(stored(u"SenderPasWrd"_s).startsWith(u"test$"_s));
    EXPECT_EQ(ReadMailSettings().SenderPasWrd, u"old-clear"_s);

    // With no cipher set, writing throws instead of falling back to clear text.
    SetPasswordCipher({});
    EXPECT_FALSE(thrownMessage([&] { WriteMailSettings(settings); }).isEmpty()); // never stored in clear
}

TEST_F(MailConfigTest, InArabicTheMailFormAndItsQuestionAreArabic)
{
    // The translation must be running before the form is made. TearDown ends it.
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BIN_DIR));
    TfmMailConfig form;
    form.show();
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form.windowTitle(), TranslateCaption(u"Mail Configuration Form"_s));
    EXPECT_NE(form.windowTitle(), u"Mail Configuration Form"_s);
    const QString question = TranslateMessageText(u"Sure you want to set the values to the preset values of: "_s);
    // Without this check an untranslated question would still match itself in the script, and the
    // test would pass in English.
    EXPECT_NE(question.trimmed(), u"Sure you want to set the values to the preset values of:"_s);
    ScopedDialogScript script({{DialogKind::YesNo, question.trimmed(), DialogAnswer::No}});
    form.rgMailServer->button(1)->click();
    script->verifyFinished();
}

TEST_F(MailConfigTest, TheTestSenderSendsThroughTheServerAndShowsWhatHappened)
{
    TfmMailer form;
    form.ledHost->setText(u"127.0.0.1"_s);
    // A refused connection is reported in the memo as text starting with "ERROR: ", not thrown at
    // the caller.
    form.Port = 1; // nobody listens there
    form.ledFrom->setText(u"me@orblek.example"_s);
    form.ledTo->setText(u"you@orblek.example"_s);
    form.show();
    form.btnSendMailClick();
    EXPECT_TRUE(form.StatusMemo->toPlainText().startsWith(u"ERROR: "_s));
    // After hiding, the recipient is in the INI file, and a new form begins with the host typed
    // here.
    form.hide();
    EXPECT_EQ(ApplicData::SettingsIniFile().readString(u"MAIL"_s, u"To"_s), u"you@orblek.example"_s);
    TfmMailer again;
    EXPECT_EQ(again.ledHost->text(), u"127.0.0.1"_s);

    // The variable holds host and port joined by a colon: "host:2525" gives "host" and 2525 below.
    // When it is empty the test stops here, with the checks above already made.
    const QString server = qEnvironmentVariable("ORBLEK_TEST_SMTP_STARTTLS");
    if (server.isEmpty())
        GTEST_SKIP() << "The test network peers are not running (./test.sh starts them)";
    NetTransfer::setTrustedCaFile(qEnvironmentVariable("ORBLEK_TEST_PEER_CA"));
    const QString user = qEnvironmentVariable("ORBLEK_TEST_SMTP_USER");
    // An empty string means the mail was sent; otherwise the text would be shown in the failure.
    // EXPECT rather than ASSERT lets the test go on to reset the CA file, a setting that outlives
    // it.
    EXPECT_EQ(SendSmtpMail(user, server.section(u':', 0, 0), qEnvironmentVariable("ORBLEK_TEST_SMTP_PASSWORD"),
                           u"ORBLEK mail test"_s, u"a@example.com"_s, u"b@example.com"_s, u"Mail sender test"_s,
                           u"Hello"_s, {}, server.section(u':', 1).toInt()),
              QString());
    NetTransfer::setTrustedCaFile({});
}
