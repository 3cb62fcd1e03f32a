#pragma once

#include "platform/settings/SettingsFile.h"

// A profile file, the ini mirror of the settings:
//   [SECTION]
//   Key=value
// Written as UTF-8 with LF line ends, no blank lines and no comments.
// Reading is lenient, as profile readers are: a byte-order mark, CR LF line
// ends, blank lines and comment lines (";" or "#" first) are accepted; blanks
// around names and values are trimmed; the text after "]" of a section line
// is ignored; a repeated section continues the first one and a repeated key
// keeps its first value.
// A value that would not read back as written (blanks at either end, a line
// break, or double quotes at both ends) is written in double quotes with
// backslash, line feed and carriage return as "\\", "\n" and "\r". Reading a
// value enclosed in double quotes drops them and reads those three sequences
// back; any other value is taken literally, backslashes included.
class IniFile : public SettingsFile {
public:
    explicit IniFile(const QString& path);

private:
    QByteArray toText(const SettingsTable& table) const override;
    int fromText(const QByteArray& bytes, SettingsTable& table) const override;
};
