/*
 * Reads a workbook's first sheet by unzipping two XML parts: the shared texts first, then the
 * cells that refer to them by index.
 */
#include "tests/support/WorkbookCells.h"

#include <QProcess>
#include <QStringList>
#include <QXmlStreamReader>

namespace {
QByteArray part(const QString& file, const QString& name)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, name});
    // If unzip cannot start or fails to find the part, the output is empty and so is the result
    // parsed from it.
    unzip.waitForFinished();
    return unzip.readAllStandardOutput();
}
}

QHash<QString, QString> WorkbookCells(const QString& file)
{
    QStringList shared;
    QXmlStreamReader strings(part(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd())
        if (strings.readNextStartElement() && strings.name() == u"t")
            shared.append(strings.readElementText());
    QHash<QString, QString> cells;
    QXmlStreamReader sheet(part(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString address, type;
    while (!sheet.atEnd()) {
        // False also at each closing tag, so the loop runs on to the end of the document.
        if (!sheet.readNextStartElement())
            continue;
        if (sheet.name() == u"c") {
            address = sheet.attributes().value(QLatin1StringView("r")).toString();
            type = sheet.attributes().value(QLatin1StringView("t")).toString();
        } else if (sheet.name() == u"v") {
            const QString value = sheet.readElementText();
            // Type "s" marks an index counted from zero: a value of 2 takes the third shared text.
            // An index out of range gives an empty text.
            cells.insert(address, type == u"s" ? shared.value(value.toInt()) : value);
        }
    }
    return cells;
}
