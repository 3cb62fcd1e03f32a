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

// Where parameters end: PSQL code names its own variables :NAME. Stored
// code (CREATE, ALTER or RECREATE of a procedure, trigger, function or
// package) has no parameters; EXECUTE BLOCK has them in its declaration,
// up to the AS that opens its body.
class PsqlBody {
public:
    // Whether the words still matter: the first four tell stored code, and
    // only EXECUTE BLOCK needs more until its body starts.
    bool wantsWords() const { return !m_inBody && (m_words.size() < 4 || isExecuteBlock()); }
    // Takes the statement's words outside literals and comments, with the
    // depth of parentheses they stand at.
    void word(QStringView word, int depth)
    {
        const QString upper = word.toString().toUpper();
        if (m_words.size() < 4)
            m_words.append(upper);
        if (m_inBody)
            return;
        if (isExecuteBlock())
            m_inBody = depth == 0 && upper == u"AS";
        else
            m_inBody = isStoredCode();
    }
    bool inBody() const { return m_inBody; }

private:
    bool isExecuteBlock() const
    {
        return m_words.size() >= 2 && m_words[0] == u"EXECUTE" && m_words[1] == u"BLOCK";
    }
    bool isStoredCode() const
    {
        static const QStringList starts{QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("RECREATE")};
        static const QStringList kinds{QStringLiteral("PROCEDURE"), QStringLiteral("TRIGGER"),
                                       QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE")};
        if (m_words.isEmpty() || !starts.contains(m_words[0]))
            return false;
        const bool orAlter = m_words.size() >= 3 && m_words[1] == u"OR" && m_words[2] == u"ALTER";
        const qsizetype kind = orAlter ? 3 : 1;
        return m_words.size() > kind && kinds.contains(m_words[kind]);
    }

    QStringList m_words;
    bool m_inBody = false;
};
}

SqlWithParams parseSqlParams(const QString& sql)
{
    SqlWithParams out;
    QString text;
    text.reserve(sql.size());
    PsqlBody body;
    int depth = 0;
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
        } else if (c == u':' && next == u'"' && !body.inBody()) {
            const qsizetype end = skipQuoted(sql, i + 1, u'"');
            out.names.append(sql.mid(i + 2, end - i - 3).replace(QStringLiteral("\"\""), QStringLiteral("\"")));
            text += u'?';
            i = end;
        } else if (c == u':' && isNameStart(next) && !body.inBody()) {
            qsizetype end = i + 1;
            while (end < sql.size() && isNamePart(sql[end]))
                ++end;
            out.names.append(sql.mid(i + 1, end - i - 1).toUpper());
            text += u'?';
            i = end;
        } else if (isNameStart(c) && (i == 0 || !isNamePart(sql[i - 1]))) {
            qsizetype end = i + 1;
            while (end < sql.size() && isNamePart(sql[end]))
                ++end;
            if (body.wantsWords())
                body.word(QStringView(sql).sliced(i, end - i), depth);
            copyUpTo(end);
        } else {
            if (c == u'?')
                out.names.append(QString());
            depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
            text += c;
            ++i;
        }
    }
    out.text = text.toUtf8();
    return out;
}
