#pragma once

#include <functional>

// A posting's or a save's transaction that lost to another workstation's
// (a lock or update conflict: the other changed or holds the same rows,
// such as an account's balance cell or a party's history) is run again as
// LockConflictRetry::run runs it (platform/db/LockConflictRetry.h). A
// posting asks its questions before its transaction, so a run again asks
// nothing. beforeRetry puts back what a lost run left in memory (the
// staging sets). When the last run loses too, the engine's words go to the
// client error log and the work fails with LostRace::userText() ("Another
// workstation was changing the same records at the same time. Nothing was
// posted; try again."), kept in LastErrorText. Any other failure goes on at
// once.
void RunRetryingUpdateConflicts(const std::function<void()>& run, const std::function<void()>& beforeRetry = {});

class DbConnection;
// work in a transaction of its own on connection, committed after it; a
// run that lost to another workstation is rolled back and run again in a
// new transaction, as RunRetryingUpdateConflicts runs it.
void RunInRetriedTransaction(DbConnection& connection, const std::function<void(int transaction)>& work,
                             const std::function<void()>& beforeRetry = {});
