#pragma once

#include "platform/db/DbConnection.h"
#include "platform/db/DbTransactionGuard.h"

#include <memory>
#include <optional>

// Work done in a transaction whose outcome decides what follows: a client
// dataset's applied changes leave its change log only once the transaction
// that wrote them commits. Joined with DbConnection::joinWork(); the
// connection calls it after the transaction's end. Implementations must not
// throw: the transaction has ended by then.
class DbTransactionWork {
public:
    virtual ~DbTransactionWork() = default;
    virtual void committed() = 0;
    // Rolled back, or lost with the connection.
    virtual void rolledBack() {}
    // The transaction went back to the savepoint of that mark: what was done
    // since (recorded at DbConnection::savepointMark() >= mark) is undone.
    virtual void rolledBackTo(int /*mark*/) {}
};

// The work of its kind joined to transaction id under tag, joined at its
// first use: what a transaction keeps of one kind (counters, rows read).
template <typename Work>
Work& joinedWorkOf(DbConnection& connection, int id, const void* tag)
{
    if (DbTransactionWork* joined = connection.joinedWork(id, tag))
        return static_cast<Work&>(*joined);
    auto work = std::make_shared<Work>();
    connection.joinWork(id, tag, work);
    return *work;
}

// A numbered transaction that the applies of client datasets join while it
// is open (DbConnection::scopeTransaction()), so that a caller's own
// statements and every apply inside the scope, a provider hook's included,
// commit or roll back together. Committing reconciles every joined dataset;
// rolling back leaves each change log as it was. Rolled back when it goes
// out of scope before commit().
//
//   DbTransactionScope scope(conn);
//   conn.execute("UPDATE ...", {}, scope.id());
//   cdsItems->applyUpdates(0);     // joins the scope
//   scope.commit();                // both in; cdsItems' change log is merged
class DbTransactionScope {
public:
    // Starts transaction `id`, or the first free number from
    // FirstOwnTransaction up.
    explicit DbTransactionScope(DbConnection& connection, std::optional<int> id = std::nullopt,
                                DbConnection::Isolation isolation = DbConnection::Isolation::ReadCommitted);
    ~DbTransactionScope();
    DbTransactionScope(const DbTransactionScope&) = delete;
    DbTransactionScope& operator=(const DbTransactionScope&) = delete;

    // Numbers the layer takes for transactions of its own, well above those
    // the program's code chooses.
    static constexpr int FirstOwnTransaction = 1000000;

    int id() const { return m_guard.id(); }
    void commit() { m_guard.commit(); }
    void rollback() { m_guard.rollback(); }

private:
    DbConnection& m_connection;
    DbTransactionGuard m_guard;
};

// Makes a transaction already open the connection's scope while it lives,
// neither committing nor rolling it back: an apply running in the caller's
// transaction makes it the one that applies inside it (a provider hook
// applying another dataset) join too.
class DbJoinedScope {
public:
    DbJoinedScope(DbConnection& connection, int id);
    ~DbJoinedScope();
    DbJoinedScope(const DbJoinedScope&) = delete;
    DbJoinedScope& operator=(const DbJoinedScope&) = delete;

private:
    DbConnection& m_connection;
    int m_id;
};

// A savepoint in a numbered transaction: rolled back to when it goes out of
// scope before release() or rollback() (an exception on the way out).
class DbSavepoint {
public:
    DbSavepoint(DbConnection& connection, int transactionId);
    ~DbSavepoint();
    DbSavepoint(const DbSavepoint&) = delete;
    DbSavepoint& operator=(const DbSavepoint&) = delete;

    int mark() const { return m_mark; }
    // Keeps the work done since.
    void release();
    // Undoes the work done since.
    void rollback();

private:
    DbConnection& m_connection;
    int m_transaction;
    int m_mark;
    bool m_done = false;
};
