#pragma once

// Internal to platform/db: what DbQuery needs of its connection.

#include "platform/db/DbConnection.h"
#include "platform/db/DbPeerWatch.h"
#include "platform/db/FbClient.h"
#include "platform/db/DbQuery.h"
#include "platform/db/FbMessage.h"

#include <QByteArray>
#include <QHash>
#include <ibase.h>
#include <QString>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Firebird {
class IAttachment;
class IMessageMetadata;
class IStatement;
class ITransaction;
}

// The SQL dialect of every attachment and statement.
inline constexpr unsigned SqlDialect = SQL_DIALECT_V6;

// A statement the engine has prepared, with what a query reads of it once.
struct DbPreparedStatement {
    Firebird::IStatement* statement = nullptr;
    Firebird::IMessageMetadata* inMetadata = nullptr;  // with VARYING text parameters
    Firebird::IMessageMetadata* outMetadata = nullptr;
    bool hasCursor = false;
    std::vector<FbField> inFields;
    std::vector<FbField> outFields;
    // The result's columns as described for the statement's last query.
    QList<DbColumn> columns;
    QHash<QString, int> columnByName;
};

// The connection's idle prepared statements, by statement text: a query
// that is destroyed or given new text hands its statement back here, and
// the next query of the same text takes it instead of preparing again.
// Only reads, writes and procedure calls are kept; the last used stay when
// there are more than the capacity. The cache is emptied before the
// attachment goes and before a statement changes the database's metadata
// through this connection (DDL, executeDirect), so that no idle statement
// holds a table or procedure that is to change.
class DbStatementCache {
public:
    static constexpr std::size_t DefaultCapacity = 128;

    // The idle statement of that text, taken out of the cache; none: a
    // statement without handle.
    DbPreparedStatement take(const QByteArray& text);
    // Keeps the statement for its text; frees it when one of that text is
    // idle already or the cache holds none (capacity 0).
    void give(const QByteArray& text, DbPreparedStatement prepared, FbStatus& status);
    // Frees every idle statement.
    void clear(FbStatus& status);
    void setCapacity(std::size_t capacity, FbStatus& status);
    std::size_t capacity() const { return m_capacity; }
    std::size_t size() const { return m_idle.size(); }

    // Frees a statement and its metadata; only the handles are released
    // when the engine no longer answers.
    static void free(DbPreparedStatement& prepared, FbStatus& status);

private:
    void trim(FbStatus& status);
    // The least recently given first.
    std::list<std::pair<QByteArray, DbPreparedStatement>> m_idle;
    std::size_t m_capacity = DefaultCapacity;
};

// A query as its connection sees it: the connection drops the query's
// statement before it disconnects, and closes the query's cursor before
// the cursor's transaction ends.
class DbStatementUser {
public:
    virtual void dropStatement() = 0;
    virtual void closeCursorIn(Firebird::ITransaction* transaction) = 0;
    virtual void forgetConnection() = 0;

protected:
    ~DbStatementUser() = default;
};

class DbConnection::Private {
public:
    struct JoinedWork {
        const void* key;
        std::shared_ptr<DbTransactionWork> work;
    };

    Private() { status.setPeer(peer); }

    DbLogin login;
    DbLogin attachedLogin; // what the present attachment logged in with
    LoginHook loginHook;
    int lockTimeout = 10;
    int connectTimeout = 10;
    int answerTimeout = 5;
    std::shared_ptr<DbPeerState> peer = std::make_shared<DbPeerState>();
    std::unique_ptr<DbPeerWatch> watch; // while connected through a server
    Firebird::IAttachment* attachment = nullptr;
    std::map<int, Firebird::ITransaction*> transactions;
    std::map<int, std::vector<JoinedWork>> works;
    std::vector<int> scopes; // transactions of the open scopes, innermost last
    int savepointMark = 0;
    quint64 generation = 0; // unique to an attachment and what it has read of the catalogue
    std::vector<DbStatementUser*> users;
    DbStatementCache statements;
    QString serverVersion;
    Activity activity;
    FbStatus status;
    // The open savepoints by mark: their transaction and the slot of their
    // name, the lowest no other open savepoint holds.
    struct Savepoint {
        int transaction;
        int slot;
    };
    std::map<int, Savepoint> savepoints;
    // Declared last: dropped before the users they are among.
    std::unordered_map<QString, std::unique_ptr<DbQuery>> savepointStatements;

    // Empties the statement cache (under the peer watch).
    void clearStatements();

    // The attachment; throws when not connected.
    Firebird::IAttachment* connected() const;
    // The open transaction of that number; throws when there is none.
    Firebird::ITransaction* transaction(int id) const;
    Firebird::ITransaction* start(Isolation isolation, bool readOnly = false);
    // Runs statement text without parameters in the transaction.
    void executeText(Firebird::ITransaction* transaction, const QString& sql);
    // Commits, or throws with the transaction still open.
    void commit(Firebird::ITransaction* transaction);
    // The open savepoint of that mark in transaction id; throws when it has ended.
    int savepointSlot(int id, int mark) const;
    // Runs a savepoint statement (prepared once) in transaction id.
    void runSavepointStatement(DbConnection& connection, int id, const QString& text);
    // The savepoints of transaction id from that mark on have ended.
    void forgetSavepoints(int id, int fromMark = 0);
    // Rolls back a transaction whose outcome no longer matters: after
    // another failure, which is the one the caller reports, or at
    // disconnect. A rollback that fails as well (the connection is gone)
    // only releases the handle.
    void abandon(Firebird::ITransaction* transaction);
};

// A statement's own short transaction: committed by commit(), rolled back
// when it goes out of scope first. take() hands it to an open cursor. A
// read-only one (for reading cursors) holds back no garbage collection.
class DbOwnTransaction {
public:
    explicit DbOwnTransaction(DbConnection::Private& connection, bool readOnly = false);
    ~DbOwnTransaction();
    DbOwnTransaction(const DbOwnTransaction&) = delete;
    DbOwnTransaction& operator=(const DbOwnTransaction&) = delete;

    Firebird::ITransaction* get() const { return m_transaction; }
    void commit();
    Firebird::ITransaction* take();

private:
    DbConnection::Private& m_connection;
    Firebird::ITransaction* m_transaction;
};
