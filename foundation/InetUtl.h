#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// The program's network services: the mail server records and document
// mail, the download of update files, a host's address and the online test.
// Transfers go through NetTransfer (libcurl): mail always over TLS with the
// server's certificate checked, implicit TLS on port 465 and STARTTLS on any
// other port; a server that offers no STARTTLS is refused before the login.
// User-interface thread only.

// A mail account and its server. Ports are port numbers; Authinticate and
// Secured are kept for the settings screens: sending always logs in when
// there is a password and always requires TLS.
struct TMailServer {
    QString InImapServer;
    QString InPopServer;
    QString OutgoingServer;     // the only host that sending uses
    int SMTPPort = 0;
    int IMAPPort = 0;
    int POP3Port = 0;
    QString SenderName;         // shown and stored, not put into the message
    QString SenderMail;         // the From address and the login name
    QString SenderPasWrd;
    bool Authinticate = false;
    bool Secured = false;
    bool operator==(const TMailServer&) const = default;
};

// Preset kinds; 0 is "none" wherever a kind is passed.
inline constexpr quint8 MailKindNone = 0;
inline constexpr quint8 MailKindGmail = 1;
inline constexpr quint8 MailKindHotmail = 2;
inline constexpr quint8 MailKindYahoo = 3;
inline constexpr quint8 MailKindOutlook = 4;
inline constexpr quint8 MailKindCompany = 5;
inline constexpr quint8 MailKindDefault = 6;

// The server every document mail goes through.
extern TMailServer CurMailServer;
// MailServerPresets[kind] for kind 1 to 6 ([0] stays empty): the four
// providers (host names from "MailServers.ini" beside the program, SMTP ports
// 587, 25, 465 and 587), the
// company's server that the mail settings dialog fills (kind 5), and the
// program's own sender from the installation settings (kind 6, port 465).
extern std::array<TMailServer, 7> MailServerPresets;
// The reason of the last failed SendDocumentMail; never cleared by a success.
extern QString LastMailError;
// The folder address of the update files: the update site + "/updates/" +
// ExeBaseName + "/"; empty while the installation names no update site.
extern QString UpdateBaseUrl;
// The public half of the key that signs the update site's file list (DER
// SubjectPublicKeyInfo in Base64); empty while the installation names none.
extern QString UpdatePublicKey;

// Turns the stored (enciphered) password of the built-in sender into text;
// raises AppError when it cannot.
using MailPasswordDecipher = std::function<QString(const QString& stored)>;

// The unit's start, after ApplicData's and the translation service's:
// 1. the presets (above); kind 6 takes from the installation file BinFolder
//    + "Installation.ini", section "DEFAULT MAIL": its host (also used as
//    the POP3 and IMAP host) "SmtpServer", "SenderName", "SenderEMail", and
//    "SenderPasWrd" through decipherPassword (enciphered as the
//    administrator's password is). A password that cannot be deciphered, or
//    no decipherPassword, leaves it empty and logs the reason (never the
//    value) to the client error log;
// 2. CurMailServer := kind 6; LastMailError := empty;
// 3. UpdateBaseUrl from "UPDATE"/"UpdateSite" of the same file, and
//    UpdatePublicKey from "UPDATE"/"UpdateKey".
// Running it again starts afresh.
void InitInetUtl(const MailPasswordDecipher& decipherPassword);
void FinalizeInetUtl();

// Kind 1 to 6 copies that preset into CurMailServer; kind 0 (or any other)
// leaves it. Then each text that is not empty replaces the same field of
// CurMailServer. Returns true.
bool SetCurrentMailServer(quint8 Kind, const QString& SenderMail, const QString& SenderPasWrd,
                          const QString& SenderName);

// Sends one message through CurMailServer: From (and login name) SenderMail,
// password SenderPasWrd, server OutgoingServer (trimmed) and SMTPPort. To
// from ToList split at ";" and ","; Cc from CcList and Bcc from BccList, each
// split at ";" (blanks around each address removed, empty pieces skipped);
// the Bcc addresses receive the mail but appear in no header. The body is
// HTML when IsHtml, else plain text; each attachment is a file path.
// Returns true only when the server took the message; every failure of the
// transfer (no sender address, no recipient, no TLS, a refused login or recipient, a connection
// closed before the server's answer) returns false with the reason in
// LastMailError. A message that cannot be built (an attachment that cannot
// be read, an invalid address) raises AppError to the caller. Posts a
// status-bar text (PostStartupStatus) while it sends.
bool SendDocumentMail(const QString& Body, const QString& Subject, const QString& ToList, const QString& CcList,
                      const QString& BccList, bool IsHtml, const QStringList& Attachments = {});

// Fetches UpdateBaseUrl + the file name part of FileName (after the last
// "/", "\" or ":") into FileName (NetTransfer::downloadToFile), showing the
// progress with HttpWork. Returns true; every failure raises AppError (a
// missing file on the server, an unset update site, a file name "." or "..",
// a file that cannot be written) and leaves an existing file as it was.
bool DownloadFile(const QString& FileName);

// The progress of a download block: with a known ContentLength (above 0),
// the percentage WorkCount * 100 / ContentLength; a process-wide counter
// shared by all downloads counts these calls, and every 21st posts
// "File download%: " (translated) and the percentage to the status bar
// (PostStartupStatus). Without a known length nothing is counted or posted.
void HttpWork(qint64 WorkCount, qint64 ContentLength);

// Address := the dotted form of HostName's first IPv4 address, or "0.0.0.0"
// when the host is unknown.
void HostToIp(const QString& HostName, QString& Address);

// True when the server of Url (http or https) answers; false when it cannot
// be reached or Url is no such address.
bool IsOnline(const QString& Url);
