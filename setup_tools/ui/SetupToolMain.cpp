/*
 * Carries both setup tools through one sequence: find out from the command line whether the run is
 * quiet, create the application object, install a dialog seam, read the setup file, then either do
 * the work or show the window. RunInstaller and RunUninstaller supply the tool's name, the setup
 * file's name and two callbacks, one for the quiet work and one that makes the window. Messages go
 * through Dialogs::instance(), so the seam is installed before StartSetupTool, the first step
 * inside the try block. An AppError is shown and gives exit code 1.
 */
#include "setup_tools/ui/SetupToolMain.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/QtDialogs.h"
#include "setup_tools/Installer.h"
#include "setup_tools/SetupToolsStart.h"
#include "setup_tools/Uninstaller.h"
#include "setup_tools/ui/MainInstallForm.h"
#include "setup_tools/ui/UnInstallMainForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <functional>

namespace {

// The dialog seam of a run without a window.
class ConsoleDialogs : public DialogSeam {
public:
    DialogReply ask(const DialogRequest& request) override
    {
        std::fprintf(stderr, "%s\n", qUtf8Printable(request.text));
        DialogReply reply;
        switch (request.kind) {
        case DialogKind::Message:
        case DialogKind::Information:
        case DialogKind::Warning:
        case DialogKind::Error: reply.answer = DialogAnswer::Ok; break;
        case DialogKind::YesNo:
        case DialogKind::YesNoCancel: reply.answer = DialogAnswer::Yes; break;
        // A kind not listed above gets Cancel, so a quiet run goes on without input.
        default: reply.answer = DialogAnswer::Cancel; break;
        }
        return reply;
    }
};

struct Arguments {
    bool quiet = false;
    QString folder;
};

Arguments arguments(const QStringList& list)
{
    Arguments a;
    // The first entry is the program itself. With several folders the last one wins.
    for (const QString& argument : list.mid(1)) {
        if (argument == u"--quiet")
            a.quiet = true;
        else
            a.folder = argument;
    }
    if (a.folder.isEmpty())
        a.folder = QCoreApplication::applicationDirPath();
    // cleanPath drops a trailing slash before one is added, so callers can append a file name
    // directly: "pkg/" started from /home/u becomes "/home/u/pkg/".
    a.folder = QDir::cleanPath(QFileInfo(a.folder).absoluteFilePath()) + u'/';
    return a;
}

// Starts the tool, reads the setup file of its folder and runs work or the
// window that window makes; ends the tool.
int run(int argc, char** argv, const QString& name, const QString& setupFile,
        const std::function<void(const Arguments&, const TSetupIni&)>& work,
        const std::function<QDialog*(const Arguments&, const TSetupIni&)>& window)
{
    // Scanned from argv because the answer decides which application object to create;
    // QApplication needs a display, which a quiet run may lack.
    const bool quiet = [&] {
        for (int i = 1; i < argc; ++i)
            if (QByteArrayView(argv[i]) == "--quiet")
                return true;
        return false;
    }();
    std::unique_ptr<QCoreApplication> app(quiet ? new QCoreApplication(argc, argv) : new QApplication(argc, argv));
    QCoreApplication::setApplicationName(name);
    // arguments() and applicationDirPath() need the application object made above.
    const Arguments args = arguments(QCoreApplication::arguments());
    if (quiet)
        Dialogs::install(std::make_unique<ConsoleDialogs>());
    else
        Dialogs::install(std::make_unique<QtDialogs>());
    // Stays 1 when an AppError cuts the work short.
    int result = 1;
    try {
        StartSetupTool(name, args.folder);
        const TSetupIni ini = ReadSetupIni(args.folder + setupFile);
        if (quiet) {
            work(args, ini);
            result = 0;
        } else {
            // The form is destroyed at the end of this block, before the application object it
            // depends on.
            std::unique_ptr<QDialog> form(window(args, ini));
            result = form->exec() == QDialog::Accepted ? 0 : 1;
        }
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
    }
    // Reached after an AppError too, since the handler above does not leave the function.
    EndSetupTool();
    return result;
}

} // namespace

int RunInstaller(int argc, char** argv)
{
    return run(
        argc, argv, QStringLiteral("Install"), QStringLiteral("setup.ini"),
        [](const Arguments& args, const TSetupIni& ini) {
            const TInstallResult result = InstallPackage(args.folder, {ini.AddShortCut, ini.DskTopShortCutName});
            for (const QString& notice : result.Notices)
                Dialogs::instance().showMessage(DialogKind::Information, {}, notice);
            Dialogs::instance().showMessage(DialogKind::Information, {}, tr("Program was installed successfully"));
        },
        [](const Arguments& args, const TSetupIni& ini) { return new TfmMainInstall(args.folder, ini); });
}

int RunUninstaller(int argc, char** argv)
{
    return run(
        argc, argv, QStringLiteral("Uninstall"), InstallRecord::SetupIni,
        [](const Arguments&, const TSetupIni& ini) {
            const TUninstallResult result = UninstallProduct(ini, ini.Remove);
            // Leftovers are warnings, not failures: the exit code is still 0.
            for (const QString& line : result.Kept + result.FoldersLeft)
                Dialogs::instance().showMessage(DialogKind::Warning, {}, line);
            Dialogs::instance().showMessage(DialogKind::Information, {}, tr("Program was uninstalled"));
        },
        [](const Arguments&, const TSetupIni& ini) { return new TfmUninstallMain(ini); });
}
