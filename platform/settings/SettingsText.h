#pragma once

#include <QStringList>

#include <functional>

class QByteArray;

// Text rules shared by the two settings file formats.
namespace SettingsText {

// A section or key name: not empty, no control character, none of "=", "["
// and "]", no blank at either end, and not starting with ";" or "#" (a
// comment in profile files). Such a name reads back the same in both formats.
bool isValidName(const QString& name);

// Backslash, line feed and carriage return as "\\", "\n" and "\r", so that a
// value fits on one line.
QString escape(const QString& value);
// The reverse of escape(); a backslash before any other character is kept.
QString unescape(QStringView text);

// Hands each UTF-8 line of a file to `line`: a byte-order mark at the start
// is skipped, a carriage return before the line feed is dropped. A line that
// is not valid UTF-8 is left out and counted in unreadable. The text is
// decoded once (line by line only when some line is not valid), so that a
// long file costs no string of its own per line.
void readLines(const QByteArray& bytes, int& unreadable, const std::function<void(QStringView)>& line);

}
