#include "platform/settings/SettingsIndex.h"

namespace {
constexpr qsizetype FirstSlots = 16;

char32_t caseFolded(char32_t c)
{
    if (c < 0x80)
        return c - U'A' < 26 ? c + (U'a' - U'A') : c;
    return QChar::toCaseFolded(c);
}

// Spreads the bits of a hash over its low bits, where the table looks.
size_t mixed(size_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 33);
}
}

// Over the code points, as the case-insensitive comparison folds them (a lone
// surrogate as the replacement character): no folded copy is made.
size_t SettingsIndex::hash(QStringView name)
{
    size_t h = 14695981039346656037ULL;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), name[++i].unicode());
        else if (QChar::isSurrogate(c))
            c = QChar::ReplacementCharacter;
        h = (h ^ caseFolded(c)) * 1099511628211ULL;
    }
    return mixed(h);
}

void SettingsIndex::insert(size_t hash, qsizetype place)
{
    if (2 * (m_count + 1) > m_slots.size())
        grow();
    const size_t mask = size_t(m_slots.size()) - 1;
    size_t i = hash & mask;
    while (m_slots.at(qsizetype(i)).place >= 0)
        i = (i + 1) & mask;
    m_slots[qsizetype(i)] = Slot{hash, place};
    ++m_count;
}

void SettingsIndex::clear()
{
    m_slots.clear();
    m_count = 0;
}

void SettingsIndex::grow()
{
    const QList<Slot> old = std::exchange(m_slots, QList<Slot>(std::max(FirstSlots, 2 * m_slots.size())));
    m_count = 0;
    for (const Slot& slot : old) {
        if (slot.place >= 0)
            insert(slot.hash, slot.place);
    }
}
