/*
 * Swallows the focus events of one window's push buttons through an application-wide event filter,
 * remembering the first button left and the last one reached, and replays at most one FocusOut and
 * one FocusIn from the destructor. Focus going from A over B to C thus tells A and C, and B
 * nothing.
 */
#include "platform/ui/FocusOverButtons.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>

FocusOverButtons::FocusOverButtons(QWidget* window) : m_window(window)
{
    qApp->installEventFilter(this);
}

FocusOverButtons::~FocusOverButtons()
{
    // Removed first, or the filter would swallow the events sent below.
    qApp->removeEventFilter(this);
    QWidget* focus = QApplication::focusWidget();
    // Back where it started: neither button saw it go.
    if (m_left && m_left == m_came && focus == m_came)
        return;
    if (m_left && m_left != focus) {
        QFocusEvent out(QEvent::FocusOut, Qt::FocusReason(m_leftReason));
        QCoreApplication::sendEvent(m_left, &out);
    }
    // Focus that ended elsewhere than on the last button reached gives no FocusIn.
    if (m_came && m_came == focus) {
        QFocusEvent in(QEvent::FocusIn, Qt::FocusReason(m_cameReason));
        QCoreApplication::sendEvent(m_came, &in);
    }
}

bool FocusOverButtons::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || button->window() != m_window)
        return false;
    const int reason = static_cast<QFocusEvent*>(event)->reason();
    if (type == QEvent::FocusOut) {
        // The first button left is the one that had the focus; later ones
        // only passed it on.
        if (!m_left) {
            m_left = watched;
            m_leftReason = reason;
        }
    } else {
        m_came = watched;
        m_cameReason = reason;
    }
    return true;
}
