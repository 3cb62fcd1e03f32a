#include "foundation/ApplicData.h"
#include "foundation/InetUtl.h"
#include "foundation/MailMessage.h"
#include "foundation/NetTransfer.h"
#include "foundation/StartupStatus.h"
#include "platform/core/AppError.h"
#include "platform/ui/FrameMessages.h"
#include "startup/PasswordCodec.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The mail and download tests talk to the peers that ./test.sh starts
// (scripts/testpeers.sh): SMTP servers with STARTTLS, with implicit TLS and
// without TLS, and an HTTPS server, all with a certificate of a test
// authority. Without them those tests are skipped.

namespace {
QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

bool peersRunning()
{
    return !env("ORBLEK_TEST_SMTP_STARTTLS").isEmpty() && !env("ORBLEK_TEST_HTTPS").isEmpty();
}

QString uniqueToken()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// What the peers recorded in their folder's sub-folder ("mail" or "auth").
QList<QJsonObject> peerRecords(const QString& sub)
{
    QList<QJsonObject> records;
    const QDir folder(env("ORBLEK_TEST_PEER_DIR") + u'/' + sub);
    for (const QString& name : folder.entryList({u"*.json"_s}, QDir::Files))
        records.append(QJsonDocument::fromJson(fileBytes(folder.filePath(name))).object());
    return records;
}

// The mail the peers took whose subject holds token.
std::optional<QJsonObject> receivedMail(const QString& token)
{
    for (const QJsonObject& mail : peerRecords(u"mail"_s)) {
        if (mail[u"headers"].toObject()[u"Subject"].toString().contains(token))
            return mail;
    }
    return std::nullopt;
}

QStringList strings(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list.append(item.toString());
    return list;
}

QByteArray partData(const QJsonObject& part)
{
    return QByteArray::fromBase64(part[u"data"].toString().toLatin1());
}

// Starts the foundation as the program does, with an installation file.
class InetHome {
public:
    explicit InetHome(const QByteArray& installation = {})
    {
        m_home.startProgram(m_home.installedExe());
        if (!installation.isEmpty())
            putFile(ApplicData::BinFolder() + u"Installation.ini"_s, installation);
    }
    ~InetHome()
    {
        FinalizeInetUtl();
        NetTransfer::setTrustedCaFile({});
        m_home.endProgram();
    }

private:
    FoundationTestHome m_home;
};

QString realDecipher(const QString& stored)
{
    return DecipherAdminPasWrd(stored, CodecPassword());
}

// A receiver of the status-bar texts that PostStartupStatus sends.
class StatusTexts : public QObject {
public:
    StatusTexts() { SetStartupStatusFallback([this] { return this; }); }
    ~StatusTexts() override { SetStartupStatusFallback({}); }
    QStringList texts;

protected:
    void customEvent(QEvent* event) override
    {
        FrameMessageEvent* message = asFrameMessage(event);
        if (message && message->message() == SHOW_START_UP_STATUS)
            texts.append(QString::fromUtf16(reinterpret_cast<const StartupStatusRecord*>(message->lParam())->Data));
    }
};
}

TEST(MailServers, SetCurrentMailServerCopiesAPresetAndOnlyTheSenderTextsGiven)
{
    InetHome home;
    InitInetUtl({});
    CurMailServer.OutgoingServer = u"mail.company.example"_s;
    CurMailServer.SenderMail = u"old@company.example"_s;
    const TMailServer before = CurMailServer;

    EXPECT_TRUE(SetCurrentMailServer(MailKindNone, {}, {}, {}));
    EXPECT_EQ(CurMailServer, before);

    EXPECT_TRUE(SetCurrentMailServer(MailKindYahoo, u"me@yahoo.example"_s, {}, {}));
    TMailServer expected = MailServerPresets[MailKindYahoo];
    expected.SenderMail = u"me@yahoo.example"_s;
    EXPECT_EQ(CurMailServer, expected);
    EXPECT_EQ(CurMailServer.SMTPPort, 465);
    EXPECT_EQ(NetTransfer::smtpTlsForPort(465), NetTransfer::SmtpTls::Implicit);
    EXPECT_EQ(NetTransfer::smtpTlsForPort(587), NetTransfer::SmtpTls::StartTls);
    EXPECT_EQ(NetTransfer::smtpTlsForPort(25), NetTransfer::SmtpTls::StartTls);
}

TEST(MailServers, TheBuiltInSenderTakesItsEncipheredPasswordFromTheInstallation)
{
    InetHome home("[APPLICATION]\nCodecPasWrd=installation codec\n");
    const QString stored = EncipherAdminPasWrd(u"sender pass ١٢٣"_s, CodecPassword());
    putFile(ApplicData::BinFolder() + u"Installation.ini"_s,
            "[APPLICATION]\nCodecPasWrd=installation codec\n[DEFAULT MAIL]\nSmtpServer= mail.quillmere.example \n"
            "SenderName=QUILLMERE\nSenderEMail=noreply@quillmere.example\nSenderPasWrd="
                + stored.toLatin1() + "\n[UPDATE]\nUpdateSite=https://updates.quillmere.example/\n");
    InitInetUtl(realDecipher);

    EXPECT_EQ(CurMailServer, MailServerPresets[MailKindDefault]);
    EXPECT_EQ(CurMailServer.OutgoingServer, u"mail.quillmere.example"_s);
    EXPECT_EQ(CurMailServer.SMTPPort, 465);
    EXPECT_EQ(CurMailServer.SenderMail, u"noreply@quillmere.example"_s);
    EXPECT_EQ(CurMailServer.SenderPasWrd, u"sender pass ١٢٣"_s);
    EXPECT_EQ(UpdateBaseUrl, u"https://updates.quillmere.example/updates/ORBLEK/"_s);
}

TEST(MailServers, ADamagedSenderPasswordIsLeftEmptyAndLoggedWithoutItsValue)
{
    const QByteArray damaged = "aes128cbc$100000$c2FsdHNhbHRzYWx0c2FsdA==$aXZpdml2aXZpdml2aXZpdg==$Zm9vYmFy";
    InetHome home("[APPLICATION]\nCodecPasWrd=installation codec\n[DEFAULT MAIL]\nSmtpServer=mail.example\n"
                  "SenderEMail=noreply@example.com\nSenderPasWrd="
                  + damaged + "\n");
    InitInetUtl(realDecipher);

    EXPECT_EQ(CurMailServer.OutgoingServer, u"mail.example"_s);
    EXPECT_TRUE(CurMailServer.SenderPasWrd.isEmpty());
    const QString log = ApplicData::ErrorLogList().join(u'\n');
    EXPECT_TRUE(log.contains(u"built-in mail sender"_s)) << log.toStdString();
    EXPECT_FALSE(log.contains(QString::fromLatin1(damaged.mid(10))));
    EXPECT_TRUE(UpdateBaseUrl.isEmpty());
}

TEST(MailServers, DownloadProgressIsPostedOnEveryTwentyFirstBlockOfAKnownLength)
{
    InetHome home;
    InitInetUtl({});
    StatusTexts status;
    for (int block = 1; block <= 30; ++block)
        HttpWork(block * 1000, -1); // chunked: no length, nothing counted
    EXPECT_TRUE(status.texts.isEmpty());
    for (int block = 1; block <= 45; ++block)
        HttpWork(block * 1000, 100000);
    EXPECT_EQ(status.texts, (QStringList{u"File download%: 21"_s, u"File download%: 42"_s}));
}

TEST(MailServers, HostToIpGivesTheDottedAddressOrZeros)
{
    QString address;
    HostToIp(u"localhost"_s, address);
    EXPECT_EQ(address, u"127.0.0.1"_s);
    HostToIp(u"no-such-host.invalid"_s, address);
    EXPECT_EQ(address, u"0.0.0.0"_s);
}

class MailPeers : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!peersRunning())
            GTEST_SKIP() << "The test network peers are not running (./test.sh starts them)";
        m_home = std::make_unique<InetHome>();
        InitInetUtl({});
        NetTransfer::setTrustedCaFile(env("ORBLEK_TEST_PEER_CA"));
        useServer("ORBLEK_TEST_SMTP_STARTTLS");
        token = uniqueToken();
    }
    void TearDown() override { m_home.reset(); }

    static void useServer(const char* variable)
    {
        const QString address = env(variable);
        CurMailServer.OutgoingServer = u' ' + address.section(u':', 0, 0) + u' ';
        CurMailServer.SMTPPort = address.section(u':', 1).toInt();
        CurMailServer.SenderMail = env("ORBLEK_TEST_SMTP_USER");
        CurMailServer.SenderPasWrd = env("ORBLEK_TEST_SMTP_PASSWORD");
    }

    QString token;

private:
    std::unique_ptr<InetHome> m_home;
};

TEST_F(MailPeers, AMailWithAttachmentsReachesItsToCcAndBccOverStartTls)
{
    QTemporaryDir dir;
    QByteArray pdf = "%PDF-1.4\n";
    for (int i = 0; i < 5000; ++i)
        pdf.append(char(QRandomGenerator::global()->bounded(256)));
    putFile(dir.filePath(u"Invoice 7.PDF"_s), pdf);
    putFile(dir.filePath(u"notes.txt"_s), "first line\n");
    const QString subject = u"فاتورة رقم 7 "_s + token;
    const QString body = u"<p>مرحبا، find attached our invoice</p>"_s;
    LastMailError = u"an earlier failure"_s;

    ASSERT_TRUE(SendDocumentMail(body, subject, u"to1@example.com; to2@example.com,to3@example.com;;"_s,
                                 u"cc1@example.com; cc2@example.com"_s, u"bcc1@example.com"_s, true,
                                 {dir.filePath(u"Invoice 7.PDF"_s), dir.filePath(u"notes.txt"_s)}))
        << LastMailError.toStdString();
    EXPECT_EQ(LastMailError, u"an earlier failure"_s); // a success does not clear it

    const auto mail = receivedMail(token);
    ASSERT_TRUE(mail);
    EXPECT_EQ((*mail)[u"peer"].toString(), u"starttls"_s);
    EXPECT_TRUE((*mail)[u"tls"].toBool());
    EXPECT_TRUE((*mail)[u"authenticated"].toBool());
    EXPECT_EQ((*mail)[u"mail_from"].toString(), env("ORBLEK_TEST_SMTP_USER"));
    EXPECT_EQ(strings((*mail)[u"rcpt_tos"]),
              (QStringList{u"to1@example.com"_s, u"to2@example.com"_s, u"to3@example.com"_s, u"cc1@example.com"_s,
                           u"cc2@example.com"_s, u"bcc1@example.com"_s}));
    const QJsonObject headers = (*mail)[u"headers"].toObject();
    EXPECT_EQ(headers[u"To"].toString(), u"to1@example.com, to2@example.com, to3@example.com"_s);
    EXPECT_EQ(headers[u"Cc"].toString(), u"cc1@example.com, cc2@example.com"_s);
    EXPECT_EQ(headers[u"Subject"].toString(), subject);
    for (const QString& name : headers.keys()) {
        EXPECT_NE(name.toLower(), u"bcc"_s);
        EXPECT_FALSE(headers[name].toString().contains(u"bcc1"_s)) << name.toStdString();
    }

    const QJsonArray parts = (*mail)[u"parts"].toArray();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0][u"content_type"].toString(), u"text/html"_s);
    EXPECT_EQ(QString::fromUtf8(partData(parts[0].toObject())), body);
    EXPECT_EQ(parts[1][u"content_type"].toString(), u"application/pdf"_s);
    EXPECT_EQ(parts[1][u"filename"].toString(), u"Invoice 7.PDF"_s);
    EXPECT_EQ(partData(parts[1].toObject()), pdf);
    EXPECT_EQ(parts[2][u"content_type"].toString(), u"text/plain"_s);
    EXPECT_EQ(partData(parts[2].toObject()), QByteArray("first line\n"));
}

TEST_F(MailPeers, ImplicitTlsCarriesAPlainBodyWithItsLineEnds)
{
    MailMessage message;
    message.From = env("ORBLEK_TEST_SMTP_USER");
    message.To = {u"to@example.com"_s};
    message.Subject = u"Plain "_s + token;
    message.Body = u"Line one\nLine two"_s;
    NetTransfer::SmtpRequest request;
    request.Host = env("ORBLEK_TEST_SMTP_IMPLICIT").section(u':', 0, 0);
    request.Port = env("ORBLEK_TEST_SMTP_IMPLICIT").section(u':', 1).toInt();
    request.Tls = NetTransfer::SmtpTls::Implicit;
    request.UserName = message.From;
    request.Password = env("ORBLEK_TEST_SMTP_PASSWORD");
    request.From = message.From;
    request.Recipients = MailRecipients(message);
    request.Message = ComposeMailMessage(message);
    NetTransfer::sendMail(request);

    const auto mail = receivedMail(token);
    ASSERT_TRUE(mail);
    EXPECT_EQ((*mail)[u"peer"].toString(), u"implicit"_s);
    EXPECT_TRUE((*mail)[u"tls"].toBool());
    EXPECT_TRUE((*mail)[u"authenticated"].toBool());
    const QJsonObject part = (*mail)[u"parts"].toArray()[0].toObject();
    EXPECT_EQ(part[u"content_type"].toString(), u"text/plain"_s);
    EXPECT_EQ(part[u"charset"].toString(), u"utf-8"_s);
    EXPECT_EQ(partData(part), QByteArray("Line one\r\nLine two\r\n"));
}

TEST_F(MailPeers, EveryFailedSendIsReportedAndNothingIsSent)
{
    const struct {
        const char* name;
        const char* server;
        bool trustTestAuthority;
        bool wrongPassword;
        QString to;
        QString cause;
    } cases[] = {
        {"server without STARTTLS", "ORBLEK_TEST_SMTP_PLAIN", true, false, u"a@example.com"_s,
         u"does not offer a secured connection"_s},
        {"certificate of an unknown authority", "ORBLEK_TEST_SMTP_STARTTLS", false, false, u"a@example.com"_s,
         u"certificate could not be verified"_s},
        {"wrong password", "ORBLEK_TEST_SMTP_STARTTLS", true, true, u"a@example.com"_s,
         u"refused the user name or password"_s},
        {"connection closed after the data", "ORBLEK_TEST_SMTP_STARTTLS", true, false, u"drop-a@example.com"_s,
         u"closed the connection"_s},
        {"no recipient", "ORBLEK_TEST_SMTP_STARTTLS", true, false, u" ; , "_s, u"no address"_s},
        {"no sender", "ORBLEK_TEST_SMTP_STARTTLS", true, false, u"a@example.com"_s, u"No sender mail account"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useServer(c.server);
        const QString password = c.wrongPassword ? u"not-the-password-"_s + token : CurMailServer.SenderPasWrd;
        CurMailServer.SenderPasWrd = password;
        if (QByteArray(c.name) == "no sender")
            CurMailServer.SenderMail.clear();
        NetTransfer::setTrustedCaFile(c.trustTestAuthority ? env("ORBLEK_TEST_PEER_CA") : QString());
        const QString subject = QString::fromLatin1(c.name) + u' ' + token;

        EXPECT_FALSE(SendDocumentMail(u"Body"_s, subject, c.to, {}, {}, false));
        EXPECT_TRUE(LastMailError.contains(c.cause)) << LastMailError.toStdString();
        EXPECT_FALSE(LastMailError.contains(password));
        EXPECT_FALSE(receivedMail(token));
    }
    // The server without TLS never saw a login or a mail.
    for (const QString& sub : {u"auth"_s, u"mail"_s}) {
        for (const QJsonObject& record : peerRecords(sub))
            EXPECT_NE(record[u"peer"].toString(), u"plain"_s) << sub.toStdString();
    }
}

TEST_F(MailPeers, UpdateFilesDownloadWholeAndAMissingOneFailsLeavingTheOldFile)
{
    QString site = env("ORBLEK_TEST_HTTPS");
    putFile(ApplicData::BinFolder() + u"Installation.ini"_s, "[UPDATE]\nUpdateSite=" + site.toUtf8() + "\n");
    InitInetUtl({});
    ASSERT_EQ(UpdateBaseUrl, site + u"updates/ORBLEK/"_s);
    QByteArray content;
    for (int i = 0; i < 300000; ++i)
        content.append(char(QRandomGenerator::global()->bounded(256)));
    const QString name = token + u".bin"_s;
    putFile(env("ORBLEK_TEST_PEER_DIR") + u"/www/updates/ORBLEK/"_s + name, content);
    QTemporaryDir dir;

    EXPECT_TRUE(DownloadFile(dir.filePath(name)));
    EXPECT_EQ(fileBytes(dir.filePath(name)), content);

    const QString missing = dir.filePath(u"missing-"_s + name);
    putFile(missing, "the file as it was");
    const QString failure = thrownMessage([&] { DownloadFile(missing); });
    EXPECT_TRUE(failure.contains(u"not found"_s)) << failure.toStdString();
    EXPECT_TRUE(failure.contains(u"missing-"_s + name)) << failure.toStdString();
    EXPECT_EQ(fileBytes(missing), QByteArray("the file as it was"));

    EXPECT_TRUE(IsOnline(site));
    NetTransfer::setTrustedCaFile({});
    EXPECT_THROW(NetTransfer::downloadToFile(site + u"updates/ORBLEK/"_s + name, dir.filePath(u"x"_s)), AppError);
    EXPECT_FALSE(IsOnline(u"https://127.0.0.1:1/"_s));
    EXPECT_FALSE(IsOnline(u"file:///etc/passwd"_s));
}

TEST(MailServers, ADownloadWithoutAnUpdateSiteFails)
{
    InetHome home;
    InitInetUtl({});
    EXPECT_THROW(DownloadFile(QDir::temp().filePath(u"RemoteFileList.txt"_s)), AppError);
}
