#pragma once

#include <QPushButton>

// The button of a frame that Enter clicks from any of the frame's fields
// (its "Update"). A window hosting frames clicks no other button on an Enter
// that no field took: a dialog would otherwise click whichever button last
// had the focus, or the first one of the window.
inline void SetFrameDefaultButton(QPushButton* button)
{
    button->setDefault(true);
    button->setProperty("frameDefault", true);
}

inline bool IsFrameDefaultButton(const QPushButton* button)
{
    return button->property("frameDefault").toBool();
}
