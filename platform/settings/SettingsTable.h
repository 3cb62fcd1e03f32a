#pragma once

#include <QHash>
#include <QList>
#include <QString>

// A name as the tables find it: without regard to letter case (each
// character case folded), sharing the text of the name it was made from.
struct SettingsName {
    QString text;
};
bool operator==(const SettingsName& a, const SettingsName& b);
size_t qHash(const SettingsName& name, size_t seed = 0);

// Sections of key and value texts in the order they were first written.
// Names compare without regard to letter case and keep their first spelling.
// Finding a section or a key takes the same time however many there are.
class SettingsTable {
public:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
        QHash<SettingsName, qsizetype> index; // key -> its entry
    };

    const QList<Section>& sections() const { return m_sections; }
    const Section* section(const QString& name) const;
    const Entry* entry(const QString& section, const QString& key) const;

    // The section, appended when missing.
    Section& ensureSection(const QString& name);
    // Returns whether the table changed (a new section or key, or another value).
    bool setValue(const QString& section, const QString& key, const QString& value);
    // Room for `keys` more keys in the section, so that a file read grows it once.
    static void reserve(Section& section, qsizetype keys);
    // Keeps the value already held: files give the first of repeated keys.
    void addIfMissing(Section& section, const QString& key, const QString& value);
    bool removeKey(const QString& section, const QString& key);
    bool removeSection(const QString& name);

private:
    Section* findSection(const QString& name);
    static Entry* findEntry(Section& section, const QString& key);
    static void append(Section& section, const QString& key, const QString& value);

    QList<Section> m_sections;
    QHash<SettingsName, qsizetype> m_index; // name -> its section
};

// Moved as bytes when their lists grow, as their members are.
Q_DECLARE_TYPEINFO(SettingsTable::Entry, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(SettingsTable::Section, Q_RELOCATABLE_TYPE);
