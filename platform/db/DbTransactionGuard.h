#pragma once

#include "platform/db/DbConnection.h"

// Owns one numbered transaction: starts it, and rolls it back when the
// guard goes out of scope before commit() (an exception on the way out).
class DbTransactionGuard {
public:
    DbTransactionGuard(DbConnection& connection, int id,
                       DbConnection::Isolation isolation = DbConnection::Isolation::ReadCommitted);
    ~DbTransactionGuard();
    DbTransactionGuard(const DbTransactionGuard&) = delete;
    DbTransactionGuard& operator=(const DbTransactionGuard&) = delete;

    void commit();
    void rollback();
    int id() const { return m_id; }

private:
    DbConnection& m_connection;
    int m_id;
    bool m_done = false;
};
