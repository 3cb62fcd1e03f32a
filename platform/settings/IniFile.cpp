#include "platform/settings/IniFile.h"

#include "platform/settings/SettingsTable.h"
#include "platform/settings/SettingsText.h"

#include <QByteArray>

namespace {
bool isQuoted(QStringView text)
{
    return text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"');
}

QString profileValue(const QString& value)
{
    const bool plain = !value.contains(u'\n') && !value.contains(u'\r') && !isQuoted(value)
        && (value.isEmpty() || (!value.front().isSpace() && !value.back().isSpace()));
    return plain ? value : u'"' + SettingsText::escape(value) + u'"';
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
        for (const SettingsTable::Entry& e : s.entries)
            text += e.key + u'=' + profileValue(e.value) + u'\n';
    }
    return text.toUtf8();
}

int IniFile::fromText(const QByteArray& bytes, SettingsTable& table) const
{
    int unreadable = 0;
    SettingsTable::Section* current = nullptr;
    SettingsText::readLines(bytes, unreadable, [&](QStringView rawLine) {
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            return;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            const QString name = close < 0 ? QString() : line.sliced(1, close - 1).trimmed().toString();
            current = SettingsText::isValidName(name) ? &table.ensureSection(name) : nullptr;
            unreadable += current ? 0 : 1;
            return;
        }
        const qsizetype equals = line.indexOf(u'=');
        const QString key = line.left(equals).trimmed().toString();
        if (!current || equals < 0 || !SettingsText::isValidName(key)) {
            ++unreadable;
            return;
        }
        const QStringView value = line.sliced(equals + 1).trimmed();
        table.addIfMissing(*current, key, isQuoted(value) ? SettingsText::unescape(value.sliced(1, value.size() - 2)) : value.toString());
    });
    return unreadable;
}
