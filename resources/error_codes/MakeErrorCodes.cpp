// Builds an error-code table at build time: the plain-text source (one row a
// line: the code, a tab, the text; "#" lines and empty lines skipped) becomes
// the table's XML data packet.
//
//   make_error_codes <table file name> <source.txt> <output file>
//
// The table file name ("SqlErrorCodes.XML", "IBErrorCodes.XML",
// "ArbSqlErrorCodes.XML" or "ArbIBErrorCodes.XML") chooses the fields. A
// source with a faulty line writes nothing: every fault is reported as
// "<source>:<line>: <what is wrong>" and the tool ends with status 1.

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/ErrorCodeTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>
#include <cstdio>

namespace {

struct Row {
    QString code;
    QString text;
};

const ErrorCodeTableFormat* formatOf(const QString& tableFile)
{
    for (const ErrorCodeTableFormat* format :
         {&SqlErrorCodesFormat, &ArbSqlErrorCodesFormat, &IBErrorCodesFormat, &ArbIBErrorCodesFormat}) {
        if (tableFile == QLatin1String(format->fileName))
            return format;
    }
    return nullptr;
}

QStringList sourceLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString()));
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(file.readAll());
    if (decoder.hasError())
        throw AppError(QStringLiteral("%1: is not UTF-8 text").arg(path));
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

// Every "<" is closed by a ">" before the next "<".
bool placeholdersClosed(const QString& text)
{
    bool open = false;
    for (const QChar c : text) {
        if (c == u'<' || c == u'>') {
            if (open == (c == u'<'))
                return false;
            open = !open;
        }
    }
    return !open;
}

QList<Row> readRows(const QString& path, const ErrorCodeTableFormat& format, QStringList& faults)
{
    const QStringList lines = sourceLines(path);
    QList<Row> rows;
    QSet<QString> codes;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const auto fault = [&](const QString& what) { faults.append(QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(what)); };
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0) {
            fault(QStringLiteral("no tab between the code and the text"));
            continue;
        }
        const Row row{line.left(tab), line.mid(tab + 1)};
        bool isNumber = false;
        row.code.toInt(&isNumber);
        if (format.integerKey ? !isNumber : (row.code.isEmpty() || row.code.size() > format.keySize))
            fault(format.integerKey ? QStringLiteral("the code is no whole number")
                                    : QStringLiteral("the code is empty or longer than %1 characters").arg(format.keySize));
        else if (codes.contains(row.code))
            fault(QStringLiteral("the code %1 is entered twice").arg(row.code));
        else if (row.text.isEmpty() || row.text.size() > format.textSize)
            fault(QStringLiteral("the text is empty or longer than %1 characters").arg(format.textSize));
        else if (!placeholdersClosed(row.text))
            fault(QStringLiteral("a placeholder is not closed by \">\""));
        else {
            codes.insert(row.code);
            rows.append(row);
        }
    }
    return rows;
}

void writeTable(const QList<Row>& rows, const ErrorCodeTableFormat& format, const QString& output)
{
    ClientDataSet table;
    const QString keyField = QString::fromLatin1(format.keyField);
    if (format.integerKey)
        table.fieldDefs().add(keyField, FieldType::Integer);
    else
        table.fieldDefs().add(keyField, FieldType::String, format.keySize);
    table.fieldDefs().add(QString::fromLatin1(format.textField), FieldType::String, format.textSize);
    table.createDataSet();
    for (const Row& row : rows) {
        table.append();
        table.field(0).setAsString(row.code);
        table.field(1).setAsString(row.text);
        table.post();
    }
    table.mergeChangeLog();
    const QString folder = QFileInfo(output).absolutePath();
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("The folder %1 could not be made").arg(folder));
    table.saveToFile(output, DataFormat::Xml);
}

}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const ErrorCodeTableFormat* format = arguments.size() == 3 ? formatOf(arguments[0]) : nullptr;
    if (!format) {
        std::fprintf(stderr, "Usage: make_error_codes SqlErrorCodes.XML|IBErrorCodes.XML|ArbSqlErrorCodes.XML|"
                             "ArbIBErrorCodes.XML <source.txt> <output file>\n");
        return 2;
    }
    try {
        QStringList faults;
        const QList<Row> rows = readRows(arguments[1], *format, faults);
        for (const QString& fault : faults)
            std::fprintf(stderr, "%s\n", fault.toUtf8().constData());
        if (!faults.isEmpty())
            return 1;
        writeTable(rows, *format, arguments[2]);
    } catch (const AppError& error) {
        std::fprintf(stderr, "make_error_codes: %s\n", error.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
