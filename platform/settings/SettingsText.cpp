/*
 * Holds the name rules, the escaping of values and the reading of UTF-8 lines. A file is cut into
 * pieces that end at a line feed, each piece is decoded onto the end of the caller's text, and its
 * lines are then handed out as views of that text. Decoding line by line is the slower path, taken
 * only for a piece with invalid bytes.
 */
#include "platform/settings/SettingsText.h"

#include <QByteArray>
#include <QStringDecoder>

namespace SettingsText {

bool isValidName(QStringView name)
{
    // The test for emptiness comes first, as front() and back() need a character.
    if (name.isEmpty() || name.front().isSpace() || name.back().isSpace())
        return false;
    if (name.front() == u';' || name.front() == u'#')
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == u'=' || c == u'[' || c == u']')
            return false;
    }
    return true;
}

QString escape(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        // Without doubling, a value holding a backslash and an n would read back as a line feed.
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

QString unescape(QStringView text)
{
    if (!text.contains(u'\\'))
        return text.toString();
    QString out(text.size(), Qt::Uninitialized);
    out.truncate(unescapeInto(text, out.data()));
    return out;
}

qsizetype unescapeInto(QStringView text, QChar* out)
{
    qsizetype size = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // After the last character this is a null QChar, which matches no escape, so a backslash
        // at the end is kept.
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == u'\\' && (next == u'\\' || next == u'n' || next == u'r')) {
            // Both characters are read before the write, and size never passes i, so out may be
            // the text itself. Skipping the second one makes \\n a backslash and an n: the pair
            // gives one backslash, then the n is copied.
            out[size++] = next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : QChar(u'\\');
            ++i;
        } else {
            out[size++] = c;
        }
    }
    return size;
}

namespace {
// The lines of text, each without its line feed and a carriage return before it.
template <typename Text, typename Line>
void splitLines(Text rest, const Line& line)
{
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        Text one = end < 0 ? rest : rest.first(end);
        // Moved on before the callback runs, so a callback may rewrite its own line. A final line
        // feed adds no empty line: "a\n" gives only "a".
        rest = end < 0 ? Text() : rest.sliced(end + 1);
        if (one.endsWith('\r'))
            one.chop(1);
        line(one);
    }
}

constexpr qsizetype PieceBytes = 64 * 1024;

// The first whole lines of rest, about PieceBytes of them (one longer line alone).
QByteArrayView firstPiece(QByteArrayView rest)
{
    if (rest.size() <= PieceBytes)
        return rest;
    // A line feed byte never occurs inside a longer UTF-8 sequence, so cutting after one splits no
    // character.
    qsizetype end = rest.first(PieceBytes).lastIndexOf('\n');
    if (end < 0)
        end = rest.indexOf('\n', PieceBytes);
    return end < 0 ? rest : rest.first(end + 1);
}

// Appends the piece to text, which has room for it; a line that is not valid
// UTF-8 is left out.
void appendDecoded(QByteArrayView piece, QString& text, int& unreadable)
{
    const qsizetype from = text.size();
    QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // UTF-8 never decodes to more UTF-16 units than it has bytes; the surplus is cut off next.
    text.resize(from + piece.size());
    text.truncate(whole.appendToBuffer(text.data() + from, piece) - text.constData());
    if (!whole.hasError())
        return;
    // One bad line spoils the whole piece's result, so it is dropped and decoded again by line.
    // "a", an invalid line and "b" leave "a\nb\n" and add one to the count.
    text.truncate(from);
    splitLines(piece, [&](QByteArrayView bytesOfLine) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString one = decoder.decode(bytesOfLine);
        if (decoder.hasError()) {
            ++unreadable;
            return;
        }
        text += one;
        text += u'\n';
    });
}
}

void readLines(const QByteArray& bytes, int& unreadable, QString& text, const std::function<void(QStringView)>& line)
{
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    text.reserve(rest.size() + 1); // a line's UTF-16 never outgrows its UTF-8 and line feed
    while (!rest.isEmpty()) {
        const QByteArrayView piece = firstPiece(rest);
        rest = rest.sliced(piece.size());
        const qsizetype from = text.size();
        appendDecoded(piece, text, unreadable);
        splitLines(QStringView(text).sliced(from), line);
    }
}

}
