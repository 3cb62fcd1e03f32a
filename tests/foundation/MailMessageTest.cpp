/*
 * Tests how a mail is put together: splitting typed recipient texts, refusing bad addresses, and
 * composing the bytes to send. A MailMessage is filled field by field, ComposeMailMessage turns it
 * into bytes or raises AppError, and MailRecipients lists who is to get it. A Bcc address shows up
 * in that list but not in the composed bytes.
 */
#include "foundation/MailMessage.h"
#include "platform/core/AppError.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(MailMessage, RecipientTextsSplitAtTheirOwnSeparators)
{
    const struct {
        QString text;
        QString separators;
        QStringList expected;
    } cases[] = {
        // To: ";" and ","; blanks and spare separators dropped.
        {u"a@x.com; b@x.com,c@x.com;;"_s, u";,"_s, {u"a@x.com"_s, u"b@x.com"_s, u"c@x.com"_s}},
        // Cc and Bcc: ";" only, so a comma stays inside one piece.
        {u"a@x.com; b@x.com,c@x.com;;"_s, u";"_s, {u"a@x.com"_s, u"b@x.com,c@x.com"_s}},
        {u""_s, u";,"_s, {}},
        {u" ; , "_s, u";,"_s, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitMailAddresses(c.text, c.separators), c.expected) << c.text.toStdString();
}

TEST(MailMessage, AddressesThatCouldAddHeadersOrRecipientsAreRefused)
{
    EXPECT_NO_THROW(CheckMailAddress(u"sales.office@example.com"_s));
    const QString bad[] = {u""_s, u"no-at-sign"_s, u"a@x.com\r\nBcc: spy@x.com"_s, u"a b@x.com"_s,
                           u"<a@x.com>"_s, u"a@x.com,b@x.com"_s, u"a@x.com;b@x.com"_s};
    // The bad address goes into Cc beside a plain From and To, so a refusal comes from Cc and
    // shows that composing checks the copies too.
    for (const QString& address : bad) {
        MailMessage message;
        message.From = u"sender@example.com"_s;
        message.To = {u"ok@example.com"_s};
        message.Cc = {address};
        EXPECT_THROW(ComposeMailMessage(message), AppError) << address.toStdString();
    }
}

TEST(MailMessage, HeadersCarryToAndCcButNeverBccAndLongSubjectsFold)
{
    MailMessage message;
    message.From = u"sender@example.com"_s;
    message.To = {u"to@example.com"_s};
    message.Cc = {u"cc@example.com"_s};
    message.Bcc = {u"hidden@example.com"_s};
    // Long enough to need folding, and it ends in a line break plus a header line that must not
    // come out as a header of its own.
    message.Subject = QString(u"فاتورة مبيعات رقم ١٢٣ للعميل "_s).repeated(4) + u"\r\nX-Injected: yes"_s;
    message.Body = u"Line one\nLine two"_s;
    const QByteArray wire = ComposeMailMessage(message);

    const QByteArray head = wire.left(wire.indexOf("\r\n\r\n"));
    EXPECT_TRUE(head.contains("\r\nTo: to@example.com\r\n"));
    EXPECT_TRUE(head.contains("\r\nCc: cc@example.com\r\n"));
    EXPECT_FALSE(wire.contains("hidden@example.com"));
    EXPECT_FALSE(wire.contains("\r\nX-Injected"));
    // Splitting at the line feed leaves the carriage return in the piece, so 78 allows 77
    // characters of text plus that one. Body lines are measured too.
    for (const QByteArray& line : wire.split('\n'))
        EXPECT_LE(line.size(), 78) << line.constData();
    EXPECT_EQ(MailRecipients(message),
              (QStringList{u"to@example.com"_s, u"cc@example.com"_s, u"hidden@example.com"_s}));
}

TEST(MailMessage, AnAttachmentThatCannotBeReadRaisesWithItsPath)
{
    QTemporaryDir dir;
    MailMessage message;
    message.From = u"sender@example.com"_s;
    message.To = {u"to@example.com"_s};
    message.Attachments = {dir.filePath(u"missing.pdf"_s)};
    const QString failure = thrownMessage([&] { ComposeMailMessage(message); });
    EXPECT_TRUE(failure.contains(dir.filePath(u"missing.pdf"_s))) << failure.toStdString();
}
