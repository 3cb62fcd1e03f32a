/*
 * Defines the fields of the country-currency list and derives from it a second list with one row
 * per currency, named after the country that issues it. FillCurrencyCountries() reads the whole
 * list first and writes afterwards, because a currency may be met before the row of its own
 * country. The target's fields must be defined by DefineCurrencyCountries() before it is filled.
 */
#include "ledger/CountryCurrencies.h"

#include "platform/dataset/ClientDataSet.h"

#include <QHash>
#include <QSet>

void DefineCountryCurrencies(ClientDataSet& dataSet)
{
    FieldDefs& defs = dataSet.fieldDefs();
    defs.clear();
    defs.add(QStringLiteral("CONT_ID"), FieldType::SmallInt);
    defs.add(QStringLiteral("NAME"), FieldType::String, 120);
    defs.add(QStringLiteral("CONT_CODE"), FieldType::String, 12);
    defs.add(QStringLiteral("PHONE_CODE"), FieldType::SmallInt);
    defs.add(QStringLiteral("CURR_CODE"), FieldType::String, 12);
    defs.add(QStringLiteral("CURR_NAME"), FieldType::String, 120);
    defs.add(QStringLiteral("CURR_ID"), FieldType::SmallInt);
}

QString CountryCurrenciesFileName(bool arabic)
{
    const QString english = QString::fromLatin1(CountryCurrenciesFile);
    return arabic ? QStringLiteral("ARB_") + english : english;
}

void DefineCurrencyCountries(ClientDataSet& dataSet)
{
    FieldDefs& defs = dataSet.fieldDefs();
    defs.clear();
    defs.add(QStringLiteral("CURR_ID"), FieldType::SmallInt);
    defs.add(QStringLiteral("NAME"), FieldType::String, 120);
}

void FillCurrencyCountries(ClientDataSet& list, ClientDataSet& countries, const QString& europeanUnion)
{
    const Field& id = list.fieldByName(QStringLiteral("CURR_ID"));
    const Field& code = list.fieldByName(QStringLiteral("CURR_CODE"));
    const Field& currencyName = list.fieldByName(QStringLiteral("CURR_NAME"));
    const Field& countryCode = list.fieldByName(QStringLiteral("CONT_CODE"));
    const Field& countryName = list.fieldByName(QStringLiteral("NAME"));
    struct Currency {
        int id;
        QString code;
        QString name;
    };
    QHash<QString, QString> countryByCode;
    QList<Currency> currencies;
    QSet<int> seen;
    // Record numbers count from 1. The first row that uses a currency gives its code and name;
    // later ones are skipped through seen, and an id of 0 gives no row.
    for (int n = 1; n <= list.recordCount(); ++n) {
        countryByCode.insert(list.valueAt(n, countryCode).toString().trimmed(), list.valueAt(n, countryName).toString());
        const int currency = list.valueAt(n, id).toInt();
        if (currency > 0 && !seen.contains(currency)) {
            seen.insert(currency);
            currencies.append({currency, list.valueAt(n, code).toString().trimmed(), list.valueAt(n, currencyName).toString()});
        }
    }
    if (!countries.active())
        countries.createDataSet();
    // Rows of an earlier fill are dropped, so filling again doesn't double the list.
    countries.emptyDataSet();
    for (const Currency& currency : std::as_const(currencies)) {
        // USD looks up US; XCD looks up XC and, when no country has that code, falls back to the
        // currency's name.
        const QString issuer = currency.code.left(2);
        countries.appendRecord(
            {currency.id, issuer == QLatin1String("EU") ? europeanUnion : countryByCode.value(issuer, currency.name)});
    }
    countries.first();
}
