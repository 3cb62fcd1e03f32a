#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ClientDataSet;
class DbConnection;
class DbQuery;
class Field;
class QDate;

// General database utilities beside the first data module: the next-key
// service over the table KEYS, the text helpers with which posting code
// writes conditions into direct statements, and the text of the last error.

// The message of the last error a save or posting routine caught;
// TdmMis::LogErrorToDb sets it to the message it logs. User-interface
// thread only.
extern QString LastErrorText;
// The statement of the last direct write that gave up after three tries
// that changed no row; the caller hands it to TdmMis::LogErrorToDb.
extern QString LastFailedSql;

// ---- Next keys ----
//
// KEYS holds one row per numbered table (TABLE_NAME, NEW_KEY: the key the
// next request receives unless the table already holds it or a higher one).
// Each request runs in a read-committed transaction of its own on the given
// connection, numbered from transCounter (incremented before it starts,
// back at its old value when the call returns, whatever happens), so it
// commits on its own whatever else is open on the connection.
//
// One UPDATE ... RETURNING takes the KEYS row under its lock, reads NEW_KEY
// and the table's highest key and writes the following value, so two
// connections never receive the same key: the second one waits for the
// first one's commit, is refused with a lock conflict and tries again, up
// to MaxKeyLockTries times in all before the conflict reaches the caller.
// The key column's name comes from the catalogue and is written quoted.
//
// Table names are taken as the catalogue spells them, so that "error_log"
// and "ERROR_LOG" share one KEYS row: the table of exactly that name, else
// the one whose name differs only in letter case, else (no such table) the
// name in upper case, as SQL reads a name without quotes.
inline constexpr int MaxKeyLockTries = 200;

// The next key of tableName. The key is NEW_KEY (null reads as 0), or,
// when the table has no KEYS row yet, |startValue| (the row is made); a
// negative startValue sets the sequence instead: the key is |startValue|-1.
// Either way a key not above the highest value of the table's key column
// becomes that highest value plus 1, and NEW_KEY becomes the key plus 1.
// The highest value counts as 0 when the table has no key column, its key
// column is not an integer column, the table is empty, or the user may not
// read it. Any other failure rolls back and reaches the
// caller; no key is then handed out.
qint64 GetNextTableKey(DbConnection& connection, const QString& tableName, int& transCounter, qint64 startValue = 1);

// The prepared statements of the service on one connection, kept for its
// requests: the first data module keeps one for sqlConn. Must not outlive
// the connection; stays valid across a reconnect.
class NextKeyStatements {
public:
    explicit NextKeyStatements(DbConnection& connection);
    ~NextKeyStatements();
    NextKeyStatements(const NextKeyStatements&) = delete;
    NextKeyStatements& operator=(const NextKeyStatements&) = delete;

    DbConnection& connection() const;
    // The statement of that text, prepared on its first use.
    DbQuery& statement(const QString& sql);
    // The catalogue's spelling of a table name (see above), asked once, in
    // the transaction given (none: in one of its own).
    QString tableName(const QString& table, std::optional<int> transaction = std::nullopt);
    // The table's key column (its first column, catalogue spelling): read
    // with the table's name, else in the transaction given until it is
    // found, then kept; empty for a table the catalogue does not hold,
    // asked again only when the connection's generation has changed.
    QString keyColumn(const QString& table, int transaction);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
qint64 GetNextTableKey(NextKeyStatements& statements, const QString& tableName, int& transCounter,
                       qint64 startValue = 1);
// The same key taken in the caller's open transaction: the KEYS row stays
// locked until that transaction ends, so requests for the table from other
// connections wait for it, and a rollback gives the key back. For a short
// transaction that writes its record at once and ends, never for one that
// waits on the user or numbers many records. A lock conflict is tried again
// in that transaction, as above.
qint64 GetNextTableKeyIn(NextKeyStatements& statements, const QString& tableName, int transaction,
                         qint64 startValue = 1);

// The keys of several tables, each with its start value as above, taken
// in one transaction of its own, in the order given, by one statement when
// every start value is positive: a posting numbers its voucher and its
// link in one request. A row another connection changed while the request
// waited for it is taken again inside the request, so the keys already taken
// are never given back while a third connection may wait for them; a lock
// conflict that outlasts the wait gives back all, and the request is tried
// again as a whole, as above.
std::vector<qint64> GetNextTableKeys(NextKeyStatements& statements, const std::vector<std::pair<QString, qint64>>& tables,
                                     int& transCounter);

// The key GetNextTableKey would hand out now, without taking it. Makes the
// KEYS row (NEW_KEY null) when the table has none.
qint64 PeekNextTableKey(DbConnection& connection, const QString& tableName, int& transCounter);

// The name of the table's first column (its key column), or an empty text
// when the database holds no such table (names as the key service takes them).
QString GetTableKeyColumn(DbConnection& connection, const QString& tableName);

// ---- SQL text helpers ----
//
// Values written into statement text, always in the same form whatever the
// interface language: numbers with "." as decimal point and no grouping,
// dates with the English month abbreviations. Values that come from input
// are bound as parameters instead; these serve conditions on values the
// program has just read.

// " IS NULL" for a null field, else " = " and the value: for the numeric
// field types only (integers, money, decimals, floating point); any other
// type, and a floating-point value that is no number (NaN, infinite),
// raises AppError.
QString GetFieldSqlCondition(const Field& field);
// " = " and the date literal '5-Jan-2024'. A null date is day 0, 30 Dec
// 1899: a missing date is compared as that day, never as a null. These
// date helpers raise AppError for a year SQL cannot hold (below 1 or above
// 9999).
QString GetDateSqlCondition(const QDate& date);
// The same literal behind the caller's operator text, such as " >= ".
QString GetDateSqlComparison(const QString& operatorText, const QDate& date);
// The quoted literal '01-31-2024' (month, day, year).
QString FormatSqlDate(const QDate& date);
// dateText read with the format text (letters D, M and Y in any case, such
// as "MM/DD/YYYY"; its first character below "A" is the separator), written
// in the program's short date format (ShortDateFormat, "dd-MM-yyyy"). A text
// that is no such date raises AppError "'<text>' is not a valid date".
QString ConvertDateToLocalFormat(const QString& dateText, const QString& formatText);

// ---- Applying a dataset ----

// Applies the dataset's change log with no refused row tolerated; a row the
// database refuses is put back as it was read (refused Cancel), or stays in
// the change log with every row after it (Abort), and the database's
// message is raised (AppError) for the caller to show.
enum class ReconcileAction;
void ApplyUpdatesOrRaise(ClientDataSet& DataSet, ReconcileAction refused);
