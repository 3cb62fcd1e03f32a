/*
 * Finds a help page for a window and hands it to the desktop's browser: ShowHelpOf gathers names
 * for HelpPages::PageFor, and ShowPage opens the result through the replaceable Open hook or
 * reports the failure.
 */
#include "shell/ui/HelpBrowser.h"

#include "foundation/Translate.h"
#include "platform/ui/DialogSeam.h"
#include "shell/HelpPages.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

namespace HelpBrowser {

std::function<bool(const QString& path)> Open = [](const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
};

void ShowPage(const QString& page)
{
    if (page.isEmpty())
        ShowTranslatedMessage(QStringLiteral("The help pages were not found"));
    else if (!Open(page))
        Dialogs::instance().showMessage(DialogKind::Message, {},
                                        TranslateMessageText(QStringLiteral("The desktop's browser could not open the help page "))
                                            + page);
}

void ShowHelpOf(const QWidget* window, int context, std::initializer_list<const QWidget*> frames)
{
    QStringList names;
    for (const QWidget* frame : frames) {
        if (frame)
            names << frame->objectName();
    }
    // The window's own name goes last, so the names of its frames come first; without a window an
    // empty name takes its place.
    names << (window ? window->objectName() : QString());
    ShowPage(HelpPages::PageFor(ArabicMode, context, names));
}

}
