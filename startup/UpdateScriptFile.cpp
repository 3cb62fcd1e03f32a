/*
 * Cuts the text of an update script into numbered sections and their statements.
 * ReadUpdateScriptFile loads the file and passes it to ParseUpdateScript, which first finds all
 * header lines and then gives the text between two headers to SqlScript::split. An error anywhere
 * throws, so a caller gets the whole script or none of it.
 */
#include "startup/UpdateScriptFile.h"

#include "platform/core/AppError.h"
#include "platform/db/DbError.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// The number of a header line ("10003:"), or -1 for any other line.
int headerNumber(const QString& line)
{
    // Nine digits at most keep toInt in range, as 999999999 is below the int limit of 2147483647.
    // The trailing blanks allowed also cover the carriage return that splitting at line feeds
    // leaves on files with Windows line ends.
    static const QRegularExpression header(QStringLiteral("^\\s*(\\d{1,9})\\s*:\\s*$"));
    const QRegularExpressionMatch match = header.match(line);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The lines of one part of the script at their own line numbers: the lines
// before it are left empty.
QString linesAt(const QStringList& lines, int first, int end)
{
    QString text(first, u'\n');
    for (int i = first; i < end; ++i)
        text += lines[i] + u'\n';
    return text;
}
}

QList<UpdateScriptSection> ParseUpdateScript(const QString& text, const QString& source)
{
    // A byte order mark (a file saved on Windows) is no part of the first line.
    const QStringList lines = (text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text).split(u'\n');
    QList<int> headers;
    for (int i = 0; i < lines.size(); ++i) {
        if (headerNumber(lines[i]) >= 0)
            headers.append(i);
    }
    const int preambleEnd = headers.isEmpty() ? int(lines.size()) : headers.first();
    // Without a header the preamble is the whole file, so an empty script passes and gives no
    // sections, while one with statements is refused.
    if (!SqlScript::split(linesAt(lines, 0, preambleEnd)).isEmpty())
        throw DbError(QStringLiteral("%1: statements stand before the first section header").arg(source));
    QList<UpdateScriptSection> sections;
    for (int h = 0; h < headers.size(); ++h) {
        const int line = headers[h];
        UpdateScriptSection section;
        section.number = headerNumber(lines[line]);
        section.line = line + 1;
        // An equal number is refused too. Both the choice of pending sections and
        // GetScriptLastSectionNumber rely on this growth.
        if (!sections.isEmpty() && section.number <= sections.last().number)
            throw DbError(QStringLiteral("%1, line %2: section %3 follows section %4; section numbers must grow")
                              .arg(source, QString::number(section.line), QString::number(section.number),
                                   QString::number(sections.last().number)));
        // One past the section's last line: the next header, or the end of the file for the last
        // section.
        const int end = h + 1 < headers.size() ? headers[h + 1] : int(lines.size());
        try {
            section.statements = SqlScript::split(linesAt(lines, line + 1, end));
        } catch (const DbError& error) {
            throw DbError(source + QStringLiteral(": ") + error.message());
        }
        sections.append(section);
    }
    return sections;
}

QList<UpdateScriptSection> ReadUpdateScriptFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The database update script %1 cannot be read: %2").arg(path, file.errorString()));
    return ParseUpdateScript(QString::fromUtf8(file.readAll()), QFileInfo(path).fileName());
}

int GetScriptLastSectionNumber(const QList<UpdateScriptSection>& sections)
{
    // The last section also has the highest number, because the parser accepts only growing ones.
    return sections.isEmpty() ? 0 : sections.last().number;
}
