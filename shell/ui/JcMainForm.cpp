#include "shell/ui/JcMainForm.h"

#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "foundation/ui/WindowPlacement.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"

#include <QLabel>
#include <QStatusBar>

TfmJcMain* fmJcMain = nullptr;

namespace {
QString caption()
{
    ClientDataSet* company = dmMis ? dmMis->cdsCompany : nullptr;
    if (!company || !company->active() || company->isEmpty())
        return TranslateMessageText(QStringLiteral("QUILLMERE ACCOUNTING SYSTEM"));
    return TranslateMessageText(QStringLiteral("Accounting Books for: "))
           + company->fieldByName(QStringLiteral("NAME")).asString();
}
}

TfmJcMain::TfmJcMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmJcMain"));
    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("lblBackground"));
    background->setAlignment(Qt::AlignCenter);
    setCentralWidget(background);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    setWindowTitle(QStringLiteral("QUILLMERE ACCOUNTING SYSTEM"));
}

TfmJcMain::~TfmJcMain() = default;

void TfmJcMain::FormCreate()
{
    if (dmMis->terminating)
        return;
    setWindowTitle(caption());
    RestoreWindowPlacement(this, QSize(1024, 700));
}

void TfmJcMain::closeEvent(QCloseEvent* event)
{
    try {
        SaveWindowPlacement(this);
    } catch (const AppError& error) {
        ApplicData::LogClientError(error.message());
    }
    QMainWindow::closeEvent(event);
}

void TfmJcMain::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QMainWindow::customEvent(event);
}

void TfmJcMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    onShow(this, event);
    FormShow();
}

void TfmJcMain::FormShow()
{
    dmMis->StopGlobalChecBoxEvent = false;
    // An update found at start is handed to the external updater here
    // (PendingUpdateFolder), and an unfinished company set-up is offered,
    // once those exist.
    if (dmMis->terminating)
        return;
    if (!m_arabicShown && LanguageName == QLatin1String("ARABIC") && ArabicMode)
        actArabicExecute();
}

void TfmJcMain::actArabicExecute()
{
    m_arabicShown = true;
    FormLanguageIsArabic = SwitchFormLanguage(this, FormLanguageIsArabic, FormFontName);
    setWindowTitle(caption());
}
