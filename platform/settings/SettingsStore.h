#pragma once

#include "platform/settings/SettingsFile.h"

// The program's own settings file. Its format, UTF-8 text with LF line ends:
//   [SECTION]
//   Key=value
// A value is all the text after the first "=" (names hold no "="), with
// backslash, line feed and carriage return written as "\\", "\n" and "\r";
// nothing is trimmed, so any text reads back as written.
// When the file has unreadable lines, opening it keeps a copy of it beside
// it (its name followed by ".damaged") before any change rewrites it.
class SettingsStore : public SettingsFile {
public:
    explicit SettingsStore(const QString& path);

    // <user configuration folder>/QUILLMERE/<exeBaseName>/settings.conf, the
    // configuration folder following XDG_CONFIG_HOME.
    static QString defaultPath(const QString& exeBaseName);

private:
    QByteArray toText(const SettingsTable& table) const override;
    int fromText(const QByteArray& bytes, SettingsTable& table) const override;
    void keepDamagedCopy() const;
};
