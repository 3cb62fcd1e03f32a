/*
 * Points the program's mail settings at the SMTP server named in the environment and looks up what
 * that server stored. The lookup reads one JSON file per message from the peer's mail folder.
 */
#include "tests/sales/TestMailPeer.h"

#include "foundation/ApplicData.h"
#include "foundation/InetUtl.h"
#include "foundation/NetTransfer.h"
#include "platform/report/ReportSystem.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <memory>

TestMailPeer::TestMailPeer(std::initializer_list<const char*> reportFiles)
{
    const QString server = qEnvironmentVariable("ORBLEK_TEST_SMTP_STARTTLS");
    m_available = !server.isEmpty();
    if (!m_available)
        return;
    ReportSystem::setInteraction(std::make_unique<QuietPrints>());
    const QDir sources = QFileInfo(sampleFamilyFile("ENG")).dir();
    // QFile::copy does not overwrite, so a report already in the folder stays as it is.
    for (const char* name : reportFiles)
        QFile::copy(sources.filePath(QString::fromLatin1(name)), ApplicData::ReportsFolder() + QString::fromLatin1(name));
    NetTransfer::setTrustedCaFile(qEnvironmentVariable("ORBLEK_TEST_PEER_CA"));
    // The variable has the form host:port; "localhost:2525" gives "localhost" and 2525.
    CurMailServer.OutgoingServer = server.section(u':', 0, 0);
    CurMailServer.SMTPPort = server.section(u':', 1).toInt();
    CurMailServer.SenderMail = qEnvironmentVariable("ORBLEK_TEST_SMTP_USER");
    CurMailServer.SenderPasWrd = qEnvironmentVariable("ORBLEK_TEST_SMTP_PASSWORD");
}

TestMailPeer::~TestMailPeer()
{
    // Only an interaction the constructor installed is taken away.
    if (m_available)
        ReportSystem::setInteraction(nullptr);
}

QJsonObject TestMailPeer::Received(const QString& subject)
{
    const QDir mail(qEnvironmentVariable("ORBLEK_TEST_PEER_DIR") + QStringLiteral("/mail"));
    for (const QString& name : mail.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile record(mail.filePath(name));
        if (!record.open(QIODevice::ReadOnly))
            continue;
        // Text that does not parse gives an empty object, whose subject reads as empty, so a
        // record with broken JSON does not match a real subject.
        const QJsonObject message = QJsonDocument::fromJson(record.readAll()).object();
        if (message[QStringLiteral("headers")].toObject()[QStringLiteral("Subject")].toString() == subject)
            return message;
    }
    return {};
}
