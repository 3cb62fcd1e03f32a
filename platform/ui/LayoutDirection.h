#pragma once

class QAbstractItemView;
class QString;
class QWidget;

// Lays a window out right to left (Arabic) or left to right (English): the
// window and every widget below it, at all depths, take the direction, also
// those that had set one of their own. Qt's layouts then mirror the
// children's places, alignments, tab orders and scroll bars. Widgets placed
// without a layout keep their places: screens use layouts. Child windows
// (dialogs owned by the window) switch themselves when shown.
void switchLayoutDirection(QWidget* window, bool rightToLeft);

// The widget (a path, an address) stays left to right whatever direction
// its window takes later, so that its text reads in its own order and
// starts at its left inside a right-to-left window; a label's text stands
// on the window's leading side, beside its caption. Asked again for the
// same widget, it only turns it back.
void keepLeftToRight(QWidget* widget);

// The view's column (lines of data, codes) reads left to right also when
// the view is right to left: "5;صندوق;Box" keeps the order it was written
// in, standing on the view's leading side as figures do.
void keepColumnLeftToRight(QAbstractItemView* view, int column);

// Texts of right-to-left (Arabic) screens.

// Whether the text is written in figures alone: digits with the signs,
// brackets and separators of numbers, and no letter ("+966 11 550 1001",
// "(011) 550-1001", "12/3"). Such a text reads left to right also in a
// right-to-left view: a phone number must not show as "966115501001+".
bool writtenInFigures(const QString& text);

// The text without keyboard mnemonics: each "&" that marks one is dropped;
// "&&" (an "&" shown as it is) stays. An underlined letter would break the
// joined letters of an Arabic word, so Arabic captions carry none.
QString withoutMnemonics(const QString& text);

// The text with each left-to-right run between LEFT-TO-RIGHT ISOLATE and POP
// DIRECTIONAL ISOLATE, so that a path, an address or a Latin name keeps its
// own order inside right-to-left text: "/DB/FIREBIRD/EMPLOYEE.FDB" does not
// become "DB/FIREBIRD/EMPLOYEE.FDB/". A run goes from the first to the last
// of consecutive words without right-to-left letters that hold a
// left-to-right letter, "/" or "\"; the words between them belong to it,
// neutral words (numbers, brackets) at its ends do not, nor a bracket at its
// ends whose partner stands outside it. A line without right-to-left words
// that holds such a word is one run whole, its figures and signs included
// ("AR CREDIT NOTE (1); For Invoice: 160"). A text that holds isolates
// already is returned as it is.
QString isolateLeftToRightRuns(const QString& text);

// The text whole between LEFT-TO-RIGHT ISOLATE and POP DIRECTIONAL ISOLATE:
// a path that may hold Arabic names ("/home/me/ميزان المراجعة.xlsx") keeps
// its folders in order inside a right-to-left message.
QString isolatedLeftToRight(const QString& text);
