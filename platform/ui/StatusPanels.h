#pragma once

#include <QList>

class QLabel;
class QStatusBar;
class QString;

// Numbered status-bar panels, as the screens address them: panel 0, 1, ...
// in the bar's order (right to left in an Arabic window). Each panel is a
// label in the bar named "statusPanel" + its number, so any code that holds
// the bar reaches its panels. A panel number the bar lacks raises AppError.

// Gives the bar one panel per width (in pixels), numbered from 0; the last
// panel takes the remaining width. Panels made before are replaced.
void setupStatusPanels(QStatusBar* bar, const QList<int>& widths);
QLabel* statusPanel(QStatusBar* bar, int panel);
void setStatusPanelText(QStatusBar* bar, int panel, const QString& text);
QString statusPanelText(QStatusBar* bar, int panel);
// A status text of the interface: panel 0 when it is Arabic, panel 1 when English.
void showStatusText(QStatusBar* bar, const QString& text, bool arabic);
