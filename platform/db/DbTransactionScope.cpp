/*
 * Binds transactions, scopes and savepoints to C++ lifetimes: constructors open them on the
 * connection, destructors close them. A scope starts its transaction through its guard before
 * pushing the number, and pops it before the guard rolls back. Savepoints remember the mark to
 * return to.
 */
#include "platform/db/DbTransactionScope.h"

#include "platform/db/DbError.h"

#include <QDebug>

namespace {
int freeTransactionNumber(const DbConnection& connection)
{
    int id = DbTransactionScope::FirstOwnTransaction;
    while (connection.inTransaction(id))
        ++id;
    return id;
}
}

DbTransactionScope::DbTransactionScope(DbConnection& connection, std::optional<int> id,
                                       DbConnection::Isolation isolation)
    : m_connection(connection), m_guard(connection, id.value_or(freeTransactionNumber(connection)), isolation)
{
    m_connection.pushScope(m_guard.id());
}

DbTransactionScope::~DbTransactionScope()
{
    m_connection.popScope(m_guard.id());
}

DbJoinedScope::DbJoinedScope(DbConnection& connection, int id) : m_connection(connection), m_id(id)
{
    m_connection.pushScope(m_id);
}

DbJoinedScope::~DbJoinedScope()
{
    m_connection.popScope(m_id);
}

DbSavepoint::DbSavepoint(DbConnection& connection, int transactionId)
    : m_connection(connection), m_transaction(transactionId), m_mark(connection.setSavepoint(transactionId))
{
}

DbSavepoint::~DbSavepoint()
{
    if (m_done || !m_connection.inTransaction(m_transaction))
        return;
    try {
        m_connection.rollbackToSavepoint(m_transaction, m_mark);
    } catch (const DbError& error) {
        qWarning("Rollback to a savepoint of transaction %d failed: %s", m_transaction, qPrintable(error.message()));
    }
}

void DbSavepoint::release()
{
    m_connection.releaseSavepoint(m_transaction, m_mark);
    // Set only after the release succeeded: if it throws, the destructor still rolls back to the
    // mark.
    m_done = true;
}

void DbSavepoint::rollback()
{
    // Set first, so that a rollback that throws is not tried again by the destructor.
    m_done = true;
    m_connection.rollbackToSavepoint(m_transaction, m_mark);
}
