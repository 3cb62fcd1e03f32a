/*
 * Holds the mail and update settings shared by the whole program and carries out the network
 * operations that rest on them. InitInetUtl fills the presets from two ini files and copies the
 * program's own sender into CurMailServer; SetCurrentMailServer may then change that record, and
 * SendDocumentMail reads the account and server from it at the moment of sending. DownloadFile
 * builds its address on UpdateBaseUrl, so it too needs InitInetUtl first. A failed transfer of
 * mail comes back as false with LastMailError set, while a failed download reaches the caller as
 * AppError.
 */
#include "foundation/InetUtl.h"

#include "foundation/ApplicData.h"
#include "foundation/MailMessage.h"
#include "foundation/NetTransfer.h"
#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/settings/IniFile.h"

#include <QUrl>
#include <algorithm>
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

TMailServer CurMailServer;
std::array<TMailServer, 7> MailServerPresets;
QString LastMailError;
QString UpdateBaseUrl;
QString UpdatePublicKey;

namespace {
const QString DefaultMailSection = QStringLiteral("DEFAULT MAIL");
const QString UpdateSection = QStringLiteral("UPDATE");
constexpr int ProgressPostEvery = 21;

// Handed out by reference, so that HttpWork can count and reset it and InitInetUtl can set it back
// to 0.
int& downloadProgressCounter()
{
    static int counter = 0;
    return counter;
}

// A provider's preset: the ports are fixed here, the host names come from
// its section of the data file beside the program ("MailServers.ini": keys
// SmtpServer, PopServer, ImapServer), so that they can be corrected without
// a new build. A provider without an IMAP port has no IMAP server.
TMailServer provider(const IniFile& hosts, const char* section, int smtpPort, int imapPort)
{
    const QString name = QString::fromLatin1(section);
    TMailServer server;
    server.OutgoingServer = hosts.readString(name, QStringLiteral("SmtpServer")).trimmed();
    server.SMTPPort = smtpPort;
    server.InPopServer = hosts.readString(name, QStringLiteral("PopServer")).trimmed();
    server.POP3Port = 995;
    server.InImapServer = imapPort ? hosts.readString(name, QStringLiteral("ImapServer")).trimmed() : QString();
    server.IMAPPort = imapPort;
    server.Authinticate = true;
    server.Secured = true;
    return server;
}

// Without a stored password the result is empty and nothing is logged. A missing decipherPassword
// or an AppError from it is logged, and the start goes on with an empty password; an exception of
// another type would leave InitInetUtl.
QString installedSenderPassword(const IniFile& installation, const MailPasswordDecipher& decipherPassword)
{
    const QString stored = installation.readString(DefaultMailSection, QStringLiteral("SenderPasWrd"));
    if (stored.isEmpty())
        return {};
    if (!decipherPassword) {
        ApplicData::LogClientError(QStringLiteral("The built-in mail sender's password could not be read: "
                                                  "no decipher was given"));
        return {};
    }
    try {
        return decipherPassword(stored);
    } catch (const AppError& error) {
        ApplicData::LogClientError(QStringLiteral("The built-in mail sender's password could not be read: ")
                                   + error.message());
        return {};
    }
}

TMailServer defaultServer(const IniFile& installation, const MailPasswordDecipher& decipherPassword)
{
    TMailServer server;
    const QString host = installation.readString(DefaultMailSection, QStringLiteral("SmtpServer")).trimmed();
    server.OutgoingServer = host;
    server.InPopServer = host;
    server.InImapServer = host;
    server.SMTPPort = 465;
    server.POP3Port = 995;
    server.IMAPPort = 993;
    server.SenderName = installation.readString(DefaultMailSection, QStringLiteral("SenderName"));
    server.SenderMail = installation.readString(DefaultMailSection, QStringLiteral("SenderEMail")).trimmed();
    server.SenderPasWrd = installedSenderPassword(installation, decipherPassword);
    server.Authinticate = true;
    server.Secured = true;
    return server;
}

QString updateBaseUrl(const IniFile& installation)
{
    // Trailing slashes go first, so that exactly one stands before "updates": a site "x//" gives
    // "x/updates/", the program's base name and "/". The closing slash lets DownloadFile append a
    // name directly. A site made of slashes alone becomes empty and counts as not set.
    QString site = installation.readString(UpdateSection, QStringLiteral("UpdateSite")).trimmed();
    while (site.endsWith(u'/'))
        site.chop(1);
    return site.isEmpty() ? QString() : site + QStringLiteral("/updates/") + ApplicData::ExeBaseName() + u'/';
}

// An empty value means "keep what is there", so SetCurrentMailServer can replace a field but not
// blank it.
void replaceIfSet(QString& field, const QString& value)
{
    if (!value.isEmpty())
        field = value;
}
}

void InitInetUtl(const MailPasswordDecipher& decipherPassword)
{
    const IniFile installation(ApplicData::BinFolder() + QStringLiteral("Installation.ini"));
    // This also empties slot 5, the company server, which only comes back when
    // MailConfig::ApplyMailSettings fills it. Saved mail settings therefore have to be loaded
    // after this call, not before.
    MailServerPresets = {};
    const IniFile hosts(ApplicData::BinFolder() + QStringLiteral("MailServers.ini"));
    MailServerPresets[MailKindGmail] = provider(hosts, "Gmail", 587, 993);
    MailServerPresets[MailKindHotmail] = provider(hosts, "Hotmail", 25, 0);
    MailServerPresets[MailKindYahoo] = provider(hosts, "Yahoo", 465, 993);
    MailServerPresets[MailKindOutlook] = provider(hosts, "OutLook", 587, 993);
    MailServerPresets[MailKindDefault] = defaultServer(installation, decipherPassword);
    // A copy: later changes to CurMailServer do not reach the preset, and a changed preset takes
    // effect only when it is copied again.
    CurMailServer = MailServerPresets[MailKindDefault];
    LastMailError.clear();
    UpdateBaseUrl = updateBaseUrl(installation);
    UpdatePublicKey = installation.readString(UpdateSection, QStringLiteral("UpdateKey")).trimmed();
    downloadProgressCounter() = 0;
}

// Leaves no sender and no update site, so afterwards SendDocumentMail returns false and
// DownloadFile raises AppError until InitInetUtl runs again.
void FinalizeInetUtl()
{
    MailServerPresets = {};
    CurMailServer = {};
    LastMailError.clear();
    UpdateBaseUrl.clear();
    UpdatePublicKey.clear();
}

bool SetCurrentMailServer(quint8 Kind, const QString& SenderMail, const QString& SenderPasWrd,
                          const QString& SenderName)
{
    // The test also keeps the index inside the array, as Kind can hold values up to 255. For 0 or
    // a kind above 6 the current server stays, but the texts below are still applied to it.
    if (Kind >= MailKindGmail && Kind <= MailKindDefault)
        CurMailServer = MailServerPresets[Kind];
    // These must follow the copy above, which would otherwise overwrite them with the preset's
    // sender.
    replaceIfSet(CurMailServer.SenderName, SenderName);
    replaceIfSet(CurMailServer.SenderMail, SenderMail);
    replaceIfSet(CurMailServer.SenderPasWrd, SenderPasWrd);
    return true;
}

bool SendDocumentMail(const QString& Body, const QString& Subject, const QString& ToList, const QString& CcList,
                      const QString& BccList, bool IsHtml, const QStringList& Attachments)
{
    if (CurMailServer.SenderMail.trimmed().isEmpty()) {
        LastMailError = TranslateMessageText(QStringLiteral("No sender mail account is set"));
        return false;
    }
    MailMessage message;
    message.From = CurMailServer.SenderMail.trimmed();
    message.To = SplitMailAddresses(ToList, QStringLiteral(";,"));
    // Unlike in ToList, a comma does not separate here: "a@x,b@x" stays one piece, and
    // ComposeMailMessage then refuses it as an invalid address.
    message.Cc = SplitMailAddresses(CcList, QStringLiteral(";"));
    message.Bcc = SplitMailAddresses(BccList, QStringLiteral(";"));
    message.Subject = Subject;
    message.Body = Body;
    message.IsHtml = IsHtml;
    message.Attachments = Attachments;

    NetTransfer::SmtpRequest request;
    request.Host = CurMailServer.OutgoingServer.trimmed();
    request.Port = CurMailServer.SMTPPort;
    request.Tls = NetTransfer::smtpTlsForPort(request.Port);
    request.UserName = message.From;
    request.Password = CurMailServer.SenderPasWrd;
    request.From = message.From;
    request.Recipients = MailRecipients(message);
    // Stands before the try block, so an AppError about an address or an attachment goes to the
    // caller. Inside the block it would turn into a false return.
    request.Message = ComposeMailMessage(message);
    try {
        PostStartupStatus(TranslateMessageText(QStringLiteral("Sending mail to ")) + request.Host, true);
        NetTransfer::sendMail(request);
        PostStartupStatus(TranslateMessageText(QStringLiteral("Mail sent")), true);
        return true;
    } catch (const AppError& error) {
        LastMailError = error.message();
        return false;
    }
}

bool DownloadFile(const QString& FileName)
{
    qsizetype cut = -1;
    for (QChar delimiter : {u'/', u'\\', u':'})
        cut = std::max(cut, FileName.lastIndexOf(delimiter));
    const QString name = FileName.mid(cut + 1);
    if (UpdateBaseUrl.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("The update site is not set")));
    // The name is empty when FileName ends in a delimiter; "." and ".." would address a folder
    // instead of a file.
    if (name.isEmpty() || name == u"." || name == u"..")
        throw AppError(TranslateMessageText(QStringLiteral("Not a file name to download: ")) + FileName);
    // Only the name goes into the address, percent-encoded so that a blank, "#" or "?" stays part
    // of it. The full FileName is the local target.
    NetTransfer::downloadToFile(UpdateBaseUrl + QString::fromLatin1(QUrl::toPercentEncoding(name)), FileName,
                                [](qint64 received, qint64 length) { HttpWork(received, length); });
    return true;
}

void HttpWork(qint64 WorkCount, qint64 ContentLength)
{
    if (ContentLength <= 0)
        return;
    // Whole percent, rounded down: 512 of 2000 bytes gives 25.
    const qint64 percent = WorkCount * 100 / ContentLength;
    // Calls 1 to 20 return here; call 21 sets the counter back and posts. A download with few
    // blocks may thus post nothing, and the last text shown need not be 100.
    if (++downloadProgressCounter() < ProgressPostEvery)
        return;
    downloadProgressCounter() = 0;
    PostStartupStatus(TranslateMessageText(QStringLiteral("File download%: ")) + QString::number(percent), true);
}

void HostToIp(const QString& HostName, QString& Address)
{
    // Set first, so that each failure below leaves this value.
    Address = QStringLiteral("0.0.0.0");
    addrinfo hints{};
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(HostName.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found)
        return;
    char text[INET_ADDRSTRLEN] = {};
    const auto* ip = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    if (inet_ntop(AF_INET, &ip->sin_addr, text, sizeof text))
        Address = QString::fromLatin1(text);
    // The list belongs to this function once getaddrinfo succeeds, and ip points into it, so it is
    // freed only after the text is made.
    freeaddrinfo(found);
}

bool IsOnline(const QString& Url)
{
    try {
        // An AppError becomes false and its reason is dropped, so the caller cannot tell a
        // malformed address from an unreachable server.
        return NetTransfer::urlAnswers(Url);
    } catch (const AppError&) {
        return false;
    }
}
