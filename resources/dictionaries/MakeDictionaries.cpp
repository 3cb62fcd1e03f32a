// Builds a translation dictionary at build time: the plain-text source (one
// entry a line: the English text, a tab, the Arabic text; "#" lines and
// empty lines skipped) becomes the dictionary's XML data packet.
//
//   make_dictionaries captions|messages <source.txt> <dictionary file>
//
// A source with a faulty line writes nothing: every fault is reported as
// "<source>:<line>: <what is wrong>" and the tool ends with status 1.

#include "foundation/DictionaryFormat.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "resources/tools/TextTableSource.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>
#include <cstdio>

namespace {

// Empty when text has at most width characters, else the fault of the
// English or Arabic (which) text.
QString widthFault(const QString& text, const char* which, int width)
{
    if (text.size() <= width)
        return {};
    return QStringLiteral("the %1 text has %2 characters, more than the field's %3")
        .arg(QLatin1String(which)).arg(text.size()).arg(width);
}

// The entries of the source at path (key: the English text; text: the
// Arabic text, empty when not translated yet); the faulty lines go to faults.
QList<TextTableRow> readEntries(const QString& path, const DictionaryFormat& format, QStringList& faults)
{
    QHash<QString, int> lines; // case-folded English text -> its line
    const auto check = [&](const TextTableRow& entry, int line) -> QString {
        if (entry.key.isEmpty())
            return QStringLiteral("the English text is empty");
        if (entry.key.back() <= u' ')
            return QStringLiteral("the English text ends with blanks; enter it without them "
                                  "(a text with trailing blanks finds the entry without them)");
        if (QString fault = widthFault(entry.key, "English", format.width); !fault.isEmpty())
            return fault;
        if (QString fault = widthFault(entry.text, "Arabic", format.width); !fault.isEmpty())
            return fault;
        const QString key = entry.key.toCaseFolded();
        if (const auto it = lines.constFind(key); it != lines.constEnd())
            return QStringLiteral("the English text \"%1\" is already on line %2 (letter case is ignored)")
                .arg(entry.key)
                .arg(*it);
        lines.insert(key, line);
        return {};
    };
    return readTextTable(path, QStringLiteral("the English and the Arabic text"), check, faults);
}

void writeDictionary(const QList<TextTableRow>& entries, const DictionaryFormat& format, const QString& output)
{
    ClientDataSet table;
    table.fieldDefs().add(QString::fromLatin1(format.englishField), FieldType::String, format.width);
    table.fieldDefs().add(QString::fromLatin1(format.arabicField), FieldType::String, format.width);
    table.createDataSet();
    Field& english = table.field(0);
    Field& arabic = table.field(1);
    for (const TextTableRow& entry : entries) {
        table.append();
        english.setAsString(entry.key);
        if (!entry.text.isEmpty()) // an empty Arabic text is stored as null
            arabic.setAsString(entry.text);
        table.post();
    }
    saveDataPacket(table, output);
}

}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QString kind = arguments.value(0);
    if (arguments.size() != 3 || (kind != u"captions" && kind != u"messages")) {
        std::fprintf(stderr, "Usage: make_dictionaries captions|messages <source.txt> <dictionary file>\n");
        return 2;
    }
    const DictionaryFormat& format = kind == u"captions" ? CaptionDictionaryFormat : MessageDictionaryFormat;
    try {
        QStringList faults;
        const QList<TextTableRow> entries = readEntries(arguments[1], format, faults);
        if (printFaults(faults))
            return 1;
        writeDictionary(entries, format, arguments[2]);
    } catch (const AppError& error) {
        std::fprintf(stderr, "make_dictionaries: %s\n", error.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
