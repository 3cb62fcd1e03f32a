#pragma once

#include <QString>
#include <span>

class ClientDataSet;
class TdmReport;

// The code tables of the company that the DataBase page edits, in the
// order of its list: each a general table of the second data module whose
// new rows take their CODE from KEYS and whose posts and deletes are
// applied at once.
namespace LookupTables {

struct Entry {
    const char* caption;      // the list's text (English)
    const char* table;        // the book's table
    const char* column;       // the one column shown
    const char* title;        // its title (English)
    ClientDataSet* TdmReport::*dataSet;
    // Its posts wait in the change log for the part screens: the page's
    // Post applies them.
    bool appliedByPost = false;
};

std::span<const Entry> Entries();
// The entry at a list index; null outside the list.
const Entry* At(int index);
// The entry's dataset of the module, opened.
ClientDataSet& Opened(const Entry& entry, TdmReport& module);

// List indexes other screens preset.
inline constexpr int PartUnits = 5;
inline constexpr int PriceMultipliers = 9;
inline constexpr int ShippingMethods = 11;
inline constexpr int WorkShifts = 12;
}
