#pragma once

#include <QList>
#include <QStringView>

// The places of names in a list, found by name without regard to letter case
// (each character case folded). An open table of each name's hash and place,
// kept at most half full, so that finding a name compares its text with
// another's only when their hashes are equal.
class SettingsIndex {
public:
    // The hash find() and insert() take: over the case-folded characters.
    static size_t hash(QStringView name);

    // The place of the name, or -1; nameAt(place) gives the name at a place.
    template <typename NameAt>
    qsizetype find(QStringView name, size_t hash, const NameAt& nameAt) const;
    // Adds the place of a name that is missing.
    void insert(size_t hash, qsizetype place);
    void clear();

private:
    struct Slot {
        size_t hash = 0;
        qsizetype place = -1; // -1: free
    };
    void grow();

    QList<Slot> m_slots; // a power of two of them, or none
    qsizetype m_count = 0;
};

template <typename NameAt>
qsizetype SettingsIndex::find(QStringView name, size_t hash, const NameAt& nameAt) const
{
    if (m_slots.isEmpty())
        return -1;
    const size_t mask = size_t(m_slots.size()) - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots.at(qsizetype(i));
        if (slot.place < 0)
            return -1;
        if (slot.hash == hash && QStringView(nameAt(slot.place)).compare(name, Qt::CaseInsensitive) == 0)
            return slot.place;
    }
}

// Moved as bytes when a list of them grows, as its members are.
Q_DECLARE_TYPEINFO(SettingsIndex, Q_RELOCATABLE_TYPE);
