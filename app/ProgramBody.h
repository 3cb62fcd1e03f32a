#pragma once

#include <QString>
#include <QStringList>

// The program from its start to its end, in two halves around the message
// loop, so that tests run the real start-up without the loop. The dialog
// seam and the start-up screens are installed by the caller.

// Starts the foundation units, shows the splash window "STARTUP STATUS",
// sets the application's title, creates the data modules and the main
// window, removes the splash window and clears StartingUp. Returns whether
// the message loop is to run: false once the application was asked to
// terminate during start-up, or when nobody logged in (the reason has been
// shown); the main window is then shown. A failure before a user is logged
// in ends start-up.
bool StartProgram(const QString& exePath, const QStringList& arguments);
// Frees the main window and the data modules and ends the units (the ini
// mirror becomes a copy of the settings store).
void EndProgram();
