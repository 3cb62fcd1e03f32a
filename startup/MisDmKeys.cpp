#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

qint64 TdmMis::GetNextTableKey(const QString& TableName, qint64 StartValue)
{
    if (!m_keyStatements)
        m_keyStatements = std::make_shared<NextKeyStatements>(sqlConn);
    return ::GetNextTableKey(*m_keyStatements, TableName, LastTrans, StartValue);
}

qint64 TdmMis::PeekNextTableKey(const QString& TableName)
{
    return ::PeekNextTableKey(sqlConn, TableName, LastTrans);
}

QString TdmMis::GetTableKeyColumn(const QString& TableName)
{
    return ::GetTableKeyColumn(sqlConn, TableName);
}
