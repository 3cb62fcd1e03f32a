/*
 * Hands out table keys by passing each call to the free function of the same name, together with
 * the main connection. The variants ending in In work in the transaction the caller names, the
 * others in LastTrans. The methods that take keys share one set of statements, created at the
 * first request, while peeking and reading the key column go straight to the connection.
 */
#include "startup/GenDBUtil.h"
#include "startup/KeyBlocks.h"
#include "startup/MisDm.h"

namespace {
// The connection counts only on the first call, when the statements are created; later calls get
// the same object back.
NextKeyStatements& keyStatements(std::shared_ptr<NextKeyStatements>& statements, DbConnection& connection)
{
    if (!statements)
        statements = std::make_shared<NextKeyStatements>(connection);
    return *statements;
}
}

qint64 TdmMis::GetNextTableKey(const QString& TableName, qint64 StartValue)
{
    // The leading :: is needed: without it the name would find this class's own method instead of
    // the free function.
    return ::GetNextTableKey(keyStatements(m_keyStatements, sqlConn), TableName, LastTrans, StartValue);
}

qint64 TdmMis::GetNextTableKeyIn(const QString& TableName, int Transaction)
{
    return ::GetNextTableKeyIn(keyStatements(m_keyStatements, sqlConn), TableName, Transaction);
}

std::vector<qint64> TdmMis::GetNextTableKeys(const std::vector<std::pair<QString, qint64>>& Tables)
{
    return ::GetNextTableKeys(keyStatements(m_keyStatements, sqlConn), Tables, LastTrans);
}

qint64 TdmMis::GetNextTableKeyBlock(const QString& TableName, qint64 Count)
{
    return ::GetNextTableKeyBlock(keyStatements(m_keyStatements, sqlConn), TableName, Count, LastTrans);
}

qint64 TdmMis::GetNextTableKeyBlockIn(const QString& TableName, int Transaction, qint64 Count)
{
    return ::GetNextTableKeyBlockIn(keyStatements(m_keyStatements, sqlConn), TableName, Transaction, Count);
}

qint64 TdmMis::PeekNextTableKey(const QString& TableName)
{
    return ::PeekNextTableKey(sqlConn, TableName, LastTrans);
}

QString TdmMis::GetTableKeyColumn(const QString& TableName)
{
    return ::GetTableKeyColumn(sqlConn, TableName);
}
