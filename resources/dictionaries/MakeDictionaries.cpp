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

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>
#include <cstdio>

namespace {

struct Entry {
    QString english;
    QString arabic; // empty: not translated yet, stored as null
};

class SourceReader {
public:
    SourceReader(const QString& path, const DictionaryFormat& format) : m_path(path), m_width(format.width) {}

    QList<Entry> read()
    {
        const QStringList lines = sourceLines();
        for (int i = 0; i < lines.size(); ++i)
            readLine(lines[i], i + 1);
        return m_entries;
    }

    const QStringList& faults() const { return m_faults; }

private:
    QStringList sourceLines()
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("%1: cannot be read: %2").arg(m_path, file.errorString()));
        QStringDecoder decoder(QStringConverter::Utf8);
        const QString text = decoder.decode(file.readAll());
        if (decoder.hasError())
            throw AppError(QStringLiteral("%1: is not UTF-8 text").arg(m_path));
        QStringList lines = text.split(u'\n');
        for (QString& line : lines) {
            if (line.endsWith(u'\r'))
                line.chop(1);
        }
        return lines;
    }

    void readLine(const QString& line, int number)
    {
        if (line.isEmpty() || line.startsWith(u'#'))
            return;
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            return fault(number, QStringLiteral("no tab between the English and the Arabic text"));
        const Entry entry{line.left(tab), line.mid(tab + 1)};
        if (entry.english.isEmpty())
            return fault(number, QStringLiteral("the English text is empty"));
        if (entry.english.back() <= u' ')
            return fault(number, QStringLiteral("the English text ends with blanks; enter it without them "
                                                "(a text with trailing blanks finds the entry without them)"));
        if (!fits(entry.english, QStringLiteral("English"), number) || !fits(entry.arabic, QStringLiteral("Arabic"), number))
            return;
        const QString key = entry.english.toCaseFolded();
        if (const auto it = m_lines.constFind(key); it != m_lines.constEnd())
            return fault(number, QStringLiteral("the English text \"%1\" is already on line %2 (letter case is ignored)")
                                     .arg(entry.english)
                                     .arg(*it));
        m_lines.insert(key, number);
        m_entries.append(entry);
    }

    bool fits(const QString& text, const QString& which, int number)
    {
        if (text.size() <= m_width)
            return true;
        fault(number, QStringLiteral("the %1 text has %2 characters, more than the field's %3")
                          .arg(which)
                          .arg(text.size())
                          .arg(m_width));
        return false;
    }

    void fault(int number, const QString& what)
    {
        m_faults.append(QStringLiteral("%1:%2: %3").arg(m_path).arg(number).arg(what));
    }

    QString m_path;
    int m_width;
    QList<Entry> m_entries;
    QHash<QString, int> m_lines; // case-folded English text -> its line
    QStringList m_faults;
};

void writeDictionary(const QList<Entry>& entries, const DictionaryFormat& format, const QString& output)
{
    ClientDataSet table;
    table.fieldDefs().add(QString::fromLatin1(format.englishField), FieldType::String, format.width);
    table.fieldDefs().add(QString::fromLatin1(format.arabicField), FieldType::String, format.width);
    table.createDataSet();
    Field& english = table.field(0);
    Field& arabic = table.field(1);
    for (const Entry& entry : entries) {
        table.append();
        english.setAsString(entry.english);
        if (!entry.arabic.isEmpty())
            arabic.setAsString(entry.arabic);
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
    const QString kind = arguments.value(0);
    if (arguments.size() != 3 || (kind != u"captions" && kind != u"messages")) {
        std::fprintf(stderr, "Usage: make_dictionaries captions|messages <source.txt> <dictionary file>\n");
        return 2;
    }
    const DictionaryFormat& format = kind == u"captions" ? CaptionDictionaryFormat : MessageDictionaryFormat;
    try {
        SourceReader reader(arguments[1], format);
        const QList<Entry> entries = reader.read();
        for (const QString& fault : reader.faults())
            std::fprintf(stderr, "%s\n", fault.toUtf8().constData());
        if (!reader.faults().isEmpty())
            return 1;
        writeDictionary(entries, format, arguments[2]);
    } catch (const AppError& error) {
        std::fprintf(stderr, "make_dictionaries: %s\n", error.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
