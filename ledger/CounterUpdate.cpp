/*
 * Changes one numeric cell of one row so that no other transaction's change to it is overwritten.
 * The SQL is built at a counter's first use, and each call then binds its transaction and keys to
 * the same query objects. change() is the full path: read, make the row if missing, write only if
 * the value still stands, else start over; add() runs on it. addToRead() and addInPlace() are
 * shorter paths that skip the read. UseKeptCounter() shares one counter among the calls of a
 * transaction, so its queries are reused from row to row.
 */
#include "ledger/CounterUpdate.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/GenDBUtil.h"

#include <map>

namespace {
// K0, K1 and so on name the key values in the conditions and in the INSERT alike, so one bind()
// serves all four statements.
QString keyParam(int i)
{
    return QStringLiteral("K%1").arg(i);
}

// The message, with the statement and ")" when it ends with "(".
[[noreturn]] void raise(const QString& message, const QString& statement)
{
    const QString text = TranslateMessageText(message);
    // The ending is tested on the message before translation, so a translated text need not end
    // with "(" itself. A message without it, such as the missing-row text of
    // BalanceCounterMessages(), shows no statement and leaves LastFailedSql as it was.
    if (message.endsWith(u'('))
        LastFailedSql = statement;
    throw AppError(message.endsWith(u'(') ? text + statement + u')' : text);
}
}

struct TCounterUpdate::Private {
    Private(DbConnection& c, const QString& t, const QStringList& k, const QString& col, Messages m)
        : connection(c), table(t), keyColumns(k), column(col), messages(std::move(m))
    {
    }

    // Must run before any of the queries is touched: change() and read() reach it through
    // readCell(), addToRead() and addInPlace() call it themselves. With key columns A and B the
    // condition reads, quoting aside, A = :K0 AND B = :K1.
    void prepare()
    {
        if (read)
            return;
        const QString quotedTable = quoteTableName(connection, table);
        const QString quotedColumn = quoteColumnName(connection, table, column);
        QStringList where, names, values;
        for (int i = 0; i < keyColumns.size(); ++i) {
            const QString key = quoteColumnName(connection, table, keyColumns[i]);
            where << key + QStringLiteral(" = :") + keyParam(i);
            names << key;
            values << u':' + keyParam(i);
        }
        const QString condition = where.join(QStringLiteral(" AND "));
        read = std::make_unique<DbQuery>(connection, QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                                         .arg(quotedColumn, quotedTable, condition));
        // Made when a row is first missing.
        insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(quotedTable, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
        // With a plain = an empty counter would match no row, since null equals nothing in SQL,
        // and change() would use up its tries on it.
        update = std::make_unique<DbQuery>(
            connection, QStringLiteral("UPDATE %1 SET %2 = :NEW_VALUE WHERE %3 AND %2 IS NOT DISTINCT FROM :OLD_VALUE")
                            .arg(quotedTable, quotedColumn, condition));
        // Without COALESCE an empty counter would stay empty, as null plus an amount is null.
        addSql = QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + :AMOUNT WHERE %3").arg(quotedTable, quotedColumn, condition);
    }

    // The transaction is set at each use because the query objects outlive a single call. keys
    // holds one value for each key column, in the order of keyColumns, as they are matched by
    // position alone.
    void bind(DbQuery& query, std::optional<int> transaction, const QVariantList& keys)
    {
        query.setTransaction(transaction);
        for (int i = 0; i < keys.size(); ++i)
            query.setParam(keyParam(i), keys[i]);
    }

    // The counter (null when empty); nullopt when the row is missing.
    std::optional<QVariant> readCell(std::optional<int> transaction, const QVariantList& keys)
    {
        prepare();
        bind(*read, transaction, keys);
        read->open();
        std::optional<QVariant> value;
        if (!read->eof())
            value = read->value(0);
        read->close();
        return value;
    }

    // Makes the row; false when another workstation made it first (its key
    // refused this one), so that the caller reads the row it made.
    bool makeRow(std::optional<int> transaction, const QVariantList& keys, bool lastTry)
    {
        if (!insert)
            insert = std::make_unique<DbQuery>(connection, insertSql);
        bind(*insert, transaction, keys);
        try {
            insert->execute();
        } catch (const DbError& error) {
            // A refused key means the row is there now, so the caller can go on with it. Other
            // constraints are reported by the same kind of error: in change() such a refusal costs
            // a try each time round and is thrown at the last one, where no further read would
            // follow.
            if (error.kind() != DbError::Kind::ConstraintViolation || lastTry)
                throw;
            return false;
        }
        if (insert->rowsAffected() == 0)
            raise(messages.missingRow, insert->sql());
        return true;
    }

    DbConnection& connection;
    QString table;
    QStringList keyColumns;
    QString column;
    Messages messages;
    std::unique_ptr<DbQuery> read;
    QString insertSql;
    std::unique_ptr<DbQuery> insert;
    std::unique_ptr<DbQuery> update;
    QString addSql;
    std::unique_ptr<DbQuery> addInPlace;
};

TCounterUpdate::TCounterUpdate(DbConnection& connection, const QString& table, const QStringList& keyColumns,
                               const QString& column, Messages messages)
    : d(std::make_unique<Private>(connection, table, keyColumns, column, std::move(messages)))
{
}

TCounterUpdate::~TCounterUpdate() = default;

// An empty counter comes back as 0 and only a missing row as nullopt, so a caller of addToRead()
// can't tell an empty counter from a real 0.
std::optional<Money> TCounterUpdate::read(std::optional<int> transaction, const QVariantList& keys)
{
    const std::optional<QVariant> value = d->readCell(transaction, keys);
    if (!value)
        return std::nullopt;
    return moneyOf(*value);
}

// With 100 read and 25 to add, 125 is written only while the cell still holds 100. OLD_VALUE is a
// Money and so not null, which is why an empty counter, reported by read() as 0, doesn't match
// here.
bool TCounterUpdate::addToRead(std::optional<int> transaction, const QVariantList& keys, Money read, Money amount)
{
    d->prepare();
    d->bind(*d->update, transaction, keys);
    d->update->setParam(QStringLiteral("OLD_VALUE"), QVariant::fromValue(read));
    d->update->setParam(QStringLiteral("NEW_VALUE"), QVariant::fromValue(read + amount));
    d->update->execute();
    return d->update->rowsAffected() > 0;
}

void TCounterUpdate::addInPlace(std::optional<int> transaction, const QVariantList& keys, Money amount)
{
    d->prepare();
    if (!d->addInPlace)
        d->addInPlace = std::make_unique<DbQuery>(d->connection, d->addSql);
    DbQuery& update = *d->addInPlace;
    d->bind(update, transaction, keys);
    update.setParam(QStringLiteral("AMOUNT"), QVariant::fromValue(amount));
    update.execute();
    if (update.rowsAffected() > 0)
        return;
    // No row yet: made (or made by another workstation meanwhile), then
    // added to.
    d->makeRow(transaction, keys, false);
    // The parameters of the first run are still bound, so the same query is simply run again.
    // makeRow()'s answer isn't needed: whoever made the row, this update finds it or the error
    // below is raised.
    update.execute();
    if (update.rowsAffected() == 0)
        raise(d->messages.threeTries, update.sql());
}

Money TCounterUpdate::add(std::optional<int> transaction, const QVariantList& keys, Money amount)
{
    return change(transaction, keys, [amount](Money old) { return old + amount; });
}

// newValue is called again at each try with the value then read, up to three times, so it should
// only calculate and have no effects of its own.
Money TCounterUpdate::change(std::optional<int> transaction, const QVariantList& keys,
                             const std::function<Money(Money)>& newValue)
{
    constexpr int Tries = 3;
    for (int tries = 0; tries < Tries; ++tries) {
        std::optional<QVariant> old = d->readCell(transaction, keys);
        if (!old) {
            // A row made first by another workstation uses up a try; the next one reads that row.
            if (!d->makeRow(transaction, keys, tries == Tries - 1))
                continue;
            // The INSERT names the key columns only, so the counter holds whatever the table gives
            // it by default. It is read back, not taken as empty, for the guard to match.
            old = d->readCell(transaction, keys);
        }
        const QVariant oldValue = old.value_or(QVariant());
        d->bind(*d->update, transaction, keys);
        // The value goes into the guard as it was read, null included; only the sum counts null as
        // 0.
        d->update->setParam(QStringLiteral("OLD_VALUE"), oldValue);
        d->update->setParam(QStringLiteral("NEW_VALUE"), QVariant::fromValue(newValue(moneyOf(oldValue))));
        d->update->execute();
        if (d->update->rowsAffected() > 0)
            return moneyOf(oldValue);
    }
    raise(d->messages.threeTries, d->update->sql());
}

namespace {
// The counters kept with one transaction, by table, key columns and column.
class KeptCounters : public DbTransactionWork {
public:
    // The counters write at once, so nothing is left to do at the commit.
    void committed() override {}

    std::map<QString, std::unique_ptr<TCounterUpdate>> counters;
};

// Only the address of this constant is used, to find the counters among the work joined to a
// transaction.
const char KeptCountersKey = 0;
}

void UseKeptCounter(DbConnection& connection, std::optional<int> transaction, const QString& table,
                    const QStringList& keyColumns, const QString& column, TCounterUpdate::Messages messages,
                    const std::function<void(TCounterUpdate&)>& use)
{
    if (!transaction) {
        TCounterUpdate own(connection, table, keyColumns, column, std::move(messages));
        use(own);
        return;
    }
    KeptCounters& kept = joinedWorkOf<KeptCounters>(connection, *transaction, &KeptCountersKey);
    // The order of the key columns is part of the name: "T|A,B|C" and "T|B,A|C" are two counters,
    // as keys are bound by position.
    std::unique_ptr<TCounterUpdate>& counter = kept.counters[table + u'|' + keyColumns.join(u',') + u'|' + column];
    if (!counter)
        counter = std::make_unique<TCounterUpdate>(connection, table, keyColumns, column, std::move(messages));
    use(*counter);
}

TCounterUpdate::Messages BalanceCounterMessages()
{
    return {QStringLiteral("Could not create a balance account"),
            QStringLiteral("Tried 3 times to apply this SQL Statement with no success, (")};
}

TCounterUpdate::Messages StockCounterMessages()
{
    return {QStringLiteral("Could not find the record in STORE PARTS TABLE, ("),
            QStringLiteral("Tried three times to apply this SQL Statement with no success, (")};
}
