/*
 * Reads the database's own catalogue with ordinary queries and turns its rows into name lists,
 * column and foreign key descriptions and the text of procedure calls. Each call queries afresh
 * except for columns, which pass through one cache shared by the process: a miss reads the table's
 * keys and columns, and a connection that has asked for many tables reads them all at once. Cached
 * columns hold only for the connection generation they were read under, so a reconnect or DDL
 * makes them be read again.
 */
#include "platform/db/DbMetadata.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbQuery.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <deque>

namespace {
// Type codes of RDB$FIELDS.RDB$FIELD_TYPE.
enum CatalogueType {
    TypeSmallInt = 7, TypeInteger = 8, TypeFloat = 10, TypeDFloat = 11, TypeDate = 12, TypeTime = 13,
    TypeChar = 14, TypeBigInt = 16, TypeBoolean = 23, TypeDouble = 27, TypeTimestamp = 35,
    TypeVarChar = 37, TypeBlob = 261,
};
// RDB$PROCEDURES.RDB$PROCEDURE_TYPE of a procedure that returns rows.
constexpr int SelectableProcedure = 1;

// Collects the first value of each row. open() already stands on the first row, so the end is
// tested before the first next(), and a select without rows gives an empty list.
QStringList names(DbConnection& connection, const QString& sql)
{
    QStringList result;
    DbQuery query(connection, sql);
    for (query.open(); !query.eof(); query.next())
        result.append(query.value(0).toString());
    return result;
}

DbFieldType fieldType(int type, int subType, int scale)
{
    // NUMERIC and DECIMAL are stored as whole numbers, told apart by sub type 1 or 2 or a negative
    // scale. The sub type matters when the scale is 0: a NUMERIC(9,0) has type 8, sub type 1,
    // scale 0 and must come out as Numeric, not Integer.
    const bool numeric = scale < 0 || subType == 1 || subType == 2;
    switch (type) {
    case TypeSmallInt: return numeric ? DbFieldType::Numeric : DbFieldType::SmallInt;
    case TypeInteger: return numeric ? DbFieldType::Numeric : DbFieldType::Integer;
    case TypeBigInt: return numeric ? DbFieldType::Numeric : DbFieldType::BigInt;
    case TypeFloat: return DbFieldType::Float;
    case TypeDouble: case TypeDFloat: return DbFieldType::Double;
    case TypeChar: return DbFieldType::Char;
    case TypeVarChar: return DbFieldType::VarChar;
    case TypeDate: return DbFieldType::Date;
    case TypeTime: return DbFieldType::Time;
    case TypeTimestamp: return DbFieldType::Timestamp;
    case TypeBoolean: return DbFieldType::Boolean;
    case TypeBlob: return subType == 1 ? DbFieldType::TextBlob : DbFieldType::Blob;
    // An unlisted type code does not fail the read: the column is still described, as Other.
    default: return DbFieldType::Other;
    }
}
}

QStringList DbMetadata::tables(DbConnection& connection)
{
    // The system flag can be null, which COALESCE counts as a user's object. Tables and views
    // share RDB$RELATIONS, and only a view has view BLR.
    return names(connection, QStringLiteral(
        "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS"
        " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
}

QStringList DbMetadata::views(DbConnection& connection)
{
    return names(connection, QStringLiteral(
        "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS"
        " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NOT NULL ORDER BY 1"));
}

QStringList DbMetadata::procedures(DbConnection& connection)
{
    // Procedures inside a package are left out, since their bare name does not call them.
    return names(connection, QStringLiteral(
        "SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES"
        " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL ORDER BY 1"));
}

namespace {
// readColumns takes these values by position, so a change of their order must be made there too.
// The column's own null flag goes before its domain's, and an identity column counts as having a
// default because the engine fills it.
const QString ColumnsSelect = QStringLiteral(
    "SELECT rf.RDB$RELATION_NAME, rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, COALESCE(f.RDB$FIELD_SUB_TYPE, 0),"
    " COALESCE(f.RDB$FIELD_SCALE, 0), COALESCE(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH),"
    " COALESCE(f.RDB$FIELD_PRECISION, 0), COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0),"
    " IIF(f.RDB$COMPUTED_BLR IS NULL, 0, 1),"
    " IIF(rf.RDB$DEFAULT_SOURCE IS NULL AND f.RDB$DEFAULT_SOURCE IS NULL AND rf.RDB$IDENTITY_TYPE IS NULL, 0, 1)"
    " FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE");
// A primary key of several columns gives one row for each of them.
const QString KeysSelect = QStringLiteral(
    "SELECT rc.RDB$RELATION_NAME, s.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS rc"
    " JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME WHERE rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'");

using TableColumns = QHash<QString, QList<DbColumn>>;

// The columns of one table (table given) or of every table and view of the
// database (table empty), by table name.
TableColumns readColumns(DbConnection& connection, const QString& table)
{
    const bool one = !table.isEmpty();
    QSet<QString> keys; // "table|column" of primary key columns
    DbQuery keyQuery(connection, KeysSelect + (one ? QStringLiteral(" AND rc.RDB$RELATION_NAME = :TABLE_NAME") : QString()));
    if (one)
        keyQuery.setParam(QStringLiteral("TABLE_NAME"), table);
    // Names are trimmed here and again at the look-up below, so that blanks padding a catalogue
    // name cannot make the two differ.
    for (keyQuery.open(); !keyQuery.eof(); keyQuery.next())
        keys.insert(keyQuery.value(0).toString().trimmed() + u'|' + keyQuery.value(1).toString().trimmed());
    DbQuery query(connection, ColumnsSelect
                                  + (one ? QStringLiteral(" WHERE rf.RDB$RELATION_NAME = :TABLE_NAME")
                                         : QStringLiteral(" WHERE COALESCE(rf.RDB$SYSTEM_FLAG, 0) = 0"))
                                  + QStringLiteral(" ORDER BY rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION"));
    if (one)
        query.setParam(QStringLiteral("TABLE_NAME"), table);
    TableColumns tables;
    for (query.open(); !query.eof(); query.next()) {
        // A single table is filed under the name the caller gave, the key the cache looks it up
        // by.
        const QString relation = one ? table : query.value(0).toString().trimmed();
        DbColumn c;
        c.name = query.value(1).toString();
        c.table = relation;
        c.field = c.name;
        const int subType = query.value(3).toInt();
        const int scale = query.value(4).toInt();
        c.type = fieldType(query.value(2).toInt(), subType, scale);
        // The catalogue holds the scale as a negative power of ten: -2 for a NUMERIC(15,2), which
        // becomes 2 decimals here.
        c.scale = -scale;
        // The size means characters for text and precision for Numeric; other types keep the
        // default of DbColumn.
        if (c.type == DbFieldType::Char || c.type == DbFieldType::VarChar)
            c.size = query.value(5).toInt();
        else if (c.type == DbFieldType::Numeric)
            c.size = query.value(6).toInt();
        c.nullable = query.value(7).toInt() == 0;
        // The table name is part of the key because a read of all tables puts every primary key
        // into one set.
        c.inPrimaryKey = keys.contains(query.value(0).toString().trimmed() + u'|' + c.name.trimmed());
        c.computed = query.value(8).toInt() != 0;
        c.hasDefault = query.value(9).toInt() != 0;
        tables[relation].append(c);
    }
    return tables;
}

// What was read of the catalogue's columns, per connection and generation
// (unique to an attachment and what it has read of the catalogue). A
// connection reads the tables it asks for one by one (two short queries
// each, about a quarter of a millisecond; the start-up asks for a few
// dozen); one that has asked for as many as reading every table at once
// costs (a book's 2,000 and more columns, some 20 ms: as much as 80 tables
// read alone) reads them all, so that no connection pays more than twice
// what the tables it uses cost.
class ColumnCache {
public:
    // The mutex is held in find() and store() but not while the catalogue is queried, so a slow
    // read does not hold up other connections.
    QList<DbColumn> columns(DbConnection& connection, const QString& table)
    {
        Entry entry = find(connection);
        if (const auto found = entry.tables.constFind(table); found != entry.tables.cend())
            return *found;
        // With 79 tables kept the next new one is still read alone; with 80 the whole database is
        // read. Once the entry is complete, a name not in it is read alone again, so the large
        // read is not repeated for each unknown name.
        const bool all = !entry.complete && entry.tables.size() >= TablesReadAlone;
        TableColumns read = readColumns(connection, all ? QString() : table);
        if (all && !read.contains(table)) // a system table, or a name the catalogue spells otherwise
            read.insert(readColumns(connection, table));
        // A table that is not there is asked again next time: another
        // connection may make it meanwhile.
        const QList<DbColumn> result = read.value(table);
        read.remove(table);
        if (!result.isEmpty())
            read.insert(table, result);
        store(connection, read, all);
        return result;
    }

private:
    static constexpr int TablesReadAlone = 80;
    static constexpr int ConnectionsKept = 8;
    // The connection pointer is only compared, not followed, so an entry may outlast its
    // connection. A new connection at the same address is told apart by its generation.
    struct Entry {
        const DbConnection* connection = nullptr;
        quint64 generation = 0;
        TableColumns tables;
        bool complete = false;
    };

    // Returns a copy, which stays valid after the lock is released even if another thread drops
    // the entry.
    Entry find(const DbConnection& connection)
    {
        const QMutexLocker lock(&m_mutex);
        for (const Entry& entry : m_entries)
            if (entry.connection == &connection && entry.generation == connection.generation())
                return entry;
        return {};
    }

    void store(const DbConnection& connection, const TableColumns& read, bool complete)
    {
        const QMutexLocker lock(&m_mutex);
        auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                  [&](const Entry& e) { return e.connection == &connection; });
        // An entry of an older generation is dropped whole, and with it the count of tables read
        // and the complete mark.
        if (entry == m_entries.end() || entry->generation != connection.generation()) {
            if (entry != m_entries.end())
                m_entries.erase(entry);
            // The entry made longest ago goes first, however recently it was used. Its connection
            // loses nothing but time: it reads its tables again.
            if (m_entries.size() >= ConnectionsKept)
                m_entries.pop_front();
            m_entries.push_back(Entry{&connection, connection.generation(), {}, false});
            entry = std::prev(m_entries.end());
        }
        entry->tables.insert(read);
        // Later reads of single tables must not clear the mark, so it stays until the entry is
        // replaced.
        entry->complete = entry->complete || complete;
    }

    QMutex m_mutex;
    std::deque<Entry> m_entries;
};
}

bool DbMetadata::hasRowChangingTriggers(DbConnection& connection, const QString& table)
{
    // Trigger types of a table below 8192; odd ones run before the row is
    // written, all but 5 (before delete) on an insert or an update.
    DbQuery query(connection, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = :TABLE_NAME"
                                             " AND COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0 AND RDB$TRIGGER_TYPE < 8192"
                                             " AND MOD(RDB$TRIGGER_TYPE, 2) = 1 AND RDB$TRIGGER_TYPE <> 5"));
    // Types that combine events are odd as well when they run before the write: before insert or
    // update is 17, which passes both tests and counts.
    query.setParam(QStringLiteral("TABLE_NAME"), table);
    query.open();
    // COUNT gives one row even when nothing matches, so no test for the end is needed.
    return query.value(0).toInt() > 0;
}

QList<DbColumn> DbMetadata::tableColumns(DbConnection& connection, const QString& table)
{
    // One cache serves all connections and threads, hence its mutex. An empty list means the table
    // was not found.
    static ColumnCache cache;
    return cache.columns(connection, table);
}

namespace {
// The condition is pasted into the statement as a column name, so it must be fixed text as in the
// two callers below; the table name goes in as a parameter.
QList<DbForeignKey> foreignKeysWhere(DbConnection& connection, const QString& condition, const QString& table)
{
    DbQuery query(connection, QStringLiteral(
        "SELECT fk.RDB$CONSTRAINT_NAME, fk.RDB$RELATION_NAME, fs.RDB$FIELD_NAME, pk.RDB$RELATION_NAME,"
        " ps.RDB$FIELD_NAME, ref.RDB$UPDATE_RULE, ref.RDB$DELETE_RULE"
        " FROM RDB$RELATION_CONSTRAINTS fk"
        " JOIN RDB$REF_CONSTRAINTS ref ON ref.RDB$CONSTRAINT_NAME = fk.RDB$CONSTRAINT_NAME"
        " JOIN RDB$RELATION_CONSTRAINTS pk ON pk.RDB$CONSTRAINT_NAME = ref.RDB$CONST_NAME_UQ"
        " JOIN RDB$INDEX_SEGMENTS fs ON fs.RDB$INDEX_NAME = fk.RDB$INDEX_NAME"
        " JOIN RDB$INDEX_SEGMENTS ps ON ps.RDB$INDEX_NAME = pk.RDB$INDEX_NAME"
        "  AND ps.RDB$FIELD_POSITION = fs.RDB$FIELD_POSITION"
        " WHERE fk.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' AND %1 = :TABLE_NAME"
        " ORDER BY fk.RDB$CONSTRAINT_NAME, fs.RDB$FIELD_POSITION").arg(condition));
    query.setParam(QStringLiteral("TABLE_NAME"), table);
    QList<DbForeignKey> keys;
    for (query.open(); !query.eof(); query.next()) {
        const QString name = query.value(0).toString();
        // Each row is one column pair, and the sort by constraint name keeps a key's rows
        // together. A key of two columns gives two rows: the first starts the entry, the second
        // only adds to its lists. Without that order one key would be split into several.
        if (keys.isEmpty() || keys.last().name != name) {
            keys.append({name, query.value(1).toString(), {}, query.value(3).toString(), {},
                         query.value(5).toString(), query.value(6).toString()});
        }
        keys.last().columns.append(query.value(2).toString());
        keys.last().referencedColumns.append(query.value(4).toString());
    }
    return keys;
}
}

QList<DbForeignKey> DbMetadata::foreignKeys(DbConnection& connection, const QString& table)
{
    return foreignKeysWhere(connection, QStringLiteral("fk.RDB$RELATION_NAME"), table);
}

QList<DbForeignKey> DbMetadata::referencingKeys(DbConnection& connection, const QString& table)
{
    // Same query, filtered on the table that is referred to: the keys of other tables, or its own,
    // that point at it.
    return foreignKeysWhere(connection, QStringLiteral("pk.RDB$RELATION_NAME"), table);
}

// Builds the call with one named parameter per input. A selectable procedure P with inputs A and B
// gives SELECT * FROM "P"(:"A", :"B"); one that returns no rows to select gives EXECUTE PROCEDURE
// "P" with the same list.
QString DbMetadata::procedureCallSql(DbConnection& connection, const QString& procedure)
{
    DbQuery kind(connection, QStringLiteral(
        "SELECT COALESCE(RDB$PROCEDURE_TYPE, 0) FROM RDB$PROCEDURES"
        " WHERE RDB$PROCEDURE_NAME = :NAME AND RDB$PACKAGE_NAME IS NULL"));
    kind.setParam(QStringLiteral("NAME"), procedure);
    kind.open();
    if (kind.eof())
        throw DbError(QStringLiteral("The database has no stored procedure %1").arg(quoteIdentifier(procedure)));
    // A type the catalogue leaves null was read as 0, so such a procedure is called with EXECUTE
    // PROCEDURE.
    const bool selectable = kind.value(0).toInt() == SelectableProcedure;
    kind.close();

    DbQuery inputs(connection, QStringLiteral(
        "SELECT RDB$PARAMETER_NAME FROM RDB$PROCEDURE_PARAMETERS"
        " WHERE RDB$PROCEDURE_NAME = :NAME AND RDB$PARAMETER_TYPE = 0 AND RDB$PACKAGE_NAME IS NULL"
        " ORDER BY RDB$PARAMETER_NUMBER"));
    // Arguments are matched by position, so the inputs must come in the order of their parameter
    // numbers.
    inputs.setParam(QStringLiteral("NAME"), procedure);
    QStringList params;
    for (inputs.open(); !inputs.eof(); inputs.next())
        params.append(u':' + quoteIdentifier(inputs.value(0).toString()));
    QString sql = (selectable ? QStringLiteral("SELECT * FROM ") : QStringLiteral("EXECUTE PROCEDURE "))
        + quoteIdentifier(procedure);
    // Without inputs the parentheses are left out altogether.
    if (!params.isEmpty())
        sql += u'(' + params.join(QStringLiteral(", ")) + u')';
    return sql;
}
