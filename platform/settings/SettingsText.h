#pragma once

#include <QStringList>

#include <functional>

class QByteArray;

// Text rules shared by the two settings file formats.
namespace SettingsText {

// A section or key name: not empty, no control character, none of "=", "["
// and "]", no blank at either end, and not starting with ";" or "#" (a
// comment in profile files). Such a name reads back the same in both formats.
bool isValidName(QStringView name);

// Backslash, line feed and carriage return as "\\", "\n" and "\r", so that a
// value fits on one line.
QString escape(QStringView value);
// The reverse of escape(); a backslash before any other character is kept.
QString unescape(QStringView text);
// The same written to `out`, which may be where text starts (the result is
// never longer); returns its length.
qsizetype unescapeInto(QStringView text, QChar* out);

// Hands each line of a UTF-8 file to `line` as a view of `text`, into which
// the file is decoded. A byte-order mark at the start is
// skipped, a carriage return before the line feed is dropped. A line that is
// not valid UTF-8 is left out and counted in unreadable. The file is decoded
// a piece of whole lines at a time, each piece read while it is still in the
// processor's cache.
void readLines(const QByteArray& bytes, int& unreadable, QString& text, const std::function<void(QStringView)>& line);

}
