/*
 * Turns a settings table into the text of the program's own file and back, and sets a damaged file
 * aside when it is opened. Reading decodes the file into the table's own text, then adds sections
 * and spans of that text line by line. A line that makes no sense is counted and skipped, and the
 * constructor acts on the count.
 */
#include "platform/settings/SettingsStore.h"

#include "platform/core/AppError.h"
#include "platform/settings/SettingsTable.h"
#include "platform/settings/SettingsText.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>

SettingsStore::SettingsStore(const QString& path) : SettingsFile(path)
{
    // Called here because a virtual call made while the base class is being constructed would not
    // yet reach this class's fromText().
    load();
    if (unreadableLines() > 0)
        keepDamagedCopy();
}

QString SettingsStore::defaultPath(const QString& exeBaseName)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/QUILLMERE/") + exeBaseName + QStringLiteral("/settings.conf");
}

QByteArray SettingsStore::toText(const SettingsTable& table) const
{
    QString text;
    for (const SettingsTable::Section& s : table.sections()) {
        text += u'[' + s.name + QStringLiteral("]\n");
        for (const SettingsTable::Entry& e : s.entries) {
            text += table.text(e.key);
            text += u'=' + SettingsText::escape(table.text(e.value)) + u'\n';
        }
    }
    return text.toUtf8();
}

int SettingsStore::fromText(const QByteArray& bytes, SettingsTable& table) const
{
    int unreadable = 0;
    SettingsTable::Section* current = nullptr;
    // readLines() adds lines that are not UTF-8 to the same count that the lambda raises for
    // malformed ones.
    SettingsText::readLines(bytes, unreadable, table.textToFill(), [&](QStringView line) {
        if (line.isEmpty())
            return;
        if (line.startsWith(u'[')) {
            const QStringView name = line.endsWith(u']') ? line.sliced(1, line.size() - 2) : QStringView();
            // A bad header leaves no current section, so the keys below it count as unreadable
            // instead of joining the section above.
            current = SettingsText::isValidName(name) ? &table.ensureSection(name.toString()) : nullptr;
            unreadable += current ? 0 : 1;
            return;
        }
        const qsizetype equals = line.indexOf(u'=');
        const QStringView key = line.left(equals);
        if (!current || equals < 0 || !SettingsText::isValidName(key)) {
            ++unreadable;
            return;
        }
        table.addIfMissing(*current, table.spanOf(key), table.unescape(table.spanOf(line.sliced(equals + 1))));
    });
    return unreadable;
}

void SettingsStore::keepDamagedCopy() const
{
    const QString copy = path() + QStringLiteral(".damaged");
    // QFile::copy() does not overwrite, so an earlier copy has to go first.
    QFile::remove(copy);
    if (!QFile::copy(path(), copy) || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner))
        throw AppError(QStringLiteral("Cannot keep a copy of the damaged settings file \"%1\"").arg(path()));
}
