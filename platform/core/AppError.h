#pragma once

#include <QString>
#include <stdexcept>

// The one base of every failure the program raises: a message text for the
// user (in English; the screen translates it) and, for database failures,
// the engine's codes. Catch only where the failure is shown or logged.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A silent stop: shown to nobody, it unwinds an operation the user or a
// handler chose to abandon.
class AbortError : public AppError {
public:
    AbortError();
    static inline const char* const Text = "Operation aborted";
};
