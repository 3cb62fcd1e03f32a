/*
 * Remembers where windows stood between runs, and keeps them within the free area of their screen
 * while the program runs. Restoring reads five numbers from the settings store, lets PlaceWindow
 * fit them to the screen, then sizes, moves and perhaps maximises the window. Independently, an
 * event filter on the application hands shown, resized and activated widgets to KeepOnScreen. Both
 * paths use CornerInside for the final corner.
 */
#include "foundation/ui/WindowPlacement.h"

#include "foundation/ApplicData.h"
#include "platform/settings/SettingsStore.h"

#include <QApplication>
#include <QEvent>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace {
const QString Section = QStringLiteral("WINDOWS");

// As saved, rect joins the corner of the frame with the inner size, so it is neither the frame nor
// the inner rectangle.
struct KeptPlacement {
    QRect rect;
    bool maximised = false;
};

// All or nothing: an empty value, a wrong count of parts, a part that is no integer, or a width or
// height below 1 counts as no kept place. A negative corner is accepted, as screens may lie left
// of or above the main one.
std::optional<KeptPlacement> keptPlacement(const QWidget* window)
{
    const QStringList parts =
        ApplicData::SettingsStore().readString(Section, window->objectName()).split(u',');
    if (parts.size() != 5)
        return std::nullopt;
    int numbers[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return std::nullopt;
    return KeptPlacement{QRect(numbers[0], numbers[1], numbers[2], numbers[3]), numbers[4] != 0};
}

// Tells which widgets KeepOnScreen may touch: visible top-level windows, but not popups and tool
// tips, nor maximised or full-screen windows, whose size is the window system's affair.
bool keptOnScreen(const QWidget* window)
{
    return window->isWindow() && window->isVisible() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip
           && window->windowType() != Qt::Desktop && !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

class WindowsOnScreen : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An application filter sees the events of all kinds of objects, so isWidgetType() must
        // hold before the cast.
        if ((event->type() == QEvent::Show || event->type() == QEvent::Resize || event->type() == QEvent::WindowActivate) && watched->isWidgetType())
            KeepOnScreen(static_cast<QWidget*>(watched));
        return false;
    }
};
}

QRect PlaceWindow(const std::optional<QRect>& kept, const QSize& designed, const QRect& available)
{
    QRect rect;
    // One shared pixel is enough to use the kept place; a place on a screen since removed falls
    // through to the centred one. In a free area of 1000 by 600 at 0,0, a design of 1200 by 400
    // becomes 900 by 400 at 50,100.
    if (kept && kept->intersects(available)) {
        rect = *kept;
        rect.setSize(rect.size().boundedTo(available.size()));
    } else {
        // Room is left for the frame the window system adds.
        rect = QRect(QPoint(), designed.boundedTo(available.size() * 0.9));
        rect.moveCenter(available.center());
    }
    rect.moveTopLeft(CornerInside(rect.topLeft(), rect.size(), available));
    return rect;
}

QPoint CornerInside(const QPoint& corner, const QSize& size, const QRect& available)
{
    // QRect::right() is left + width - 1, hence the + 1. With an area from 0 and 1000 wide, a
    // window 400 wide at 800 moves to 600. For one 1200 wide the limit would be -200; qMax raises
    // it to 0, as qBound needs its upper bound no lower than its lower one.
    return QPoint(qBound(available.left(), corner.x(), qMax(available.left(), available.right() + 1 - size.width())),
                  qBound(available.top(), corner.y(), qMax(available.top(), available.bottom() + 1 - size.height())));
}

void RestoreWindowPlacement(QWidget* window, const QSize& designed)
{
    const std::optional<KeptPlacement> kept = keptPlacement(window);
    const QRect placed = PlaceWindow(kept ? std::optional<QRect>(kept->rect) : std::nullopt, designed,
                                     window->screen()->availableGeometry());
    // Size and place are set before maximising, so that the window has a normal place to return
    // to.
    window->resize(placed.size());
    window->move(placed.topLeft());
    if (kept && kept->maximised)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void SaveWindowPlacement(const QWidget* window)
{
    const QRect normal = window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
    // While maximised, pos() is the corner of the maximised frame, so the normal geometry supplies
    // the corner instead.
    const QPoint corner = window->isMaximized() ? normal.topLeft() : window->pos();
    ApplicData::SettingsStore().writeString(Section, window->objectName(),
                                            QStringLiteral("%1,%2,%3,%4,%5")
                                                .arg(corner.x())
                                                .arg(corner.y())
                                                .arg(normal.width())
                                                .arg(normal.height())
                                                .arg(window->isMaximized() ? 1 : 0));
}

// The resize and move below come back here through the event filter; a call that finds nothing
// left to change ends the chain.
void KeepOnScreen(QWidget* window)
{
    if (!keptOnScreen(window) || !window->screen())
        return;
    const QRect available = window->screen()->availableGeometry();
    QRect frame = window->frameGeometry();
    if (available.contains(frame))
        return;
    // The frame the window system adds around the window.
    const QSize margins = frame.size() - window->size();
    if (frame.width() > available.width() || frame.height() > available.height()) {
        // With an area 1000 wide and 10 of frame, a window 1100 wide shrinks to 990. A minimum
        // width of 1050 wins over that, and CornerInside then lines the frame up with the left
        // edge.
        window->resize(window->size().boundedTo(available.size() - margins).expandedTo(window->minimumSize()));
        frame.setSize(window->size() + margins);
    }
    const QPoint corner = CornerInside(frame.topLeft(), frame.size(), available);
    if (corner != frame.topLeft())
        window->move(corner);
}

void KeepWindowsOnScreen(QApplication& application)
{
    application.installEventFilter(new WindowsOnScreen(&application));
}
