/*
 * Runs work through LockConflictRetry and, when the error that comes out is a lost race, logs its
 * detail and throws the general user text instead. The transaction variant goes through the same
 * path.
 */
#include "ledger/ConflictRetry.h"

#include "foundation/ApplicData.h"
#include "platform/core/LostRace.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/db/LockConflictRetry.h"
#include "startup/GenDBUtil.h"

void RunRetryingUpdateConflicts(const std::function<void()>& run, const std::function<void()>& beforeRetry)
{
    try {
        LockConflictRetry::run(run, beforeRetry);
    } catch (const AppError& error) {
        // Other errors pass on unchanged, with their own message.
        if (!LockConflictRetry::lostRace(error))
            throw;
        ApplicData::LogClientError(QStringLiteral("A posting lost %1 times to another workstation: %2")
                                       .arg(LockConflictRetry::Attempts)
                                       .arg(error.message()));
        LastErrorText = LostRace::userText();
        throw AppError(LastErrorText);
    }
}

void RunInRetriedTransaction(DbConnection& connection, const std::function<void(int transaction)>& work,
                             const std::function<void()>& beforeRetry)
{
    RunRetryingUpdateConflicts(
        [&] {
            // Scope and commit sit inside the retried function, so each attempt has its own
            // transaction and a failing commit is covered too.
            DbTransactionScope scope(connection);
            work(scope.id());
            scope.commit();
        },
        beforeRetry);
}
