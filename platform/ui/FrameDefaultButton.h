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

// A window hosting frames: its frames' buttons show the default as the
// focus comes and goes without the window passing its default button
// (KeptPushButton.h).
inline void SetFrameHost(QWidget* window)
{
    window->setProperty("frameHost", true);
}

inline bool IsFrameHost(const QWidget* window)
{
    return window->property("frameHost").toBool();
}
