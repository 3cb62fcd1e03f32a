#pragma once

#include <QString>

class ClientDataSet;

// The country-currency list "CONT_CURR_DATA.XML": one row per country with
// its currency (CONT_ID, NAME, CONT_CODE, PHONE_CODE, CURR_CODE, CURR_NAME,
// CURR_ID: the ISO 4217 numeric code, 0 for a country without a currency
// of its own). Built from resources/data/CONT_CURR_DATA.txt, in English
// and, with the country and currency names in Arabic, as
// "ARB_CONT_CURR_DATA.XML".
inline constexpr char CountryCurrenciesFile[] = "CONT_CURR_DATA.XML";

// The list's file name in a language.
QString CountryCurrenciesFileName(bool arabic);

// Gives the dataset the list's field definitions.
void DefineCountryCurrencies(ClientDataSet& dataSet);
