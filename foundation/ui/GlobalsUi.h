#pragma once

class QString;
class QWidget;

// The window routines of the settings unit.
namespace Globals {

// A window (a top-level widget) whose object name equals FormName exactly
// exists in the application, shown or hidden.
bool IsFormOpen(const QString& FormName);

// Shows (Hide false) or hides Window, a panel or a window, animated by the
// preferences of PrefRec.App: nothing but the plain show or hide when
// Animate is off, AnimateTime is 0 or less, or the window is not on the
// screen. A panel changes at once: the layouts place it as always and the
// keyboard and mouse reach it from the start. A picture of it is animated
// on top, over the panel's place, transparent to the mouse, and taken away
// at the end (object name "AnimateFormWindowOverlay", its frames in the
// properties "pictureRect", within the panel's rectangle, and
// "pictureOpacity"). AnimateStyle 16 (Collapse) grows the picture from the
// centre or shrinks it to the centre, 262144 (Slide) moves it in or out in
// the direction of AnimateDireection (1 rightwards, 2 leftwards,
// 4 downwards, 8 upwards, added for diagonals; right and left mirror in a
// right-to-left window), 524288 (Blend) fades it; any other style animates
// nothing. A shown panel's place is covered by the window's background
// until its picture fills it. A window fades in each of the three. A later call
// on the same panel or window ends an animation still running.
void AnimateFormWindow(bool Hide, QWidget* Window);

// The animation direction flags with right and left exchanged: the
// direction a right-to-left window slides in for the stored one.
unsigned MirroredDirection(unsigned Direction);

}
