/*
 * Remembers a 0 or 1 per record number in an ordered map, where colour flips the nearest
 * neighbour's value for a new record and keepAround trims the map, both minding a one-record
 * cache.
 */
#include "startup/RowColours.h"

#include <iterator>

int RowColours::colour(int recNo)
{
    if (recNo == m_lastRecNo)
        return m_lastColour;
    auto place = m_colours.lower_bound(recNo);
    if (place == m_colours.end() || place->first != recNo) {
        int colour = 0;
        // With 5 holding 0, a new 9 takes 1 from the record before it, and a new 3 takes 1 from
        // the one after.
        if (place != m_colours.begin())
            colour = 1 - std::prev(place)->second;
        else if (place != m_colours.end())
            colour = 1 - place->second;
        place = m_colours.emplace_hint(place, recNo, colour);
    }
    m_lastRecNo = recNo;
    m_lastColour = place->second;
    return m_lastColour;
}

void RowColours::keepAround(int recNo)
{
    const auto current = m_colours.find(recNo);
    if (current == m_colours.end()) {
        m_colours.clear();
        m_lastRecNo = -1;
        return;
    }
    auto first = current;
    // Counting starts at 1 for recNo itself, so at most 50 steps back keep 51 records.
    for (int kept = 1; kept < 51 && first != m_colours.begin(); ++kept)
        --first;
    auto last = std::next(current);
    for (int kept = 0; kept < 51 && last != m_colours.end(); ++kept)
        ++last;
    m_colours.erase(last, m_colours.end());
    m_colours.erase(m_colours.begin(), first);
    // The cached record may just have been erased; -1 makes colour look it up again.
    if (!m_colours.contains(m_lastRecNo))
        m_lastRecNo = -1;
}
