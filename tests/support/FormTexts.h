#pragma once

#include <QList>
#include <QString>

class QWidget;

// The texts a user reads on a form, for tests of its language switch.
struct FormText {
    const void* owner;  // a widget, or a grid column
    int part;           // which of the owner's texts: see formTexts()
    QString text;
};

// Every text of the form as it shows now: the window title; the text of
// labels, buttons and check boxes; the title of group boxes; the tab texts
// of tab widgets; the column titles of grids (their header); and every
// tool tip. Edit boxes and grid cells hold data and are left out. Two calls
// list the same texts in the same order.
QList<FormText> formTexts(QWidget* form);
// Whether the text holds an Arabic letter.
bool writesArabic(const QString& text);
