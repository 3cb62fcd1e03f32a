#include "app/ProgramBody.h"

#include "app/DataModules.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/InetUtl.h"
#include "foundation/MailConfig.h"
#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "foundation/VersionInfo.h"
#include "foundation/ui/SplashForm.h"
#include "platform/core/AppError.h"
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

// The mail sender's password in the settings is enciphered as the
// administrator's; a value an earlier installation kept in clear is read as
// it stands and enciphered at the next save.
MailConfig::PasswordCipher mailPasswordCipher()
{
    return {[](const QString& plain) { return EncipherAdminPasWrd(plain, CodecPassword()); },
            [](const QString& stored) -> std::optional<QString> {
                if (!stored.startsWith(QLatin1String("aes128cbc$")))
                    return std::nullopt;
                return DecipherAdminPasWrd(stored, CodecPassword());
            }};
}

void createObjects(const QStringList& arguments)
{
    CreateDataModules(arguments);
    // The saved mail choice reaches the current mail server.
    MailConfig::LoadMailSettings();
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
    InitVersionInfo();
    // The built-in mail sender's password is enciphered as the administrator's.
    InitInetUtl([](const QString& stored) { return DecipherAdminPasWrd(stored, CodecPassword()); });
    MailConfig::SetPasswordCipher(mailPasswordCipher());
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
    FinalizeInetUtl();
    FinalizeTranslate();
    Globals::FinalizeGlobals();
    ApplicData::FinalizeApplicData();
}
