#pragma once

#include <QString>
#include <functional>
#include <initializer_list>

class QWidget;

// Opens the program's help pages (shell/HelpPages.h) in the desktop's
// browser.
namespace HelpBrowser {
// How a page is opened; tests replace it. True when the page was handed on.
extern std::function<bool(const QString& path)> Open;
// Opens the page; a page that is not installed, or one the browser cannot
// open, is reported.
void ShowPage(const QString& page);
// The page of a window: by its help context, else by the object name of
// the first of its frames the help map names, else by its own.
void ShowHelpOf(const QWidget* window, int context, std::initializer_list<const QWidget*> frames = {});
}
