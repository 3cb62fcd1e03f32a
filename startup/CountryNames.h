#pragma once

#include <QString>

class ClientDataSet;

// The country names list: CONT_ID (16-bit, required: the country's numeric
// code) and NAME (50 characters), one file per language, "ENG_CONT_NAMES.XML"
// and "ARB_CONT_NAMES.XML". The build makes them in the Bin folder from
// resources/data/CountryNames.txt; a copy in the data folder, once edited
// there, takes their place.
QString CountryNamesFileName(bool arabic);
// Gives the closed dataset the list's field definitions.
void DefineCountryNames(ClientDataSet& names);
