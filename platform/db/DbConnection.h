#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class DbTransactionWork;

// What a connect logs in with. 'database' is a bare file path (opened with
// the embedded engine), or "host:path" or "host/port:path" (through a
// server). The character set is always UTF8.
struct DbLogin {
    QString database;
    QString user;
    QString password;
    QString role;
};

// One connection to a Firebird database (the program's `sqlConn`), with
// any number of open transactions, each known by a number the caller
// chooses. Statements run in a numbered transaction, or in a short
// transaction of their own: committed when the statement succeeded, rolled
// back when it failed. Every failure raises DbError.
//
// Queries (DbQuery) made on a connection must not outlive it; they stay
// valid across a disconnect and prepare themselves again on their next use.
class DbConnection {
public:
    enum class Isolation {
        ReadCommitted,  // sees committed changes of others (record version)
        Snapshot,       // sees the database as it was when it started
        ReadOnly,       // reads as ReadCommitted and writes nothing: the
                        // engine counts it committed from its start
    };
    // Runs at every connect and may change the login (typically supply the
    // user and password kept elsewhere); the changes serve that connect only.
    using LoginHook = std::function<void(DbLogin&)>;

    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    void setLogin(const DbLogin& login);
    DbLogin login() const;
    void setLoginHook(LoginHook hook);
    // Seconds a statement waits for a row another transaction has locked
    // before it fails with a lock conflict; 0 fails at once. Default 10.
    // Applies to transactions started afterwards.
    void setLockTimeout(int seconds);
    int lockTimeout() const;
    // Through a server: the seconds a connect waits for the server's answer
    // (default 10), and the seconds a call waits before the connection
    // checks that the server still answers (default 5; 0: never). A server
    // that does not answer that check within as many seconds is taken for
    // gone: the connection is closed and the call fails as a lost
    // connection, saying so. A server busy with a long statement or a lock
    // wait answers the check, and the call goes on. Both apply to the next
    // connect.
    void setConnectTimeout(int seconds);
    void setAnswerTimeout(int seconds);

    // Connecting a connected connection does nothing. Disconnecting rolls
    // back the open transactions; a connection that was lost disconnects
    // without an error.
    void connect();
    void disconnect();
    // Disconnects and connects again (with what the login hook now gives),
    // keeping the database open meanwhile: the new attachment is made before
    // the present one is left, so the engine keeps what it has read of the
    // database instead of opening it anew. When the new attachment fails,
    // the present one is left all the same and the failure raised.
    void reconnect();
    bool isConnected() const;
    // Changes with every connect and whenever the catalogue may have changed
    // (a DDL statement, a statement run directly, the statement cache
    // cleared), never the same for two attachments of the process: what was
    // read of the database's catalogue under another generation (a table's
    // columns) is read again.
    quint64 generation() const;
    // The engine version, such as "3.0.11", read at connect.
    QString serverVersion() const;

    // What the connection has asked of the engine since it was made, to
    // see where a piece of work spends its calls: statements prepared (not
    // those taken from the statement cache), statements run (queries opened
    // and executed, text run directly) and transactions started (numbered
    // ones and statements' own).
    struct Activity {
        quint64 prepares = 0;
        quint64 statements = 0;
        quint64 transactions = 0;
    };
    Activity activity() const;

    // Creates the database named by the login (page size 4096, dialect 3,
    // default character set UTF8) and stays connected to it.
    void createDatabase();
    // Drops the connected database; the connection is then disconnected.
    void dropDatabase();

    void startTransaction(int id, Isolation isolation = Isolation::ReadCommitted);
    void commit(int id);
    void rollback(int id);
    bool inTransaction(int id) const;
    // Whether any numbered transaction is open.
    bool inTransaction() const;

    // Work tied to the end of the open transaction `id` (see
    // DbTransactionWork): run when it commits or rolls back, whether through
    // commit(), rollback(), a guard or a scope, and told when the transaction
    // goes back to a savepoint. Works run in the order joined; `key` finds a
    // work again while the transaction is open.
    void joinWork(int id, const void* key, std::shared_ptr<DbTransactionWork> work);
    DbTransactionWork* joinedWork(int id, const void* key) const;
    // The transaction of the innermost DbTransactionScope still open: the one
    // that applies naming no transaction join.
    std::optional<int> scopeTransaction() const;

    // Savepoints of transaction `id`, known by a mark the connection hands
    // out: each new one gets a higher mark than any before it. Rolling back
    // to a savepoint undoes the work since and ends the savepoint, and those
    // set after it. A savepoint that has ended (or whose transaction has)
    // is refused. The database knows them by a few names that come again,
    // so that their statements are prepared once per connection.
    int setSavepoint(int id);
    void releaseSavepoint(int id, int mark);
    void rollbackToSavepoint(int id, int mark);
    // The highest mark handed out so far (0 before the first).
    int savepointMark() const;

    // Prepared statements are kept across queries: a query destroyed or
    // given new text leaves its statement with the connection, and the next
    // query of the same text runs it without preparing again. At most this
    // many idle statements are kept (the last used; default 128, 0 keeps
    // none). The connection drops them before it disconnects, at
    // executeDirect() and before a query of its own changes metadata (DDL);
    // another connection that is to drop or change a table or procedure
    // this one has used may need this one to clearStatementCache() first.
    void setStatementCacheCapacity(int statements);
    int statementCacheCapacity() const;
    void clearStatementCache();

    // Runs one statement with named parameters (see DbQuery) and returns
    // the number of rows it inserted, updated or deleted.
    qint64 execute(const QString& sql, const QVariantMap& params = {}, std::optional<int> transactionId = std::nullopt);
    // Runs SQL text as it stands, without parameters, in a transaction of
    // its own that is committed at once: rights statements, DDL, scripts.
    void executeDirect(const QString& sql);
    // The same in the open transaction `id`, which the caller ends: DDL and
    // its data, committed or rolled back together.
    void executeDirect(const QString& sql, int transactionId);

    class Private;

private:
    friend class DbQuery;
    friend class DbTransactionScope;
    friend class DbJoinedScope;
    void readServerVersion();
    void pushScope(int id);
    void popScope(int id);
    // Runs the works of transaction `id` after its end.
    void finishWorks(int id, bool committed);
    void releaseAll();
    std::unique_ptr<Private> d;
};
