#include "platform/db/DbError.h"

DbError::DbError(const QString& message, Kind kind, int sqlCode, int engineCode, const QString& exceptionName)
    : AppError(message), m_kind(kind), m_sqlCode(sqlCode), m_engineCode(engineCode), m_exceptionName(exceptionName)
{
}
