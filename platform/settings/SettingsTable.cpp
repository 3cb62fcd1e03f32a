#include "platform/settings/SettingsTable.h"

bool operator==(const SettingsName& a, const SettingsName& b)
{
    return a.text.compare(b.text, Qt::CaseInsensitive) == 0;
}

// Over the case-folded characters, as the comparison above folds them (a
// lone surrogate as the replacement character): no folded copy is made.
size_t qHash(const SettingsName& name, size_t seed)
{
    const QString& text = name.text;
    size_t hash = seed;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        else if (QChar::isSurrogate(c))
            c = QChar::ReplacementCharacter;
        hash = qHashMulti(hash, QChar::toCaseFolded(c));
    }
    return hash;
}

namespace {
SettingsName nameKey(const QString& name)
{
    return SettingsName{name};
}
}

const SettingsTable::Section* SettingsTable::section(const QString& name) const
{
    return const_cast<SettingsTable*>(this)->findSection(name);
}

SettingsTable::Section* SettingsTable::findSection(const QString& name)
{
    const auto found = m_index.constFind(nameKey(name));
    return found == m_index.constEnd() ? nullptr : &m_sections[*found];
}

SettingsTable::Entry* SettingsTable::findEntry(Section& section, const QString& key)
{
    const auto found = section.index.constFind(nameKey(key));
    return found == section.index.constEnd() ? nullptr : &section.entries[*found];
}

void SettingsTable::append(Section& section, const QString& key, const QString& value)
{
    section.index.insert(nameKey(key), section.entries.size());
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
    m_index.insert(nameKey(name), m_sections.size());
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

void SettingsTable::reserve(Section& s, qsizetype keys)
{
    s.entries.reserve(s.entries.size() + keys);
    s.index.reserve(s.index.size() + keys);
}

void SettingsTable::addIfMissing(Section& s, const QString& key, const QString& value)
{
    const SettingsName name = nameKey(key);
    if (s.index.contains(name))
        return;
    s.index.insert(name, s.entries.size());
    s.entries.append(Entry{key, value});
}

bool SettingsTable::removeKey(const QString& sectionName, const QString& key)
{
    Section* s = findSection(sectionName);
    const qsizetype at = s ? s->index.value(nameKey(key), -1) : -1;
    if (at < 0)
        return false;
    s->entries.removeAt(at);
    s->index.clear();
    for (qsizetype i = 0; i < s->entries.size(); ++i)
        s->index.insert(nameKey(s->entries[i].key), i);
    return true;
}

bool SettingsTable::removeSection(const QString& name)
{
    const qsizetype at = m_index.value(nameKey(name), -1);
    if (at < 0)
        return false;
    m_sections.removeAt(at);
    m_index.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        m_index.insert(nameKey(m_sections[i].name), i);
    return true;
}
