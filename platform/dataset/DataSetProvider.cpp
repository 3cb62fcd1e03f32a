#include "platform/dataset/DataSetProvider.h"

#include "platform/core/AppError.h"
#include "platform/dataset/AppliedRows.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ClientDataSetPrivate.h"
#include "platform/dataset/ControlsDisabled.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/PacketTable.h"
#include "platform/dataset/PacketTableSink.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/db/LockConflictRetry.h"

#include <QBitArray>
#include <QPointer>
#include <algorithm>
#include <limits>
#include <string>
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

// The words of a statement outside parentheses, string literals, delimited
// identifiers and comments, upper-cased, each with where it starts.
struct OuterWord {
    QString text;
    qsizetype at;
};

std::vector<OuterWord> outerWords(const QString& sql)
{
    std::vector<OuterWord> words;
    int depth = 0;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype close = sql.indexOf(c, i + 1);
            i = close < 0 ? sql.size() : close + 1; // a doubled quote reads as two quoted runs
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end + 1;
        } else if (c == u'/' && i + 1 < sql.size() && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else if (c == u'(') {
            ++depth, ++i;
        } else if (c == u')') {
            --depth, ++i;
        } else if (c.isLetterOrNumber() || c == u'_' || c == u'$') {
            qsizetype end = i;
            while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == u'_' || sql[end] == u'$'))
                ++end;
            if (depth == 0)
                words.push_back({sql.sliced(i, end - i).toUpper(), i});
            i = end;
        } else {
            ++i;
        }
    }
    return words;
}

// A query without the ORDER BY at its end, when dropping it leaves the same
// rows: no FIRST, SKIP, ROWS, OFFSET or FETCH limits them, nothing but the
// order (without parameters) follows it. A record read by its key needs no order, and the
// database sorts even the one row it finds.
QString withoutOrder(const QString& sql)
{
    const std::vector<OuterWord> words = outerWords(sql);
    if (words.size() < 2 || words[0].text != u"SELECT" || words[1].text == u"FIRST" || words[1].text == u"SKIP")
        return sql;
    size_t order = words.size();
    for (size_t w = 0; w + 1 < words.size(); ++w)
        if (words[w].text == u"ORDER" && words[w + 1].text == u"BY")
            order = w;
    if (order == words.size())
        return sql;
    static const QStringList limits{QStringLiteral("ROWS"), QStringLiteral("OFFSET"), QStringLiteral("FETCH"),
                                    QStringLiteral("FOR"), QStringLiteral("WITH"), QStringLiteral("UNION"),
                                    QStringLiteral("PLAN")};
    for (size_t w = order + 2; w < words.size(); ++w)
        if (limits.contains(words[w].text))
            return sql;
    if (sql.indexOf(u':', words[order].at) >= 0) // a parameter in the order stays, as the query's values name it
        return sql;
    return sql.left(words[order].at);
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

bool sameFields(const QList<FieldDef>& a, const QList<FieldDef>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const FieldDef& x, const FieldDef& y) {
        return x.name == y.name && x.type == y.type && x.providerFlags == y.providerFlags;
    });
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
            if (written->held().empty()) {
                unchanged.push_back(first.sourceRow);
                continue;
            }
            add(written->held(), RowState::Deleted, first.sourceRow);
        } else if (written->held().empty()) {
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
                    && !sameValue(now[size_t(c)], written->held()[size_t(c)], type)) {
                    since.changed.setBit(c);
                    since.values[size_t(c)] = now[size_t(c)];
                }
            }
            if (since.changed.count(true) == 0) {
                unchanged.push_back(first.sourceRow);
                continue;
            }
            add(written->held(), RowState::Original, first.sourceRow);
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
        bool computed = false;  // COMPUTED BY: never written, whatever its flags
        bool fixedChar = false; // CHAR: the database reads it back without its trailing blanks
    };
    QString table;      // the catalogue's name
    QString quotedTable;
    std::vector<Column> columns; // one per field of the log
    std::vector<int> keys;       // fields that find the row
    // " RETURNING" and the base table's columns among the fields, for an
    // INSERT and an UPDATE; empty where the database keeps a row as written
    // (no trigger before the write, no computed column among the fields and,
    // for an INSERT, no default that fills a field left empty).
    QString insertReturning;
    QString updateReturning;
    std::vector<int> returned;   // the fields they come back to, in that order
};

// Statement text and its parameter values, built together: the text only
// when asked (a statement is made once for each shape of row), the shape
// always: what the text depends on (the kind of statement, the columns
// written and compared, and which compared values are null). The values
// are those of the change log's rows, bound where they lie.
struct Statement {
    bool withText = false;
    QString sql;
    std::string shape;
    std::vector<const QVariant*> values;

    void text(QLatin1StringView part)
    {
        if (withText)
            sql += part;
    }
    void text(const QString& part)
    {
        if (withText)
            sql += part;
    }
    void column(int c, char role)
    {
        const char part[] = {char(c & 0xff), char(c >> 8), role};
        shape.append(part, sizeof part);
    }
    void addParam(const QVariant& value)
    {
        if (withText)
            sql += QLatin1String(":\"") + paramName(int(values.size())) + u'"';
        values.push_back(&value);
    }
    void addCondition(int c, const QString& column, const QVariant& value, bool first)
    {
        this->column(c, value.isNull() ? 'n' : 'w');
        text(first ? QLatin1String(" WHERE ") : QLatin1String(" AND "));
        text(column);
        if (value.isNull()) {
            text(QLatin1String(" IS NULL"));
        } else {
            text(QLatin1String(" = "));
            addParam(value);
        }
    }
};

// Prepared statements, one per shape of row, kept by the provider from one
// apply to the next while its plan stays: each runs in the transaction of
// the apply at hand, its values bound in order.
class Statements {
public:
    explicit Statements(DbConnection& connection) : m_connection(connection) {}

    void setTransaction(int transaction) { m_transaction = transaction; }
    // Runs the statement of that shape (its text made by `text` the first
    // time); it is then the row of its RETURNING values.
    DbQuery& run(const Statement& s, const std::function<QString()>& text)
    {
        if (m_queries.size() >= MaxStatements && !m_queries.count(s.shape))
            m_queries.clear();
        std::unique_ptr<DbQuery>& query = m_queries[s.shape];
        if (!query)
            query = std::make_unique<DbQuery>(m_connection, text());
        query->setTransaction(m_transaction);
        for (size_t i = 0; i < s.values.size(); ++i)
            query->bindAt(int(i), *s.values[i]);
        query->execute();
        return *query;
    }
    bool uses(const DbConnection& connection) const { return &m_connection == &connection; }
    // The statement of the next row, empty: built in the room the rows
    // before left, not in fresh memory for each row.
    Statement& next()
    {
        m_next.withText = false;
        m_next.sql.clear();
        m_next.shape.clear();
        m_next.values.clear();
        return m_next;
    }

private:
    // Statements differ by the fields a row writes; past this many the
    // oldest shapes are unlikely to come again.
    static constexpr size_t MaxStatements = 64;
    DbConnection& m_connection;
    int m_transaction = 0;
    std::unordered_map<std::string, std::unique_ptr<DbQuery>> m_queries;
    Statement m_next;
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
        s.addCondition(k, plan.columns[size_t(k)].quoted, original.values[size_t(k)], first);
        first = false;
    }
    if (mode == DataSetProvider::UpdateMode::WhereKeyOnly || (mode == DataSetProvider::UpdateMode::WhereChanged && !changed))
        return;
    for (int c = 0; c < int(plan.columns.size()); ++c) {
        const UpdatePlan::Column& column = plan.columns[size_t(c)];
        const bool wanted = mode == DataSetProvider::UpdateMode::WhereAll || changed->testBit(c);
        if (wanted && !column.quoted.isEmpty() && (column.flags & ProviderFlag::InWhere)
            && std::find(plan.keys.begin(), plan.keys.end(), c) == plan.keys.end())
            s.addCondition(c, column.quoted, original.values[size_t(c)], false);
    }
}

bool writable(const UpdatePlan::Column& column)
{
    return !column.quoted.isEmpty() && !column.computed && (column.flags & ProviderFlag::InUpdate);
}

// Whether the database reads the text of a CHAR column back other than
// written: without its trailing blanks.
bool trimmedByDatabase(const UpdatePlan::Column& column, const QVariant& value)
{
    return column.fixedChar && value.typeId() == QMetaType::QString && value.toString().endsWith(u' ');
}

// The row's values as the database holds them after the statement, from
// those written (`values`): with the base table's columns as it returned
// them, or as it reads them back when it returned none. Nothing when it
// holds them as written, the usual case, so that the row is not copied.
std::optional<std::vector<QVariant>> databaseValues(const DbQuery& query, const UpdatePlan& plan, const DataPacket& delta,
                                                    const std::vector<QVariant>& values, bool returned)
{
    if (!returned) {
        const auto trimmed = [&](size_t f) { return trimmedByDatabase(plan.columns[f], values[f]); };
        size_t f = 0;
        while (f < plan.columns.size() && !trimmed(f))
            ++f;
        if (f == plan.columns.size())
            return std::nullopt;
        std::vector<QVariant> held = values;
        for (; f < plan.columns.size(); ++f)
            if (trimmed(f)) {
                QString text = held[f].toString();
                while (text.endsWith(u' '))
                    text.chop(1);
                held[f] = text;
            }
        return held;
    }
    std::vector<QVariant> held = values;
    for (size_t i = 0; i < plan.returned.size(); ++i) {
        const int f = plan.returned[i];
        const FieldDef& def = delta.fields[f];
        held[size_t(f)] = FieldValue::convert(query.value(int(i)), def.type, def.size, def.scale, def.name);
    }
    return held;
}

// The statement of one row of the change log (its text when s.withText);
// false for a modified row none of whose written fields changed.
bool buildStatement(Statement& s, const UpdatePlan& plan, const DataPacket& delta, const LogRow& row,
                    DataSetProvider::UpdateMode mode)
{
    const DataPacket::Row& values = delta.rows[size_t(row.index)];
    s.values.reserve(plan.columns.size());
    s.shape.reserve(plan.columns.size() * 3 + 1);
    if (row.kind == UpdateKind::Insert) {
        s.shape.append(1, 'I');
        Statement list; // the VALUES list
        list.withText = s.withText;
        std::swap(list.values, s.values); // with the room made for them
        QStringList names;
        for (int c = 0; c < int(plan.columns.size()); ++c) {
            if (!writable(plan.columns[size_t(c)]) || values.values[size_t(c)].isNull())
                continue;
            s.column(c, 'v');
            if (s.withText)
                names.append(plan.columns[size_t(c)].quoted);
            list.text(list.values.empty() ? QLatin1String("") : QLatin1String(", "));
            list.addParam(values.values[size_t(c)]);
        }
        s.values = std::move(list.values);
        if (!s.withText) // the text only where a statement of its shape is prepared
            return true;
        s.text(names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(plan.quotedTable)
                               : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(plan.quotedTable, names.join(QStringLiteral(", ")), list.sql));
        s.text(plan.insertReturning);
        return true;
    }
    if (row.kind == UpdateKind::Modify) {
        s.shape.append(1, 'U');
        const DataPacket::Row& changed = delta.rows[size_t(row.index) + 1];
        s.text(QStringLiteral("UPDATE ") + plan.quotedTable + QStringLiteral(" SET "));
        for (int c = 0; c < int(plan.columns.size()); ++c) {
            if (!writable(plan.columns[size_t(c)]) || !changed.changed.testBit(c))
                continue;
            s.column(c, 's');
            s.text(s.values.empty() ? QLatin1String("") : QLatin1String(", "));
            s.text(plan.columns[size_t(c)].quoted);
            s.text(QLatin1String(" = "));
            s.addParam(changed.values[size_t(c)]);
        }
        if (s.values.empty())
            return false; // only fields that are not written changed
        addWhere(s, plan, values, &changed.changed, mode);
        s.text(plan.updateReturning);
        return true;
    }
    s.shape.append(1, 'D');
    s.text(QStringLiteral("DELETE FROM ") + plan.quotedTable);
    addWhere(s, plan, values, nullptr, mode);
    return true;
}

// Writes one row of the change log (its values after the change: `written`)
// to the base table and returns the values the database holds for it since
// where they differ from those written (nothing for a deleted row); throws
// when the database refuses it.
std::optional<std::vector<QVariant>> writeRow(Statements& statements, const UpdatePlan& plan, const DataPacket& delta,
                                              const LogRow& row, const std::vector<QVariant>& written,
                                              DataSetProvider::UpdateMode mode)
{
    Statement& s = statements.next();
    if (!buildStatement(s, plan, delta, row, mode))
        return std::nullopt;
    const DbQuery& query = statements.run(s, [&] {
        Statement withText;
        withText.withText = true;
        buildStatement(withText, plan, delta, row, mode);
        return withText.sql;
    });
    if (row.kind == UpdateKind::Insert)
        return databaseValues(query, plan, delta, written, !plan.insertReturning.isEmpty());
    if (query.rowsAffected() == 0)
        throw AppError(QStringLiteral("Record changed by another user"));
    if (row.kind == UpdateKind::Delete)
        return std::nullopt;
    return databaseValues(query, plan, delta, written, !plan.updateReturning.isEmpty());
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
    // How a record is read by its key, kept while the query, the fields
    // and which key values are null stay the same.
    struct RecordRead {
        QString sql;
        quint64 generation = 0;
        QList<FieldDef> fields;
        QBitArray nullKeys;
        std::vector<std::pair<QString, int>> keyParams; // parameter, key field
        std::vector<int> columns;                        // the query's column of each field
        std::unique_ptr<DbQuery> query;
    };
    RecordRead& recordRead(const QList<FieldDef>& fields, const std::vector<QVariant>& keyValues) const;
    mutable std::optional<RecordRead> recordReads;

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
        std::optional<bool> rowChangingTriggers; // read when a plan first asks
    };
    // Whether a trigger of the base table may change a row as it is written.
    bool rowChangingTriggers(const QString& table) const;
    mutable std::optional<Catalogue> catalogue;
    struct PlanFor { // a plan and what it was made for
        QString sql;
        QString updateTable;
        quint64 generation = 0;
        QList<FieldDef> fields;
        UpdatePlan plan;
    };
    mutable std::optional<PlanFor> cachedPlan;
    mutable std::unique_ptr<Statements> preparedStatements;
    bool plansStale = false; // a statement failed: forget them before the next apply

    mutable std::unique_ptr<DbQuery> fetchQuery;
    mutable QPointer<SqlDataSet> fetchQueryOf;
    mutable quint64 fetchQueryGeneration = 0;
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

bool DataSetProvider::Private::rowChangingTriggers(const QString& table) const
{
    baseColumns(table);
    if (!catalogue->rowChangingTriggers)
        catalogue->rowChangingTriggers = DbMetadata::hasRowChangingTriggers(connection(), table);
    return *catalogue->rowChangingTriggers;
}

const QList<DbColumn>& DataSetProvider::Private::baseColumns(const QString& table) const
{
    const quint64 generation = connection().generation();
    if (!catalogue || catalogue->table != table || catalogue->generation != generation)
        catalogue = Catalogue{table, generation, DbMetadata::tableColumns(connection(), table), std::nullopt};
    return catalogue->columns;
}

void DataSetProvider::Private::forgetPlans() const
{
    recordReads.reset();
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
    const QString& sql = dataSet().sql();
    const quint64 generation = connection().generation();
    if (!cachedPlan || cachedPlan->sql != sql || cachedPlan->updateTable != updateTable || cachedPlan->generation != generation
        || !sameFields(cachedPlan->fields, fields)) {
        cachedPlan.emplace(PlanFor{sql, updateTable, generation, fields, makePlan(fields)});
        preparedStatements.reset(); // made for the shapes of rows of the plan before
    }
    return cachedPlan->plan;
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
    // What makes the database hold other values for a row than those written.
    bool computed = false, defaults = false, singles = false;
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
            column.fixedChar = b->type == DbFieldType::Char;
            computed = computed || b->computed;
            defaults = defaults || b->hasDefault;
            singles = singles || column.type == FieldType::Single;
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
    const QString all = QStringLiteral(" RETURNING ") + returning.join(QStringLiteral(", "));
    const bool changed = computed || singles || rowChangingTriggers(plan.table);
    plan.updateReturning = changed ? all : QString();
    plan.insertReturning = changed || defaults ? all : QString();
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


DataSetProvider::Private::RecordRead& DataSetProvider::Private::recordRead(const QList<FieldDef>& fields,
                                                                           const std::vector<QVariant>& keyValues) const
{
    SqlDataSet& ds = dataSet();
    const std::vector<int> keys = keyFields(fields);
    QBitArray nullKeys(int(keys.size()));
    for (size_t k = 0; k < keys.size(); ++k)
        nullKeys.setBit(int(k), keyValues[size_t(keys[k])].isNull());
    if (recordReads && recordReads->sql == ds.sql() && recordReads->generation == connection().generation()
        && recordReads->nullKeys == nullKeys && sameFields(recordReads->fields, fields))
        return *recordReads;
    const QStringList names = uniqueNames(query().columns());
    QStringList quotedNames;
    for (const QString& name : names)
        quotedNames.append(quoteIdentifier(name));
    RecordRead read{ds.sql(), connection().generation(), fields, nullKeys, {}, {}, {}};
    // The query as a derived table, so that joined and computed columns
    // come back as a whole refresh would bring them.
    QString sql = QStringLiteral("SELECT * FROM (\n%1\n) \"RECORD$\" (%2)")
                      .arg(withoutOrder(ds.sql()), quotedNames.join(QStringLiteral(", ")));
    for (size_t k = 0; k < keys.size(); ++k) {
        const int column = indexOfName(names, fields[keys[k]].name);
        if (column < 0)
            throw AppError(QStringLiteral("The key field %1 is not a column of the query").arg(fields[keys[k]].name));
        sql += k == 0 ? QLatin1String(" WHERE ") : QLatin1String(" AND ");
        sql += quotedNames[column];
        if (nullKeys.testBit(int(k))) {
            sql += QLatin1String(" IS NULL");
        } else {
            const QString name = QStringLiteral("KEY$%1").arg(k);
            sql += QStringLiteral(" = :\"%1\"").arg(name);
            read.keyParams.push_back({name, keys[k]});
        }
    }
    for (const FieldDef& field : fields) {
        const int column = indexOfName(names, field.name);
        if (column < 0)
            throw AppError(QStringLiteral("The field %1 is not a column of the query").arg(field.name));
        read.columns.push_back(column);
    }
    read.query = std::make_unique<DbQuery>(connection(), sql);
    recordReads = std::move(read);
    return *recordReads;
}

std::optional<QVariantList> DataSetProvider::Private::readRecord(const QList<FieldDef>& fields,
                                                                 const QVariantMap& params,
                                                                 const std::vector<QVariant>& keyValues) const
{
    RecordRead& read = recordRead(fields, keyValues);
    DbQuery& query = *read.query;
    try {
        query.setTransaction(dataSet().transaction());
        query.setParams(params);
        for (const auto& [name, field] : read.keyParams)
            query.setParam(name, keyValues[size_t(field)]);
        query.open();
        if (query.eof())
            return std::nullopt;
        QVariantList values;
        values.reserve(qsizetype(read.columns.size()));
        for (int column : read.columns)
            values.append(query.value(column));
        query.close();
        return values;
    } catch (const DbError&) {
        recordReads.reset(); // made again at the next read, in case the table changed
        throw;
    }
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
    // A statement prepared before the catalogue may have changed (a table
    // given new columns) would read the rows as they were: it is prepared anew.
    const quint64 generation = connection().generation();
    if (!fetchQuery || fetchQueryOf != &ds || fetchQuery->sql() != ds.sql() || fetchQueryGeneration != generation) {
        fetchQuery = std::make_unique<DbQuery>(connection(), ds.sql());
        fetchQueryOf = &ds;
        fetchQueryGeneration = generation;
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
    if (restart)
        fetchedRows[&target] = 0;
    if (restart || fetchTarget != &target || !fetchQuery || !fetchQuery->isOpen())
        openFetch(target);
    if (restart) { // described by the open, which prepared it in the transaction of its rows
        try {
            fetchFields = fieldDefs(fetchQuery->columns());
        } catch (...) {
            fetchQuery->close();
            throw;
        }
    }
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
    return applyUpdates(source, maxErrors, result);
}

int DataSetProvider::applyUpdates(ClientDataSet& source, int maxErrors, UpdateResult& result)
{
    if (const std::optional<int> joined = d->joinedTransaction()) {
        result = applyInTransaction(source, maxErrors, *joined);
    } else {
        LockConflictRetry::run([&] {
            DbTransactionScope own(d->connection());
            result = applyInTransaction(source, maxErrors, own.id());
            if (!result.rolledBack)
                own.commit();
        });
    }
    return reconcile(source, result);
}

UpdateResult DataSetProvider::applyInTransaction(ClientDataSet& source, int maxErrors, int transactionId, bool callerRollsBack)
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
        // One row written by its one statement, without hooks that write
        // more, needs no savepoint: a statement that fails leaves nothing.
        // Nor does an apply whose caller rolls back all of it on a refusal.
        std::optional<DbSavepoint> whole;
        if (!callerRollsBack && (rows.size() > 1 || beforeUpdateRecord || afterUpdateRecord))
            whole.emplace(connection, transactionId);
        std::vector<std::pair<RowId, AppliedRows::Row>> written = d->writeRows(*this, result, rows, maxErrors);
        if (result.rolledBack) {
            if (whole)
                whole->rollback();
            result.applied.clear();
        } else {
            if (whole)
                whole->release();
            applied.record(std::move(written), whole ? whole->mark() : connection.savepointMark(), result.refused.empty());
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
    // The change log as a dataset, for the hooks on every row, for the
    // error handler once a row is refused.
    std::unique_ptr<ClientDataSet> deltaSet;
    const auto deltaAt = [&](int index) -> ClientDataSet& {
        if (!deltaSet) {
            deltaSet = std::make_unique<ClientDataSet>();
            deltaSet->setData(delta);
        }
        deltaSet->setRecNo(index + 1);
        return *deltaSet;
    };
    std::vector<std::pair<RowId, AppliedRows::Row>> written;
    for (const LogRow& row : rows) {
        const RowId sourceRow = delta.rows[size_t(row.index)].sourceRow;
        // What the row holds once applied; the database's values once written.
        AppliedRows::Row done;
        if (row.kind != UpdateKind::Delete)
            done.written = newValues(delta, row);
        const bool editedBack = row.kind == UpdateKind::Modify && delta.rows[size_t(row.index) + 1].changed.count(true) == 0;
        if (hooks)
            deltaAt(row.index);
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
                provider.onUpdateError(provider, deltaAt(row.index), *error, row.kind, response);
        } else if (rowSavepoint) {
            rowSavepoint->release();
        }
        if (!error || response == UpdateErrorResponse::Ignore) {
            done.databaseSetValues = !done.database.empty() && !sameValues(done.written, done.database, delta.fields);
            if (!done.databaseSetValues)
                done.database.clear(); // held as written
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
        if (!hookApplied) {
            if (std::optional<std::vector<QVariant>> held = writeRow(statements, plan, delta, row, done.written, mode))
                done.database = std::move(*held);
        }
        if (provider.afterUpdateRecord)
            provider.afterUpdateRecord(provider, *deltaSet, row.kind);
        return std::nullopt;
    } catch (const AbortError&) {
        throw;
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::Other)
            plansStale = true; // read the table again at the next apply, in case it changed
        // A lost connection stops the apply; so does a race lost to
        // another connection, which no row of this apply can mend: the
        // whole transaction must run again.
        if (e.kind() == DbError::Kind::ConnectionLost || e.kind() == DbError::Kind::LockConflict)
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

namespace {
int fieldIndex(const QList<FieldDef>& fields, const QString& name)
{
    return indexOfName(fields, name, [](const FieldDef& def) { return def.name; });
}
}

bool appendAddedRows(ClientDataSet& list, const QString& keyField, ClientDataSet& source, const UpdateResult& outcome)
{
    if (!list.active() || list.changeCount() != 0 || list.hasMoreRows() || !list.indexFieldNames().isEmpty()
        || !list.indexName().isEmpty() || list.filtered() || list.masterSource())
        return false;
    if (!outcome.refused.empty() || int(outcome.delta.rows.size()) != outcome.changes)
        return false;
    const QList<FieldDef> fields = list.delta().fields;
    const DataStore& store = *ClientDataSetPrivate::of(source).store;
    const int key = fieldIndex(fields, keyField);
    if (key < 0 || !IsWholeNumberType(fields[key].type))
        return false;
    std::vector<int> columns; // the source's field of each of the list's; -1: none
    for (const FieldDef& field : fields) {
        const int column = fieldIndex(outcome.delta.fields, field.name);
        if (column >= 0
            && (outcome.delta.fields[column].type != field.type || outcome.delta.fields[column].scale != field.scale))
            return false;
        columns.push_back(column);
    }
    if (columns[size_t(key)] < 0)
        return false;
    qint64 last = std::numeric_limits<qint64>::min();
    if (!list.isEmpty())
        last = list.valueAt(list.recordCount(), list.fieldByName(keyField)).toLongLong();
    // The rows go from the source's columns to the list's typed, without
    // a value of them made on the way.
    DataPacket added;
    added.fields = fields;
    added.table = std::make_shared<PacketTable>(fieldTypes(fields));
    std::vector<int> rows;
    rows.reserve(outcome.delta.rows.size());
    for (const DataPacket::Row& row : outcome.delta.rows) {
        if (row.state != RowState::Inserted || !store.isAlive(row.sourceRow) || store.table.isNull(row.sourceRow, columns[size_t(key)]))
            return false;
        const qint64 id = store.table.word(row.sourceRow, columns[size_t(key)]);
        if (id <= last)
            return false;
        last = id;
        rows.push_back(row.sourceRow);
    }
    added.table->values.appendRowsOf(store.table, rows, columns);
    added.table->states.assign(rows.size(), RowState::Unmodified);
    added.table->changeIndexes.assign(rows.size(), -1);
    ClientDataSetPrivate::of(list).appendPacket(std::move(added), true);
    return true;
}
