#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QtContainerFwd>

class ClientDataSet;
class QDate;

// Small shared routines of the settings unit: 32-bit bit sets (the access
// and option masks), month arithmetic, imported date texts, client-dataset
// field helpers, the company database's folder name and the company-book
// row of a settings text; with a few shared types and constant tables.
// Stateless apart from the settings they read.
namespace Globals {

// A department's share of a payment (the payment screens keep a list).
struct TDepPayInfo {
    qint64 AccBelongsToDep = 0;
    qint64 CounterAccId = 0;
    Money DepAmount;
    Money Discount;
    Money WriteOff;
    QString Vochers;
};

// The levels of the chart-of-accounts tree.
enum class NodeLevelSet { ESTABLISHMENT, MAJOR, MINOR, DETAIL, FINANCIAL };

// File name of a company database.
inline constexpr char CompanyDbFileName[] = "PRUX.FDB";
// Help pages in DocFolder of the account-design screens: English, Arabic.
inline constexpr const char* AccHelpFiles[2] = {"ENG_ACC_HELP.RTF", "ARB_ACC_HELP.TXT"};
// The account name format words, entries 1 to 5 (entry 0 is unused).
inline constexpr const char* AccNameFormatWords[6] = {"", "Department", "Division", "Fund", "Job", "Cost"};
// Day codes of the payroll time sheets.
inline constexpr char TimeSheetDayCodes[14] = {'-', 'P', 'O', 'W', 'U', 'A', 'S',
                                               'E', 'X', 'D', 'H', 'V', 'M', 'Z'};
// Table privileges of the access-rights screens.
inline constexpr const char* TablePrivileges[4] = {"SELECT", "INSERT", "DELETE", "UPDATE"};
// The table name under which a new import-tax record takes its next key.
inline constexpr char ImportTaxesKeyTable[] = "IMPORT_TAXES";

// Bit sets: bit n (0 the least significant) of a 32-bit integer stands for
// member n; only n modulo 32 counts.
bool IsBitSet(qint32 Set, int N);
qint32 SetBit(qint32 Set, int N);
qint32 ClearBit(qint32 Set, int N);
// Bits 0 .. Count-1 all set; false for Count 0 or below.
bool AllBitsSet(qint32 Set, int Count);

// First and last day of the date's month (an invalid date gives an invalid
// date); the day-number forms take and give days since 30 December 1899.
QDate FirstDayOfMonth(const QDate& Date);
QDate LastDayOfMonth(const QDate& Date);
int FirstDayOfMonth(int DayNumber);
int LastDayOfMonth(int DayNumber);

// Only the digits 0-9 and ImportDateSeparator, the separator exactly twice.
bool IsDateText(const QString& Text);
// A date written with an English month abbreviation followed by "-" or "."
// ("15-JAN-2020", "JAN.5.20", any letter case), or a numeric date with two
// ImportDateSeparator ("5/1/20"), becomes a numeric date with that
// separator, two-digit day and month parts and "20" before a two-digit year
// ("15/01/2020", "01/05/2020", "05/01/2020"); returns true. Any other text
// stays as it is and gives false. Meant for day or month first.
bool ConvertMonthNameDate(QString& Text);

// Creates a data field for every field definition of the closed dataset
// that has no field yet.
void CreateMissingFields(ClientDataSet& DataSet);
// When the closed dataset has no field FieldName: adds a lookup field of
// text, size 50, with these lookup properties. A dataset that is open
// raises AppError.
void AddLookupField(ClientDataSet& DataSet, const QString& FieldName, ClientDataSet* LookupDataSet,
                    const QString& KeyFields, const QString& LookupKeyFields, const QString& LookupResultField);

// The name of the folder that holds the database file Path ("/" and "\"
// both separate folders): "/srv/Books/ACME/PRUX.FDB" and
// "C:\Books\ACME\PRUX.FDB" give "ACME". A path without a named folder above
// the file ("C:\PRUX.FDB", "/PRUX.FDB", "PRUX.FDB") raises AppError "wrong
// database file name".
QString GetDatabaseFolderName(const QString& Path);

// Lines: a settings text holding company rows. Finds the first
// BOOK_LOCATION="<BookLocation>"; its row runs from the "<" before it up to
// the next "<". In that row the text from the last "=" before
// "CompanyName=" up to the first blank after "CompanyName=" becomes
// "=" BookLocation " CompanyName=" BookLocation, and the row becomes the
// only content of Lines; returns true. When any of these marks is missing
// Lines stay unchanged and the result is false.
bool ExtractCompanyBookRow(const QString& BookLocation, QStringList& Lines);

}
