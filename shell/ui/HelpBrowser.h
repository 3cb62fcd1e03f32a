#pragma once

#include <QString>
#include <functional>

class QWidget;

// Opens the program's help pages (shell/HelpPages.h) in the desktop's
// browser.
namespace HelpBrowser {
// How a page is opened; tests replace it. True when the page was handed on.
extern std::function<bool(const QString& path)> Open;
// Opens the page; a page that is not installed (or that cannot be opened)
// is reported with "The help pages were not found".
void ShowPage(const QString& page);
// The page of a window: by its help context, else its object name.
void ShowHelpOf(const QWidget* window, int context);
}
