#pragma once

#include <QHash>
#include <QList>
#include <QString>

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
        QHash<QString, qsizetype> index; // case-folded key -> its entry
    };

    const QList<Section>& sections() const { return m_sections; }
    const Section* section(const QString& name) const;
    const Entry* entry(const QString& section, const QString& key) const;

    // The section, appended when missing.
    Section& ensureSection(const QString& name);
    // Returns whether the table changed (a new section or key, or another value).
    bool setValue(const QString& section, const QString& key, const QString& value);
    // Keeps the value already held: files give the first of repeated keys.
    void addIfMissing(Section& section, const QString& key, const QString& value);
    bool removeKey(const QString& section, const QString& key);
    bool removeSection(const QString& name);

private:
    Section* findSection(const QString& name);
    static Entry* findEntry(Section& section, const QString& key);
    static void append(Section& section, const QString& key, const QString& value);

    QList<Section> m_sections;
    QHash<QString, qsizetype> m_index; // case-folded name -> its section
};
