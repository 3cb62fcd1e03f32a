#include "platform/db/SqlParams.h"

#include <QString>

namespace {
bool isNameStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isNamePart(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

// Index just past the character 'close' found from 'from', or the end.
qsizetype skipTo(const QString& sql, qsizetype from, const QString& close)
{
    const qsizetype at = sql.indexOf(close, from);
    return at < 0 ? sql.size() : at + close.size();
}

// Index just past a literal or identifier quoted by 'quote' starting at
// 'from', where a doubled quote stands for one.
qsizetype skipQuoted(const QString& sql, qsizetype from, QChar quote)
{
    qsizetype i = from + 1;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

QChar closingOf(QChar open)
{
    switch (open.unicode()) {
    case '(': return u')';
    case '[': return u']';
    case '{': return u'}';
    case '<': return u'>';
    default: return open;
    }
}
}

SqlWithParams parseSqlParams(const QString& sql)
{
    SqlWithParams out;
    QString text;
    text.reserve(sql.size());
    qsizetype i = 0;
    auto copyUpTo = [&](qsizetype end) {
        text += QStringView(sql).mid(i, end - i);
        i = end;
    };
    while (i < sql.size()) {
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        if ((c == u'q' || c == u'Q') && next == u'\'' && i + 2 < sql.size()
            && (i == 0 || !isNamePart(sql[i - 1]))) {
            const QString close = QString(closingOf(sql[i + 2])) + u'\'';
            copyUpTo(skipTo(sql, i + 3, close));
        } else if (c == u'\'' || c == u'"') {
            copyUpTo(skipQuoted(sql, i, c));
        } else if (c == u'-' && next == u'-') {
            copyUpTo(skipTo(sql, i, QStringLiteral("\n")));
        } else if (c == u'/' && next == u'*') {
            copyUpTo(skipTo(sql, i + 2, QStringLiteral("*/")));
        } else if (c == u':' && next == u'"') {
            const qsizetype end = skipQuoted(sql, i + 1, u'"');
            out.names.append(sql.mid(i + 2, end - i - 3).replace(QStringLiteral("\"\""), QStringLiteral("\"")));
            text += u'?';
            i = end;
        } else if (c == u':' && isNameStart(next)) {
            qsizetype end = i + 1;
            while (end < sql.size() && isNamePart(sql[end]))
                ++end;
            out.names.append(sql.mid(i + 1, end - i - 1).toUpper());
            text += u'?';
            i = end;
        } else if (c == u'?') {
            out.names.append(QString());
            text += c;
            ++i;
        } else {
            text += c;
            ++i;
        }
    }
    out.text = text.toUtf8();
    return out;
}
