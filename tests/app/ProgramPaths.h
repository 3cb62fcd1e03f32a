#pragma once

#include <QString>

// Where the build put what the program tests run (the build hands the paths
// relative to the build folder: orblek_build_paths).
namespace ProgramPaths {
QString binFolder();
QString driverPluginFolder();
QString emptyDbImage();
// The report definitions the build installed.
QString reportsFolder();
// The new company's template tables the build made.
QString setUpFolder();
// The documents the program reads from its "Doc" folder.
QString docFolder();
}
