/*
 * Runs one SQL statement with named parameters through a DbQuery, gathering the values anew at
 * each run from the master source's current row, the values set on the dataset and the overrides
 * of the call. Opening and executing follow the same order: close the query, drop its old
 * bindings, bind what paramValues() gathers, then run. Rows are read forward straight from the
 * query, with no copy kept here. fillFromQuery() works apart from the class and copies a query's
 * rows into a client dataset by appending and posting records.
 */
#include "platform/dataset/SqlDataSet.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ControlsDisabled.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"

#include <QPointer>
#include <utility>
#include <vector>

class SqlDataSet::Private {
public:
    explicit Private(DbConnection& c) : connection(c), query(c) {}

    // The statement's own spelling of a parameter name (exact, then upper
    // case, as DbQuery matches them), or an empty text.
    QString paramName(const QString& name) const;
    std::optional<QVariant> masterValue(const QString& name) const;

    DbConnection& connection;
    DbQuery query;
    QStringList names;
    // Keyed by the statement's own spelling, since setParam() resolves the name before storing:
    // part_id for a statement with :PART_ID is kept under PART_ID. paramValues() relies on this to
    // merge its sources by key.
    QVariantMap values;
    std::optional<int> transaction;
    // Guarded pointers: when the master is destroyed they turn null, and the dataset then runs as
    // if it had no master.
    QPointer<ClientDataSet> masterClient;
    QPointer<SqlDataSet> masterSql;
};

QString SqlDataSet::Private::paramName(const QString& name) const
{
    if (names.contains(name))
        return name;
    // The fallback works one way: part_id finds a parameter PART_ID, but PART_ID does not find a
    // parameter spelled part_id.
    const QString upper = name.toUpper();
    return names.contains(upper) ? upper : QString();
}

// An empty optional means that the master is not open or has no such field, so it contributes
// nothing. A null QVariant means that the field exists but there is no current row: the parameter
// then does have a value, a null one.
std::optional<QVariant> SqlDataSet::Private::masterValue(const QString& name) const
{
    if (masterClient && masterClient->active()) {
        if (Field* field = masterClient->findField(name))
            return masterClient->isEmpty() ? QVariant() : field->value();
    } else if (masterSql && masterSql->isOpen()) {
        const int column = masterSql->columnIndex(name);
        if (column >= 0)
            return masterSql->eof() ? QVariant() : masterSql->value(column);
    }
    return std::nullopt;
}

SqlDataSet::SqlDataSet(DbConnection& connection, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(connection))
{
}

SqlDataSet::~SqlDataSet() = default;

DbConnection& SqlDataSet::connection() const
{
    return d->connection;
}

QString SqlDataSet::sql() const
{
    return d->query.sql();
}

void SqlDataSet::setSql(const QString& sql)
{
    d->query.setSql(sql);
    d->names = d->query.paramNames();
    // paramValues() copies these values without checking them against the names, so values of the
    // former statement must not survive the change of text.
    d->values.clear();
}

std::optional<int> SqlDataSet::transaction() const
{
    return d->transaction;
}

void SqlDataSet::setTransaction(std::optional<int> id)
{
    d->transaction = id;
    d->query.setTransaction(id);
}

QStringList SqlDataSet::paramNames() const
{
    return d->names;
}

void SqlDataSet::setParam(const QString& name, const QVariant& value)
{
    const QString own = d->paramName(name);
    if (own.isEmpty())
        throw DbError(QStringLiteral("Parameter %1 is not in the statement").arg(name));
    d->values.insert(own, value);
}

QVariant SqlDataSet::param(const QString& name) const
{
    // An unknown name resolves to an empty key, under which setParam() stores nothing, so the
    // result is a null QVariant rather than an error.
    return d->values.value(d->paramName(name));
}

void SqlDataSet::clearParams()
{
    d->values.clear();
}

void SqlDataSet::setMasterSource(ClientDataSet* master)
{
    // The two overloads clear each other's pointer, so at most one master is set. Passing null
    // leaves the dataset without one.
    d->masterSql = nullptr;
    d->masterClient = master;
}

void SqlDataSet::setMasterSource(SqlDataSet* master)
{
    if (master == this)
        throw AppError(QStringLiteral("A dataset cannot be its own master source"));
    d->masterClient = nullptr;
    d->masterSql = master;
}

QObject* SqlDataSet::masterSource() const
{
    if (d->masterClient)
        return d->masterClient;
    return d->masterSql;
}

QVariantMap SqlDataSet::paramValues(const QVariantMap& overrides) const
{
    // Filled from the weakest source to the strongest, a later insert replacing an earlier one:
    // with 7 in the master's PART_ID, 8 from setParam() and 9 in the overrides, the result holds
    // 9.
    QVariantMap result;
    for (const QString& name : d->names) {
        if (const std::optional<QVariant> master = d->masterValue(name))
            result.insert(name, *master);
    }
    for (auto it = d->values.constBegin(); it != d->values.constEnd(); ++it)
        result.insert(it.key(), it.value());
    for (auto it = overrides.constBegin(); it != overrides.constEnd(); ++it) {
        const QString own = d->paramName(it.key());
        if (!own.isEmpty())
            result.insert(own, it.value());
    }
    return result;
}

void SqlDataSet::open(const QVariantMap& overrides)
{
    d->query.close();
    // A parameter that has lost its value since the last run, for example after clearParams(),
    // would otherwise keep the old binding.
    d->query.clearParams();
    d->query.setParams(paramValues(overrides));
    d->query.open();
}

void SqlDataSet::close()
{
    d->query.close();
}

bool SqlDataSet::isOpen() const
{
    return d->query.isOpen();
}

bool SqlDataSet::eof() const
{
    return d->query.eof();
}

void SqlDataSet::next()
{
    d->query.next();
}

const QList<DbColumn>& SqlDataSet::columns()
{
    return d->query.columns();
}

int SqlDataSet::columnIndex(const QString& name)
{
    return d->query.columnIndex(name);
}

QVariant SqlDataSet::value(int index) const
{
    return d->query.value(index);
}

QVariant SqlDataSet::value(const QString& name) const
{
    return d->query.value(name);
}

qint64 SqlDataSet::execute(const QVariantMap& overrides)
{
    d->query.close();
    d->query.clearParams();
    d->query.setParams(paramValues(overrides));
    d->query.execute();
    return d->query.rowsAffected();
}

void fillFromQuery(ClientDataSet& target, DbConnection& connection, const QString& sql, const QVariantMap& params)
{
    DbQuery query(connection, sql);
    query.setParams(params);
    if (target.active()) {
        target.cancel();
        target.emptyDataSet();
    } else {
        target.createDataSet();
    }
    target.setLogChanges(false);
    // Fields and column indexes are paired once, before the first row, so that names are not
    // looked up again for each record.
    std::vector<std::pair<Field*, int>> columns;
    for (int f = 0; f < target.fieldCount(); ++f) {
        Field& field = target.field(f);
        if (field.fieldKind() != FieldKind::Data)
            continue;
        const int column = query.columnIndex(field.fieldName());
        if (column < 0)
            throw AppError(QStringLiteral("The query has no column %1").arg(field.fieldName()));
        columns.emplace_back(&field, column);
    }
    ControlsDisabled quiet(target);
    for (query.open(); !query.eof(); query.next()) {
        target.append();
        for (const auto& [field, column] : columns)
            field->setValue(query.value(column));
        target.post();
    }
}
