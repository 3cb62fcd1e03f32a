#pragma once

#include "platform/ui/DialogSeam.h"

#include <functional>

// The program's dialog seam: Qt's message box, input dialog, file dialog and
// print dialog, parented to the active window. When the interface runs right
// to left (Arabic) every dialog is laid out right to left. A message or
// question holding the engine's words of a race lost to another workstation
// shows the one clear message instead (LostRace::shownText).
class QtDialogs : public DialogSeam {
public:
    // rightToLeft tells, for each dialog, whether the interface is Arabic;
    // without it the application's layout direction decides.
    explicit QtDialogs(std::function<bool()> rightToLeft = {});

    DialogReply ask(const DialogRequest& request) override;

private:
    std::function<bool()> m_rightToLeft;
};
