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

// The currencies' own countries: one row per currency of the list (CURR_ID,
// NAME). A currency's country is the one whose ISO 3166 code begins the
// currency's ISO 4217 code (US for USD, SA for SAR), not the first country
// of the list that pays in it (American Samoa for the dollar). The euro's
// code begins with EU, the code ISO 3166 reserves for the European Union,
// which the list has no row for: it is named europeanUnion. A currency of
// no single country (XCD, XOF, ANG) goes by its own name.
void DefineCurrencyCountries(ClientDataSet& dataSet);
void FillCurrencyCountries(ClientDataSet& list, ClientDataSet& countries, const QString& europeanUnion);
