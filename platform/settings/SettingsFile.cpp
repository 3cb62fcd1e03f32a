/*
 * Keeps sections of settings in memory and carries each change through to a file. Reads are
 * answered from m_table, which load fills and change replaces. Writing, deleting and copying all
 * go through change, which takes the lock, reads the file afresh, lets an edit function alter that
 * table and saves it when the function returns true. Derived classes supply the file format
 * through fromText and toText, so load has to be called from their constructors, not from this
 * one.
 */
#include "platform/settings/SettingsFile.h"

#include "platform/core/AppError.h"
#include "platform/settings/SettingsTable.h"
#include "platform/settings/SettingsText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace {
constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
// On Unix a folder needs the execute right before its owner can open files in it.
constexpr QFile::Permissions OwnerOnlyFolder = OwnerOnly | QFile::ExeOwner;
// How long a save waits for another program's save of the same file.
constexpr int LockWaitMs = 10000;

void checkName(const QString& name)
{
    if (!SettingsText::isValidName(name))
        throw AppError(QStringLiteral("Not a valid settings name: \"%1\"").arg(name));
}

// Creates the missing folders of path one by one, each for its owner only.
void makeOwnerOnlyPath(const QString& path)
{
    // cleanPath drops a trailing slash; with it, path() would return the same folder and the
    // recursion would not move up.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir())
        return;
    // Parents come first, and the recursion stops at the first folder that exists: for /a/b/c with
    // only /a present, it makes b, then c.
    makeOwnerOnlyPath(QFileInfo(absolute).path());
    if (!QDir().mkdir(absolute, OwnerOnlyFolder))
        throw AppError(QStringLiteral("Cannot create the settings folder \"%1\"").arg(absolute));
}
}

SettingsFile::SettingsFile(const QString& path) : m_path(path), m_table(std::make_unique<SettingsTable>()) {}

// Defined here, where SettingsTable is complete, as the unique_ptr needs that to delete it.
SettingsFile::~SettingsFile() = default;

void SettingsFile::load()
{
    m_unreadableLines = readFile(*m_table);
}

int SettingsFile::readFile(SettingsTable& table) const
{
    QFile file(m_path);
    if (!file.exists())
        return 0;
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read the settings file \"%1\": %2").arg(m_path, file.errorString()));
    return fromText(file.readAll(), table);
}

void SettingsFile::change(const std::function<bool(SettingsTable&)>& edit)
{
    // The folder must exist before the lock file can be created in it. The lock is released when
    // this method ends, also by an exception.
    makeOwnerOnlyPath(QFileInfo(m_path).path());
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(LockWaitMs))
        throw AppError(QStringLiteral("The settings file \"%1\" is kept locked by another program").arg(m_path));
    // The edit works on what is on disk now, not on m_table, so changes saved by other programs
    // are kept. m_table is replaced only at the end, so an exception on the way leaves it
    // untouched.
    SettingsTable next;
    readFile(next);
    // When the edit returns false nothing is written, but the object still takes over the content
    // just read.
    if (edit(next)) {
        QSaveFile file(m_path);
        // The rights are narrowed before any content is written. The chain stops at the first
        // failure, and without a commit QSaveFile leaves the old file in place.
        const bool saved = file.open(QIODevice::WriteOnly) && file.setPermissions(OwnerOnly)
            && file.write(toText(next)) >= 0 && file.commit();
        if (!saved)
            throw AppError(QStringLiteral("Cannot save the settings file \"%1\": %2").arg(m_path, file.errorString()));
    }
    *m_table = std::move(next);
}

bool SettingsFile::sectionExists(const QString& section) const
{
    return m_table->section(section) != nullptr;
}

bool SettingsFile::keyExists(const QString& section, const QString& key) const
{
    return m_table->entry(section, key) != nullptr;
}

QStringList SettingsFile::sections() const
{
    QStringList names;
    for (const SettingsTable::Section& s : m_table->sections())
        names.append(s.name);
    return names;
}

QStringList SettingsFile::keys(const QString& section) const
{
    QStringList names;
    if (const SettingsTable::Section* s = m_table->section(section)) {
        for (const SettingsTable::Entry& e : s->entries)
            names.append(m_table->text(e.key).toString());
    }
    return names;
}

QString SettingsFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const SettingsTable::Entry* e = m_table->entry(section, key);
    return e ? m_table->text(e->value).toString() : defaultValue;
}

qint64 SettingsFile::readInteger(const QString& section, const QString& key, qint64 defaultValue) const
{
    const SettingsTable::Entry* e = m_table->entry(section, key);
    if (!e)
        return defaultValue;
    bool ok = false;
    // Base 10 is fixed, so 010 reads as 10 and 0x10 gives the default, as does a number too large
    // for 64 bits.
    const qint64 value = m_table->text(e->value).toLongLong(&ok, 10);
    return ok ? value : defaultValue;
}

bool SettingsFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    // The default travels as 1 or 0, so a missing key or a text such as "yes" gives it back
    // unchanged.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void SettingsFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // Names are checked before change, so an invalid one raises the error before any folder or
    // lock file is made.
    checkName(section);
    checkName(key);
    change([&](SettingsTable& table) { return table.setValue(section, key, value); });
}

void SettingsFile::writeInteger(const QString& section, const QString& key, qint64 value)
{
    writeString(section, key, QString::number(value));
}

void SettingsFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsFile::deleteKey(const QString& section, const QString& key)
{
    change([&](SettingsTable& table) { return table.removeKey(section, key); });
}

void SettingsFile::eraseSection(const QString& section)
{
    change([&](SettingsTable& table) { return table.removeSection(section); });
}

void SettingsFile::copyFrom(const SettingsFile& source)
{
    // The source's content comes from its memory, not from its file. The edit fills a separate
    // table, so source may even be this object.
    change([&](SettingsTable& table) {
        for (const SettingsTable::Section& s : source.m_table->sections()) {
            // Needed for sections without keys, which the loop below would not create.
            table.ensureSection(s.name);
            for (const SettingsTable::Entry& e : s.entries)
                table.setValue(s.name, source.m_table->text(e.key), source.m_table->text(e.value));
        }
        return true;
    });
}

void SettingsFile::replaceWith(const SettingsFile& source)
{
    change([&](SettingsTable& table) {
        // Copies the table, so the source keeps its own; returning true saves the file even when
        // both were equal.
        table = *source.m_table;
        return true;
    });
}
