#pragma once

#include <map>

// The colours (0 or 1) of a grid's rows drawn in two alternating colours
// that stay with their rows while the user scrolls, by record number. A
// record drawn for the first time takes the other colour than the record
// before it in record order (the one after it when it comes first); the
// first of all takes 0. Each grid keeps its own.
class RowColours
{
public:
    int colour(int recNo);
    // Keeps the colours of up to 51 records from recNo backwards and 51
    // after it (what a grid left remembers); none when recNo has none.
    void keepAround(int recNo);

private:
    std::map<int, int> m_colours;
    // The cells of a row ask one after another.
    int m_lastRecNo = -1;
    int m_lastColour = 0;
};
