#include "platform/dataset/DataSetProvider.h"

#include "platform/core/AppError.h"
#include "platform/dataset/AppliedRows.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ControlsDisabled.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/PacketTableSink.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"

#include <QPointer>
#include <algorithm>
#include <unordered_map>

namespace {

using RowState = DataPacket::RowState;

FieldType fieldTypeOf(const DbColumn& column)
{
    switch (column.type) {
    case DbFieldType::SmallInt: return FieldType::SmallInt;
    case DbFieldType::Integer: return FieldType::Integer;
    case DbFieldType::BigInt: return FieldType::LargeInt;
    case DbFieldType::Numeric:
        if (column.scale == 0)
            return FieldType::LargeInt;
        // Four decimals or more are Money (more are rounded half to even to four).
        return column.scale < 4 ? FieldType::Decimal : FieldType::Money;
    case DbFieldType::Float: return FieldType::Single;
    case DbFieldType::Double: return FieldType::Float;
    case DbFieldType::Char:
    case DbFieldType::VarChar: return FieldType::String;
    case DbFieldType::Date: return FieldType::Date;
    case DbFieldType::Time: return FieldType::Time;
    case DbFieldType::Timestamp: return FieldType::DateTime;
    case DbFieldType::TextBlob: return FieldType::Memo;
    case DbFieldType::Blob: return FieldType::Blob;
    case DbFieldType::Boolean: return FieldType::Boolean;
    case DbFieldType::Other: break;
    }
    throw AppError(QStringLiteral("Column %1 has a type a dataset cannot hold").arg(column.name));
}

// The one name search of the dataset layer (DataSetTypes.h), over names.
int indexOfName(const QStringList& names, const QString& name)
{
    return ::indexOfName(names, name, [](const QString& n) { return n; });
}

// Field names for the query's columns: a name met again gets "_1", "_2", ...
QStringList uniqueNames(const QList<DbColumn>& columns)
{
    QStringList names;
    for (const DbColumn& c : columns) {
        QString name = c.name;
        for (int n = 1; indexOfName(names, name) >= 0; ++n)
            name = c.name + u'_' + QString::number(n);
        names.append(name);
    }
    return names;
}

const DbColumn* findColumn(const QList<DbColumn>& columns, const QString& name)
{
    for (const DbColumn& c : columns) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}


const QString& paramName(int index)
{
    static std::vector<QString> names;
    while (int(names.size()) <= index)
        names.push_back(QStringLiteral("P%1").arg(names.size() + 1));
    return names[size_t(index)];
}

// One row of the change log: the delta row that holds its values as they
// were read (original values of a modified row) and what became of it.
struct LogRow {
    int index;
    UpdateKind kind;
};

std::vector<LogRow> logRows(const DataPacket& delta)
{
    std::vector<LogRow> rows;
    for (int i = 0; i < int(delta.rows.size()); ++i) {
        switch (delta.rows[size_t(i)].state) {
        case RowState::Original:
            rows.push_back({i, UpdateKind::Modify});
            ++i; // its Modified row
            break;
        case RowState::Inserted:
            rows.push_back({i, UpdateKind::Insert});
            break;
        case RowState::Deleted:
            rows.push_back({i, UpdateKind::Delete});
            break;
        default:
            break;
        }
    }
    return rows;
}

// The row's values after its change: what an inserted row holds, or the
// original values of a modified row with the changed ones put in.
std::vector<QVariant> newValues(const DataPacket& delta, const LogRow& row)
{
    std::vector<QVariant> values = delta.rows[size_t(row.index)].values;
    if (row.kind == UpdateKind::Modify) {
        const DataPacket::Row& changed = delta.rows[size_t(row.index) + 1];
        for (int c = 0; c < int(values.size()); ++c) {
            if (changed.changed.testBit(c))
                values[size_t(c)] = changed.values[size_t(c)];
        }
    }
    return values;
}

bool sameValue(const QVariant& a, const QVariant& b, FieldType type)
{
    return a.isNull() == b.isNull() && (a.isNull() || FieldValue::compare(a, b, type) == 0);
}

bool sameValues(const std::vector<QVariant>& a, const std::vector<QVariant>& b, const QList<FieldDef>& fields)
{
    if (a.size() != b.size())
        return false;
    for (size_t c = 0; c < a.size(); ++c) {
        if (!sameValue(a[c], b[c], fields[qsizetype(c)].type))
            return false;
    }
    return true;
}

// The change log as still to be sent in a transaction where earlier applies
// wrote some of its rows: such a row sends only what changed since, found
// by the values the database holds for it (nothing at all when nothing
// changed: those rows go to `unchanged`).
DataPacket pendingChanges(const DataPacket& delta, const AppliedRows& applied, std::vector<RowId>& unchanged)
{
    DataPacket out;
    out.fields = delta.fields;
    out.isDelta = true;
    int index = 0;
    const auto add = [&](std::vector<QVariant> values, RowState state, RowId source, QBitArray changed = {}) {
        out.rows.push_back({std::move(values), state, index, std::move(changed), source});
    };
    for (const LogRow& row : logRows(delta)) {
        const DataPacket::Row& first = delta.rows[size_t(row.index)];
        const AppliedRows::Row* written = applied.find(first.sourceRow);
        if (!written) {
            add(first.values, first.state, first.sourceRow);
            if (row.kind == UpdateKind::Modify) {
                const DataPacket::Row& changed = delta.rows[size_t(row.index) + 1];
                add(changed.values, RowState::Modified, changed.sourceRow, changed.changed);
            }
        } else if (row.kind == UpdateKind::Delete) {
            if (written->database.empty()) {
                unchanged.push_back(first.sourceRow);
                continue;
            }
            add(written->database, RowState::Deleted, first.sourceRow);
        } else if (written->database.empty()) {
            add(newValues(delta, row), RowState::Inserted, first.sourceRow); // deleted, then restored
        } else {
            // A field changed since when it differs from what was written and
            // from what the database holds (which may be a value it set).
            const std::vector<QVariant> now = newValues(delta, row);
            const int count = int(now.size());
            DataPacket::Row since{std::vector<QVariant>(size_t(count)), RowState::Modified, index, QBitArray(count),
                                  first.sourceRow};
            for (int c = 0; c < count; ++c) {
                const FieldType type = delta.fields[c].type;
                if (!sameValue(now[size_t(c)], written->written[size_t(c)], type)
                    && !sameValue(now[size_t(c)], written->database[size_t(c)], type)) {
                    since.changed.setBit(c);
                    since.values[size_t(c)] = now[size_t(c)];
                }
            }
            if (since.changed.count(true) == 0) {
                unchanged.push_back(first.sourceRow);
                continue;
            }
            add(written->database, RowState::Original, first.sourceRow);
            out.rows.push_back(std::move(since));
        }
        ++index;
    }
    return out;
}

// How the fields of a change log reach the base table.
struct UpdatePlan {
    struct Column {
        QString quoted; // empty: not a column of the base table, never written
        FieldType type = FieldType::String;
        ProviderFlags flags;
        bool computed = false; // COMPUTED BY: never written, whatever its flags
    };
    QString table;      // the catalogue's name
    QString quotedTable;
    std::vector<Column> columns; // one per field of the log
    std::vector<int> keys;       // fields that find the row
    QString returning;           // " RETURNING" and the base table's columns among the fields
    std::vector<int> returned;   // the fields they come back to, in that order
};

// Prepared statements, one per statement text, kept by the provider from
// one apply to the next: each runs in the transaction of the apply at hand.
class Statements {
public:
    explicit Statements(DbConnection& connection) : m_connection(connection) {}

    void setTransaction(int transaction) { m_transaction = transaction; }
    // Runs the statement; it is then the row of its RETURNING values.
    DbQuery& run(const QString& sql, const QVariantList& values)
    {
        if (m_queries.size() >= MaxStatements && !m_queries.count(sql))
            m_queries.clear();
        std::unique_ptr<DbQuery>& query = m_queries[sql];
        if (!query)
            query = std::make_unique<DbQuery>(m_connection, sql);
        query->setTransaction(m_transaction);
        for (int i = 0; i < values.size(); ++i)
            query->setParam(paramName(i), values[i]);
        query->execute();
        return *query;
    }
    bool uses(const DbConnection& connection) const { return &m_connection == &connection; }

private:
    // Statements differ by the fields a row writes; past this many the
    // oldest texts are unlikely to come again.
    static constexpr size_t MaxStatements = 64;
    DbConnection& m_connection;
    int m_transaction = 0;
    std::unordered_map<QString, std::unique_ptr<DbQuery>> m_queries;
};

// Statement text and its parameter values, built together.
struct Statement {
    QString sql;
    QVariantList values;

    void addParam(const QVariant& value)
    {
        sql += QLatin1String(":\"") + paramName(int(values.size())) + u'"';
        values.append(value);
    }
    void addCondition(const QString& column, const QVariant& value, bool first)
    {
        sql += first ? QLatin1String(" WHERE ") : QLatin1String(" AND ");
        sql += column;
        if (value.isNull()) {
            sql += QLatin1String(" IS NULL");
        } else {
            sql += QLatin1String(" = ");
            addParam(value);
        }
    }
};

// WHERE of UPDATE and DELETE: the key, then the fields the mode adds, with
// the values as they were read. The database compares memo and blob
// columns by their content.
void addWhere(Statement& s, const UpdatePlan& plan, const DataPacket::Row& original, const QBitArray* changed,
              DataSetProvider::UpdateMode mode)
{
    if (plan.keys.empty())
        throw AppError(QStringLiteral("No key fields to find the record in table %1").arg(plan.table));
    bool first = true;
    for (int k : plan.keys) {
        s.addCondition(plan.columns[size_t(k)].quoted, original.values[size_t(k)], first);
        first = false;
    }
    if (mode == DataSetProvider::UpdateMode::WhereKeyOnly || (mode == DataSetProvider::UpdateMode::WhereChanged && !changed))
        return;
    for (int c = 0; c < int(plan.columns.size()); ++c) {
        const UpdatePlan::Column& column = plan.columns[size_t(c)];
        const bool wanted = mode == DataSetProvider::UpdateMode::WhereAll || changed->testBit(c);
        if (wanted && !column.quoted.isEmpty() && (column.flags & ProviderFlag::InWhere)
            && std::find(plan.keys.begin(), plan.keys.end(), c) == plan.keys.end())
            s.addCondition(column.quoted, original.values[size_t(c)], false);
    }
}

bool writable(const UpdatePlan::Column& column)
{
    return !column.quoted.isEmpty() && !column.computed && (column.flags & ProviderFlag::InUpdate);
}

// The row's values as the database holds them after the statement: those
// written, with the base table's columns as it returned them.
std::vector<QVariant> databaseValues(const DbQuery& query, const UpdatePlan& plan, const DataPacket& delta,
                                     std::vector<QVariant> values)
{
    for (size_t i = 0; i < plan.returned.size(); ++i) {
        const int f = plan.returned[i];
        const FieldDef& def = delta.fields[f];
        values[size_t(f)] = FieldValue::convert(query.value(int(i)), def.type, def.size, def.scale, def.name);
    }
    return values;
}

// Writes one row of the change log to the base table and returns the
// values the database holds for it since (none for a deleted row); throws
// when the database refuses it.
std::vector<QVariant> writeRow(Statements& statements, const UpdatePlan& plan, const DataPacket& delta,
                               const LogRow& row, DataSetProvider::UpdateMode mode)
{
    const DataPacket::Row& values = delta.rows[size_t(row.index)];
    Statement s;
    if (row.kind == UpdateKind::Insert) {
        QStringList names;
        Statement list; // the VALUES list
        for (int c = 0; c < int(plan.columns.size()); ++c) {
            if (!writable(plan.columns[size_t(c)]) || values.values[size_t(c)].isNull())
                continue;
            names.append(plan.columns[size_t(c)].quoted);
            if (!list.sql.isEmpty())
                list.sql += QLatin1String(", ");
            list.addParam(values.values[size_t(c)]);
        }
        s.sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(plan.quotedTable)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(plan.quotedTable, names.join(QStringLiteral(", ")), list.sql);
        return databaseValues(statements.run(s.sql + plan.returning, list.values), plan, delta, values.values);
    }
    if (row.kind == UpdateKind::Modify) {
        const DataPacket::Row& changed = delta.rows[size_t(row.index) + 1];
        s.sql = QStringLiteral("UPDATE ") + plan.quotedTable + QStringLiteral(" SET ");
        for (int c = 0; c < int(plan.columns.size()); ++c) {
            if (!writable(plan.columns[size_t(c)]) || !changed.changed.testBit(c))
                continue;
            s.sql += (s.values.isEmpty() ? QString() : QStringLiteral(", ")) + plan.columns[size_t(c)].quoted
                + QLatin1String(" = ");
            s.addParam(changed.values[size_t(c)]);
        }
        if (s.values.isEmpty())
            return newValues(delta, row); // only fields that are not written changed
        addWhere(s, plan, values, &changed.changed, mode);
        const DbQuery& query = statements.run(s.sql + plan.returning, s.values);
        if (query.rowsAffected() == 0)
            throw AppError(QStringLiteral("Record changed by another user"));
        return databaseValues(query, plan, delta, newValues(delta, row));
    }
    s.sql = QStringLiteral("DELETE FROM ") + plan.quotedTable;
    addWhere(s, plan, values, nullptr, mode);
    if (statements.run(s.sql, s.values).rowsAffected() == 0)
        throw AppError(QStringLiteral("Record changed by another user"));
    return {};
}

} // namespace

class DataSetProvider::Private {
public:
    SqlDataSet& dataSet() const;
    DbConnection& connection() const { return dataSet().connection(); }
    // The table applies write to: the one named, or the only table the
    // columns come from; empty when there is none or more than one.
    QString tableFor(const QList<DbColumn>& columns) const;
    // The base table's columns as the catalogue has them, read once per
    // table and connect.
    const QList<DbColumn>& baseColumns(const QString& table) const;
    QList<FieldDef> fieldDefs(const QList<DbColumn>& columns) const;
    // The plan of an apply, made once per table and fields.
    const UpdatePlan& plan(const QList<FieldDef>& fields) const;
    UpdatePlan makePlan(const QList<FieldDef>& fields) const;
    // Forgets what was read of the catalogue and the statements prepared
    // (after a statement failed: the table may have changed). Not while an
    // apply runs: it uses them.
    void forgetPlans() const;
    Statements& statements() const;

    // The query the rows are fetched with, made anew when the SQL dataset
    // or its text changed. Its columns serve the fields and the applies
    // too, so that the statement is prepared once, not once more for the
    // SQL dataset's own query.
    DbQuery& query() const;
    // Fetching in packets: the query stays open between them.
    DataPacket fetchRows(ClientDataSet& target, int count, bool restart);
    void openFetch(ClientDataSet& target);
    // The fields that find a record: those flagged InKey, else the base
    // table's primary key.
    std::vector<int> keyFields(const QList<FieldDef>& fields) const;
    // The query's row with the key, as values in the order of `fields`;
    // nothing when there is none.
    std::optional<QVariantList> readRecord(const QList<FieldDef>& fields, const QVariantMap& params,
                                           const std::vector<QVariant>& keyValues) const;

    // The transaction an apply naming none joins: the SQL dataset's, else
    // the connection's open scope.
    std::optional<int> joinedTransaction() const;
    // Writes the rows of the log in the apply's transaction, each refused
    // one into `result`; returns the rows written.
    std::vector<std::pair<RowId, AppliedRows::Row>> writeRows(DataSetProvider& provider, UpdateResult& result,
                                                              const std::vector<LogRow>& rows, int maxErrors);
    // Writes one row with its hooks into `done`; the failure that refused
    // it, if any (a lost connection and AbortError go on to the caller).
    std::optional<UpdateError> writeOne(DataSetProvider& provider, Statements& statements, const UpdatePlan& plan,
                                        const DataPacket& delta, const LogRow& row, ClientDataSet* deltaSet,
                                        AppliedRows::Row& done);

    QPointer<SqlDataSet> sqlDataSet;
    UpdateMode mode = UpdateMode::WhereAll;
    QString updateTable;
    std::optional<int> transaction;

    struct Catalogue {
        QString table;
        quint64 generation = 0;
        QList<DbColumn> columns;
    };
    mutable std::optional<Catalogue> catalogue;
    mutable std::optional<std::pair<QString, UpdatePlan>> cachedPlan; // by what it was made for
    mutable std::unique_ptr<Statements> preparedStatements;
    bool plansStale = false; // a statement failed: forget them before the next apply

    mutable std::unique_ptr<DbQuery> fetchQuery;
    mutable QPointer<SqlDataSet> fetchQueryOf;
    QPointer<ClientDataSet> fetchTarget;
    QList<FieldDef> fetchFields;
    std::unordered_map<const ClientDataSet*, int> fetchedRows; // rows each target has had
};

SqlDataSet& DataSetProvider::Private::dataSet() const
{
    if (!sqlDataSet)
        throw AppError(QStringLiteral("The provider has no SQL dataset"));
    return *sqlDataSet;
}

std::optional<int> DataSetProvider::Private::joinedTransaction() const
{
    if (const std::optional<int> own = dataSet().transaction()) {
        if (!connection().inTransaction(*own))
            throw DbError(QStringLiteral("Transaction %1 is not active").arg(*own));
        return own;
    }
    return connection().scopeTransaction();
}

QString DataSetProvider::Private::tableFor(const QList<DbColumn>& columns) const
{
    if (!updateTable.isEmpty())
        return updateTable;
    QString found;
    for (const DbColumn& c : columns) {
        if (c.table.isEmpty())
            continue;
        if (!found.isEmpty() && found != c.table)
            return {};
        found = c.table;
    }
    return found;
}

const QList<DbColumn>& DataSetProvider::Private::baseColumns(const QString& table) const
{
    const quint64 generation = connection().generation();
    if (!catalogue || catalogue->table != table || catalogue->generation != generation)
        catalogue = Catalogue{table, generation, DbMetadata::tableColumns(connection(), table)};
    return catalogue->columns;
}

void DataSetProvider::Private::forgetPlans() const
{
    catalogue.reset();
    cachedPlan.reset();
    preparedStatements.reset();
}

Statements& DataSetProvider::Private::statements() const
{
    if (!preparedStatements || !preparedStatements->uses(connection()))
        preparedStatements = std::make_unique<Statements>(connection());
    return *preparedStatements;
}

QList<FieldDef> DataSetProvider::Private::fieldDefs(const QList<DbColumn>& columns) const
{
    const QString table = tableFor(columns);
    const QList<DbColumn> base = table.isEmpty() ? QList<DbColumn>() : baseColumns(table);
    const QStringList names = uniqueNames(columns);
    QList<FieldDef> defs;
    for (int i = 0; i < columns.size(); ++i) {
        const DbColumn& c = columns[i];
        FieldDef def;
        def.name = names[i];
        def.type = fieldTypeOf(c);
        def.size = def.type == FieldType::String ? c.size : 0;
        def.scale = def.type == FieldType::Decimal ? c.scale : 0;
        def.providerFlags = {};
        if (const DbColumn* b = c.table == table ? findColumn(base, c.field) : nullptr) {
            def.required = !b->nullable && !b->computed;
            def.readOnly = b->computed; // the database computes it: never written
            if (!b->computed)
                def.providerFlags = ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere;
            if (b->inPrimaryKey)
                def.providerFlags |= ProviderFlag::InKey;
        }
        defs.append(def);
    }
    return defs;
}

const UpdatePlan& DataSetProvider::Private::plan(const QList<FieldDef>& fields) const
{
    QString key = dataSet().sql() + u'\n' + updateTable + u'\n' + QString::number(connection().generation());
    for (const FieldDef& def : fields)
        key += QStringLiteral("\n%1 %2 %3").arg(def.name).arg(int(def.type)).arg(def.providerFlags.toInt());
    if (!cachedPlan || cachedPlan->first != key)
        cachedPlan.emplace(key, makePlan(fields));
    return cachedPlan->second;
}

UpdatePlan DataSetProvider::Private::makePlan(const QList<FieldDef>& fields) const
{
    const QList<DbColumn>& columns = query().columns();
    const QStringList names = uniqueNames(columns);
    UpdatePlan plan;
    plan.table = tableFor(columns);
    if (plan.table.isEmpty())
        throw AppError(QStringLiteral("The query does not read exactly one table: name the table to update"));
    const QList<DbColumn> base = baseColumns(plan.table);
    if (base.isEmpty())
        throw DbError(QStringLiteral("The database has no table %1").arg(quoteIdentifier(plan.table)));
    plan.quotedTable = quoteIdentifier(plan.table);
    bool any = false;
    std::vector<int> primaryKey;
    for (int f = 0; f < fields.size(); ++f) {
        UpdatePlan::Column column;
        column.type = fields[f].type;
        column.flags = fields[f].providerFlags;
        const int q = indexOfName(names, fields[f].name);
        const DbColumn* b = q >= 0 && columns[q].table == plan.table ? findColumn(base, columns[q].field) : nullptr;
        if (b) {
            column.quoted = quoteIdentifier(b->name);
            column.computed = b->computed;
            any = true;
            if (column.flags & ProviderFlag::InKey)
                plan.keys.push_back(f);
            if (b->inPrimaryKey)
                primaryKey.push_back(f);
        }
        plan.columns.push_back(column);
    }
    if (!any)
        throw AppError(QStringLiteral("None of the dataset's fields is a column of table %1").arg(plan.quotedTable));
    if (plan.keys.empty())
        plan.keys = primaryKey;
    QStringList returning;
    for (int f = 0; f < int(plan.columns.size()); ++f) {
        if (!plan.columns[size_t(f)].quoted.isEmpty()) {
            returning.append(plan.columns[size_t(f)].quoted);
            plan.returned.push_back(f);
        }
    }
    plan.returning = QStringLiteral(" RETURNING ") + returning.join(QStringLiteral(", "));
    return plan;
}

std::vector<int> DataSetProvider::Private::keyFields(const QList<FieldDef>& fields) const
{
    std::vector<int> keys;
    for (int f = 0; f < fields.size(); ++f) {
        if (fields[f].providerFlags & ProviderFlag::InKey)
            keys.push_back(f);
    }
    if (keys.empty())
        keys = plan(fields).keys;
    if (keys.empty())
        throw AppError(QStringLiteral("The dataset has no key fields to find a record by"));
    return keys;
}

std::optional<QVariantList> DataSetProvider::Private::readRecord(const QList<FieldDef>& fields,
                                                                 const QVariantMap& params,
                                                                 const std::vector<QVariant>& keyValues) const
{
    SqlDataSet& ds = dataSet();
    const QStringList names = uniqueNames(query().columns());
    QStringList quotedNames;
    for (const QString& name : names)
        quotedNames.append(quoteIdentifier(name));
    // The query as a derived table, so that joined and computed columns
    // come back as a whole refresh would bring them.
    QString sql = QStringLiteral("SELECT * FROM (\n%1\n) \"RECORD$\" (%2)").arg(ds.sql(), quotedNames.join(QStringLiteral(", ")));
    QVariantMap keyParams;
    const std::vector<int> keys = keyFields(fields);
    for (size_t k = 0; k < keys.size(); ++k) {
        const int column = indexOfName(names, fields[keys[k]].name);
        if (column < 0)
            throw AppError(QStringLiteral("The key field %1 is not a column of the query").arg(fields[keys[k]].name));
        sql += k == 0 ? QLatin1String(" WHERE ") : QLatin1String(" AND ");
        sql += quotedNames[column];
        const QVariant& value = keyValues[size_t(keys[k])];
        if (value.isNull()) {
            sql += QLatin1String(" IS NULL");
        } else {
            const QString name = QStringLiteral("KEY$%1").arg(k);
            sql += QStringLiteral(" = :\"%1\"").arg(name);
            keyParams.insert(name, value);
        }
    }
    DbQuery query(connection(), sql);
    query.setTransaction(ds.transaction());
    query.setParams(params);
    query.setParams(keyParams);
    query.open();
    if (query.eof())
        return std::nullopt;
    QVariantList values;
    for (const FieldDef& field : fields) {
        const int column = indexOfName(names, field.name);
        if (column < 0)
            throw AppError(QStringLiteral("The field %1 is not a column of the query").arg(field.name));
        values.append(query.value(column));
    }
    query.close();
    return values;
}

// ---------------------------------------------------------------------------

DataSetProvider::DataSetProvider(QObject* parent) : QObject(parent), d(std::make_unique<Private>()) {}

DataSetProvider::~DataSetProvider() = default;

SqlDataSet* DataSetProvider::dataSet() const
{
    return d->sqlDataSet;
}

void DataSetProvider::setDataSet(SqlDataSet* dataSet)
{
    d->sqlDataSet = dataSet;
}

DataSetProvider::UpdateMode DataSetProvider::updateMode() const
{
    return d->mode;
}

void DataSetProvider::setUpdateMode(UpdateMode mode)
{
    d->mode = mode;
}

QString DataSetProvider::updateTableName() const
{
    return d->updateTable;
}

void DataSetProvider::setUpdateTableName(const QString& table)
{
    d->updateTable = table;
}

std::optional<int> DataSetProvider::updateTransaction() const
{
    return d->transaction;
}

DataPacket DataSetProvider::fetch(ClientDataSet& target)
{
    return d->fetchRows(target, -1, true);
}

DataPacket DataSetProvider::fetchPacket(ClientDataSet& target, int count, bool restart)
{
    return d->fetchRows(target, count, restart);
}

void DataSetProvider::endFetch(ClientDataSet& target)
{
    if (d->fetchTarget == &target && d->fetchQuery)
        d->fetchQuery->close();
    d->fetchedRows.erase(&target);
}

DbQuery& DataSetProvider::Private::query() const
{
    SqlDataSet& ds = dataSet();
    if (!fetchQuery || fetchQueryOf != &ds || fetchQuery->sql() != ds.sql()) {
        fetchQuery = std::make_unique<DbQuery>(connection(), ds.sql());
        fetchQueryOf = &ds;
    }
    return *fetchQuery;
}

// Opens the query for the target (its params first), straight after the
// rows it has had already when it had some.
void DataSetProvider::Private::openFetch(ClientDataSet& target)
{
    SqlDataSet& ds = dataSet();
    query();
    fetchQuery->close();
    fetchQuery->setTransaction(ds.transaction());
    fetchQuery->clearParams();
    fetchQuery->setParams(ds.paramValues(target.params()));
    fetchQuery->open();
    fetchTarget = &target;
    for (int skip = fetchedRows[&target]; skip > 0 && !fetchQuery->eof(); --skip)
        fetchQuery->next();
}

DataPacket DataSetProvider::Private::fetchRows(ClientDataSet& target, int count, bool restart)
{
    if (restart) {
        fetchedRows[&target] = 0;
        fetchFields = fieldDefs(query().columns());
    }
    if (restart || fetchTarget != &target || !fetchQuery || !fetchQuery->isOpen())
        openFetch(target);
    DataPacket packet;
    packet.fields = fetchFields;
    packet.table = std::make_shared<PacketTable>(fieldTypes(packet.fields));
    PacketTableSink sink(*packet.table);
    int read = 0;
    for (; (count < 0 || read < count) && !fetchQuery->eof(); ++read) {
        sink.beginRow();
        fetchQuery->readRow(sink);
        fetchQuery->next();
    }
    fetchedRows[&target] += read;
    if (fetchQuery->eof()) // the last row read: its transaction ends
        fetchQuery->close();
    return packet;
}

void DataSetProvider::refreshRecord(ClientDataSet& target)
{
    if (target.state() != DataSetState::Browse)
        throw AppError(QStringLiteral("A record can be refreshed only in browse state"));
    if (target.isEmpty())
        return;
    const QList<FieldDef> fields = target.delta().fields;
    const bool modified = target.updateStatus() == UpdateStatus::Modified;
    std::vector<QVariant> keyValues;
    for (const FieldDef& def : fields) {
        const Field* field = target.findField(def.name);
        keyValues.push_back(!field ? QVariant() : modified ? field->oldValue() : field->value());
    }
    const std::optional<QVariantList> values =
        d->readRecord(fields, d->dataSet().paramValues(target.params()), keyValues);
    if (!values)
        throw AppError(QStringLiteral("Record not found"));
    target.refreshRow(target.rowId(), *values);
}

int DataSetProvider::applyUpdates(ClientDataSet& source, int maxErrors)
{
    UpdateResult result;
    if (const std::optional<int> joined = d->joinedTransaction()) {
        result = applyInTransaction(source, maxErrors, *joined);
    } else {
        DbTransactionScope own(d->connection());
        result = applyInTransaction(source, maxErrors, own.id());
        if (!result.rolledBack)
            own.commit();
    }
    return reconcile(source, result);
}

UpdateResult DataSetProvider::applyInTransaction(ClientDataSet& source, int maxErrors, int transactionId)
{
    DbConnection& connection = d->connection();
    if (!connection.inTransaction(transactionId))
        throw DbError(QStringLiteral("Transaction %1 is not active").arg(transactionId));
    source.checkBrowseMode();
    if (beforeApplyUpdates)
        beforeApplyUpdates(*this, source);
    AppliedRows& applied = AppliedRows::of(connection, transactionId, source);
    UpdateResult result;
    result.delta = source.delta();
    if (!applied.empty())
        result.delta = pendingChanges(result.delta, applied, result.applied);
    const std::vector<LogRow> rows = logRows(result.delta);
    result.changes = int(rows.size() + result.applied.size());
    if (!rows.empty()) {
        ScopedHandler transaction(d->transaction, transactionId);
        const DbJoinedScope scope(connection, transactionId); // applies in the hooks join it
        DbSavepoint whole(connection, transactionId);
        std::vector<std::pair<RowId, AppliedRows::Row>> written = d->writeRows(*this, result, rows, maxErrors);
        if (result.rolledBack) {
            whole.rollback();
            result.applied.clear();
        } else {
            whole.release();
            applied.record(std::move(written), whole.mark(), result.refused.empty());
        }
    }
    if (afterApplyUpdates)
        afterApplyUpdates(*this, source);
    return result;
}

std::vector<std::pair<RowId, AppliedRows::Row>> DataSetProvider::Private::writeRows(DataSetProvider& provider,
    UpdateResult& result, const std::vector<LogRow>& rows, int maxErrors)
{
    const DataPacket& delta = result.delta;
    if (std::exchange(plansStale, false))
        forgetPlans();
    const UpdatePlan plan = this->plan(delta.fields);
    Statements& statements = this->statements();
    statements.setTransaction(*transaction);
    const bool hooks = provider.beforeUpdateRecord || provider.afterUpdateRecord;
    const bool savepoints = hooks && maxErrors != 0;
    std::unique_ptr<ClientDataSet> deltaSet;
    if (hooks || provider.onUpdateError) {
        deltaSet = std::make_unique<ClientDataSet>();
        deltaSet->setData(delta);
    }
    std::vector<std::pair<RowId, AppliedRows::Row>> written;
    for (const LogRow& row : rows) {
        const RowId sourceRow = delta.rows[size_t(row.index)].sourceRow;
        // What the row holds once applied, until the database says otherwise.
        AppliedRows::Row done;
        if (row.kind != UpdateKind::Delete)
            done.written = done.database = newValues(delta, row);
        const bool editedBack = row.kind == UpdateKind::Modify && delta.rows[size_t(row.index) + 1].changed.count(true) == 0;
        if (deltaSet)
            deltaSet->setRecNo(row.index + 1);
        std::optional<DbSavepoint> rowSavepoint;
        if (savepoints && !editedBack)
            rowSavepoint.emplace(connection(), *transaction);
        const std::optional<UpdateError> error =
            editedBack ? std::nullopt : writeOne(provider, statements, plan, delta, row, deltaSet.get(), done);
        UpdateErrorResponse response = UpdateErrorResponse::Skip;
        if (error) {
            if (rowSavepoint)
                rowSavepoint->rollback();
            if (provider.onUpdateError)
                provider.onUpdateError(provider, *deltaSet, *error, row.kind, response);
        } else if (rowSavepoint) {
            rowSavepoint->release();
        }
        if (!error || response == UpdateErrorResponse::Ignore) {
            done.databaseSetValues = !sameValues(done.written, done.database, delta.fields);
            written.emplace_back(sourceRow, std::move(done));
            result.applied.push_back(sourceRow);
            continue;
        }
        result.refused.push_back({row.index, sourceRow, row.kind, *error});
        if (response == UpdateErrorResponse::Abort || (maxErrors >= 0 && result.errorCount() > maxErrors)) {
            result.rolledBack = true;
            break;
        }
    }
    return written;
}

std::optional<UpdateError> DataSetProvider::Private::writeOne(DataSetProvider& provider, Statements& statements,
    const UpdatePlan& plan, const DataPacket& delta, const LogRow& row, ClientDataSet* deltaSet, AppliedRows::Row& done)
{
    try {
        bool hookApplied = false;
        if (provider.beforeUpdateRecord)
            provider.beforeUpdateRecord(provider, *deltaSet, row.kind, hookApplied);
        if (!hookApplied)
            done.database = writeRow(statements, plan, delta, row, mode);
        if (provider.afterUpdateRecord)
            provider.afterUpdateRecord(provider, *deltaSet, row.kind);
        return std::nullopt;
    } catch (const AbortError&) {
        throw;
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::Other)
            plansStale = true; // read the table again at the next apply, in case it changed
        if (e.kind() == DbError::Kind::ConnectionLost)
            throw;
        return UpdateError{e.message(), e.sqlCode(), e.engineCode()};
    } catch (const AppError& e) {
        return UpdateError{e.message(), 0, 0};
    }
}

int DataSetProvider::reconcile(ClientDataSet& source, const UpdateResult& result)
{
    if (result.refused.empty())
        return 0;

    ControlsDisabled quiet(source); // screens hear of the reconciled rows once
    ClientDataSet delta;
    delta.setData(result.delta);
    delta.setLogChanges(false);
    for (const UpdateResult::Refused& refused : result.refused) {
        const LogRow row{refused.deltaRow, refused.kind};
        delta.setRecNo(row.index + 1);
        std::vector<QVariant> before;
        for (int f = 0; f < delta.fieldCount(); ++f)
            before.push_back(delta.field(f).value());
        ReconcileAction action = ReconcileAction::Skip;
        if (source.onReconcileError) {
            const ReconcileError error{refused.error.message, refused.error.sqlCode, refused.error.engineCode, &delta,
                                       refused.row};
            source.onReconcileError(source, error, refused.kind, action);
        }
        switch (action) {
        case ReconcileAction::Skip:
            break;
        case ReconcileAction::Abort:
            return result.errorCount();
        case ReconcileAction::Merge:
            source.mergeRowChanges(refused.row);
            break;
        case ReconcileAction::Correct: {
            if (refused.kind == UpdateKind::Delete)
                break; // a deleted row has no values to correct: it stays in the log
            std::vector<QVariant> values = newValues(result.delta, row);
            for (int f = 0; f < delta.fieldCount(); ++f) {
                const QVariant now = delta.field(f).value();
                if (!sameValue(now, before[size_t(f)], delta.field(f).dataType()))
                    values[size_t(f)] = now;
            }
            source.correctRow(refused.row, QVariantList(values.begin(), values.end()));
            break;
        }
        case ReconcileAction::Cancel:
            source.revertRowChanges(refused.row);
            break;
        case ReconcileAction::Refresh: {
            const std::optional<QVariantList> values = d->readRecord(
                result.delta.fields, d->dataSet().paramValues(source.params()), result.delta.rows[size_t(row.index)].values);
            if (values)
                source.refreshRow(refused.row, *values);
            else
                source.revertRowChanges(refused.row);
            break;
        }
        }
        if (delta.state() != DataSetState::Browse)
            delta.cancel();
    }
    return result.errorCount();
}

// ---------------------------------------------------------------------------

DataSetProvider* findProvider(const QObject& dataModule, const QString& name)
{
    for (DataSetProvider* provider : dataModule.findChildren<DataSetProvider*>()) {
        if (sameName(provider->objectName(), name))
            return provider;
    }
    return nullptr;
}

void refreshRecord(ClientDataSet& dataSet)
{
    auto* provider = dynamic_cast<DataSetProvider*>(dataSet.provider());
    if (!provider)
        throw AppError(QStringLiteral("The dataset has no provider to refresh the record from"));
    provider->refreshRecord(dataSet);
}

bool refreshRecordOf(ClientDataSet& dataSet, const QString& keyField, qint64 key)
{
    if (!dataSet.active() || dataSet.changeCount() != 0)
        return false;
    const bool current = !dataSet.isEmpty() && dataSet.fieldByName(keyField).asLargeInt() == key;
    if (!current && !dataSet.locate(keyField, key))
        return false;
    refreshRecord(dataSet);
    return true;
}
