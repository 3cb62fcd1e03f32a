#include "ledger/ConflictRetry.h"

#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "platform/db/DbError.h"
#include "startup/GenDBUtil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QRandomGenerator>
#include <QThread>

namespace {
// Waits, serving the windows' paint requests meanwhile and nothing else (no
// input, timer or idle handler starts other work in the middle of a
// posting).
void waitPainting(int milliseconds)
{
    QDeadlineTimer until(milliseconds);
    while (!until.hasExpired()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QThread::msleep(qMin<qint64>(40, until.remainingTime()));
    }
}
}

void RunRetryingUpdateConflicts(const std::function<void()>& run, const std::function<void()>& beforeRetry)
{
    for (int attempt = 1;; ++attempt) {
        try {
            run();
            return;
        } catch (const DbError& error) {
            if (error.kind() != DbError::Kind::LockConflict)
                throw;
            if (attempt == PostingAttempts) {
                ApplicData::LogClientError(QStringLiteral("A posting lost %1 times to another workstation: %2")
                                               .arg(PostingAttempts)
                                               .arg(error.message()));
                LastErrorText = TranslateMessageText(QStringLiteral(
                    "Another workstation was changing the same records at the same time. Nothing was posted; try again."));
                throw AppError(LastErrorText);
            }
        }
        // Workstations that lost together come back apart.
        waitPainting(int(QRandomGenerator::global()->bounded(50, 250)) * attempt);
        if (beforeRetry)
            beforeRetry();
    }
}
