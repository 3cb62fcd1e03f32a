/*
 * Keeps sections and entries in lists, with an index beside each list that maps a name's hash to
 * its place there. Lookups hash the name and let the index compare spellings through the list;
 * additions go to the index and the list together. Keys and values are offsets into one growing
 * text, so they stay right when that text is moved. The indexes hold places, so a removal has to
 * rebuild the one it affects.
 */
#include "platform/settings/SettingsTable.h"

#include "platform/settings/SettingsText.h"

const SettingsTable::Section* SettingsTable::section(QStringView name) const
{
    return const_cast<SettingsTable*>(this)->findSection(name);
}

SettingsTable::Section* SettingsTable::findSection(QStringView name)
{
    const qsizetype at = sectionAt(name);
    return at < 0 ? nullptr : &m_sections[at];
}

qsizetype SettingsTable::sectionAt(QStringView name) const
{
    return m_index.find(name, SettingsIndex::hash(name), [this](qsizetype i) -> QStringView { return m_sections.at(i).name; });
}

qsizetype SettingsTable::findEntry(const Section& section, QStringView key, size_t hash) const
{
    return section.index.find(key, hash, [&](qsizetype i) -> QStringView { return text(section.entries.at(i).key); });
}

void SettingsTable::append(Section& section, size_t hash, Span key, Span value)
{
    // The index comes first: the size before the append is the place the entry is about to get.
    section.index.insert(hash, section.entries.size());
    section.entries.append(Entry{key, value});
}

SettingsTable::Span SettingsTable::addText(QStringView piece)
{
    const Span span{m_text.size(), piece.size()};
    m_text += piece;
    return span;
}

const SettingsTable::Entry* SettingsTable::entry(QStringView sectionName, QStringView key) const
{
    const Section* s = section(sectionName);
    const qsizetype at = s ? findEntry(*s, key, SettingsIndex::hash(key)) : -1;
    return at < 0 ? nullptr : &s->entries.at(at);
}

SettingsTable::Section& SettingsTable::ensureSection(const QString& name)
{
    if (Section* s = findSection(name))
        return *s;
    m_index.insert(SettingsIndex::hash(name), m_sections.size());
    m_sections.append(Section{name, {}, {}});
    // The reference holds only until the list of sections next changes.
    return m_sections.back();
}

bool SettingsTable::setValue(const QString& sectionName, QStringView key, QStringView value)
{
    Section& s = ensureSection(sectionName);
    const size_t hash = SettingsIndex::hash(key);
    // A section that was just added has an empty index, so this gives -1 and the result is true.
    const qsizetype at = findEntry(s, key, hash);
    if (at < 0) {
        const Span keySpan = addText(key);
        append(s, hash, keySpan, addText(value));
        return true;
    }
    if (text(s.entries.at(at).value) == value)
        return false;
    // Only the value's span changes, so the key keeps its first spelling.
    s.entries[at].value = addText(value);
    return true;
}

SettingsTable::Span SettingsTable::spanOf(QStringView piece) const
{
    // The subtraction has a meaning only for a view into m_text; an empty view may point elsewhere
    // or nowhere.
    return piece.isEmpty() ? Span{} : Span{piece.data() - m_text.constData(), piece.size()};
}

SettingsTable::Span SettingsTable::unescape(Span escaped)
{
    // Taken before text(escaped) makes its view, because data() may detach the string and move it.
    // The four characters a\nb at offset 10 become three, which gives {10, 3}.
    QChar* at = m_text.data() + escaped.from;
    return Span{escaped.from, SettingsText::unescapeInto(text(escaped), at)};
}

void SettingsTable::addIfMissing(Section& s, Span key, Span value)
{
    const size_t hash = SettingsIndex::hash(text(key));
    if (findEntry(s, text(key), hash) < 0)
        append(s, hash, key, value);
}

bool SettingsTable::removeKey(QStringView sectionName, QStringView key)
{
    Section* s = findSection(sectionName);
    const qsizetype at = s ? findEntry(*s, key, SettingsIndex::hash(key)) : -1;
    if (at < 0)
        return false;
    s->entries.removeAt(at);
    // Every entry after the removed one has moved down a place: with entry 1 of three gone, entry
    // 2 is now 1.
    s->index.clear();
    for (qsizetype i = 0; i < s->entries.size(); ++i)
        s->index.insert(SettingsIndex::hash(text(s->entries.at(i).key)), i);
    return true;
}

bool SettingsTable::removeSection(QStringView name)
{
    const qsizetype at = sectionAt(name);
    if (at < 0)
        return false;
    m_sections.removeAt(at);
    m_index.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        m_index.insert(SettingsIndex::hash(m_sections.at(i).name), i);
    return true;
}
