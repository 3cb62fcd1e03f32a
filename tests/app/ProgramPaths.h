#pragma once

#include <QString>

// Where the build put what the program tests run (kept in one small unit:
// its absolute paths change with the build folder).
namespace ProgramPaths {
QString binFolder();
QString driverPluginFolder();
QString emptyDbImage();
}
