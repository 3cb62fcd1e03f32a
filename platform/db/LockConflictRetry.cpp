/*
 * Repeats work that lost to another connection, after random pauses that lengthen with each loss,
 * and tells such a loss from other failures by the error's kind or its text.
 */
#include "platform/db/LockConflictRetry.h"

#include "platform/core/LostRace.h"
#include "platform/db/DbError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QRandomGenerator>
#include <QThread>

namespace LockConflictRetry {
namespace {
// Waits, serving the windows' paint requests meanwhile and nothing else.
void waitPainting(int milliseconds)
{
    QDeadlineTimer until(milliseconds);
    while (!until.hasExpired()) {
        if (QCoreApplication::instance())
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        // Sleeping in slices of at most 40 ms lets paint requests through during a longer wait.
        QThread::msleep(qMin<qint64>(40, until.remainingTime()));
    }
}

}

bool lostRace(const AppError& error)
{
    const auto* db = dynamic_cast<const DbError*>(&error);
    return (db && db->kind() == DbError::Kind::LockConflict) || LostRace::holdsEngineWords(error.message());
}

void run(const std::function<void()>& work, const std::function<void()>& beforeRetry)
{
    for (int attempt = 1;; ++attempt) {
        try {
            work();
            return;
        } catch (const AppError& error) {
            if (!lostRace(error) || attempt == Attempts)
                throw;
        }
        // The pause is 50 to 249 ms times the attempt: 200 to 996 ms after the fourth loss. The
        // fifth loss is thrown above, without a pause.
        waitPainting(int(QRandomGenerator::global()->bounded(50, 250)) * attempt);
        if (beforeRetry)
            beforeRetry();
    }
}

}
