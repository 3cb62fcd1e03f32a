// Builds the country-currency lists at build time: the plain-text source
// (one country a line, seven columns separated by tabs; "#" lines and empty
// lines skipped) becomes the list's XML data packet; with --arabic also the
// Arabic list, whose country names come from the country names source and
// whose currency names come from the Arabic catalogue of ISO 4217 names
// (a gettext .mo file), else from the project's own Arabic names.
//
//   make_country_currencies <source.txt> <output file>
//       [--arabic <output file> <CountryNames.txt> <iso_4217.mo> <ArabicCurrencyNames.txt>]
//
// A source with a faulty line writes nothing: every fault is reported as
// "<source>:<line>: <what is wrong>" and the tool ends with status 1. A
// currency left without an Arabic name is such a fault.

#include "ledger/CountryCurrencies.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "resources/tools/TextTableSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QtEndian>
#include <cstdio>

namespace {
constexpr int Columns = 7;

bool isWholeNumber(const QString& text, bool allowEmpty)
{
    if (text.isEmpty())
        return allowEmpty;
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

// An entry's text up to its first plural form.
QString firstForm(const QByteArray& entry)
{
    const qsizetype end = entry.indexOf('\0');
    return QString::fromUtf8(end < 0 ? entry : entry.left(end));
}

// The translations of a gettext catalogue (.mo): the untranslated text of
// each entry to its translation; the header, entries with a context and
// plural forms beyond the first are left out.
QHash<QString, QString> readCatalogue(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString()));
    const QByteArray data = file.readAll();
    const auto bad = [&path] { return AppError(QStringLiteral("%1: is not a gettext catalogue").arg(path)); };
    if (data.size() < 20)
        throw bad();
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const quint32 magic = qFromLittleEndian<quint32>(bytes);
    const bool little = magic == 0x950412deU;
    if (!little && magic != 0xde120495U)
        throw bad();
    const auto word = [&](qsizetype at) -> quint32 {
        if (at < 0 || at + 4 > data.size())
            throw bad();
        return little ? qFromLittleEndian<quint32>(bytes + at) : qFromBigEndian<quint32>(bytes + at);
    };
    const auto text = [&](qsizetype table, quint32 index) -> QByteArray {
        const quint32 length = word(table + 8 * qsizetype(index));
        const quint32 offset = word(table + 8 * qsizetype(index) + 4);
        if (qsizetype(offset) + qsizetype(length) > data.size())
            throw bad();
        return data.mid(offset, length);
    };
    const quint32 count = word(8);
    const quint32 originals = word(12);
    const quint32 translations = word(16);
    QHash<QString, QString> catalogue;
    for (quint32 i = 0; i < count; ++i) {
        const QByteArray original = text(originals, i);
        if (original.isEmpty() || original.contains('\x04'))
            continue;
        const QString translated = firstForm(text(translations, i));
        if (!translated.isEmpty())
            catalogue.insert(firstForm(original), translated);
    }
    return catalogue;
}

// The key column of a two-column source to its second column.
QHash<QString, QString> readPairs(const QString& path, const QString& columns, int textColumn)
{
    QStringList faults;
    const QList<TextTableRow> rows = readTextTable(path, columns, [](const TextTableRow&, int) { return QString(); }, faults);
    if (printFaults(faults))
        throw AppError(QStringLiteral("%1: faulty lines").arg(path));
    QHash<QString, QString> pairs;
    for (const TextTableRow& row : rows)
        pairs.insert(row.key, row.text.section(u'\t', textColumn, textColumn).trimmed());
    return pairs;
}

struct SourceRow {
    TextTableRow row;
    int line = 0;
};

struct ArabicSources {
    QString output;
    QHash<QString, QString> countries; // CONT_ID to its Arabic name
    QHash<QString, QString> catalogue; // English currency name to Arabic
    QHash<QString, QString> own;       // the project's own, before the catalogue
    QString ownPath;
};

// The list's rows; in Arabic the country and currency names translated,
// each name that has no Arabic text adding a fault.
void writeList(const QString& source, const QList<SourceRow>& rows, const QString& output, const ArabicSources* arabic,
               QStringList& faults)
{
    ClientDataSet list;
    DefineCountryCurrencies(list);
    list.createDataSet();
    for (const SourceRow& source_row : rows) {
        QStringList rest = source_row.row.text.split(u'\t');
        const auto fault = [&](const QString& what) {
            faults.append(QStringLiteral("%1:%2: %3").arg(source).arg(source_row.line).arg(what));
        };
        if (arabic) {
            const QString country = arabic->countries.value(source_row.row.key);
            if (country.isEmpty())
                fault(QStringLiteral("the country %1 has no Arabic name in the country names").arg(source_row.row.key));
            rest[0] = country;
            const QString english = rest.at(4);
            const QString currency = arabic->own.value(english, arabic->catalogue.value(english));
            if (!english.isEmpty() && currency.isEmpty())
                fault(QStringLiteral("the currency name \"%1\" has no Arabic name: add it to %2").arg(english, arabic->ownPath));
            rest[4] = currency;
        }
        QVariantList values{source_row.row.key.toInt()};
        for (int i = 0; i < rest.size(); ++i) {
            const bool number = i == 2 || i == 5;
            values << (number ? (rest.at(i).isEmpty() ? QVariant(0) : QVariant(rest.at(i).toInt())) : QVariant(rest.at(i)));
        }
        list.appendRecord(values);
    }
    if (faults.isEmpty())
        saveDataPacket(list, output);
}
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const bool withArabic = arguments.size() == 7 && arguments.at(2) == QLatin1String("--arabic");
    if (arguments.size() != 2 && !withArabic) {
        std::fprintf(stderr, "Usage: make_country_currencies <source.txt> <output file>"
                             " [--arabic <output file> <CountryNames.txt> <iso_4217.mo> <ArabicCurrencyNames.txt>]\n");
        return 2;
    }
    try {
        QSet<QString> countries;
        QList<int> lines;
        const auto check = [&countries, &lines](const TextTableRow& row, int line) -> QString {
            const QStringList rest = row.text.split(u'\t');
            if (rest.size() != Columns - 1)
                return QStringLiteral("%1 columns expected").arg(Columns);
            if (!isWholeNumber(row.key, false) || !isWholeNumber(rest.at(2), true) || !isWholeNumber(rest.at(5), true))
                return QStringLiteral("CONT_ID, PHONE_CODE and CURR_ID must be whole numbers");
            if (rest.at(0).isEmpty() || rest.at(0).size() > 120 || rest.at(4).size() > 120)
                return QStringLiteral("a name is empty or longer than 120 characters");
            if (countries.contains(row.key))
                return QStringLiteral("the country %1 is entered twice").arg(row.key);
            countries.insert(row.key);
            lines.append(line);
            return {};
        };
        QStringList faults;
        const QList<TextTableRow> read = readTextTable(arguments[0], QStringLiteral("the columns"), check, faults);
        if (printFaults(faults))
            return 1;
        QList<SourceRow> rows;
        for (qsizetype i = 0; i < read.size(); ++i)
            rows.append({read.at(i), lines.at(i)});
        writeList(arguments[0], rows, arguments[1], nullptr, faults);
        if (withArabic) {
            ArabicSources arabic;
            arabic.output = arguments[3];
            arabic.countries = readPairs(arguments[4], QStringLiteral("the code and the names"), 1);
            arabic.catalogue = readCatalogue(arguments[5]);
            arabic.ownPath = arguments[6];
            arabic.own = readPairs(arguments[6], QStringLiteral("the English and the Arabic name"), 0);
            writeList(arguments[0], rows, arabic.output, &arabic, faults);
        }
        if (printFaults(faults))
            return 1;
    } catch (const AppError& error) {
        std::fprintf(stderr, "make_country_currencies: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
