#include "payroll/ui/PayrollHostWindow.h"

#include "foundation/Translate.h"
#include "foundation/ui/BaseFrameUnit.h"
#include "foundation/ui/LanguageDialog.h"
#include "hr/ExtraDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetSettingsGuard.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/FrameMessages.h"
#include "shell/ui/FrameRegistry.h"
#include "startup/MisDm.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The datasets that frames of both payroll windows filter and hook.
QList<ClientDataSet*> sharedDataSets()
{
    QList<ClientDataSet*> shared;
    if (dmExtra)
        shared = dmExtra->findChildren<ClientDataSet*>(Qt::FindDirectChildrenOnly);
    if (dmMis)
        shared << dmMis->cdsEmployees << dmMis->cdsBranches << dmMis->cdsCurEmp;
    return shared;
}

// Keeps the shared datasets' settings for as long as its frame lives: as a
// child of the frame it goes after the frame's own destructor has unhooked
// the frame.
class KeptSettings : public QObject {
public:
    KeptSettings(std::unique_ptr<DataSetSettingsGuard> kept, QObject* frame) : QObject(frame), m_kept(std::move(kept)) {}

private:
    std::unique_ptr<DataSetSettingsGuard> m_kept;
};
}

TPayrollHostWindow::TPayrollHostWindow(const char* objectName, const char* caption, int actionMessage,
                                       std::span<const PayrollWindowAction> actions, QWidget* parent)
    : QMainWindow(parent), m_actionMessage(actionMessage), m_actions(actions), m_actionList(new ActionList(this)),
      m_frameScroll(new QScrollArea)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QString::fromLatin1(caption));
    pnlFrameParent = new QWidget(this);
    pnlFrameParent->setObjectName(QStringLiteral("pnlFrameParent"));
    auto* layout = new QVBoxLayout(pnlFrameParent);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frameScroll->setObjectName(QStringLiteral("sbFrame"));
    m_frameScroll->setWidgetResizable(true);
    m_frameScroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_frameScroll);
    setCentralWidget(pnlFrameParent);
    ActionBar bar;
    bar.name = QStringLiteral("ActionToolBar1");
    for (const PayrollWindowAction& each : m_actions) {
        QAction* action = m_actionList->addAction(QString::fromLatin1(each.name), QStringLiteral("Payroll"),
                                                  QString::fromLatin1(each.caption));
        const int number = each.number;
        connect(action, &QAction::triggered, this, [this, number] { RunAction(number); });
        bar.items.push_back({ActionItem::Kind::Action, action->objectName(), {}, true, {}});
    }
    m_actionList->build(this, {bar});
    for (QToolBar* toolBar : findChildren<QToolBar*>()) {
        toolBar->setOrientation(Qt::Vertical);
        toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    placeActionBar();
    resize(1100, 600);
}

TPayrollHostWindow::~TPayrollHostWindow()
{
    delete m_frame.data();
}

QString TPayrollHostWindow::CurFrameClass() const
{
    return m_frame ? FrameRegistry::ClassOf(m_frame) : QString();
}

QAction* TPayrollHostWindow::ActionOf(int number) const
{
    const PayrollWindowAction* action = find(number);
    return action ? m_actionList->action(QString::fromLatin1(action->name)) : nullptr;
}

const PayrollWindowAction* TPayrollHostWindow::find(int number) const
{
    for (const PayrollWindowAction& each : m_actions)
        if (each.number == number)
            return &each;
    return nullptr;
}

void TPayrollHostWindow::Execute()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    m_loop = &loop;
    if (isVisible())
        loop.exec();
    m_loop = nullptr;
}

bool TPayrollHostWindow::RunAction(int number)
{
    return runFormAction([this, number] {
        const PayrollWindowAction* action = find(number);
        if (!action)
            return;
        if (action->frameClass)
            HostFrame(*action);
        else
            RunOwnAction(number);
    });
}

void TPayrollHostWindow::RunOwnAction(int) {}

bool TPayrollHostWindow::CloseCurrentFrame()
{
    if (!m_frame)
        return true;
    if (IFrame* frame = QueryIFrame(m_frame))
        frame->FrameHidden();
    if (!FrameRegistry::OkToClose(m_frame))
        return false;
    QWidget* frame = m_frame;
    m_frame = nullptr;
    frame->hide();
    m_frameScroll->takeWidget();
    delete frame;
    return true;
}

void TPayrollHostWindow::HostFrame(const PayrollWindowAction& action)
{
    if (!CloseCurrentFrame())
        throw AppError(TranslateMessageText(QStringLiteral("Clear on going items before starting other activity")));
    auto kept = std::make_unique<DataSetSettingsGuard>(sharedDataSets());
    QWidget* frame = FrameRegistry::Create(QString::fromLatin1(action.frameClass), pnlFrameParent);
    new KeptSettings(std::move(kept), frame);
    m_frameScroll->setWidget(frame);
    frame->installEventFilter(this);
    m_frame = frame;
    FrameRegistry::SwitchFrameLanguage(frame);
    frame->show();
    fitFrameToScreen();
    if (IFrame* shown = QueryIFrame(frame))
        shown->FrameShown();
}

// The frame's panel asks the room the frame needs, as far as the screen
// leaves room beside the window's own parts; the window grows to show it.
void TPayrollHostWindow::fitFrameToScreen()
{
    const QSize need = m_frame->minimumSizeHint().expandedTo(m_frame->minimumSize());
    if (!screen() || !isVisible()) {
        m_frameScroll->setMinimumSize(need);
        return;
    }
    const QSize around = size() - m_frameScroll->size();
    const QSize room = screen()->availableGeometry().size() - (frameGeometry().size() - geometry().size());
    const QSize shown = need.boundedTo((room - around).expandedTo(QSize(0, 0)));
    m_frameScroll->setMinimumSize(shown);
    resize(size().expandedTo(shown + around).boundedTo(room));
}

// The action bar stands on the side the text starts from: left in English,
// right in Arabic.
void TPayrollHostWindow::placeActionBar()
{
    const Qt::ToolBarArea leading = layoutDirection() == Qt::RightToLeft ? Qt::RightToolBarArea : Qt::LeftToolBarArea;
    for (QToolBar* toolBar : findChildren<QToolBar*>())
        if (toolBarArea(toolBar) != leading)
            addToolBar(leading, toolBar);
}

void TPayrollHostWindow::showEvent(QShowEvent* event)
{
    onShow(this, event);
    placeActionBar();
    QMainWindow::showEvent(event);
    if (m_frame)
        fitFrameToScreen();
    if (!event->spontaneous())
        runFormAction([this] { FormShow(); });
}

void TPayrollHostWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (m_loop && !isVisible())
        m_loop->quit();
}

void TPayrollHostWindow::closeEvent(QCloseEvent* event)
{
    if (!CloseCurrentFrame()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TPayrollHostWindow::customEvent(QEvent* event)
{
    if (FrameMessageEvent* message = asFrameMessage(event)) {
        if (message->message() == m_actionMessage) {
            RunAction(int(message->wParam()));
            return;
        }
        if (message->message() == HANDLE_FRAME_COMMAND && message->wParam() == 1) {
            // Once the frame's own handler has returned.
            QMetaObject::invokeMethod(this, [this] { runFormAction([this] { CloseCurrentFrame(); }); }, Qt::QueuedConnection);
            return;
        }
    }
    QMainWindow::customEvent(event);
}

// A frame whose room changes (another page shown) is fitted again.
bool TPayrollHostWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, [this] { if (m_frame) fitFrameToScreen(); }, Qt::QueuedConnection);
    return QMainWindow::eventFilter(watched, event);
}

bool TPayrollHostWindow::event(QEvent* event)
{
    if (handleEvent(this, event))
        return true;
    return QMainWindow::event(event);
}
