#pragma once

// The database client and engine of the process as a whole.
namespace DbEngine {
// Rolls back every open transaction and detaches every connection of the
// process, then stops the engine (the embedded engine's threads and its
// share of the lock table), waiting at most timeoutMs. No connection can be
// used afterwards: for the end of the process only. Returns whether it all
// ended in time.
bool shutdown(unsigned timeoutMs = 5000);
}
