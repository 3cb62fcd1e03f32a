#pragma once

#include <QString>

namespace TestEnvironment {
// Points HOME and the XDG variables at a fresh temporary folder, once per
// test program.
void isolateUserFolders();
// The folder made by isolateUserFolders().
QString isolatedRoot();
}

#include <ostream>
// Lets GoogleTest print QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
