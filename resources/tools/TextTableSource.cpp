/*
 * Reads two-column source text into rows and writes a finished table out as a data packet. File
 * failures throw AppError at once, while faults in single lines are collected, so one run can
 * report them together through printFaults.
 */
#include "resources/tools/TextTableSource.h"

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstdio>

namespace {

QStringList sourceLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString()));
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(file.readAll());
    // Asked only after the decoding above, since the decoder notes bad bytes as it converts.
    if (decoder.hasError())
        throw AppError(QStringLiteral("%1: is not UTF-8 text").arg(path));
    // Empty pieces are kept, so an index plus one stays the line's number in the file.
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

}

QList<TextTableRow> readTextTable(const QString& path, const QString& columns, const TextTableCheck& check,
                                  QStringList& faults)
{
    const QStringList lines = sourceLines(path);
    QList<TextTableRow> rows;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const auto fault = [&](const QString& what) { faults.append(QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(what)); };
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Only the first tab splits: "a\tb\tc" gives key "a" and text "b\tc". A leading tab gives
        // an empty key, left to check to judge.
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0) {
            fault(QStringLiteral("no tab between %1").arg(columns));
            continue;
        }
        const TextTableRow row{line.left(tab), line.mid(tab + 1)};
        if (const QString what = check(row, i + 1); !what.isEmpty())
            fault(what);
        else
            rows.append(row);
    }
    return rows;
}

bool printFaults(const QStringList& faults)
{
    for (const QString& fault : faults)
        std::fprintf(stderr, "%s\n", fault.toUtf8().constData());
    return !faults.isEmpty();
}

void saveDataPacket(ClientDataSet& table, const QString& output)
{
    // Merged before saving, so the packet holds final rows and not pending changes.
    table.mergeChangeLog();
    const QString folder = QFileInfo(output).absolutePath();
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("The folder %1 could not be made").arg(folder));
    table.saveToFile(output, DataFormat::Xml);
}
