/*
 * Moves the user's mail settings between the settings store, their typed form in TMailSettings and
 * CurMailServer. Reading takes missing hosts from the Gmail preset and deciphers the password, so
 * InitInetUtl and SetPasswordCipher have to come first. Writing checks the ports and enciphers the
 * password before it touches the store and then the ini file. Saving does not change the server in
 * use; that takes ApplyMailSettings.
 */
#include "foundation/MailConfig.h"

#include "foundation/ApplicData.h"
#include "foundation/InetUtl.h"
#include "platform/core/AppError.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"

namespace MailConfig {

namespace {
PasswordCipher& cipher()
{
    static PasswordCipher installed;
    return installed;
}

// Blanks around the number are accepted, " 465 " giving 465; empty text is refused. The error
// quotes the text as typed.
int portNumber(const QString& text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return port;
}

QString readPassword(const SettingsFile& store)
{
    const QString stored = store.readString(Section, QStringLiteral("SenderPasWrd"));
    // Without a decipher function the stored text is not handed out, since it may be enciphered
    // and would then pass for the password itself.
    if (stored.isEmpty() || !cipher().decipher)
        return {};
    try {
        return cipher().decipher(stored).value_or(stored);
    } catch (const AppError& error) {
        ApplicData::LogClientError(QStringLiteral("The mail sender's password could not be read: ") + error.message());
        return {};
    }
}

QString storedPassword(const QString& password)
{
    // An empty password needs no cipher, so settings without one can be saved even when none is
    // installed.
    if (password.isEmpty())
        return {};
    if (!cipher().encipher)
        throw AppError(QStringLiteral("The mail password cannot be stored: no cipher is installed"));
    return cipher().encipher(password);
}

// The password parameter is the text already made ready for storing; s.SenderPasWrd is the plain
// one and must not be written. With ports true the port numbers go in as integers, otherwise as
// typed. The server keys are written for the company choice alone, so saving another choice keeps
// a company server entered earlier.
void writeAll(SettingsFile& file, const TMailSettings& s, const QString& password, bool ports)
{
    if (s.CurUsedEmail == MailKindCompany) {
        file.writeString(Section, QStringLiteral("SmtpServer"), s.SmtpServer);
        file.writeString(Section, QStringLiteral("PopServer"), s.PopServer);
        file.writeString(Section, QStringLiteral("ImapServer"), s.ImapServer);
        const QString names[] = {QStringLiteral("SMTPPort"), QStringLiteral("PopPort"), QStringLiteral("ImapPort")};
        const QString values[] = {s.SmtpPort, s.PopPort, s.ImapPort};
        for (int i = 0; i < 3; ++i) {
            if (ports)
                file.writeInteger(Section, names[i], portNumber(values[i]));
            else
                file.writeString(Section, names[i], values[i]);
        }
        file.writeBool(Section, QStringLiteral("Authinticate"), s.Authinticate);
        file.writeBool(Section, QStringLiteral("Secured"), s.Secured);
    }
    file.writeString(Section, QStringLiteral("SenderName"), s.SenderName);
    file.writeString(Section, QStringLiteral("SenderEMail"), s.SenderEMail);
    file.writeString(Section, QStringLiteral("SenderPasWrd"), password);
    file.writeInteger(Section, QStringLiteral("CurUsedEmail"), s.CurUsedEmail);
}
}

void SetPasswordCipher(PasswordCipher installed)
{
    cipher() = std::move(installed);
}

TMailSettings ReadMailSettings()
{
    const SettingsFile& store = ApplicData::SettingsStore();
    const TMailServer& gmail = MailServerPresets[MailKindGmail];
    const auto text = [&](const char* key, const QString& fallback) {
        return store.readString(Section, QString::fromLatin1(key), fallback);
    };
    const auto port = [&](const char* key, qint64 fallback) {
        // The stored integer becomes text such as "587", the form that portNumber later turns back
        // into a number.
        return QString::number(store.readInteger(Section, QString::fromLatin1(key), fallback));
    };
    TMailSettings s;
    s.SmtpServer = text("SmtpServer", gmail.OutgoingServer);
    s.SmtpPort = port("SMTPPort", 587);
    s.PopServer = text("PopServer", gmail.InPopServer);
    s.PopPort = port("PopPort", 995);
    s.ImapServer = text("ImapServer", gmail.InImapServer);
    s.ImapPort = port("ImapPort", 993);
    s.Authinticate = store.readBool(Section, QStringLiteral("Authinticate"), true);
    s.Secured = store.readBool(Section, QStringLiteral("Secured"), true);
    s.SenderName = text("SenderName", {});
    s.SenderEMail = text("SenderEMail", {});
    s.SenderPasWrd = readPassword(store);
    s.CurUsedEmail = int(store.readInteger(Section, QStringLiteral("CurUsedEmail"), 0));
    return s;
}

void WriteMailSettings(const TMailSettings& settings)
{
    // A pass of its own, with the numbers thrown away: writeAll converts one port at a time, so a
    // bad PopPort found there would raise after the hosts and SMTPPort were already written. Other
    // choices write no ports and need no check.
    if (settings.CurUsedEmail == MailKindCompany) {
        for (const QString& port : {settings.SmtpPort, settings.PopPort, settings.ImapPort})
            portNumber(port);
    }
    // Enciphered once and before the first write: a missing cipher raises while both files are
    // unchanged, and both then receive the same text.
    const QString password = storedPassword(settings.SenderPasWrd);
    writeAll(ApplicData::SettingsStore(), settings, password, true);
    writeAll(ApplicData::SettingsIniFile(), settings, password, false);
}

TMailServer CompanyServer(const TMailSettings& s, bool Authinticate, bool Secured)
{
    TMailServer server;
    server.OutgoingServer = s.SmtpServer.trimmed();
    server.SMTPPort = portNumber(s.SmtpPort);
    server.InPopServer = s.PopServer.trimmed();
    server.POP3Port = portNumber(s.PopPort);
    server.InImapServer = s.ImapServer.trimmed();
    server.IMAPPort = portNumber(s.ImapPort);
    server.SenderName = s.SenderName;
    server.SenderMail = s.SenderEMail;
    server.SenderPasWrd = s.SenderPasWrd;
    // The flags come from the parameters; those in s are not looked at.
    server.Authinticate = Authinticate;
    server.Secured = Secured;
    return server;
}

void ApplyMailSettings(const TMailSettings& s)
{
    // Besides 0, this turns away a stored number outside the choices, which ReadMailSettings
    // passes on unchecked and which would be a wrong index below.
    if (s.CurUsedEmail < MailKindGmail || s.CurUsedEmail > MailKindCompany)
        return;
    // The preset is rebuilt before it is copied. A port that is no number raises here, with the
    // preset and CurMailServer still as they were.
    if (s.CurUsedEmail == MailKindCompany)
        MailServerPresets[MailKindCompany] = CompanyServer(s, true, true);
    CurMailServer = MailServerPresets[s.CurUsedEmail];
    // Assigned even when empty, unlike in SetCurrentMailServer, so a sender left in the preset
    // does not survive.
    CurMailServer.SenderName = s.SenderName;
    CurMailServer.SenderMail = s.SenderEMail;
    CurMailServer.SenderPasWrd = s.SenderPasWrd;
}

void LoadMailSettings()
{
    ApplyMailSettings(ReadMailSettings());
}

}
