#include "ledger/ConflictRetry.h"

#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "platform/db/DbError.h"
#include "startup/GenDBUtil.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

namespace {
// Waits, painting the screen meanwhile; user input waits until after.
void waitPainting(int milliseconds)
{
    if (!QCoreApplication::instance()) {
        QThread::msleep(milliseconds);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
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
