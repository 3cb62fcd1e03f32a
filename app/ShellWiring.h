#pragma once

// Gives the shell what the subsystems built after it offer: their data
// modules (found by name) and the frames the workbook, the modal host and
// the main window make by class name (configuration, banking). Runs once
// the data modules exist.
void WireShell();
