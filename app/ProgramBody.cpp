#include "app/ProgramBody.h"

#include "app/DataModules.h"
#include "app/InventoryWiring.h"
#include "app/JobCostWiring.h"
#include "app/PayrollWiring.h"
#include "app/ReportWiring.h"
#include "app/ShellWiring.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/InetUtl.h"
#include "foundation/MailConfig.h"
#include "foundation/OnlineUpdate.h"
#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "foundation/VersionInfo.h"
#include "foundation/ui/SplashForm.h"
#include "platform/core/AppError.h"
#include "platform/core/DateText.h"
#include "platform/report/ui/QtReportInteraction.h"
#include "platform/ui/ApplicationTitle.h"
#include "platform/ui/DialogSeam.h"
#include "reports/RptShared.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/JcMainForm.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/PasswordCodec.h"
#include "startup/ReportDm.h"

#include <QApplication>
#include <QLockFile>
#include <QLocale>
#include <memory>

namespace {
// The first data module's unit: dates read 31-12-2024 for the whole run.
void InitMisDmUnit()
{
    Globals::ShortDateFormat = QStringLiteral("dd-MM-yyyy");
    Globals::DateSeparator = u'-';
    DateText::setShortDateFormat(Globals::ShortDateFormat); // what fields and filters read
}

// The mail sender's password in the settings is enciphered as the
// administrator's; a value an earlier installation kept in clear is read as
// it stands and enciphered at the next save.
MailConfig::PasswordCipher mailPasswordCipher()
{
    return {[](const QString& plain) { return EncipherAdminPasWrd(plain, CodecPassword()); },
            [](const QString& stored) -> std::optional<QString> {
                if (!stored.startsWith(QLatin1String("aes128cbc$")))
                    return std::nullopt;
                return DecipherStoredAdminPasWrd(stored).password;
            }};
}

// Settings that cannot be kept: the user learns where and why, and the
// program goes on with them for this session.
void tellSettingsProblem()
{
    const QString problem = ApplicData::SettingsProblem();
    if (problem.isEmpty())
        return;
    ApplicData::LogClientError(QStringLiteral("The settings cannot be kept in the folder ") + problem);
    Dialogs::instance().showMessage(
        DialogKind::Warning, {},
        TranslateMessageText(QStringLiteral("The settings cannot be kept in the folder ")) + problem + QStringLiteral(".\n")
            + TranslateMessageText(QStringLiteral("The program runs for this session on the settings it could read; changes are not kept.")));
}

// The report engine's windows and the text functions of report definitions.
void InitPrintingUnits()
{
    ReportSystem::setInteraction(std::make_unique<QtReportInteraction>());
    RegisterReportTextFunctions();
}

void createObjects(const QStringList& arguments)
{
    CreateDataModules(arguments);
    // The saved mail choice reaches the current mail server.
    MailConfig::LoadMailSettings();
    WireShell();
    WireInventory();
    WireJobCosting();
    WirePayroll();
    WireReports();
    fmHost = new TfmHost;
    fmMainAcc = new TfmMainAcc;
    fmJcMain = new TfmJcMain;
    fmJcMain->FormCreate();
}
}

namespace {
std::unique_ptr<QLockFile> runningLock;

// The lock named by the program's identifier, held while the program runs:
// the uninstaller refuses while it is held. A second copy of the program
// running for the same user finds it held and runs without it.
void holdRunningLock()
{
    runningLock = std::make_unique<QLockFile>(OnlineUpdate::ProgramLockPath(ApplicationGuid));
    runningLock->setStaleLockTime(0);
    runningLock->tryLock(0);
}
}

bool StartProgram(const QString& exePath, const QStringList& arguments)
{
    ResetApplicationTerminate();
    ApplicData::InitApplicData(exePath);
    holdRunningLock();
    Globals::InitGlobals(QStringList{exePath} + arguments);
    InitTranslate(QLocale::system());
    // The preferences' own texts in the language just chosen.
    Globals::ReadAllPrefs();
    InitVersionInfo();
    // The built-in mail sender's password is enciphered as the administrator's
    // (by the installer, under the shipped codec password).
    InitInetUtl([](const QString& stored) { return DecipherStoredAdminPasWrd(stored).password; });
    MailConfig::SetPasswordCipher(mailPasswordCipher());
    InitMisDmUnit();
    SetStartupStatusFallback(ActiveFormWithStatusBar);
    tellSettingsProblem();
    InitPrintingUnits();

    auto splash = std::make_unique<TfmSplash>();
    splash->showPainted();
    setApplicationTitle(TranslateMessageText(QStringLiteral("QUILLMERE ACCOUNTING SYSTEM")));

    try {
        createObjects(arguments);
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        // A failed start shows its reason twice.
        ShowTranslatedMessage(error.message());
        ShowTranslatedMessage(error.message());
    }
    splash.reset();
    ApplicData::StartingUp = false;
    if (ApplicationTerminateRequested() || !fmJcMain)
        return false;
    // Only an update to install opens the main window without a user.
    if (!CurUserLoggedIn && PendingUpdateFolder.isEmpty()) {
        ShowTranslatedMessage(QStringLiteral("Nobody is logged in: the program ends"));
        return false;
    }
    fmJcMain->show();
    fmJcMain->FormShow();
    return true;
}

void EndProgram()
{
    delete fmJcMain;
    fmJcMain = nullptr;
    delete fmMainAcc;
    fmMainAcc = nullptr;
    delete fmHost;
    fmHost = nullptr;
    if (dmMis)
        DestroyDataModules();
    FinalizeInetUtl();
    FinalizeTranslate();
    Globals::FinalizeGlobals();
    runningLock.reset();
    ApplicData::FinalizeApplicData();
}
