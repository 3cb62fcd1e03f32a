// Builds the country names lists at build time: each line of the plain-text
// source (the numeric code, a tab, the English name, a tab, the Arabic name;
// "#" lines and empty lines skipped) becomes a row of "ENG_CONT_NAMES.XML"
// and of "ARB_CONT_NAMES.XML" in the output folder. A source with a faulty
// line writes nothing: every fault is reported as "<source>:<line>: <what
// is wrong>" and the tool ends with status 1.
//
//   make_country_names <source.txt> <output folder>

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "resources/tools/TextTableSource.h"
#include "startup/CountryNames.h"

#include <QCoreApplication>
#include <QSet>
#include <cstdio>

namespace {
constexpr int NameSize = 50;

struct Country {
    int code;
    QString english;
    QString arabic;
};

QList<Country> readCountries(const QString& path, QStringList& faults)
{
    QList<Country> countries;
    QSet<int> codes;
    const auto check = [&](const TextTableRow& row, int) -> QString {
        bool isNumber = false;
        const int code = row.key.toInt(&isNumber);
        if (!isNumber || code < 1 || code > 32767)
            return QStringLiteral("the code is no whole number from 1 to 32767");
        if (codes.contains(code))
            return QStringLiteral("the code %1 is entered twice").arg(code);
        const QStringList names = row.text.split(u'\t');
        if (names.size() != 2)
            return QStringLiteral("a line holds the code, the English name and the Arabic name, split by tabs");
        for (const QString& name : names) {
            if (name.trimmed().isEmpty() || name.size() > NameSize)
                return QStringLiteral("a name is empty or longer than %1 characters").arg(NameSize);
        }
        codes.insert(code);
        countries.append({code, names[0], names[1]});
        return {};
    };
    readTextTable(path, QStringLiteral("the code and the names"), check, faults);
    return countries;
}

void writeList(const QList<Country>& countries, bool arabic, const QString& folder)
{
    ClientDataSet names;
    DefineCountryNames(names);
    names.createDataSet();
    for (const Country& country : countries)
        names.appendRecord({country.code, arabic ? country.arabic : country.english});
    saveDataPacket(names, folder + u'/' + CountryNamesFileName(arabic));
}
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 2) {
        std::fprintf(stderr, "Usage: make_country_names <source.txt> <output folder>\n");
        return 2;
    }
    try {
        QStringList faults;
        const QList<Country> countries = readCountries(arguments[0], faults);
        if (printFaults(faults))
            return 1;
        writeList(countries, false, arguments[1]);
        writeList(countries, true, arguments[1]);
    } catch (const AppError& error) {
        std::fprintf(stderr, "make_country_names: %s\n", error.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
