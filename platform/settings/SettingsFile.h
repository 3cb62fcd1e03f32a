#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QByteArray;
class SettingsTable;

// Sections of text values kept in one file, the common part of SettingsStore
// and IniFile. Values are text: integers in decimal, Booleans as "1" and "0".
// Section and key names compare without regard to letter case and keep the
// spelling first written; sections and keys keep the order in which they were
// first written. Every change is saved at once, atomically, to a file (and,
// when missing, folders) that only the owner may read, as settings may hold
// enciphered secrets. A missing file reads as empty; it is created by the
// first change. Two running programs (or two objects) on one file never undo
// each other's changes: a change is made, under the lock file
// "<file>.lock", to the file as it is on disk, and the object then holds
// what the file holds. Not thread-safe: use one object from one thread.
class SettingsFile {
public:
    virtual ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    QString path() const { return m_path; }
    // Lines of the file that could not be read when it was opened (not UTF-8,
    // not a section or key line, a key before any section). They are left
    // out, and the next change writes the file without them.
    int unreadableLines() const { return m_unreadableLines; }

    bool sectionExists(const QString& section) const;
    bool keyExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    // Empty when the section is missing.
    QStringList keys(const QString& section) const;

    // The default when the key is missing; a key holding an empty text reads
    // as empty.
    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Decimal digits with an optional sign (blanks around them allowed); the
    // default when the key is missing or holds anything else.
    qint64 readInteger(const QString& section, const QString& key, qint64 defaultValue) const;
    // An integer: true unless it is 0; the default when it is not an integer.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    // Writing creates the section when it is missing. An invalid name (see
    // SettingsText::isValidName) raises AppError, as does a failed save or a
    // lock another program keeps for over 10 seconds; either leaves the
    // content as it was. A change that changes nothing does not rewrite the
    // file.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, qint64 value);
    void writeBool(const QString& section, const QString& key, bool value);
    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);

    // Writes every section (empty ones too) and key of source here, in the
    // source's order, and saves once. Other sections and keys stay.
    void copyFrom(const SettingsFile& source);
    // Makes this file a copy of source, replacing all it held.
    void replaceWith(const SettingsFile& source);

protected:
    explicit SettingsFile(const QString& path);
    // Reads the file through fromText(); called by the derived constructor.
    void load();

private:
    virtual QByteArray toText(const SettingsTable& table) const = 0;
    // Fills the empty table from the file's bytes; returns the number of
    // unreadable lines.
    virtual int fromText(const QByteArray& bytes, SettingsTable& table) const = 0;
    // Fills the table from the file; returns the number of unreadable lines.
    int readFile(SettingsTable& table) const;
    // Under the file's lock: reads the file, edits it, saves it when the edit
    // changed it, and makes it the content; on failure the content stays as
    // it was.
    void change(const std::function<bool(SettingsTable&)>& edit);

    QString m_path;
    std::unique_ptr<SettingsTable> m_table;
    int m_unreadableLines = 0;
};
