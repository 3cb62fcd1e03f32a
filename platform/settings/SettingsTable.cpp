#include "platform/settings/SettingsTable.h"

#include <algorithm>

namespace {
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

template <typename List, typename Name>
auto findNamed(List& list, const QString& wanted, Name nameOf)
{
    return std::find_if(list.begin(), list.end(), [&](const auto& item) { return sameName(nameOf(item), wanted); });
}

const QString& sectionName(const SettingsTable::Section& s) { return s.name; }
const QString& entryKey(const SettingsTable::Entry& e) { return e.key; }
}

const SettingsTable::Section* SettingsTable::section(const QString& name) const
{
    return const_cast<SettingsTable*>(this)->findSection(name);
}

SettingsTable::Section* SettingsTable::findSection(const QString& name)
{
    const auto it = findNamed(m_sections, name, sectionName);
    return it == m_sections.end() ? nullptr : &*it;
}

const SettingsTable::Entry* SettingsTable::entry(const QString& sectionName, const QString& key) const
{
    const Section* s = section(sectionName);
    if (!s)
        return nullptr;
    const auto it = findNamed(s->entries, key, entryKey);
    return it == s->entries.end() ? nullptr : &*it;
}

SettingsTable::Section& SettingsTable::ensureSection(const QString& name)
{
    if (Section* s = findSection(name))
        return *s;
    m_sections.append(Section{name, {}});
    return m_sections.back();
}

bool SettingsTable::setValue(const QString& sectionName, const QString& key, const QString& value)
{
    Section& s = ensureSection(sectionName);
    const auto it = findNamed(s.entries, key, entryKey);
    if (it == s.entries.end()) {
        s.entries.append(Entry{key, value});
        return true;
    }
    if (it->value == value)
        return false;
    it->value = value;
    return true;
}

void SettingsTable::addIfMissing(Section& s, const QString& key, const QString& value)
{
    if (findNamed(s.entries, key, entryKey) == s.entries.end())
        s.entries.append(Entry{key, value});
}

bool SettingsTable::removeKey(const QString& sectionName, const QString& key)
{
    Section* s = findSection(sectionName);
    if (!s)
        return false;
    const auto it = findNamed(s->entries, key, entryKey);
    if (it == s->entries.end())
        return false;
    s->entries.erase(it);
    return true;
}

bool SettingsTable::removeSection(const QString& name)
{
    const auto it = findNamed(m_sections, name, sectionName);
    if (it == m_sections.end())
        return false;
    m_sections.erase(it);
    return true;
}
