#include "app/ProgramBody.h"

#include "app/DataModules.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "foundation/ui/SplashForm.h"
#include "platform/core/AppError.h"
#include "platform/core/DateText.h"
#include "shell/ui/JcMainForm.h"
#include "startup/MisDm.h"

#include <QApplication>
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
    InitMisDmUnit();
    SetStartupStatusFallback(ActiveFormWithStatusBar);

    auto splash = std::make_unique<TfmSplash>();
    splash->show();
    splash->repaint();
    QApplication::setApplicationDisplayName(TranslateMessageText(QStringLiteral("QUILLMERE ACCOUNTING SYSTEM")));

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
    FinalizeTranslate();
    Globals::FinalizeGlobals();
    ApplicData::FinalizeApplicData();
}
