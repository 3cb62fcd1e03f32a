#pragma once

// Internal to platform/db: what DbQuery needs of its connection.

#include "platform/db/DbConnection.h"
#include "platform/db/DbPeerWatch.h"
#include "platform/db/FbClient.h"

#include <map>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
}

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
    quint64 generation = 0; // counts the connects
    std::vector<DbStatementUser*> users;
    QString serverVersion;
    FbStatus status;

    // The attachment; throws when not connected.
    Firebird::IAttachment* connected() const;
    // The open transaction of that number; throws when there is none.
    Firebird::ITransaction* transaction(int id) const;
    Firebird::ITransaction* start(Isolation isolation, bool readOnly = false);
    // Runs statement text without parameters in the transaction.
    void executeText(Firebird::ITransaction* transaction, const QString& sql);
    // Commits, or throws with the transaction still open.
    void commit(Firebird::ITransaction* transaction);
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
