#pragma once

class ClientDataSet;

// The country-currency list "CONT_CURR_DATA.XML": one row per country with
// its currency (CONT_ID, NAME, CONT_CODE, PHONE_CODE, CURR_CODE, CURR_NAME,
// CURR_ID: the ISO 4217 numeric code, 0 for a country without a currency
// of its own). Built from resources/data/CONT_CURR_DATA.txt.
inline constexpr char CountryCurrenciesFile[] = "CONT_CURR_DATA.XML";

// Gives the dataset the list's field definitions.
void DefineCountryCurrencies(ClientDataSet& dataSet);
