#include "payroll/ui/PayrollHostWindow.h"

#include "foundation/Translate.h"
#include "foundation/Globals.h"
#include "foundation/ui/BaseFrameUnit.h"
#include "foundation/ui/LanguageDialog.h"
#include "hr/ExtraDm.h"
#include "hr/PayrollRights.h"
#include "payroll/PayrollSetupState.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetSettingsGuard.h"
#include "platform/report/PrintUtil.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/FrameMessages.h"
#include "shell/ui/FrameRegistry.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QEventLoop>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QSize FirstSize(1100, 600);

// The datasets that frames of both payroll windows filter and hook, and
// the lists that follow the branch a frame scrolls to (which the work
// book's lists show whole): their settings go back first, the branch
// lists last.
QList<ClientDataSet*> sharedDataSets()
{
    QList<ClientDataSet*> shared;
    if (dmReport)
        shared << dmReport->cdsStoreLu << dmReport->cdsBrDepLu << dmReport->cdsBrDivLu;
    if (dmExtra)
        shared << dmExtra->findChildren<ClientDataSet*>(Qt::FindDirectChildrenOnly);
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

TPayrollHostWindow::TPayrollHostWindow(const char* objectName, const char* caption, const char* listName,
                                       const char* listCaption, int actionMessage, std::span<const PayrollWindowAction> actions, QWidget* parent)
    : QMainWindow(parent), m_actionMessage(actionMessage), m_listCaption(QString::fromLatin1(listCaption)),
      m_actions(actions), m_actionList(new ActionList(this)), m_frameScroll(new QScrollArea)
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
        if (!each.name)
            continue;
        QAction* action = m_actionList->addAction(QString::fromLatin1(each.name), QStringLiteral("Payroll"),
                                                  QString::fromLatin1(each.caption));
        const int number = each.number;
        connect(action, &QAction::triggered, this, [this, number] { RunAction(number); });
        bar.items.push_back({ActionItem::Kind::Action, action->objectName(), {}, true, {}});
    }
    m_actionList->build(this, {bar});
    // The action list is a dock of its own at the leading side.
    m_dock = new QDockWidget(this);
    m_dock->setObjectName(QString::fromLatin1(listName));
    m_dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    for (QToolBar* toolBar : findChildren<QToolBar*>()) {
        removeToolBar(toolBar);
        toolBar->setOrientation(Qt::Vertical);
        toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        toolBar->setMovable(false);
        m_dock->setWidget(toolBar);
        toolBar->show();
    }
    placeActionBar();
    resize(FirstSize);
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
        if (action->right != PayrollRight::None && !PayrollRights::HasPayrollAccess()) {
            ShowTranslatedMessage(action->right == PayrollRight::A
                                      ? QStringLiteral("A manager or employee with payroll access is needed")
                                      : QStringLiteral("A manager or an employee with payroll access is needed"));
            return;
        }
        if (action->gradesNeeded && !PayrollGradesExist())
            throw AppError(TranslateMessageText(QStringLiteral("Employee grades has to be added first")));
        if (action->frameClass)
            HostFrame(*action);
        else if (number == Exit)
            exitAction();
        else if (number == PrintWindow) {
            QPrinter printer(QPrinter::HighResolution);
            if (!Globals::PrefRec.App.PrinterName.isEmpty())
                printer.setPrinterName(Globals::PrefRec.App.PrinterName);
            PrintTo(printer);
        } else
            RunOwnAction(number);
        if (action->name && !action->keepsButtons)
            pressButton(number);
    });
}

void TPayrollHostWindow::RunOwnAction(int) {}

// The pressed button waits disabled while its frame is up; the one pressed
// before is offered again.
void TPayrollHostWindow::pressButton(int number)
{
    QAction* pressed = ActionOf(number);
    if (m_activeButton && m_activeButton != pressed)
        m_activeButton->setEnabled(true);
    pressed->setEnabled(false);
    m_activeButton = pressed;
}

// Exit: the hosted frame goes (a refusal keeps it), its button is offered
// again; with none hosted, or in a window that leaves at once, the window
// closes.
void TPayrollHostWindow::exitAction()
{
    const bool hosting = m_frame;
    if (!CloseCurrentFrame())
        throw AppError(TranslateMessageText(QStringLiteral("Clear on going items before starting other activity")));
    if (m_activeButton)
        m_activeButton->setEnabled(true);
    if (!hosting || m_exitLeavesAtOnce)
        close();
}

void TPayrollHostWindow::PrintTo(QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        const auto* printer = dynamic_cast<const QPrinter*>(&device);
        throw AppError(printer ? PrintUtil::PrinterStartFailure(*printer, Globals::PrefRec.App.PrinterName)
                               : TranslateMessageText(QStringLiteral("The printer could not start printing")));
    }
    const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const double scale = std::min(page.width() / width(), page.height() / height());
    painter.scale(scale, scale);
    render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

// The background in place of the frame of the button pressed last, which
// is offered again.
void TPayrollHostWindow::ShowBackground()
{
    static const PayrollWindowAction background{Background, nullptr, nullptr, "TfrBackGround"};
    HostFrame(background);
    if (m_activeButton)
        m_activeButton->setEnabled(true);
}

bool TPayrollHostWindow::CloseCurrentFrame()
{
    if (!m_frame)
        return true;
    if (IFrame* frame = QueryIFrame(m_frame))
        frame->FrameHidden();
    if (!FrameRegistry::OkToClose(m_frame))
        return false;
    QWidget* frame = m_frame;
    const QString frameClass = FrameRegistry::ClassOf(frame);
    m_frame = nullptr;
    frame->hide();
    m_frameScroll->takeWidget();
    delete frame;
    FrameClosed(frameClass);
    return true;
}

void TPayrollHostWindow::HostFrame(const PayrollWindowAction& action)
{
    if (!CloseCurrentFrame())
        throw AppError(TranslateMessageText(QStringLiteral("Clear on going items before starting other activity")));
    auto kept = std::make_unique<DataSetSettingsGuard>(sharedDataSets());
    QWidget* frame = nullptr;
    try {
        frame = FrameRegistry::Create(QString::fromLatin1(action.frameClass), pnlFrameParent);
    } catch (...) {
        if (m_activeButton)
            m_activeButton->setEnabled(true);
        throw;
    }
    new KeptSettings(std::move(kept), frame);
    m_frameScroll->setWidget(frame);
    frame->installEventFilter(this);
    m_frame = frame;
    m_sizing = action.sizing;
    FrameRegistry::SwitchFrameLanguage(frame);
    if (ArabicMode && action.mirrored)
        for (QTabWidget* pages : frame->findChildren<QTabWidget*>())
            if (pages->objectName().compare(QLatin1String("PageControl1"), Qt::CaseInsensitive) == 0)
                SetRightToLeftLayout(pages);
    frame->show();
    fitFrameToScreen();
    if (IFrame* shown = QueryIFrame(frame))
        shown->FrameShown();
}

// The window grows to the frame by the action's rule, never shrinking and
// never beyond the screen; what the screen cannot show scrolls inside.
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
    const QSize design = m_frame->property("FrameWi").isValid() ? FrameRegistry::FrameSize(m_frame) : need;
    const int slackHeight = m_sizing == FrameSizing::First ? 50 : 0;
    const int slackWidth = m_sizing == FrameSizing::First ? 200 : 0;
    QSize grown = size();
    if (m_sizing != FrameSizing::None) {
        if (grown.height() - slackHeight < design.height())
            grown.setHeight(design.height() + 50);
        if (grown.width() - slackWidth < design.width())
            grown.setWidth(design.width() + 200);
    }
    resize(grown.expandedTo(shown + around).boundedTo(room));
}

// The action list stands on the side the text starts from: left in
// English, right in Arabic; closed or floated, it is docked again on show.
void TPayrollHostWindow::placeActionBar()
{
    m_dock->setWindowTitle(TranslateMessageText(m_listCaption));
    const Qt::DockWidgetArea leading = layoutDirection() == Qt::RightToLeft ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea;
    if (m_dock->isFloating())
        m_dock->setFloating(false);
    if (dockWidgetArea(m_dock) != leading || m_dock->isHidden()) {
        addDockWidget(leading, m_dock);
        m_dock->show();
    }
    // 150 wide, or as wide as the longest caption so that no button folds
    // away.
    m_dock->setMinimumWidth(std::max(150, m_dock->widget()->sizeHint().width()));
    resizeDocks({m_dock}, {m_dock->minimumWidth()}, Qt::Horizontal);
}

void TPayrollHostWindow::showEvent(QShowEvent* event)
{
    onShow(this, event);
    placeActionBar();
    QMainWindow::showEvent(event);
    if (m_frame)
        fitFrameToScreen();
    if (!event->spontaneous()) {
        // A fresh list: every button offered.
        for (const PayrollWindowAction& each : m_actions)
            if (QAction* button = ActionOf(each.number))
                button->setEnabled(true);
        m_activeButton = nullptr;
        runFormAction([this] { FormShow(); });
    }
}

// Closed, the window forgets what its frames made it grow to: it opens
// again at its first size, which fits the screen wherever the window
// system places it.
void TPayrollHostWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (isVisible())
        return;
    if (!m_frame && !event->spontaneous()) {
        m_frameScroll->setMinimumSize(0, 0);
        resize(FirstSize);
    }
    if (m_loop)
        m_loop->quit();
}

void TPayrollHostWindow::closeEvent(QCloseEvent* event)
{
    if (!CloseCurrentFrame()) {
        ShowTranslatedMessage(QStringLiteral("Clear on going items before starting other activity"));
        if (m_activeButton)
            m_activeButton->setEnabled(true);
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
