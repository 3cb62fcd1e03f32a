#pragma once

#include <functional>

// A posting's transaction that lost to another workstation's (a lock or
// update conflict: the other changed or holds the same rows, such as an
// account's balance cell or a party's history) is run again, up to
// PostingAttempts runs in all, each after a short random wait that grows
// with the attempts and during which the windows' paint requests are
// served (no other event is handled). A posting asks its questions before its
// transaction, so a run again asks nothing. beforeRetry puts back what a
// lost run left in memory (the staging sets). When the last run loses too,
// the engine's words go to the client error log and the posting fails with
// "Another workstation was changing the same records at the same time.
// Nothing was posted; try again." (translated), kept in LastErrorText. Any
// other failure goes on at once.
constexpr int PostingAttempts = 5;
void RunRetryingUpdateConflicts(const std::function<void()>& run, const std::function<void()>& beforeRetry = {});
