#pragma once

#include <QString>
#include <QStringList>

// The program's help: HTML pages in each language, opened in the desktop's
// browser. They ship in BinFolder + "Help/ENG/" and "Help/ARB/" under the
// same file names; "Help/HelpPages.txt" maps a help context number or a
// window's object name to a page, one "key<tab>page" a line ("#" starts a
// comment). The page of context 0 is the table of contents.
namespace HelpPages {

// The help folder of a language, ending with "/".
QString HelpFolder(bool arabic);
// The page for a window: by its help context when the map names it, else
// by the window's object name, else the table of contents. An absolute
// path; empty when the help is not installed.
QString PageFor(bool arabic, int context, const QString& windowName);
// The same with several names, the first the map names taken (a frame's
// before the window that shows it).
QString PageFor(bool arabic, int context, const QStringList& windowNames);
// The table of contents (context 0); empty when the help is not installed.
QString ContentsPage(bool arabic);

}
