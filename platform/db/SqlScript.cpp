/*
 * Cuts an SQL script into statements and runs them through a connection. One pass over the text
 * skips blanks and comments, then either obeys a SET TERM or reads a statement up to the current
 * terminator; position, line number and terminator are the state these steps share. Running a file
 * reads its text and hands it on to be run, and running a text splits it first, so one parser
 * serves all the entry points. Parse errors and database errors both name the source and a script
 * line.
 */
#include "platform/db/SqlScript.h"

#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Walks a script character by character, keeping the line number.
class Splitter {
public:
    Splitter(const QString& script, const QString& where) : m_text(script), m_where(where)
    {
        if (m_text.startsWith(QChar(0xFEFF)))   // byte order mark of a file saved on Windows
            m_pos = 1;
    }

    QList<SqlStatement> run()
    {
        QList<SqlStatement> statements;
        while (skipBlanksAndComments()) {
            if (atSetTerm()) {
                readSetTerm();
                continue;
            }
            SqlStatement statement = readStatement();
            if (!statement.text.isEmpty())
                statements.append(statement);
        }
        return statements;
    }

private:
    [[noreturn]] void fail(const QString& what, int line) const
    {
        // One arg call fills in all three values, so a %1 inside a file name or a message is not
        // taken for a place marker.
        throw DbError(QStringLiteral("%1, line %2: %3").arg(m_where, QString::number(line), what));
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    bool startsWith(QStringView s) const { return QStringView(m_text).mid(m_pos).startsWith(s); }
    // A blank must follow the word: "SETTING" does not match SET, nor does a SET that ends the
    // text.
    bool startsWithWord(QStringView word) const
    {
        const qsizetype end = m_pos + word.size();
        return QStringView(m_text).mid(m_pos).startsWith(word, Qt::CaseInsensitive)
            && end < m_text.size() && m_text[end].isSpace();
    }

    // Parsing moves forward through here, so that m_line stays in step with m_pos; setting m_pos
    // directly would lose the line breaks passed over.
    void advance(qsizetype count = 1)
    {
        for (; count > 0 && !atEnd(); --count)
            if (m_text[m_pos++] == u'\n')
                ++m_line;
    }

    // Skips blanks and comments between statements; false at the end.
    bool skipBlanksAndComments()
    {
        for (;;) {
            while (!atEnd() && m_text[m_pos].isSpace())
                advance();
            if (atEnd())
                return false;
            if (!skipComment())
                return true;
        }
    }

    bool skipComment()
    {
        if (startsWith(u"--")) {
            while (!atEnd() && m_text[m_pos] != u'\n')
                advance();
            return true;
        }
        if (startsWith(u"/*")) {
            const int line = m_line;
            const qsizetype end = m_text.indexOf(QStringLiteral("*/"), m_pos + 2);
            if (end < 0)
                fail(QStringLiteral("the comment is not closed"), line);
            advance(end + 2 - m_pos);
            return true;
        }
        return false;
    }

    // A 'literal' or "identifier"; a doubled quote stands for itself.
    void skipQuoted()
    {
        const QChar quote = m_text[m_pos];
        const int line = m_line;
        advance();
        for (;;) {
            if (atEnd())
                fail(quote == u'\'' ? QStringLiteral("the string is not closed")
                                    : QStringLiteral("the quoted name is not closed"),
                     line);
            if (m_text[m_pos] == quote) {
                advance();
                // In 'it''s' the first of the two inner quotes is passed here and the second by
                // the advance below, so the literal goes on; any other character after a quote
                // means it has ended.
                if (atEnd() || m_text[m_pos] != quote)
                    return;
            }
            advance();
        }
    }

    SqlStatement readStatement()
    {
        SqlStatement statement;
        statement.line = m_line;
        const qsizetype start = m_pos;
        // The terminator is looked for before quotes and comments, and before the end of the text,
        // so a script may end right after it. Comments inside a statement stay in its text.
        while (!startsWith(m_terminator)) {
            if (atEnd())
                fail(QStringLiteral("the statement does not end with \"%1\"").arg(m_terminator), statement.line);
            const QChar c = m_text[m_pos];
            if (c == u'\'' || c == u'"')
                skipQuoted();
            else if (!skipComment())
                advance();
        }
        // A terminator on its own gives an empty text, which run() drops.
        statement.text = m_text.mid(start, m_pos - start).trimmed();
        advance(m_terminator.size());
        return statement;
    }

    // Only looks ahead and moves nothing, so that another SET statement is still read from its
    // first character.
    bool atSetTerm() const
    {
        if (!startsWithWord(u"SET"))
            return false;
        qsizetype pos = m_pos + 3;
        while (pos < m_text.size() && m_text[pos].isSpace())
            ++pos;
        return QStringView(m_text).mid(pos).startsWith(u"TERM", Qt::CaseInsensitive) && pos + 4 < m_text.size()
            && m_text[pos + 4].isSpace();
    }

    // SET TERM <new terminator> <current terminator>
    void readSetTerm()
    {
        const int line = m_line;
        advance(3);
        // This loop needs no test for the end: atSetTerm() has already found TERM after the
        // blanks.
        while (m_text[m_pos].isSpace())
            advance();
        advance(4);
        while (!atEnd() && m_text[m_pos].isSpace())
            advance();
        QString terminator;
        // The new terminator ends at a blank or at the current one, so "SET TERM ^;" works without
        // a blank: "^" is taken and the loop stops at ";".
        while (!atEnd() && !m_text[m_pos].isSpace() && !(startsWith(m_terminator) && !terminator.isEmpty())) {
            terminator += m_text[m_pos];
            advance();
        }
        while (!atEnd() && m_text[m_pos].isSpace())
            advance();
        // A terminator holding a quote or opening a comment would clash with the scanning of
        // literals and comments, and an empty one would match everywhere, leaving readStatement()
        // unable to move on.
        if (terminator.isEmpty() || terminator.contains(u'\'') || terminator.contains(u'"')
            || terminator.startsWith(u"--") || terminator.startsWith(u"/*") || !startsWith(m_terminator))
            fail(QStringLiteral("SET TERM is written SET TERM <new terminator> %1").arg(m_terminator), line);
        // The old terminator is passed by its own length before the new one replaces it.
        advance(m_terminator.size());
        m_terminator = terminator;
    }

    const QString m_text;
    const QString m_where;
    qsizetype m_pos = 0;
    int m_line = 1;
    QString m_terminator = QStringLiteral(";");
};
}

namespace SqlScript {
QList<SqlStatement> split(const QString& script)
{
    return Splitter(script, QStringLiteral("SQL script")).run();
}

void run(DbConnection& connection, const QString& script, const QString& source)
{
    const QString where = source.isEmpty() ? QStringLiteral("SQL script") : source;
    // The whole script is split before the first statement runs, so a string left open on its last
    // line stops it with nothing applied.
    for (const SqlStatement& statement : Splitter(script, where).run()) {
        try {
            connection.executeDirect(statement.text);
        } catch (const DbError& error) {
            throw DbError(QStringLiteral("%1, line %2: %3").arg(where, QString::number(statement.line), error.message()),
                          error.kind(), error.sqlCode(), error.engineCode());
        }
    }
}

void runFile(DbConnection& connection, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The SQL script %1 could not be read: %2").arg(path, file.errorString()));
    run(connection, QString::fromUtf8(file.readAll()), QFileInfo(path).fileName());
}
}
