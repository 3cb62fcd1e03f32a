#include "foundation/ui/SplashForm.h"

#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/StatusPanels.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

TfmSplash::TfmSplash(QWidget* parent)
    : QWidget(parent, Qt::Window), m_memo(new QPlainTextEdit), m_statusBar(new QStatusBar)
{
    setObjectName(QStringLiteral("fmSplash"));
    setWindowTitle(QStringLiteral("STARTUP STATUS"));
    m_memo->setObjectName(QStringLiteral("statusMemo"));
    m_memo->setReadOnly(true);
    m_statusBar->setObjectName(QStringLiteral("statusBar"));
    setupStatusPanels(m_statusBar, {120, 300});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_memo, 1);
    layout->addWidget(m_statusBar);
    resize(480, 300);
    SetStartupStatusWindow(this);
}

TfmSplash::~TfmSplash()
{
    if (StartupStatusWindow() == this)
        SetStartupStatusWindow(nullptr);
}

void TfmSplash::customEvent(QEvent* event)
{
    if (handleEvent(this, event))
        return;
    FrameMessageEvent* message = asFrameMessage(event);
    if (!message) {
        QWidget::customEvent(event);
        return;
    }
    switch (message->message()) {
    case SHOW_START_UP_STATUS: {
        if (isMinimized())
            showNormal();
        const auto* record = reinterpret_cast<const StartupStatusRecord*>(message->lParam());
        const QString text = QString::fromUtf16(record->Data);
        if (record->Kind == StartupStatusLine)
            m_memo->appendPlainText(text);
        else
            setStatusPanelText(m_statusBar, 1, text);
        break;
    }
    case SHOW_SP_STATUS_BAR_INFO:
        if (message->wParam() == 1)
            setStatusPanelText(m_statusBar, 0, TranslateMessageText(QStringLiteral("Status")));
        else if (message->wParam() == 2)
            setStatusPanelText(m_statusBar, 1, StBarStr);
        break;
    default:
        break;
    }
}

void TfmSplash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
    if (FormLanguageIsArabic)
        SetRightToLeftLayout(m_statusBar);
}

QObject* ActiveFormWithStatusBar()
{
    QWidget* form = QApplication::activeWindow();
    return form && form->findChild<QStatusBar*>() ? form : nullptr;
}
