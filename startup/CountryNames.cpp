/*
 * Picks the country list file by language and gives a dataset its two columns, clearing old
 * definitions first so that none is doubled.
 */
#include "startup/CountryNames.h"

#include "platform/dataset/ClientDataSet.h"

QString CountryNamesFileName(bool arabic)
{
    return (arabic ? QStringLiteral("ARB_") : QStringLiteral("ENG_")) + QStringLiteral("CONT_NAMES.XML");
}

void DefineCountryNames(ClientDataSet& names)
{
    names.fieldDefs().clear();
    names.fieldDefs().add(QStringLiteral("CONT_ID"), FieldType::SmallInt, 0, true);
    names.fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 50);
}
