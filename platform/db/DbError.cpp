#include "platform/db/DbError.h"

DbError::DbError(const QString& message, Kind kind, int sqlCode, int engineCode)
    : AppError(message), m_kind(kind), m_sqlCode(sqlCode), m_engineCode(engineCode)
{
}
