#pragma once

#include "platform/settings/SettingsIndex.h"

#include <QList>
#include <QString>

// Sections of key and value texts in the order they were first written.
// Names compare without regard to letter case and keep their first spelling.
// Finding a section or a key takes the same time however many there are.
// Keys and values are pieces of one text the table holds: a file read decodes
// the file into that text and adds each key and value where it lies, so that
// a long file costs no string of its own per key.
class SettingsTable {
public:
    // A piece of the table's text.
    struct Span {
        qsizetype from = 0;
        qsizetype size = 0;
    };
    struct Entry {
        Span key;
        Span value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
        SettingsIndex index; // key -> its entry
    };

    const QList<Section>& sections() const { return m_sections; }
    QStringView text(Span span) const { return QStringView(m_text).sliced(span.from, span.size); }
    const Section* section(QStringView name) const;
    const Entry* entry(QStringView section, QStringView key) const;

    // The section, appended when missing.
    Section& ensureSection(const QString& name);
    // Returns whether the table changed (a new section or key, or another value).
    bool setValue(const QString& section, QStringView key, QStringView value);
    bool removeKey(QStringView section, QStringView key);
    bool removeSection(QStringView name);

    // Reading a file: the text of the empty table, for SettingsText::readLines()
    // to decode the file into; keys and values are then added as pieces of it.
    QString& textToFill() { return m_text; }
    // Where a piece of the table's text lies.
    Span spanOf(QStringView piece) const;
    // The escaped value at `escaped` read back (see SettingsText::unescape)
    // where it lies, which it never outgrows.
    Span unescape(Span escaped);
    // Keeps the value already held: files give the first of repeated keys.
    void addIfMissing(Section& section, Span key, Span value);

private:
    Section* findSection(QStringView name);
    qsizetype sectionAt(QStringView name) const;
    qsizetype findEntry(const Section& section, QStringView key, size_t hash) const;
    static void append(Section& section, size_t hash, Span key, Span value);
    Span addText(QStringView piece);

    QString m_text;
    QList<Section> m_sections;
    SettingsIndex m_index; // name -> its section
};

// Moved as bytes when their lists grow, as their members are.
Q_DECLARE_TYPEINFO(SettingsTable::Span, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(SettingsTable::Entry, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(SettingsTable::Section, Q_RELOCATABLE_TYPE);
