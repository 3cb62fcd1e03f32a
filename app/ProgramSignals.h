#pragma once

// How the program ends when it is told to from outside: SIGTERM, SIGINT and
// SIGHUP, or a display that goes away. Each ends it cleanly and at once,
// also while a dialog waits: the reason goes to the client error log, every
// open transaction is rolled back and every book detached, and the process
// exits with a non-zero code (128 + the signal's number; 1 for a lost
// display). A second signal that arrives before the first was handled ends
// the process at once.
namespace ProgramSignals {
// Call once, after the application object exists. The database client
// installs its own handlers for SIGTERM and SIGINT at its first attach:
// ours are put back whenever the event loop is about to wait. A lost
// display makes the platform plugin call exit(): an exit before
// normalEnd() ends the program the same way.
void install();
// The program has reached its normal end: an exit is no longer a failure.
void normalEnd();
}
