#include "platform/db/DbQuery.h"

#include "platform/db/DbConnectionPrivate.h"
#include "platform/db/DbError.h"
#include "platform/db/FbMessage.h"
#include "platform/db/SqlParams.h"

#include <QHash>
#include <algorithm>
#include <firebird/Interface.h>
#include <ibase.h>
#include <utility>

using namespace Firebird;

class DbQuery::Private final : public DbStatementUser {
public:
    explicit Private(DbConnection::Private& c) : connection(&c)
    {
        connection->users.push_back(this);
        status.setPeer(c.peer);
    }
    ~Private();

    // The connection's watch over calls to its server, if it has one.
    DbPeerWatch* watch() const { return connection ? connection->watch.get() : nullptr; }

    void setSql(const QString& text);
    IAttachment* attachment() const;
    // Prepares in the given transaction, or in a short one of its own;
    // takes the connection's idle statement of the same text when it has one.
    void prepare(ITransaction* transaction = nullptr);
    // Reads the columns and sizes the buffers of the statement at hand;
    // columnsKnown: its columns came with it from the cache.
    void describe(bool columnsKnown = false);
    // The numbered transaction, or a new own one in 'own'.
    ITransaction* transactionToRun(std::optional<DbOwnTransaction>& own, bool readOnly);
    std::optional<QList<int>> positionsOf(const QString& name) const;
    int columnIndex(const QString& name) const;
    void fillInput(ITransaction* transaction);
    // The next row. Read on the calling thread: the first row of a cursor,
    // for which the server does its work, comes within open(), and the rows
    // after it are mostly in the client's hands already.
    void fetch();
    void finishCursor();
    void abandonCursor();

    void dropStatement() override;
    // Hands a statement the connection may keep to its cache, else drops it.
    void releaseStatement();
    void closeCursorIn(ITransaction* transaction) override;
    void forgetConnection() override { connection = nullptr; }

    DbConnection::Private* connection;
    QString sql;
    SqlWithParams parsed;
    QHash<QString, QList<int>> paramPositions;
    std::vector<QVariant> values;
    // Each mark's value: its entry of `values`, or a value bound where it
    // lies (bindAt) for the next run only; null until set.
    std::vector<const QVariant*> bound;
    std::optional<int> transactionId;
    mutable FbStatus status;

    IStatement* statement = nullptr;
    bool hasCursor = false;
    bool cacheable = false; // a read, write or procedure call
    // The connection's generation the statement was prepared under: one
    // prepared before the catalogue may have changed is not kept idle.
    quint64 preparedGeneration = 0;
    IMessageMetadata* inMetadata = nullptr;
    IMessageMetadata* outMetadata = nullptr;
    std::vector<FbField> inFields;
    std::vector<FbField> outFields;
    std::vector<unsigned char> inBuffer;
    std::vector<unsigned char> outBuffer;
    QList<DbColumn> columns;
    QHash<QString, int> columnByName;

    IResultSet* cursor = nullptr;
    ITransaction* cursorTransaction = nullptr;
    bool ownsCursorTransaction = false;
    bool isOpen = false;
    bool hasRow = false;
    bool rowFromExecute = false;
    std::vector<QVariant> outputValues;
    // Asked of the engine only when wanted: through a server it costs a
    // round trip of its own. Known after execute() until the statement
    // runs again or is dropped.
    std::optional<qint64> rowsAffected;
    bool executed = false;
};

namespace {

// Runs 'undo' when the scope is left before dismiss().
template <class F>
class UndoUnlessDone {
public:
    explicit UndoUnlessDone(F undo) : m_undo(std::move(undo)) {}
    ~UndoUnlessDone() { if (!m_done) m_undo(); }
    void dismiss() { m_done = true; }

private:
    F m_undo;
    bool m_done = false;
};
}

DbQuery::Private::~Private()
{
    if (!connection)
        return;
    releaseStatement();
    auto& users = connection->users;
    users.erase(std::remove(users.begin(), users.end(), this), users.end());
}

namespace {
// A statement text as the engine takes it, with its parameters' places.
struct ParsedSql {
    SqlWithParams parsed;
    QHash<QString, QList<int>> positions;
};

// The texts this thread parsed last: most queries are made anew for each
// use with one of a few texts. Forgotten whole past a bound, so that texts
// made with values in them do not pile up.
const ParsedSql& parsedSql(const QString& text)
{
    constexpr qsizetype Bound = 512;
    thread_local QHash<QString, ParsedSql> known;
    if (const auto found = known.constFind(text); found != known.constEnd())
        return *found;
    ParsedSql made{parseSqlParams(text), {}};
    if (made.parsed.names.contains(QString()))
        throw DbError(QStringLiteral("Parameters are written :NAME, not ?"));
    for (int i = 0; i < made.parsed.names.size(); ++i)
        made.positions[made.parsed.names[i]].append(i);
    if (known.size() >= Bound)
        known.clear();
    return *known.insert(text, std::move(made));
}
}

void DbQuery::Private::setSql(const QString& text)
{
    const ParsedSql& withParams = parsedSql(text);
    releaseStatement();
    sql = text;
    parsed = withParams.parsed;
    paramPositions = withParams.positions;
    values.assign(size_t(parsed.names.size()), QVariant());
    bound.assign(size_t(parsed.names.size()), nullptr);
}

IAttachment* DbQuery::Private::attachment() const
{
    if (!connection)
        throw DbError(QStringLiteral("The connection of the query no longer exists"));
    return connection->connected();
}

ITransaction* DbQuery::Private::transactionToRun(std::optional<DbOwnTransaction>& own, bool readOnly)
{
    attachment();   // throws without a connection
    if (transactionId)
        return connection->transaction(*transactionId);
    own.emplace(*connection, readOnly);
    return own->get();
}

void DbQuery::Private::prepare(ITransaction* transaction)
{
    if (statement)
        return;
    IAttachment* att = attachment();
    preparedGeneration = connection->generation;
    DbPreparedStatement idle = connection->statements.take(parsed.text);
    if (idle.statement) {
        statement = idle.statement;
        inMetadata = idle.inMetadata;
        outMetadata = idle.outMetadata;
        hasCursor = idle.hasCursor;
        inFields = std::move(idle.inFields);
        outFields = std::move(idle.outFields);
        columns = std::move(idle.columns);
        columnByName = std::move(idle.columnByName);
        cacheable = true;
        UndoUnlessDone undo([this] { dropStatement(); });
        describe(columns.size() == qsizetype(outFields.size()));
        undo.dismiss();
        return;
    }
    const DbCall call(watch());
    std::optional<DbOwnTransaction> own;
    if (!transaction) {
        own.emplace(*connection, true);
        transaction = own->get();
    }
    ++connection->activity.prepares;
    call([&] {
        statement = att->prepare(status.get(), transaction, unsigned(parsed.text.size()), parsed.text.constData(), SqlDialect,
                                 IStatement::PREPARE_PREFETCH_METADATA);
    });
    status.check();
    UndoUnlessDone undo([this] { dropStatement(); });
    CheckStatusWrapper* s = status.get();
    const unsigned type = statement->getType(s);
    hasCursor = (statement->getFlags(s) & IStatement::FLAG_HAS_CURSOR) != 0;
    inMetadata = statement->getInputMetadata(s);
    outMetadata = statement->getOutputMetadata(s);
    status.check();
    cacheable = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_insert || type == isc_info_sql_stmt_update
                || type == isc_info_sql_stmt_delete || type == isc_info_sql_stmt_exec_procedure
                || type == isc_info_sql_stmt_select_for_upd;
    // No idle statement may hold what this one is to change.
    if (type == isc_info_sql_stmt_ddl)
        connection->clearStatements();
    inMetadata = withVaryingText(inMetadata, status);
    inFields = fieldsOf(inMetadata, status);
    outFields = fieldsOf(outMetadata, status);
    describe();
    if (own)
        own->commit();
    undo.dismiss();
}

void DbQuery::Private::describe(bool columnsKnown)
{
    if (inFields.size() != size_t(parsed.names.size()))
        throw DbError(QStringLiteral("The statement has %1 parameters where %2 were found in its text")
                          .arg(inFields.size()).arg(parsed.names.size()));
    for (size_t i = 0; i < inFields.size(); ++i)
        inFields[i].name = parsed.names[qsizetype(i)];
    CheckStatusWrapper* s = status.get();
    inBuffer.assign(inMetadata->getMessageLength(s), 0);
    outBuffer.assign(outMetadata->getMessageLength(s), 0);
    status.check();
    if (columnsKnown)
        return;
    columns.clear();
    columnByName.clear();
    for (size_t i = 0; i < outFields.size(); ++i) {
        columns.append(columnOf(outFields[i]));
        if (!columnByName.contains(outFields[i].name))   // the first of equal names wins
            columnByName.insert(outFields[i].name, int(i));
    }
}

std::optional<QList<int>> DbQuery::Private::positionsOf(const QString& name) const
{
    auto found = paramPositions.constFind(name);
    if (found == paramPositions.constEnd())
        found = paramPositions.constFind(name.toUpper());
    if (found == paramPositions.constEnd())
        return std::nullopt;
    return *found;
}

int DbQuery::Private::columnIndex(const QString& name) const
{
    auto found = columnByName.constFind(name);
    if (found == columnByName.constEnd())
        found = columnByName.constFind(name.toUpper());
    return found == columnByName.constEnd() ? -1 : *found;
}

void DbQuery::Private::fillInput(ITransaction* transaction)
{
    // Values bound where they lie serve this run only, written or not.
    UndoUnlessDone forgetBorrowed([this] {
        for (size_t i = 0; i < bound.size(); ++i)
            if (bound[i] != &values[i])
                bound[i] = nullptr;
    });
    const FbBlobContext blobs{connection->attachment, transaction, &status};
    for (size_t i = 0; i < inFields.size(); ++i) {
        if (!bound[i])
            throw DbError(QStringLiteral("No value for parameter %1").arg(inFields[i].name));
        writeField(inFields[i], inBuffer.data(), *bound[i], blobs);
    }
}

void DbQuery::Private::fetch()
{
    const DbCall call(watch());
    const int result = cursor->fetchNext(status.get(), outBuffer.data());
    hasRow = result == IStatus::RESULT_OK;
    if (hasRow)
        return;
    if (result == IStatus::RESULT_NO_DATA) {
        finishCursor();
        return;
    }
    const DbError error = status.error();
    abandonCursor();
    throw error;
}

// Closes the cursor after its last row and commits its own transaction.
void DbQuery::Private::finishCursor()
{
    const DbCall call(watch());
    IResultSet* resultSet = std::exchange(cursor, nullptr);
    ITransaction* transaction = std::exchange(cursorTransaction, nullptr);
    const bool own = std::exchange(ownsCursorTransaction, false);
    call([&] {
        resultSet->close(status.get());
        if (status.failed())
            resultSet->release();
        else if (own)
            transaction->commit(status.get());
    });
    if (status.failed()) {
        const DbError error = status.error();
        if (own)
            connection->abandon(transaction);
        throw error;
    }
}

// Drops the cursor without reading on, after a failure (which the caller
// reports) or at disconnect.
void DbQuery::Private::abandonCursor()
{
    const DbCall call(watch());
    IResultSet* resultSet = std::exchange(cursor, nullptr);
    ITransaction* transaction = std::exchange(cursorTransaction, nullptr);
    call([&] { resultSet->close(status.get()); });
    if (status.failed())
        resultSet->release();
    if (std::exchange(ownsCursorTransaction, false))
        connection->abandon(transaction);
    hasRow = false;
}

void DbQuery::Private::dropStatement()
{
    const DbCall call(watch());
    executed = false;
    if (cursor)
        abandonCursor();
    isOpen = hasRow = rowFromExecute = false;
    if (inMetadata)
        std::exchange(inMetadata, nullptr)->release();
    if (outMetadata)
        std::exchange(outMetadata, nullptr)->release();
    if (statement) {
        IStatement* dropped = std::exchange(statement, nullptr);
        call([&] { dropped->free(status.get()); });
        if (status.failed())
            dropped->release();   // the connection is gone: only the handle is left
    }
}

void DbQuery::Private::releaseStatement()
{
    if (!statement || !cacheable || !connection || !connection->attachment
        || preparedGeneration != connection->generation) {
        dropStatement();
        return;
    }
    const DbCall call(watch());
    executed = false;
    if (cursor)
        abandonCursor();
    isOpen = hasRow = rowFromExecute = false;
    DbPreparedStatement prepared;
    prepared.statement = std::exchange(statement, nullptr);
    prepared.inMetadata = std::exchange(inMetadata, nullptr);
    prepared.outMetadata = std::exchange(outMetadata, nullptr);
    prepared.hasCursor = hasCursor;
    prepared.inFields = std::move(inFields);
    prepared.outFields = std::move(outFields);
    prepared.columns = std::exchange(columns, {});
    prepared.columnByName = std::exchange(columnByName, {});
    inFields.clear();
    outFields.clear();
    connection->statements.give(parsed.text, std::move(prepared), connection->status);
}

void DbQuery::Private::closeCursorIn(ITransaction* transaction)
{
    if (!cursor || cursorTransaction != transaction)
        return;
    const DbCall call(watch());
    IResultSet* resultSet = std::exchange(cursor, nullptr);
    cursorTransaction = nullptr;
    hasRow = isOpen = false;    // its rows end with the transaction
    call([&] { resultSet->close(status.get()); });
    if (status.failed())
        resultSet->release();   // the transaction's end reports the failure
}

DbQuery::DbQuery(DbConnection& connection, const QString& sql)
    : d(std::make_unique<Private>(*connection.d))
{
    d->setSql(sql);
}

DbQuery::~DbQuery() = default;

void DbQuery::setSql(const QString& sql)
{
    d->setSql(sql);
}

QString DbQuery::sql() const
{
    return d->sql;
}

void DbQuery::setTransaction(std::optional<int> id)
{
    d->transactionId = id;
}

void DbQuery::prepare()
{
    d->prepare();
}

QStringList DbQuery::paramNames() const
{
    QStringList names;
    for (const QString& name : d->parsed.names) {
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

void DbQuery::setParam(const QString& name, const QVariant& value)
{
    const std::optional<QList<int>> positions = d->positionsOf(name);
    if (!positions)
        throw DbError(QStringLiteral("Parameter %1 is not in the statement").arg(name));
    for (int at : *positions) {
        d->values[size_t(at)] = value;
        d->bound[size_t(at)] = &d->values[size_t(at)];
    }
}

void DbQuery::setParamAt(int position, const QVariant& value)
{
    if (position < 0 || size_t(position) >= d->values.size())
        throw DbError(QStringLiteral("The statement has no parameter %1").arg(position));
    d->values[size_t(position)] = value;
    d->bound[size_t(position)] = &d->values[size_t(position)];
}

void DbQuery::bindAt(int position, const QVariant& value)
{
    if (position < 0 || size_t(position) >= d->bound.size())
        throw DbError(QStringLiteral("The statement has no parameter %1").arg(position));
    d->bound[size_t(position)] = &value;
}

void DbQuery::setParams(const QVariantMap& values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        setParam(it.key(), it.value());
}

void DbQuery::clearParams()
{
    std::fill(d->values.begin(), d->values.end(), QVariant());
    std::fill(d->bound.begin(), d->bound.end(), nullptr);
}

void DbQuery::open()
{
    const DbCall call(d->watch());
    close();
    // The server's work and the first row, in one call to it.
    call([this] {
        std::optional<DbOwnTransaction> own;
        ITransaction* transaction = d->transactionToRun(own, true);
        d->prepare(transaction);
        if (!d->hasCursor)
            throw DbError(QStringLiteral("The statement returns no rows: execute it instead of opening it"));
        d->fillInput(transaction);
        ++d->connection->activity.statements;
        IResultSet* resultSet = d->statement->openCursor(d->status.get(), transaction,
            d->inFields.empty() ? nullptr : d->inMetadata, d->inFields.empty() ? nullptr : d->inBuffer.data(),
            d->outMetadata, 0);
        d->status.check();
        d->cursor = resultSet;
        d->cursorTransaction = transaction;
        d->ownsCursorTransaction = own.has_value();
        if (own)
            own->take();
        d->isOpen = true;
        d->rowFromExecute = false;
        d->executed = false;
        d->rowsAffected.reset();
        d->fetch();
    });
}

bool DbQuery::isOpen() const
{
    return d->isOpen;
}

bool DbQuery::eof() const
{
    return !d->hasRow;
}

void DbQuery::next()
{
    if (!d->hasRow)
        return;
    if (d->rowFromExecute)
        d->hasRow = false;
    else
        d->fetch();
}

void DbQuery::close()
{
    d->hasRow = d->isOpen = d->rowFromExecute = false;
    if (d->cursor)
        d->finishCursor();
}

void DbQuery::execute()
{
    const DbCall call(d->watch());
    close();
    call([this] {
        std::optional<DbOwnTransaction> own;
        ITransaction* transaction = d->transactionToRun(own, false);
        d->prepare(transaction);
        if (d->hasCursor)
            throw DbError(QStringLiteral("The statement returns rows: open it instead of executing it"));
        d->fillInput(transaction);
        const bool hasOutput = !d->outFields.empty();
        ++d->connection->activity.statements;
        d->statement->execute(d->status.get(), transaction,
            d->inFields.empty() ? nullptr : d->inMetadata, d->inFields.empty() ? nullptr : d->inBuffer.data(),
            hasOutput ? d->outMetadata : nullptr, hasOutput ? d->outBuffer.data() : nullptr);
        d->status.check();
        d->executed = true;
        d->rowsAffected.reset();
        d->outputValues.clear();
        if (hasOutput) {
            // Read before an own transaction ends: a blob returned by a
            // procedure lives only as long as its transaction.
            const FbBlobContext blobs{d->connection->attachment, transaction, &d->status};
            for (const FbField& field : d->outFields)
                d->outputValues.push_back(readField(field, d->outBuffer.data(), blobs));
        }
        if (own)
            own->commit();
        d->hasRow = d->rowFromExecute = hasOutput;
    });
}

qint64 DbQuery::rowsAffected() const
{
    const DbCall call(d->watch());
    if (!d->rowsAffected) {
        if (!d->executed || !d->statement)
            throw DbError(QStringLiteral("The rows affected are known only after execute()"));
        qint64 rows = 0;
        call([&] { rows = qint64(d->statement->getAffectedRecords(d->status.get())); });
        d->status.check();
        d->rowsAffected = rows;
    }
    return *d->rowsAffected;
}

const QList<DbColumn>& DbQuery::columns()
{
    d->prepare();
    return d->columns;
}

int DbQuery::columnIndex(const QString& name)
{
    d->prepare();
    return d->columnIndex(name);
}

QVariant DbQuery::value(int index) const
{
    const DbCall call(d->watch());
    if (!d->hasRow)
        throw DbError(QStringLiteral("There is no current row"));
    if (index < 0 || size_t(index) >= d->outFields.size())
        throw DbError(QStringLiteral("There is no column %1").arg(index));
    if (d->rowFromExecute)
        return d->outputValues[size_t(index)];
    const FbBlobContext blobs{d->connection->attachment, d->cursorTransaction, &d->status};
    return readField(d->outFields[size_t(index)], d->outBuffer.data(), blobs);
}

void DbQuery::readRow(DbValueSink& sink) const
{
    const DbCall call(d->watch());
    if (!d->hasRow)
        throw DbError(QStringLiteral("There is no current row"));
    if (d->rowFromExecute)
        throw DbError(QStringLiteral("The output values of a statement are read with value()"));
    const FbBlobContext blobs{d->connection->attachment, d->cursorTransaction, &d->status};
    for (size_t i = 0; i < d->outFields.size(); ++i)
        readField(d->outFields[i], d->outBuffer.data(), blobs, int(i), sink);
}

QVariant DbQuery::value(const QString& name) const
{
    const int index = d->columnIndex(name);
    if (index < 0)
        throw DbError(QStringLiteral("There is no column %1").arg(name));
    return value(index);
}
