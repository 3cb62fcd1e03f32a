#include "platform/db/DbTransactionGuard.h"

#include "platform/db/DbError.h"

#include <QDebug>

DbTransactionGuard::DbTransactionGuard(DbConnection& connection, int id, DbConnection::Isolation isolation)
    : m_connection(connection), m_id(id)
{
    m_connection.startTransaction(id, isolation);
}

DbTransactionGuard::~DbTransactionGuard()
{
    if (m_done || !m_connection.inTransaction(m_id))
        return;
    try {
        m_connection.rollback(m_id);
    } catch (const DbError& error) {
        // The failure that brought us here is on its way to the caller; a
        // rollback that fails too (a lost connection) can only be logged.
        qWarning("Rollback of transaction %d failed: %s", m_id, qPrintable(error.message()));
    }
}

void DbTransactionGuard::commit()
{
    m_connection.commit(m_id);
    m_done = true;
}

void DbTransactionGuard::rollback()
{
    m_done = true;
    m_connection.rollback(m_id);
}
