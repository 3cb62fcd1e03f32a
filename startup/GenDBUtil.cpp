#include "startup/GenDBUtil.h"
#include "startup/KeyBlocks.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionGuard.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

QString LastErrorText;
QString LastFailedSql;

namespace {

// A numbered transaction of the key service: the counter goes up before it
// starts and back down when it ends, committed, rolled back or not started.
class CountedTransaction {
public:
    CountedTransaction(DbConnection& connection, int& counter) : m_count(counter), m_guard(connection, counter) {}

    int id() const { return m_guard.id(); }
    void commit() { m_guard.commit(); }

private:
    struct Count {
        explicit Count(int& counter) : counter(counter) { ++counter; }
        ~Count() { --counter; }
        int& counter;
    };
    Count m_count;
    DbTransactionGuard m_guard;
};

// The catalogue's spelling of a table name: the name as given when the
// catalogue holds it so (one look-up in its index), else the best match of
// any case, else the name in capitals. Each look-up also reads the table's
// first column (its key column).
const char* const ExactTableNameSql =
    "SELECT R.RDB$RELATION_NAME, (SELECT FIRST 1 F.RDB$FIELD_NAME FROM RDB$RELATION_FIELDS F"
    " WHERE F.RDB$RELATION_NAME = R.RDB$RELATION_NAME ORDER BY F.RDB$FIELD_POSITION)"
    " FROM RDB$RELATIONS R WHERE R.RDB$RELATION_NAME = CAST(:NAME AS VARCHAR(63))";
const char* const TableNameSql =
    "SELECT FIRST 1 R.RDB$RELATION_NAME, (SELECT FIRST 1 F.RDB$FIELD_NAME FROM RDB$RELATION_FIELDS F"
    " WHERE F.RDB$RELATION_NAME = R.RDB$RELATION_NAME ORDER BY F.RDB$FIELD_POSITION)"
    " FROM RDB$RELATIONS R WHERE UPPER(R.RDB$RELATION_NAME) = UPPER(CAST(:NAME AS VARCHAR(63)))"
    " ORDER BY IIF(R.RDB$RELATION_NAME = CAST(:NAME AS VARCHAR(63)), 0,"
    "  IIF(R.RDB$RELATION_NAME = UPPER(CAST(:NAME AS VARCHAR(63))), 1, 2))";

struct CatalogueTable {
    QString name;
    QString keyColumn; // empty: the catalogue holds no such table
};

// statement(sql) gives the query of that text; read in the transaction
// given (none: in one of its own).
template <typename Statement>
CatalogueTable catalogueTable(Statement statement, const QString& tableName, std::optional<int> transaction)
{
    for (const char* sql : {ExactTableNameSql, TableNameSql}) {
        DbQuery& query = statement(sql);
        query.setTransaction(transaction);
        query.setParam(QStringLiteral("NAME"), tableName);
        query.open();
        CatalogueTable table;
        if (!query.eof())
            table = {query.value(0).toString(), query.value(1).toString()};
        query.close();
        if (!table.name.isEmpty())
            return table;
    }
    return {tableName.toUpper(), {}};
}

CatalogueTable catalogueTable(DbConnection& connection, const QString& tableName)
{
    std::optional<DbQuery> query;
    return catalogueTable(
        [&](const char* sql) -> DbQuery& {
            query.emplace(connection, QString::fromLatin1(sql));
            return *query;
        },
        tableName, std::nullopt);
}

// The statement that reads a table's first column.
const char* const KeyColumnSql = "SELECT FIRST 1 RDB$FIELD_NAME FROM RDB$RELATION_FIELDS"
                                 " WHERE RDB$RELATION_NAME = :TABLE_NAME ORDER BY RDB$FIELD_POSITION";

QString keyColumnOf(DbQuery& query, const QString& tableName, std::optional<int> transaction)
{
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("TABLE_NAME"), tableName);
    query.open();
    const QString column = query.eof() ? QString() : query.value(0).toString();
    query.close();
    return column;
}

// The highest key of the table, MAX of its key column, as an expression
// for the statement that takes the KEYS row; "0" without a key column.
QString highestKeySql(const QString& keyColumn, const QString& tableName)
{
    if (keyColumn.isEmpty())
        return QStringLiteral("0");
    return QStringLiteral("COALESCE((SELECT MAX(%1) FROM %2), 0)").arg(quoteIdentifier(keyColumn), quoteIdentifier(tableName));
}

// The engine's "no current record for fetch operation": an update of the
// KEYS row that waited for another connection's change of it, which was then
// undone, can lose the row it was to update. Nothing of the request is kept.
constexpr int NoCurrentRecord = 335544348;

// Another connection holds the row (a lock conflict), made the missing row
// at the same moment (a duplicate of the new row's key), or undid its change
// of the row while this request waited for it: the request is tried again
// and sees that connection's work once it is committed.
bool worthRetrying(const DbError& error)
{
    return error.kind() == DbError::Kind::LockConflict || error.kind() == DbError::Kind::ConstraintViolation
        || error.engineCode() == NoCurrentRecord;
}

// A failure of the table's MAX alone (a key column of text, a table the
// user may not read): the table's highest key then counts as 0 and the
// KEYS row alone numbers the table. A failure worth trying again and a lost
// connection are no such failure: after the engine lost the row it was to
// update, the statement's work may not all be undone, so only a rollback
// of the whole request is safe.
bool maxUnreadable(const DbError& error)
{
    return !worthRetrying(error) && error.kind() != DbError::Kind::ConnectionLost;
}

qint64 highestKey(DbConnection& connection, const QString& tableName, const QString& keyColumn, int transaction)
{
    try {
        DbQuery query(connection, QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(highestKeySql(keyColumn, tableName)));
        query.setTransaction(transaction);
        query.open();
        const QVariant value = query.value(0);
        return value.typeId() == QMetaType::LongLong ? value.toLongLong() : 0;
    } catch (const DbError& error) {
        if (!maxUnreadable(error))
            throw;
        return 0;
    }
}

// The first key above the table's highest key.
qint64 aboveHighest(qint64 highest)
{
    if (highest == std::numeric_limits<qint64>::max())
        throw AppError(TranslateMessageText(QStringLiteral("The table has reached the highest key possible")));
    return highest + 1;
}

// Takes the KEYS row and writes the following value, or makes the row
// when the table has none, in one statement: the key is the larger of the
// candidate (NEW_KEY, null read as 0, or the sequence; the start key for a
// new row) and the first key above the table's highest one; a block of
// count keys moves the row past them all and returns the first.
QVariant takeKeysRow(NextKeyStatements& statements, const QString& tableName, const QString& highestSql,
                     const QVariant& sequence, qint64 startKey, int transaction, qint64 count)
{
    DbQuery& take = statements.statement(
        QStringLiteral("EXECUTE BLOCK (TABLE_NAME VARCHAR(63) = :TABLE_NAME, SEQUENCE BIGINT = :SEQUENCE,"
                       " START_KEY BIGINT = :START_KEY, KEY_COUNT BIGINT = :KEY_COUNT) RETURNS (TAKEN BIGINT) AS"
                       " BEGIN"
                       " UPDATE KEYS SET NEW_KEY = MAXVALUE(COALESCE(:SEQUENCE, NEW_KEY, 0), %1 + 1) + :KEY_COUNT"
                       " WHERE TABLE_NAME = :TABLE_NAME RETURNING NEW_KEY - :KEY_COUNT INTO :TAKEN;"
                       " IF (ROW_COUNT = 0) THEN"
                       " BEGIN"
                       " TAKEN = MAXVALUE(COALESCE(:SEQUENCE, :START_KEY), %1 + 1);"
                       " INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES (:TABLE_NAME, :TAKEN + :KEY_COUNT);"
                       " END"
                       " SUSPEND;"
                       " END")
            .arg(highestSql));
    take.setTransaction(transaction);
    take.setParams({{QStringLiteral("TABLE_NAME"), tableName},
                    {QStringLiteral("SEQUENCE"), sequence},
                    {QStringLiteral("START_KEY"), startKey},
                    {QStringLiteral("KEY_COUNT"), count}});
    take.open();
    const QVariant taken = take.value(0);
    take.close();
    return taken;
}

template <typename Take>
auto retried(Take take) -> decltype(take())
{
    for (int tries = 1;; ++tries) {
        try {
            return take();
        } catch (const DbError& error) {
            if (tries >= MaxKeyLockTries || !worthRetrying(error))
                throw;
        }
    }
}

// One request in the transaction given. A negative start value sets the
// sequence: the candidate is |startValue| - 1. Without a KEYS row the row
// is made, with |startValue| as candidate. A failed statement is undone on
// its own, so the request may be tried again in the same transaction.
qint64 takeKeyIn(NextKeyStatements& statements, const QString& tableName, int transaction, qint64 startValue, qint64 count)
{
    if (startValue == std::numeric_limits<qint64>::min())
        throw AppError(TranslateMessageText(QStringLiteral("The start value of the key is out of range")));
    const qint64 startKey = startValue < 0 ? -startValue : startValue;
    const QVariant sequence = startValue < 0 ? QVariant(startKey - 1) : QVariant();
    const QString keyColumn = statements.keyColumn(tableName, transaction);
    try {
        return takeKeysRow(statements, tableName, highestKeySql(keyColumn, tableName), sequence, startKey, transaction, count)
            .toLongLong();
    } catch (const DbError& error) {
        if (keyColumn.isEmpty() || !maxUnreadable(error))
            throw;
    }
    return takeKeysRow(statements, tableName, QStringLiteral("0"), sequence, startKey, transaction, count).toLongLong();
}

// One request in one transaction of its own, which also reads the
// catalogue's spelling of the table's name the first time.
qint64 takeNextKey(NextKeyStatements& statements, const QString& askedName, int& transCounter, qint64 startValue,
                   qint64 count = 1)
{
    CountedTransaction transaction(statements.connection(), transCounter);
    const QString tableName = statements.tableName(askedName, transaction.id());
    const qint64 key = takeKeyIn(statements, tableName, transaction.id(), startValue, count);
    transaction.commit();
    return key;
}

const char* const MonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A null date is day 0; a date SQL cannot hold (a year outside 1 to 9999)
// is refused.
QDate sqlDate(const QDate& date)
{
    if (!date.isValid())
        return fromDayNumber(0);
    if (date.year() < 1 || date.year() > 9999)
        throw AppError(TranslateMessageText(QStringLiteral("A date SQL cannot hold cannot be written into a statement: "))
                       + date.toString(Qt::ISODate));
    return date;
}

QString dateLiteral(const QDate& date)
{
    const QDate day = sqlDate(date);
    return QStringLiteral("'%1-%2-%3'")
        .arg(day.day())
        .arg(QLatin1String(MonthAbbreviations[day.month() - 1]))
        .arg(day.year(), 4, 10, QLatin1Char('0'));
}

AppError invalidDate(const QString& dateText)
{
    return AppError(u'\'' + dateText + QStringLiteral("' ") + TranslateMessageText(QStringLiteral("is not a valid date")));
}

// A year of one or two digits lies within 50 years of today.
int fullYear(int year, int digits)
{
    if (digits > 2)
        return year;
    const int thisYear = QDate::currentDate().year();
    int full = thisYear - thisYear % 100 + year;
    if (full > thisYear + 50)
        full -= 100;
    else if (full <= thisYear - 50)
        full += 100;
    return full;
}

}

// ---- Next keys ----

struct NextKeyStatements::Private {
    DbConnection& connection;
    // Prepared statements by their text: the key column's, and one taking
    // the KEYS row per table and key column.
    std::unordered_map<QString, std::unique_ptr<DbQuery>> statements;
    // Table names as asked, and as the catalogue spells them.
    std::unordered_map<QString, QString> tableNames;
    // Key columns of the tables found so far.
    std::unordered_map<QString, QString> keyColumns;
    // Names the catalogue held no table of (counters of their own), with
    // the connection's generation they were asked under.
    std::unordered_map<QString, quint64> noTables;
};

NextKeyStatements::NextKeyStatements(DbConnection& connection) : d(new Private{connection, {}, {}, {}, {}}) {}

NextKeyStatements::~NextKeyStatements() = default;

DbConnection& NextKeyStatements::connection() const
{
    return d->connection;
}

DbQuery& NextKeyStatements::statement(const QString& sql)
{
    std::unique_ptr<DbQuery>& query = d->statements[sql];
    if (!query)
        query = std::make_unique<DbQuery>(d->connection, sql);
    return *query;
}

QString NextKeyStatements::tableName(const QString& table, std::optional<int> transaction)
{
    auto found = d->tableNames.find(table);
    if (found == d->tableNames.end()) {
        const CatalogueTable held = catalogueTable(
            [this](const char* sql) -> DbQuery& { return statement(QString::fromLatin1(sql)); }, table, transaction);
        if (!held.keyColumn.isEmpty())
            d->keyColumns.emplace(held.name, held.keyColumn);
        found = d->tableNames.emplace(table, held.name).first;
    }
    return found->second;
}

QString NextKeyStatements::keyColumn(const QString& table, int transaction)
{
    const auto found = d->keyColumns.find(table);
    if (found != d->keyColumns.end())
        return found->second;
    const quint64 generation = d->connection.generation();
    const auto none = d->noTables.find(table);
    if (none != d->noTables.end() && none->second == generation)
        return {};
    const QString column = keyColumnOf(statement(QString::fromLatin1(KeyColumnSql)), table, transaction);
    if (!column.isEmpty())
        d->keyColumns.emplace(table, column);
    else
        d->noTables[table] = generation;
    return column;
}

QString GetTableKeyColumn(DbConnection& connection, const QString& tableName)
{
    return catalogueTable(connection, tableName).keyColumn;
}

qint64 GetNextTableKey(NextKeyStatements& statements, const QString& tableName, int& transCounter, qint64 startValue)
{
    return retried([&] { return takeNextKey(statements, tableName, transCounter, startValue); });
}

qint64 GetNextTableKeyIn(NextKeyStatements& statements, const QString& tableName, int transaction, qint64 startValue)
{
    const QString name = statements.tableName(tableName, transaction);
    return retried([&] { return takeKeyIn(statements, name, transaction, startValue, 1); });
}

namespace {
// The KEYS rows of several tables taken in one statement, each as
// takeKeysRow takes one (positive start values); the keys in the order
// given. A row whose change by another connection this statement waited
// for (an update conflict once that change is committed, the engine's lost
// row once it is undone, the missing row made meanwhile) is taken again
// here: failing the statement would undo the rows already taken, and the
// engine can hand a connection waiting for one of them a value of that
// undone change, so a key would be lost.
std::vector<qint64> takeKeysRows(NextKeyStatements& statements, const std::vector<std::pair<QString, qint64>>& tables,
                                 int transaction)
{
    QStringList inputs, outputs, body;
    QVariantMap params;
    for (size_t i = 0; i < tables.size(); ++i) {
        const QString n = QString::number(i + 1);
        const QString& table = tables[i].first;
        const QString highest = highestKeySql(statements.keyColumn(table, transaction), table);
        inputs << QStringLiteral("T%1 VARCHAR(63) = :T%1, S%1 BIGINT = :S%1").arg(n);
        outputs << QStringLiteral("K%1 BIGINT").arg(n);
        body << QStringLiteral(" TRIES = 0;"
                               " WHILE (K%1 IS NULL) DO"
                               " BEGIN"
                               " TRIES = TRIES + 1;"
                               " UPDATE KEYS SET NEW_KEY = MAXVALUE(COALESCE(NEW_KEY, 0), %2 + 1) + 1"
                               " WHERE TABLE_NAME = :T%1 RETURNING NEW_KEY - 1 INTO :K%1;"
                               " IF (ROW_COUNT = 0) THEN"
                               " BEGIN"
                               " K%1 = MAXVALUE(:S%1, %2 + 1);"
                               " INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES (:T%1, :K%1 + 1);"
                               " END"
                               " WHEN GDSCODE deadlock, GDSCODE update_conflict, GDSCODE no_cur_rec,"
                               " GDSCODE unique_key_violation DO"
                               " IF (TRIES < %3) THEN K%1 = NULL; ELSE EXCEPTION;"
                               " END")
                    .arg(n, highest, QString::number(MaxKeyLockTries));
        params.insert(u'T' + n, table);
        params.insert(u'S' + n, tables[i].second);
    }
    DbQuery& take = statements.statement(
        QStringLiteral("EXECUTE BLOCK (%1) RETURNS (%2) AS DECLARE TRIES INTEGER; BEGIN%3 SUSPEND; END")
            .arg(inputs.join(QStringLiteral(", ")), outputs.join(QStringLiteral(", ")), body.join(QString())));
    take.setTransaction(transaction);
    take.setParams(params);
    take.open();
    std::vector<qint64> keys;
    for (size_t i = 0; i < tables.size(); ++i)
        keys.push_back(take.value(int(i)).toLongLong());
    take.close();
    return keys;
}
}

std::vector<qint64> GetNextTableKeys(NextKeyStatements& statements, const std::vector<std::pair<QString, qint64>>& tables,
                                     int& transCounter)
{
    std::vector<std::pair<QString, qint64>> named;
    bool positiveStarts = true;
    for (const auto& [table, startValue] : tables) {
        named.emplace_back(statements.tableName(table), startValue);
        positiveStarts = positiveStarts && startValue > 0;
    }
    return retried([&] {
        CountedTransaction transaction(statements.connection(), transCounter);
        std::optional<std::vector<qint64>> keys;
        if (positiveStarts) {
            try {
                keys = takeKeysRows(statements, named, transaction.id());
            } catch (const DbError& error) {
                // A table whose highest key cannot be read: each table as
                // its own request says, in the same transaction.
                if (!maxUnreadable(error))
                    throw;
            }
        }
        if (!keys) {
            keys.emplace();
            for (const auto& [name, startValue] : named)
                keys->push_back(takeKeyIn(statements, name, transaction.id(), startValue, 1));
        }
        transaction.commit();
        return *keys;
    });
}

namespace {
void checkBlockSize(qint64 count)
{
    if (count < 1)
        throw AppError(QStringLiteral("A block of keys holds at least one key"));
}
}

qint64 GetNextTableKeyBlock(NextKeyStatements& statements, const QString& tableName, qint64 count, int& transCounter)
{
    checkBlockSize(count);
    return retried([&] { return takeNextKey(statements, tableName, transCounter, 1, count); });
}

qint64 GetNextTableKeyBlock(DbConnection& connection, const QString& tableName, qint64 count, int& transCounter)
{
    NextKeyStatements statements(connection);
    return GetNextTableKeyBlock(statements, tableName, count, transCounter);
}

qint64 GetNextTableKeyBlockIn(NextKeyStatements& statements, const QString& tableName, int transaction, qint64 count)
{
    checkBlockSize(count);
    const QString name = statements.tableName(tableName, transaction);
    return retried([&] { return takeKeyIn(statements, name, transaction, 1, count); });
}

qint64 GetNextTableKey(DbConnection& connection, const QString& tableName, int& transCounter, qint64 startValue)
{
    NextKeyStatements statements(connection);
    return GetNextTableKey(statements, tableName, transCounter, startValue);
}

qint64 PeekNextTableKey(DbConnection& connection, const QString& askedName, int& transCounter)
{
    const QString tableName = catalogueTable(connection, askedName).name;
    const QVariantMap names{{QStringLiteral("TABLE_NAME"), tableName}};
    const QString readKey = QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = :TABLE_NAME");
    const auto rowMissing = [&](std::optional<int> transaction, QVariant& newKey) {
        DbQuery query(connection, readKey);
        query.setTransaction(transaction);
        query.setParams(names);
        query.open();
        if (query.eof())
            return true;
        newKey = query.value(0);
        return false;
    };
    QVariant newKey;
    if (rowMissing(std::nullopt, newKey))
        connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME) VALUES (:TABLE_NAME)"), names);

    CountedTransaction transaction(connection, transCounter);
    DbQuery keyColumnQuery(connection, QString::fromLatin1(KeyColumnSql));
    const QString keyColumn = keyColumnOf(keyColumnQuery, tableName, transaction.id());
    const qint64 floor = aboveHighest(highestKey(connection, tableName, keyColumn, transaction.id()));
    if (rowMissing(transaction.id(), newKey)) {
        newKey = 1;
        connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES (:TABLE_NAME, 1)"), names,
                           transaction.id());
    }
    transaction.commit();
    return std::max(newKey.toLongLong(), floor);
}

// ---- SQL text helpers ----

QString GetFieldSqlCondition(const Field& field)
{
    if (field.isNull())
        return QStringLiteral(" IS NULL");
    QString value;
    switch (field.dataType()) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Byte:
        value = QString::number(field.asLargeInt());
        break;
    case FieldType::Money:
    case FieldType::Decimal:
        value = field.asMoney().toString();
        break;
    case FieldType::Single:
    case FieldType::Float:
        if (!std::isfinite(field.asFloat()))
            throw AppError(TranslateMessageText(QStringLiteral("A number SQL cannot hold cannot be written into a statement: "))
                           + field.fieldName() + QStringLiteral(" = ") + QString::number(field.asFloat()));
        value = QLocale::c().toString(field.asFloat(), 'g', QLocale::FloatingPointShortest);
        break;
    default:
        throw AppError(TranslateMessageText(QStringLiteral("A condition on the value of this field cannot be written: "))
                       + field.fieldName());
    }
    return QStringLiteral(" = ") + value;
}

QString GetDateSqlCondition(const QDate& date)
{
    return GetDateSqlComparison(QStringLiteral(" = "), date);
}

QString GetDateSqlComparison(const QString& operatorText, const QDate& date)
{
    return operatorText + dateLiteral(date);
}

QString FormatSqlDate(const QDate& date)
{
    return u'\'' + QLocale::c().toString(sqlDate(date), QStringLiteral("MM-dd-yyyy")) + u'\'';
}

QString ConvertDateToLocalFormat(const QString& dateText, const QString& formatText)
{
    QChar separator;
    QString order; // the letters D, M and Y in the order of the format
    for (const QChar c : formatText) {
        if (separator.isNull() && c.unicode() < u'A') {
            separator = c;
            continue;
        }
        const QChar letter = c.toUpper();
        if ((letter == u'D' || letter == u'M' || letter == u'Y') && !order.contains(letter))
            order += letter;
    }
    const QStringList parts = separator.isNull() ? QStringList{} : dateText.trimmed().split(separator);
    if (order.size() != 3 || parts.size() != 3)
        throw invalidDate(dateText);
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        if (!digits.match(parts[i]).hasMatch())
            throw invalidDate(dateText);
        const int number = parts[i].toInt();
        if (order[i] == u'D')
            day = number;
        else if (order[i] == u'M')
            month = number;
        else
            year = fullYear(number, int(parts[i].size()));
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        throw invalidDate(dateText);
    return QLocale::c().toString(date, Globals::ShortDateFormat);
}

void ApplyUpdatesOrRaise(ClientDataSet& DataSet, ReconcileAction refused)
{
    if (DataSet.changeCount() == 0)
        return;
    QString refusal;
    ScopedHandler guard(DataSet.onReconcileError,
                        [&](ClientDataSet&, const ReconcileError& error, UpdateKind, ReconcileAction& action) {
                            refusal = error.message;
                            action = refused;
                        });
    if (DataSet.applyUpdates(0) > 0)
        throw AppError(refusal);
}
