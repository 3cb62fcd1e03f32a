#include "ledger/CountryCurrencies.h"

#include "platform/dataset/ClientDataSet.h"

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
