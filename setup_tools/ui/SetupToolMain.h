#pragma once

// The program bodies of the setup tools.
//   Install [--quiet] [package folder]
//   Uninstall [--quiet] [record folder]
// The folder defaults to the program's own. Without --quiet the tool's
// window runs; with it the tool does its work at once as the window's
// defaults say (setup.ini's desktop entry choice, its UnInstall/Remove),
// writes its messages to standard error, takes every question as answered
// Yes and every request for a text as cancelled, and ends with 0 when the
// work was done, 1 otherwise.
int RunInstaller(int argc, char** argv);
int RunUninstaller(int argc, char** argv);
