/*
 * Turns a MailMessage into the bytes handed to the mail server, and typed address lists into
 * single addresses. ComposeMailMessage checks every address, writes the headers and then appends
 * the body and one part for each attachment. The header and part helpers return whole lines ending
 * in CR LF, so their results can simply be joined. Bcc addresses leave through MailRecipients and
 * do not enter the composed text.
 */
#include "foundation/MailMessage.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <QUuid>

namespace {
const QByteArray CrLf = "\r\n";
// Raw bytes per encoded word: 39 bytes make 52 base64 characters, so that
// "Subject: =?UTF-8?B?...?=" stays within 78 characters a line.
constexpr int EncodedWordBytes = 39;

// Control characters, the tab and DEL count as not plain, so a text holding them gets encoded too.
bool isPlainAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// RFC 2047 encoded words, folded onto continuation lines, each word cut at a
// character boundary.
QByteArray encodeHeaderText(const QString& text)
{
    if (isPlainAscii(text))
        return text.toLatin1();
    QByteArrayList words;
    QByteArray chunk;
    // Whole code points, so that a character outside the basic plane, two QChars long, is not torn
    // apart between two words.
    const QList<uint> codePoints = text.toUcs4();
    for (uint codePoint : codePoints) {
        const QByteArray bytes = QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1).toUtf8();
        // The word is closed before it would pass the limit: of 30 letters of 2 bytes each, 19
        // fill 38 bytes, the next would make 40, so the words hold 19 and 11 letters.
        if (chunk.size() + bytes.size() > EncodedWordBytes) {
            words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
            chunk.clear();
        }
        chunk.append(bytes);
    }
    if (!chunk.isEmpty())
        words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
    // The blank after CR LF marks a continuation of the same header. Readers drop the white space
    // between neighbouring encoded words, so the text joins up again without a gap.
    return words.join(CrLf + ' ');
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    // MIME allows 76 characters in a base64 line: 100 bytes encode to 136 characters, one line of
    // 76 and one of 60. Empty data gives no line at all.
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out.append(encoded.mid(i, 76)).append(CrLf);
    return out;
}

// The value is written as it stands, so it must bring no line break except a folded one.
// ComposeMailMessage sees to that for the subject and CheckMailAddress for the addresses.
QByteArray header(const char* name, const QByteArray& value)
{
    return QByteArray(name) + ": " + value + CrLf;
}

QByteArray addressList(const QStringList& addresses)
{
    return addresses.join(QStringLiteral(", ")).toUtf8();
}

// Begins with its own Content-Type and ends its headers with an empty line, so the same bytes
// serve as a part of a multipart message or directly behind the main headers.
QByteArray bodyPart(const MailMessage& message)
{
    QByteArray text;
    if (message.IsHtml) {
        text = message.Body.toUtf8();
    } else {
        QString body = message.Body;
        // The pair has to go first; replacing single CRs before it would make two line breaks of
        // each CR LF. "a\r\nb\rc" becomes three lines, each ended by CR LF further down.
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        if (!body.isEmpty() && !body.endsWith(u'\n'))
            body.append(u'\n');
        text = body.toUtf8().replace("\n", CrLf);
    }
    const char* type = message.IsHtml ? "text/html" : "text/plain";
    return header("Content-Type", QByteArray(type) + "; charset=utf-8")
        + header("Content-Transfer-Encoding", "base64") + CrLf + base64Lines(text);
}

// The file name parameter: plain when it is ASCII without quotes, otherwise
// in the RFC 2231 form that names in any script need.
QByteArray fileNameParameter(const QString& name)
{
    if (isPlainAscii(name) && !name.contains(u'"') && !name.contains(u'\\'))
        return "filename=\"" + name.toLatin1() + '"';
    return "filename*=UTF-8''" + QUrl::toPercentEncoding(name);
}

QByteArray attachmentPart(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(TranslateMessageText(QStringLiteral("The attachment could not be read: ")) + path + QStringLiteral(" (")
                       + file.errorString() + u')');
    const QByteArray data = file.readAll();
    const QString name = QFileInfo(path).fileName();
    // The extension alone decides the type; the file's contents are not examined, so the name
    // without its folder is enough.
    const QByteArray type = name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
        ? QByteArray("application/pdf")
        : QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name().toLatin1();
    return header("Content-Type", type) + header("Content-Transfer-Encoding", "base64")
        + header("Content-Disposition", "attachment; " + fileNameParameter(name)) + CrLf + base64Lines(data);
}

QByteArray messageIdDomain(const QString& from)
{
    // Takes what follows the last "@". Without an "@" section would return the whole text, hence
    // the separate test; an address ending in "@" also gets "localhost".
    const QString domain = from.section(u'@', -1);
    return from.contains(u'@') && !domain.isEmpty() ? domain.toUtf8() : QByteArray("localhost");
}
}

QStringList SplitMailAddresses(const QString& text, const QString& separators)
{
    QStringList pieces;
    QString piece;
    auto take = [&] {
        piece = piece.trimmed();
        if (!piece.isEmpty())
            pieces.append(piece);
        piece.clear();
    };
    for (QChar c : text) {
        if (separators.contains(c))
            take();
        else
            piece.append(c);
    }
    // The last piece has no separator behind it, so it is taken here.
    take();
    return pieces;
}

QStringList MailRecipients(const MailMessage& message)
{
    return message.To + message.Cc + message.Bcc;
}

// Blanks are refused even at the ends, so addresses must arrive trimmed, as SplitMailAddresses
// delivers them. Forms with a display name, such as "Name <a@x>", fail as well.
void CheckMailAddress(const QString& address)
{
    bool valid = address.contains(u'@');
    for (QChar c : address) {
        if (c.unicode() <= 0x20 || c == u'<' || c == u'>' || c == u',' || c == u';' || c.unicode() == 0x7f)
            valid = false;
    }
    if (!valid)
        throw AppError(TranslateMessageText(QStringLiteral("Invalid mail address: ")) + address);
}

QByteArray ComposeMailMessage(const MailMessage& message)
{
    // Bcc is checked too, though it is not written below, because it still goes to the server as a
    // recipient. All checks come before the first attachment is read.
    CheckMailAddress(message.From);
    for (const QString& address : MailRecipients(message))
        CheckMailAddress(address);
    QString subject = message.Subject;
    // A line break would end the Subject header and make the rest of the text a header of its own.
    // CR LF becomes two blanks.
    subject.replace(u'\r', u' ').replace(u'\n', u' ');

    QByteArray out = header("Date", QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1())
        + header("Message-ID", '<' + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@'
                                   + messageIdDomain(message.From) + '>')
        + header("From", message.From.toUtf8());
    if (!message.To.isEmpty())
        out += header("To", addressList(message.To));
    if (!message.Cc.isEmpty())
        out += header("Cc", addressList(message.Cc));
    out += header("Subject", encodeHeaderText(subject)) + header("MIME-Version", "1.0");
    if (message.Attachments.isEmpty())
        return out + bodyPart(message);

    // The "_" does not occur in the base64 alphabet, so no encoded line can be mistaken for this
    // boundary.
    const QByteArray boundary = "=_orblek_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    out += header("Content-Type", "multipart/mixed; boundary=\"" + boundary + '"') + CrLf;
    out += "--" + boundary + CrLf + bodyPart(message);
    for (const QString& path : message.Attachments)
        out += "--" + boundary + CrLf + attachmentPart(path);
    // The extra "--" after the boundary tells the reader that no further part follows.
    return out + "--" + boundary + "--" + CrLf;
}
