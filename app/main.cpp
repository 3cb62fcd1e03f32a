/*
 * Starts the Qt application, installs the window implementations behind the dialog and screen
 * seams, runs the program's start and then the event loop, and ends on one shared path. The
 * installs come before StartProgram, so a message or screen needed during the start finds its
 * implementation in place.
 */
#include "app/ProgramBody.h"
#include "app/ProgramSignals.h"
#include "foundation/Translate.h"
#include "foundation/ui/ProgramIcon.h"
#include "foundation/ui/WindowPlacement.h"
#include "platform/core/AppError.h"
#include "platform/core/ProcessMemory.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/QtDialogs.h"
#include "startup/ui/ReconcileErrorForm.h"
#include "startup/ui/RecordScreensUi.h"
#include "startup/ui/StartupScreensUi.h"

#include <QApplication>

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORBLEK"));
    QApplication::setDesktopFileName(QStringLiteral("orblek"));
    QApplication::setWindowIcon(ProgramIcon());
    KeepWindowsOnScreen(app);
    Dialogs::install(std::make_unique<QtDialogs>());
    StartupScreens::install(std::make_unique<StartupScreensUi>());
    RecordScreens::install(std::make_unique<RecordScreensUi>());
    ReconcileErrorDialog::install(std::make_unique<ReconcileErrorDialogUi>());
    ProgramSignals::install();
    // A start that stops before the main window is a failed start.
    int result = 1;
    try {
        if (StartProgram(QApplication::applicationFilePath(), QApplication::arguments().mid(1)))
            result = app.exec();
    } catch (const AppError& error) {
        ShowTranslatedMessage(error.message());
    }
    // Reached after the event loop ends, after a start that returned false and after a caught
    // AppError; in the latter two result is still 1.
    EndProgram();
    ProgramSignals::normalEnd();
    return result;
}
