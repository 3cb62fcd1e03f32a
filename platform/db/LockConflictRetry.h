#pragma once

#include <functional>

class AppError;

// Work that lost a race to another connection (a lock or update conflict, a
// deadlock: the other changed or holds the same rows) is run again, in a
// transaction of its own each time, a short random while later: the
// connections that lost together come back apart, and the second run sees
// what the winner committed.
namespace LockConflictRetry {

// The runs of the work in all.
inline constexpr int Attempts = 5;

// Whether a failure is a race lost to another connection: a DbError of kind
// LockConflict, or a failure whose text carries the engine's words of one
// (a lock conflict that a routine on the way raised again with words of
// its own before the engine's).
bool lostRace(const AppError& error);

// Runs work; while it raises a lost race, waits a while that grows with the
// attempts, during which only the windows' paint requests are served (no
// input, timer or idle handler starts other work meanwhile), runs
// beforeRetry (which puts back what the lost run left in memory) and runs
// work again, up to Attempts runs. The last run's failure reaches the
// caller; any other failure at once.
void run(const std::function<void()>& work, const std::function<void()>& beforeRetry = {});

}
