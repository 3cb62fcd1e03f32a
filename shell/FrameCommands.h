#pragma once

#include <QString>

// The frame commands of the accounting workbook: what a code that a frame
// sends with HANDLE_FRAME_COMMAND (platform/ui/FrameMessages.h) makes the
// workbook do. The codes are shared by every frame of the business modules
// that runs in the workbook; the modal host knows only 1, 100 and 300.
//
// Codes come in pairs of a detail frame and its list. A list code runs the
// module action that opens the list (shell/WorkBookActions.h), its rights
// test included. A detail code shows its detail frame beside the list that
// sent it; it passes the rights test of that list's action too, so a frame
// cannot reach a detail its user may not open from the toolbar. Report
// codes open a report-parameter frame beside the report chooser, under the
// rights of the chooser's action.
struct TFrameCommand {
    enum class Kind {
        Background, // 1: closes the frames (asking them) and shows the background
        List,       // runs the action `target`
        Detail,     // shows the detail frame `target`
        Totals,     // a totals or budget detail frame (the pair swaps)
        Report,     // a report-parameter frame `target` beside the chooser
        Ignored,    // 150: accepted, nothing happens
    };
    int code;
    Kind kind;
    const char* target;     // frame class, or the list's action
    const char* title;      // detail: the title; report: the suffix added to the title
    bool titleAsIs;
    const char* module;     // status panel 0
    bool moduleAsIs;
    const char* mode;       // "Editing Mode", "Edit/view mode", "Browsing Mode"
    bool pagesRightToLeft;  // the frame's PageControl1 is laid out right to left in Arabic
    char layout;            // report frames: 'A', 'B' (purchasing) or 'D' (ShowReportDetailFrame)
    const char* rightsOf;   // detail and report codes: the action whose rights apply
};

namespace FrameCommands {
// The command of a code; null for a code outside the table (which the
// workbook ignores).
const TFrameCommand* Find(int code);
// The other frame class of a totals pair ("TfrGlAccTotalsDetail" and
// "TfrGlAccBudjetDetail", and the payables and receivables pairs); empty
// for another class.
QString OtherOfTotalsPair(const QString& frameClass);
}
