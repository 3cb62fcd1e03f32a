#pragma once

#include <QString>
#include <span>

class ClientDataSet;
class TdmMis;

// The second-language names of the rows of twelve lookup tables, kept in
// SECOND_LANG_TBLS (TABLE_NAME, CODE, DESCRIPTION) without touching the
// tables themselves. One table at a time: its main-language rows
// (dmMis->cdsMainLang) beside its second-language rows
// (dmMis->cdsSecondLangTbl), whose edits wait in the change log for Save.
// Questions go through the dialog seam.
namespace SecondLangNames {

struct Table {
    const char* name;
    const char* key;          // read as ID
    const char* description;  // the name column
    const char* caption;      // what the user reads
};

// The tables in the order of the form's list.
std::span<const Table> Tables();

// The chosen table's key (as ID) and name, ordered by key. Only a table
// of the list is read.
void LoadMainLanguage(TdmMis& dm, int table);
// The chosen table's stored second-language rows; new rows take its name.
// Edits of the rows shown before are first saved or dropped as the user
// answers (Close).
void LoadSecondLanguage(TdmMis& dm, int table);
// The rows of a data-packet file (first field the code, second the name)
// take the place of the table's second-language rows, pending until Save.
// Asks whether the file is for this table and, when rows exist, whether
// they go; false when the user stops there. A path that is not a readable
// file, or a file that is not a data packet, raises and changes nothing.
bool LoadFromPath(TdmMis& dm, int table, const QString& path);
// True when edits wait for Save.
bool Pending(TdmMis& dm);
// Writes the pending edits in one transaction; with none, says "No
// changes found" and returns false. A refused write raises; the edits stay.
// Only a manager (level 2 and up) or the administrator writes.
bool Save(TdmMis& dm);
// Closing: pending edits are saved or dropped as the user answers.
void Close(TdmMis& dm);
}
