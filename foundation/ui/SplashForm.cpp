/*
 * Shows progress while the program starts, fed by posted messages rather than direct calls. The
 * constructor registers the window as receiver of the status texts and filters the events of the
 * whole application; the destructor undoes both. customEvent writes the messages to the memo or
 * the status panels, and eventFilter moves other windows off this one with the help of
 * PlaceClearOf. A message or a change of layout direction can start the switch to Arabic, and both
 * test FormLanguageIsArabic first.
 */
#include "foundation/ui/SplashForm.h"

#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "foundation/ui/ProgramIcon.h"
#include "foundation/ui/WindowPlacement.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/LayoutDirection.h"
#include "platform/ui/StatusPanels.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// The space left between the status window and a window kept clear of it.
constexpr int Gap = 8;

// The program's icon and title above the status lines.
QLayout* titleRow()
{
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("imgProgram"));
    icon->setPixmap(ProgramIcon().pixmap(48, 48));
    auto* title = new QLabel(QStringLiteral("QUILLMERE ACCOUNTING SYSTEM"));
    title->setObjectName(QStringLiteral("lblProgram"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title->setFont(bold);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 8, 8, 8);
    row->addWidget(icon);
    row->addWidget(title, 1);
    return row;
}

bool isExposed(const QWidget* window)
{
    // windowHandle() is null until the native window has been made, so a widget not yet shown
    // counts as not exposed.
    return window->windowHandle() && window->windowHandle()->isExposed();
}
}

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
    layout->addLayout(titleRow());
    layout->addWidget(m_memo, 1);
    layout->addWidget(m_statusBar);
    resize(480, 240);
    SetStartupStatusWindow(this);
    qApp->installEventFilter(this);
}

TfmSplash::~TfmSplash()
{
    qApp->removeEventFilter(this);
    // Another receiver may have been registered since; only this window's own registration is
    // withdrawn.
    if (StartupStatusWindow() == this)
        SetStartupStatusWindow(nullptr);
}

void TfmSplash::showPainted()
{
    layout()->activate();       // its final size, to centre it
    const auto placeAtTop = [this] {
        const QRect available = screen()->availableGeometry();
        move(available.left() + (available.width() - frameGeometry().width()) / 2, available.top());
    };
    placeAtTop();
    show();
    const QDeadlineTimer deadline(2000);
    // Exposure is reported as an event, so events must run until it arrives, and the deadline ends
    // the wait if it does not. User input stays queued for later, so no click is acted on in the
    // middle of start-up.
    while (!isExposed(this) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    placeAtTop();               // with the frame the window system gave it
    // Paints at once instead of waiting for the event loop, which start-up work may keep from
    // running.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TfmSplash::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the events of every object, so the cheap tests come first, and
    // isWidgetType() is what makes the cast below valid. Each path returns false: events are
    // watched, not held back.
    if ((event->type() != QEvent::Show && event->type() != QEvent::Resize) || watched == this
        || !watched->isWidgetType() || !isVisible())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    // Menus, tool tips and tool windows have other window types and stay where they were put.
    if (!window->isWindow() || (window->windowType() != Qt::Dialog && window->windowType() != Qt::Window))
        return false;
    // A window that grows while it opens (to its Arabic texts) is placed again.
    if (event->type() == QEvent::Resize && (!window->isVisible() || isExposed(window)))
        return false;
    // A window the program did not place would be centred over its parent,
    // this window often: it is placed here instead.
    const QRect covered = frameGeometry();
    const QRect available = screen()->availableGeometry();
    // This window's own frame serves as an estimate for the other's: an outer size of 496 by 279
    // around 480 by 240 gives 16 by 39, so a 300 by 200 dialog counts as 316 by 239.
    const QSize frame = covered.size() - size();
    const QRect target(window->pos(), window->size() + frame);
    // move() sets WA_Moved, so at a later show the window is moved again only if it would overlap
    // this one or leave the screen.
    if (!window->testAttribute(Qt::WA_Moved) || target.intersects(covered) || !available.contains(target))
        window->move(PlaceClearOf(target.size(), covered, available));
    return false;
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
        // Done before the new text is written, so switchToArabic() rewrites the earlier lines
        // only.
        if (ArabicMode && !FormLanguageIsArabic)
            switchToArabic();
        const auto* record = reinterpret_cast<const StartupStatusRecord*>(message->lParam());
        // Makes a copy, so nothing here keeps the record's pointer after the handler. No length is
        // passed, so Data must end with a zero.
        QString text = QString::fromUtf16(record->Data);
        if (FormLanguageIsArabic)
            text = isolateLeftToRightRuns(text);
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

// The interface turned Arabic while the window shows (the first run's
// choice of language): the window turns too, and its earlier lines take
// their Arabic texts where the dictionary has them.
void TfmSplash::switchToArabic()
{
    // The flag takes the result of the switch; while it stays false, the next status line or
    // direction change tries again.
    FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
    SetRightToLeftLayout(m_statusBar);
    QStringList lines = m_memo->toPlainText().split(u'\n');
    // The lookup gets the line as it stands in the memo; left-to-right runs are isolated in its
    // result.
    for (QString& line : lines)
        line = isolateLeftToRightRuns(TranslateMessageText(line));
    m_memo->setPlainText(lines.join(u'\n'));
}

// The interface's direction changes with its language; the switch runs once
// the change has reached every window, not inside it.
void TfmSplash::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange && !FormLanguageIsArabic)
        QMetaObject::invokeMethod(this, [this] {
            // Tested again because a status line may have made the switch while this call was
            // queued.
            if (ArabicMode && !FormLanguageIsArabic)
                switchToArabic();
        }, Qt::QueuedConnection);
}

void TfmSplash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
    if (FormLanguageIsArabic)
        SetRightToLeftLayout(m_statusBar);
}

QPoint PlaceClearOf(const QSize& size, const QRect& covered, const QRect& available)
{
    // Takes the wanted corner and brings it inside the available area for a window of this size.
    const auto fitted = [&](int x, int y) { return CornerInside(QPoint(x, y), size, available); };
    const int centred = available.left() + (available.width() - size.width()) / 2;
    // bottom() is the last covered pixel row, hence the 1. With 496 by 279 covered at (712, 0) on
    // a 1920 by 1040 screen, below is 287: a 400 by 300 window ends at 587, fits and goes to (760,
    // 287).
    const int below = covered.bottom() + 1 + Gap;
    if (below + size.height() <= available.bottom() + 1)
        return fitted(centred, below);
    const int roomLeft = covered.left() - available.left();
    const int roomRight = available.right() - covered.right();
    // On the same screen a 400 by 800 window would end at 1087 and does not fit below. Both sides
    // have 712 pixels, the tie goes to the right, and the corner is (1216, 0).
    if (qMax(roomLeft, roomRight) >= size.width() + Gap) {
        const int x = roomRight >= roomLeft ? covered.right() + 1 + Gap : covered.left() - Gap - size.width();
        return fitted(x, covered.top());
    }
    // No room below or beside: the corner is pulled back onto the screen, and the window may still
    // overlap the covered area.
    return fitted(centred, below);
}

QObject* ActiveFormWithStatusBar()
{
    QWidget* form = QApplication::activeWindow();
    // findChild() searches the whole tree of children, so the status bar may sit at any depth.
    return form && form->findChild<QStatusBar*>() ? form : nullptr;
}
