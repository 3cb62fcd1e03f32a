#pragma once

#include "foundation/BilingualFiles.h"

#include <QString>
#include <span>

class ClientDataSet;
class QObject;

// A payroll code list of the payroll module: the in-memory dataset of that
// name (CODE or codeField, DESCRIPTION, and SHORT_KEY for the day types),
// kept as a data packet file per interface language in the data folder,
// rebuilt from its built-in rows when the file cannot be read.
struct PayrollList {
    const char* dataSet;      // cdsEmpPayMethods
    const char* file;         // "EMP_PAY_METHODS.XML", without the language prefix
    const char* statusName;   // shown while it loads; null: the file name
    const char* codeField;    // CODE, LEAVE_PERIOD for the leave periods
    const char* indexField;   // the order after loading
    int descriptionSize;
    bool packed;              // written as a binary packet in spite of its name
    bool englishOnly;         // empty in an Arabic interface
    std::span<const BilingualRow> rows;
    // The day types' one-letter keys, one a row; empty for the other lists.
    std::span<const char* const> shortKeys = {};
};

// The lists in the order the English interface loads them.
std::span<const PayrollList> PayrollLists();
// The lists in the order the Arabic interface loads them (no English-only
// list among them).
std::span<const PayrollList* const> ArabicPayrollLists();
const PayrollList& PayrollListOf(const char* dataSet);

// The one name a list's file has in a language: "ENG_" or "ARB_" and the
// list's file name in capitals, ".XML" included.
QString PayrollListFileName(const PayrollList& list, bool arabic);

// Gives the closed list dataset its fields.
void DefinePayrollList(ClientDataSet& dataSet, const PayrollList& list);

// Loads the lists of the interface language into the datasets of `owner`
// from the data folder, each found under its one name without regard to
// letter case. A list whose file cannot be read, and with newVersion the
// first list (English) or the first two (Arabic), is rebuilt from its
// built-in rows and written under its one name. A file that cannot be
// written raises its error: that list keeps its built-in rows and the
// lists after it stay empty.
void LoadPayrollLists(QObject& owner, const QString& dataFolder, bool arabic, bool newVersion);
