#pragma once

class QWidget;

// Lays a window out right to left (Arabic) or left to right (English): the
// window and every widget below it, at all depths, take the direction, also
// those that had set one of their own. Qt's layouts then mirror the
// children's places, alignments, tab orders and scroll bars. Widgets placed
// without a layout keep their places: screens use layouts. Child windows
// (dialogs owned by the window) switch themselves when shown.
void switchLayoutDirection(QWidget* window, bool rightToLeft);
