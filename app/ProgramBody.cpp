#include "app/ProgramBody.h"

#include "app/DataModules.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/InetUtl.h"
#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "foundation/ui/SplashForm.h"
#include "platform/core/AppError.h"
#include "platform/report/PrintUtil.h"
#include "platform/report/ui/QtReportInteraction.h"
#include "platform/ui/ApplicationTitle.h"
#include "reports/RptShared.h"
#include "shell/ui/JcMainForm.h"
#include "startup/MisDm.h"
#include "startup/PasswordCodec.h"

#include <QApplication>
#include <QLocale>
#include <memory>

namespace {
// The first data module's unit: dates read 31-12-2024 for the whole run.
void InitMisDmUnit()
{
    Globals::ShortDateFormat = QStringLiteral("dd-MM-yyyy");
    Globals::DateSeparator = u'-';
}

// The printers known at start, the report engine's windows and the text
// functions of report definitions.
void InitPrintingUnits()
{
    PrintUtil::PrinterNames.clear();
    PrintUtil::LoadPrinterNames();
    ReportSystem::setInteraction(std::make_unique<QtReportInteraction>());
    RegisterReportTextFunctions();
}

void createObjects(const QStringList& arguments)
{
    CreateDataModules(arguments);
    fmJcMain = new TfmJcMain;
    fmJcMain->FormCreate();
}
}

bool StartProgram(const QString& exePath, const QStringList& arguments)
{
    ResetApplicationTerminate();
    ApplicData::InitApplicData(exePath);
    Globals::InitGlobals(QStringList{exePath} + arguments);
    InitTranslate(QLocale::system());
    // The built-in mail sender's password is enciphered as the administrator's.
    InitInetUtl([](const QString& stored) { return DecipherAdminPasWrd(stored, CodecPassword()); });
    InitMisDmUnit();
    SetStartupStatusFallback(ActiveFormWithStatusBar);
    InitPrintingUnits();

    auto splash = std::make_unique<TfmSplash>();
    splash->showPainted();
    setApplicationTitle(TranslateMessageText(QStringLiteral("QUILLMERE ACCOUNTING SYSTEM")));

    try {
        createObjects(arguments);
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        // Shown twice, as it always was.
        ShowTranslatedMessage(error.message());
        ShowTranslatedMessage(error.message());
    }
    splash.reset();
    ApplicData::StartingUp = false;
    if (ApplicationTerminateRequested() || !fmJcMain)
        return false;
    fmJcMain->show();
    return true;
}

void EndProgram()
{
    delete fmJcMain;
    fmJcMain = nullptr;
    if (dmMis)
        DestroyDataModules();
    FinalizeInetUtl();
    FinalizeTranslate();
    Globals::FinalizeGlobals();
    ApplicData::FinalizeApplicData();
}
