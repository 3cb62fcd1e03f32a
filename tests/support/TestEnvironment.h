#pragma once

#include <QString>

namespace TestEnvironment {
// Points HOME and the XDG variables at a fresh temporary folder, once per
// test program.
void isolateUserFolders();
// The folder made by isolateUserFolders().
QString isolatedRoot();
// A file of the build or source folders, given relative to the build folder
// (the folder at or above the test program that holds CMakeCache.txt), as
// the build hands such paths to the tests (orblek_build_paths).
QString buildPath(const char* relative);
}

#include <ostream>
// Lets GoogleTest print QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
