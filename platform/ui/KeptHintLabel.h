#pragma once

class QLabel;
class QString;
class QWidget;

// A one-line label that keeps the sizes it measured for each text it has
// shown. A label measures its text again at every change of it (the
// window's layout asks for its size), where the workbook's title and
// status panels go back and forth between a few texts (a list's and its
// entry frame's). The sizes are kept by text, font, margins, indent,
// alignment, format and style; a label that wraps its words measures as
// any label does.
QLabel* newKeptHintLabel(const QString& text, QWidget* parent);
