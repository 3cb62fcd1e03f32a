#pragma once

// The windows the program keeps once opened (the workbook, the report
// book, the payroll and job-cost portals, the statements) are hidden, not
// deleted, when the user closes them, and each kept the window system's
// buffer of its pixels while hidden: four bytes a pixel, 6 MB for a window
// of 1600 by 1000. Installed once on the application: a window or dialog
// the program hides gives its buffer back when the event loop next turns;
// shown again, it is drawn whole into a new one, as at its first showing.
// A window the user minimises, and pop-ups (menus, lists, tips), keep theirs.
void GiveBackHiddenWindowPixels();
