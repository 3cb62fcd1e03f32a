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
#include "resources/tools/TextTableSource.h"
#include "startup/ErrorCodeTables.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>
#include <cstdio>

namespace {

const ErrorCodeTableFormat* formatOf(const QString& tableFile)
{
    for (const ErrorCodeTableFormat* format :
         {&SqlErrorCodesFormat, &ArbSqlErrorCodesFormat, &IBErrorCodesFormat, &ArbIBErrorCodesFormat}) {
        if (tableFile == QLatin1String(format->fileName))
            return format;
    }
    return nullptr;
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

// The rows of the source at path (key: the code); the faulty lines go to
// faults.
QList<TextTableRow> readRows(const QString& path, const ErrorCodeTableFormat& format, QStringList& faults)
{
    QSet<QString> codes;
    const auto check = [&](const TextTableRow& row, int) -> QString {
        bool isNumber = false;
        row.key.toInt(&isNumber);
        if (format.integerKey ? !isNumber : (row.key.isEmpty() || row.key.size() > format.keySize))
            return format.integerKey ? QStringLiteral("the code is no whole number")
                                     : QStringLiteral("the code is empty or longer than %1 characters").arg(format.keySize);
        if (codes.contains(row.key))
            return QStringLiteral("the code %1 is entered twice").arg(row.key);
        if (row.text.isEmpty() || row.text.size() > format.textSize)
            return QStringLiteral("the text is empty or longer than %1 characters").arg(format.textSize);
        if (!placeholdersClosed(row.text))
            return QStringLiteral("a placeholder is not closed by \">\"");
        codes.insert(row.key);
        return {};
    };
    return readTextTable(path, QStringLiteral("the code and the text"), check, faults);
}

void writeTable(const QList<TextTableRow>& rows, const ErrorCodeTableFormat& format, const QString& output)
{
    ClientDataSet table;
    createErrorCodeTable(table, format);
    for (const TextTableRow& row : rows) {
        table.append();
        table.field(0).setAsString(row.key);
        table.field(1).setAsString(row.text);
        table.post();
    }
    saveDataPacket(table, output);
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
        const QList<TextTableRow> rows = readRows(arguments[1], *format, faults);
        if (printFaults(faults))
            return 1;
        writeTable(rows, *format, arguments[2]);
    } catch (const AppError& error) {
        std::fprintf(stderr, "make_error_codes: %s\n", error.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
