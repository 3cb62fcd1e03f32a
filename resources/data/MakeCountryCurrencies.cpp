// Builds the country-currency list at build time: the plain-text source
// (one country a line, seven columns separated by tabs; "#" lines and empty
// lines skipped) becomes the list's XML data packet.
//
//   make_country_currencies <source.txt> <output file>
//
// A source with a faulty line writes nothing: every fault is reported as
// "<source>:<line>: <what is wrong>" and the tool ends with status 1.

#include "ledger/CountryCurrencies.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "resources/tools/TextTableSource.h"

#include <QCoreApplication>
#include <QSet>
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
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 2) {
        std::fprintf(stderr, "Usage: make_country_currencies <source.txt> <output file>\n");
        return 2;
    }
    try {
        QSet<QString> countries;
        const auto check = [&countries](const TextTableRow& row, int) -> QString {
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
            return {};
        };
        QStringList faults;
        const QList<TextTableRow> rows =
            readTextTable(arguments[0], QStringLiteral("the columns"), check, faults);
        if (!faults.isEmpty()) {
            for (const QString& fault : faults)
                std::fprintf(stderr, "%s\n", qPrintable(fault));
            return 1;
        }
        ClientDataSet list;
        DefineCountryCurrencies(list);
        list.createDataSet();
        for (const TextTableRow& row : rows) {
            QVariantList values{row.key.toInt()};
            const QStringList rest = row.text.split(u'\t');
            for (int i = 0; i < rest.size(); ++i) {
                const bool number = i == 2 || i == 5;
                values << (number ? (rest.at(i).isEmpty() ? QVariant(0) : QVariant(rest.at(i).toInt())) : QVariant(rest.at(i)));
            }
            list.appendRecord(values);
        }
        list.saveToFile(arguments[1], DataFormat::Xml);
    } catch (const AppError& error) {
        std::fprintf(stderr, "make_country_currencies: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
