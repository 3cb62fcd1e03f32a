#pragma once

#include "foundation/Globals.h"

// One part of the user's preferences as a preference page edits it: the
// part of PrefRec in effect, the part of SavedPrefRec last read from or
// written to the settings store, and the writer of its section.
template <class Part>
class PrefSection {
public:
    constexpr PrefSection(Part Globals::TPrefRec::*part, void (*writer)()) : m_part(part), m_writer(writer) {}

    Part& current() const { return Globals::PrefRec.*m_part; }
    const Part& saved() const { return Globals::SavedPrefRec.*m_part; }
    // The part in effect becomes the saved one and its section is written.
    void save() const
    {
        Globals::SavedPrefRec.*m_part = Globals::PrefRec.*m_part;
        m_writer();
    }
    // The saved part is in effect again.
    void cancel() const { Globals::PrefRec.*m_part = Globals::SavedPrefRec.*m_part; }
    // Whether values (the page's, or those in effect) differ from the
    // saved part: edits taken into PrefRec when the page was left still
    // count until they are saved or cancelled.
    bool unsaved(const Part& values) const { return !(values == saved()); }

private:
    Part Globals::TPrefRec::*m_part;
    void (*m_writer)();
};
