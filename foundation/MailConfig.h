#pragma once

#include <QString>
#include <functional>
#include <optional>

struct TMailServer;

// The mail settings that choose the server documents are sent through:
// section "EMail" of the settings store, read from the store only, written
// to the store and the ini mirror. The choice "CurUsedEmail" is 0 None (the
// program's own sender), 1 Gmail, 2 Hotmail, 3 Yahoo Mail, 4 Outlook or
// 5 Company (the server typed in by hand). The sender's password is kept
// enciphered ("SenderPasWrd").
namespace MailConfig {

inline const QString Section = QStringLiteral("EMail");

struct TMailSettings {
    QString SmtpServer;
    QString SmtpPort;   // ports as typed, digits only
    QString PopServer;
    QString PopPort;
    QString ImapServer;
    QString ImapPort;
    bool Authinticate = true;
    bool Secured = true;
    QString SenderName;
    QString SenderEMail;
    QString SenderPasWrd;
    int CurUsedEmail = 0;
};

// How the sender's password is kept: encipher gives the stored text;
// decipher gives the password, nothing for a value stored in clear by an
// earlier installation (read as it stands and enciphered at the next save),
// and raises AppError for a value it cannot read.
struct PasswordCipher {
    std::function<QString(const QString& plain)> encipher;
    std::function<std::optional<QString>(const QString& stored)> decipher;
};
// The program installs its cipher at start; without one no password is
// read or written (writing one raises AppError).
void SetPasswordCipher(PasswordCipher cipher);

// The settings; defaults: Gmail's hosts, ports 587, 995 and 993, both
// flags true, no sender, choice 0. A password that cannot be deciphered
// reads empty and is logged without its value.
TMailSettings ReadMailSettings();
// Writes the choice and the sender, and for choice 5 the servers, ports and
// flags too. Every port is checked first: one that is no number raises
// "'<text>' is not a valid integer value" with nothing written.
void WriteMailSettings(const TMailSettings& settings);

// The company server (choice 5) from the settings: hosts trimmed, ports as
// numbers (AppError when one is not), the flags given.
TMailServer CompanyServer(const TMailSettings& settings, bool Authinticate, bool Secured);
// Makes the settings current: choices 1 to 4 take that preset, 5 the
// company server (both flags true), each with the settings' sender; choice
// 0 leaves the program's own sender as it is.
void ApplyMailSettings(const TMailSettings& settings);
// ReadMailSettings, then ApplyMailSettings: the saved choice reaches the
// current mail server at start.
void LoadMailSettings();

}
