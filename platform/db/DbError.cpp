#include "platform/db/DbError.h"

DbError::DbError(const QString& message, Kind kind, int sqlCode, int engineCode, const QString& exceptionName)
    : AppError(message), m_kind(kind), m_sqlCode(sqlCode), m_engineCode(engineCode), m_exceptionName(exceptionName)
{
}

bool DbError::isDuplicateKey(int engineCode)
{
    // The engine's unique key violation and its older duplicate-value code.
    constexpr int UniqueKeyViolation = 335544665;
    constexpr int NoDuplicates = 335544349;
    return engineCode == UniqueKeyViolation || engineCode == NoDuplicates;
}
