#include "platform/settings/SettingsText.h"

#include <QByteArray>
#include <QStringDecoder>

namespace SettingsText {

bool isValidName(QStringView name)
{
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
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == u'\\' && (next == u'\\' || next == u'n' || next == u'r')) {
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
        rest = end < 0 ? Text() : rest.sliced(end + 1);
        if (one.endsWith('\r'))
            one.chop(1);
        line(one);
    }
}
}

QString decode(const QByteArray& bytes, int& unreadable)
{
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = whole.decode(rest);
    if (!whole.hasError())
        return text;
    QString valid;
    splitLines(rest, [&](QByteArrayView bytesOfLine) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString one = decoder.decode(bytesOfLine);
        if (decoder.hasError())
            ++unreadable;
        else
            valid += one + u'\n';
    });
    return valid;
}

void readLines(QStringView text, const std::function<void(QStringView)>& line)
{
    splitLines(text, line);
}

}
