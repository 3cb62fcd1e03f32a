#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class DbConnection;
class TdmMis;

// Delimited text copied into a master or lookup table of the open book. No
// window: the import form and the tests call these.
//
// The text: a line of field names and one record a line, the values in the
// order of the names, all separated by one separator (comma, semicolon, tab
// or blank). A value that starts with a double quote runs to the next double
// quote (separators included; without one, to the end of the line). A value
// starting with "[" leaves its column at its default; an empty value gives a
// NOT NULL column "0". A name that is no column of the table is skipped with
// its value; values beyond the last name are ignored, missing ones are empty.
// A value with an English month abbreviation ("12-JAN-20") is read with the
// import date format (ConfigRec.App.ImpDataDateFormat, ImportDateSeparator)
// and written in the program's date format; any other value stays as typed.
// A value that its column cannot hold exactly is refused with its line and
// column, in the user's language: one holding a control character (a NUL
// would cut it), a number written other than as plain digits with at most
// one point ("1e300", "NaN", "inf") or with more digits before its point
// than the column keeps, a date that is no day of the years 1 to 9999
// ("0000-00-00").
//
// Only the tables of ImportTables() take rows; every name is checked against
// the catalogue and quoted, every value is bound as a parameter of its
// column; the lines are stored in one transaction, all of them or none.
namespace TextImport {

enum class Separator { Comma, Semicolon, Tab, Blank };
// The separator of the form's radio item (0 comma, 1 semicolon, 2 tab, 3 blank).
Separator SeparatorOfItem(int Item);
QChar SeparatorChar(Separator Sep);

// The database administrator, or an employee of security level 3 or more.
bool MayImport(int SecurityLevel, bool IsDbAdmin);
// The same for the logged-in user (cdsCurEmp, CurUserIsDbAdmin).
bool CurrentUserMayImport(TdmMis& Mis);

// The tables open to the import that the book holds, sorted: the lookup
// tables, CUSTOMERS, VENDORS, CONTACTS, PARTS, PART_VENDORS and STORES.
QStringList ImportTables(DbConnection& Conn);

// A column of the chosen table as the catalogue declares it.
struct TColumn {
    enum class Kind { Other, Text, WholeNumber, Number, Date, DateTime };
    QString name;
    bool required = false;  // NOT NULL: ticked in the form's column list
    Kind kind = Kind::Other;
    // The most characters of a text column; for a whole number, the largest
    // value; for a decimal number, the most digits before its point (0:
    // none known).
    qint64 limit = 0;
};
// A table open to the import with its columns in declared order and its
// primary-key columns. Throws AppError for a table that is not open to the
// import or that the book does not hold.
struct TTable {
    QString name;
    QList<TColumn> columns;
    QStringList keyColumns;
    int indexOf(const QString& Column) const;  // -1 when none (letter case ignored)
};
TTable ReadTable(DbConnection& Conn, const QString& Name);

// What the user typed on the form.
struct TRequest {
    QString fieldNames;  // the field-name line
    QString data;        // the data lines
    Separator separator = Separator::Tab;
    // Added to the values of the single key column; ignored for a key of
    // several columns or none.
    qint64 keyOffset = 0;
};

// One data line as read: per column of the table (by index) the text to
// write, absent for a column the line leaves at its default.
struct TParsedLine {
    int line = 0;  // counted from 1
    QList<std::optional<QString>> values;
    QString refusal;  // why the line cannot be written, empty when it can
};
QList<TParsedLine> Parse(const TTable& Table, const TRequest& Request);

// The key offset applies: the table has exactly one key column.
bool OffsetApplies(const TTable& Table);
// The highest value of the single key column, null for an empty table or
// a key of several columns or none.
QVariant HighestKey(DbConnection& Conn, const TTable& Table);

// The data lines with the value in Column's position (a name of the
// field-name line, letter case ignored) replaced by Value in every line, the
// other values kept; nothing when the field-name line holds no such name.
std::optional<QString> ReplaceColumnValue(const TRequest& Request, const QString& Column, const QString& Value);

struct TRefusal {
    int line = 0;
    QString reason;
};
struct TResult {
    int stored = 0;            // lines written (0 when any was refused)
    QList<TRefusal> refused;   // every refused line with its reason
    bool saved() const { return refused.isEmpty(); }
};
// Writes the lines in one transaction; one refused line stores none. A
// single whole-number key column takes no negative key and none that leaves
// the column no room for the next key; the book moves the table's key
// counter past the imported keys in the same transaction. Throws AppError
// when the user may not import (Allowed false) or the table is not open to
// the import.
TResult Import(DbConnection& Conn, const TTable& Table, const TRequest& Request, bool Allowed);

}
