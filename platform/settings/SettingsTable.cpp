#include "platform/settings/SettingsTable.h"

namespace {
QString folded(const QString& name)
{
    return name.toCaseFolded();
}
}

const SettingsTable::Section* SettingsTable::section(const QString& name) const
{
    return const_cast<SettingsTable*>(this)->findSection(name);
}

SettingsTable::Section* SettingsTable::findSection(const QString& name)
{
    const auto found = m_index.constFind(folded(name));
    return found == m_index.constEnd() ? nullptr : &m_sections[*found];
}

SettingsTable::Entry* SettingsTable::findEntry(Section& section, const QString& key)
{
    const auto found = section.index.constFind(folded(key));
    return found == section.index.constEnd() ? nullptr : &section.entries[*found];
}

void SettingsTable::append(Section& section, const QString& key, const QString& value)
{
    section.index.insert(folded(key), section.entries.size());
    section.entries.append(Entry{key, value});
}

const SettingsTable::Entry* SettingsTable::entry(const QString& sectionName, const QString& key) const
{
    const Section* s = section(sectionName);
    return s ? findEntry(const_cast<Section&>(*s), key) : nullptr;
}

SettingsTable::Section& SettingsTable::ensureSection(const QString& name)
{
    if (Section* s = findSection(name))
        return *s;
    m_index.insert(folded(name), m_sections.size());
    m_sections.append(Section{name, {}, {}});
    return m_sections.back();
}

bool SettingsTable::setValue(const QString& sectionName, const QString& key, const QString& value)
{
    Section& s = ensureSection(sectionName);
    Entry* e = findEntry(s, key);
    if (!e) {
        append(s, key, value);
        return true;
    }
    if (e->value == value)
        return false;
    e->value = value;
    return true;
}

void SettingsTable::addIfMissing(Section& s, const QString& key, const QString& value)
{
    if (!findEntry(s, key))
        append(s, key, value);
}

bool SettingsTable::removeKey(const QString& sectionName, const QString& key)
{
    Section* s = findSection(sectionName);
    const qsizetype at = s ? s->index.value(folded(key), -1) : -1;
    if (at < 0)
        return false;
    s->entries.removeAt(at);
    s->index.clear();
    for (qsizetype i = 0; i < s->entries.size(); ++i)
        s->index.insert(folded(s->entries[i].key), i);
    return true;
}

bool SettingsTable::removeSection(const QString& name)
{
    const qsizetype at = m_index.value(folded(name), -1);
    if (at < 0)
        return false;
    m_sections.removeAt(at);
    m_index.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        m_index.insert(folded(m_sections[i].name), i);
    return true;
}
