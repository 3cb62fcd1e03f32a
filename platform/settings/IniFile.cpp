/*
 * Converts a settings table to profile text and back, while the base class does the file access
 * and calls toText and fromText. The constructor calls load itself because the base constructor
 * could not yet reach this class's fromText.
 */
#include "platform/settings/IniFile.h"

#include "platform/settings/SettingsTable.h"
#include "platform/settings/SettingsText.h"

#include <QByteArray>

namespace {
bool isQuoted(QStringView text)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    return text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"');
}

QString profileValue(QStringView value)
{
    // A value already in quotes gets a second pair, because reading drops one: "a" is written as
    // ""a"" and reads back as "a".
    const bool plain = !value.contains(u'\n') && !value.contains(u'\r') && !isQuoted(value)
        && (value.isEmpty() || (!value.front().isSpace() && !value.back().isSpace()));
    return plain ? value.toString() : u'"' + SettingsText::escape(value) + u'"';
}
}

IniFile::IniFile(const QString& path) : SettingsFile(path)
{
    load();
}

QByteArray IniFile::toText(const SettingsTable& table) const
{
    QString text;
    for (const SettingsTable::Section& s : table.sections()) {
        text += u'[' + s.name + QStringLiteral("]\n");
        for (const SettingsTable::Entry& e : s.entries) {
            text += table.text(e.key);
            text += u'=' + profileValue(table.text(e.value)) + u'\n';
        }
    }
    return text.toUtf8();
}

int IniFile::fromText(const QByteArray& bytes, SettingsTable& table) const
{
    int unreadable = 0;
    SettingsTable::Section* current = nullptr;
    SettingsText::readLines(bytes, unreadable, table.textToFill(), [&](QStringView rawLine) {
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            return;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            const QStringView name = close < 0 ? QStringView() : line.sliced(1, close - 1).trimmed();
            // After a bad section line current is null, so the keys below it count as unreadable
            // instead of joining the section before.
            current = SettingsText::isValidName(name) ? &table.ensureSection(name.toString()) : nullptr;
            unreadable += current ? 0 : 1;
            return;
        }
        // Only the first "=" splits the line: k=a=b gives the key k and the value a=b.
        const qsizetype equals = line.indexOf(u'=');
        const QStringView key = line.left(equals).trimmed();
        if (!current || equals < 0 || !SettingsText::isValidName(key)) {
            ++unreadable;
            return;
        }
        const QStringView value = line.sliced(equals + 1).trimmed();
        const SettingsTable::Span valueSpan = table.spanOf(value);
        // The inner span leaves out both quotes: one from 10 with size 4 becomes from 11 with size
        // 2.
        table.addIfMissing(*current, table.spanOf(key),
                           isQuoted(value) ? table.unescape({valueSpan.from + 1, valueSpan.size - 2}) : valueSpan);
    });
    return unreadable;
}
