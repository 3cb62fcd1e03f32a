#pragma once

class QIcon;

// The program's icon (resources/icons/orblek.svg, built into the program):
// the icon of its windows, of the start-up status window and of the
// desktop entry that ./run.sh installs. Every call gives the same icon.
QIcon ProgramIcon();
