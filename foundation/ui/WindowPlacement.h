#pragma once

#include <optional>

class QApplication;
class QPoint;
class QRect;
class QSize;
class QWidget;

// Where a window opens and how big, kept between runs in the settings store:
// section "WINDOWS", the window's object name as key, the value
// "left,top,width,height,maximised" (the frame's top-left corner, the inner
// size of the window when not maximised, 1 or 0).

// The window takes its kept place when one is kept and still shows on its
// screen, else its designed size centred on its screen (PlaceWindow), and
// opens maximised when it was closed so.
void RestoreWindowPlacement(QWidget* window, const QSize& designed);
// Keeps the window's place and state. Raises AppError when the settings
// store cannot be written.
void SaveWindowPlacement(const QWidget* window);

// The place of a window on a screen whose free area is `available`: the
// kept place when it overlaps the area, no larger than the area; else
// `designed`, no larger than nine tenths of the area (room for the frame),
// centred on it. Either way moved inside the area, so a window fits a small
// screen or one at 200% scaling.
QRect PlaceWindow(const std::optional<QRect>& kept, const QSize& designed, const QRect& available);
// The top-left corner of a window of `size` at `corner`, moved so that the
// window lies inside `available` (at its left and top edges when larger).
QPoint CornerInside(const QPoint& corner, const QSize& size, const QRect& available);

// From here on every window of the program stays inside the free area of
// its screen: a window shown, activated (its frame known by then) or grown
// past an edge is moved back inside, and made smaller when it is larger
// than the area and may be. (A window system places a window that opens
// where the program asks, and one that grows later, as the work book does
// for a wide frame, it leaves where it is.)
void KeepWindowsOnScreen(QApplication& application);
// The window moved (and, when it is larger than the area and may be,
// made smaller) so that its frame lies inside its screen's free area.
void KeepOnScreen(QWidget* window);
