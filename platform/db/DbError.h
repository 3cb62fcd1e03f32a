#pragma once

#include "platform/core/AppError.h"

// A failure of the database: the engine's own message text with its SQL
// code and engine (ISC) error code, and the kind of failure, so that a
// caller can retry a lock conflict or tell a refused right from a broken
// connection without reading the text. Failures found by this layer before
// the engine is asked (an unknown parameter, a value that does not fit)
// carry the kind Other and codes 0. A user-defined exception raised by the
// database (EXCEPTION in a trigger or procedure) carries its own message as
// the message and its name as exceptionName().
class DbError : public AppError {
public:
    enum class Kind {
        Other,
        LockConflict,        // lock or update conflict, deadlock, lock wait timed out
        ConstraintViolation, // unique, primary or foreign key, check, not null
        NoPermission,        // the user lacks a right on the object
        ConnectionLost,      // network failure or shutdown of the database
    };

    explicit DbError(const QString& message, Kind kind = Kind::Other, int sqlCode = 0, int engineCode = 0,
                     const QString& exceptionName = {});

    Kind kind() const { return m_kind; }
    // The SQL code (negative for errors), 0 when the engine gave none.
    int sqlCode() const { return m_sqlCode; }
    // The first engine error code of the status (such as 335544345 for a
    // lock conflict), 0 when the engine gave none.
    int engineCode() const { return m_engineCode; }
    // The name of the database's exception, empty for other failures.
    QString exceptionName() const { return m_exceptionName; }

    // Whether an engine code (a refused row's) says a new row took a key
    // that another row holds: a primary or unique key violated.
    static bool isDuplicateKey(int engineCode);

private:
    Kind m_kind;
    int m_sqlCode;
    int m_engineCode;
    QString m_exceptionName;
};
