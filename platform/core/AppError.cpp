/*
 * Builds the errors, keeping the message as a QString besides what().
 */
#include "platform/core/AppError.h"

AppError::AppError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

AbortError::AbortError() : AppError(QString::fromLatin1(Text)) {}
