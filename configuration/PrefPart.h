#pragma once

#include "foundation/Globals.h"

#include <functional>

// One part of the user's preferences as a preference page edits it: the
// part of PrefRec the page shows, the same part of SavedPrefRec (what the
// settings store holds since the last read or write) and the section
// writer of that part.
struct TPrefPart {
    // PrefRec's part differs from SavedPrefRec's: edited since the last Save.
    std::function<bool()> Changed;
    // SavedPrefRec's part := PrefRec's, then the section is written.
    std::function<void()> Commit;
    // PrefRec's part := SavedPrefRec's.
    std::function<void()> Restore;
};

// The part member of TPrefRec with its section writer, e.g.
// PrefPartOf(&TPrefRec::Sales, WriteSalesPrefs).
template <class Part>
TPrefPart PrefPartOf(Part Globals::TPrefRec::*member, void (*write)())
{
    TPrefPart part;
    part.Changed = [member] { return !(Globals::PrefRec.*member == Globals::SavedPrefRec.*member); };
    part.Commit = [member, write] {
        Globals::SavedPrefRec.*member = Globals::PrefRec.*member;
        write();
    };
    part.Restore = [member] { Globals::PrefRec.*member = Globals::SavedPrefRec.*member; };
    return part;
}
