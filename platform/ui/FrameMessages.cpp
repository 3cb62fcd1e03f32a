/*
 * Carries numbered window messages as Qt events, either sent at once with an answer or posted to
 * the event queue. Both ways check the receiver first, then the event's constructor checks the
 * number, so a bad call throws before anything is delivered.
 */
#include "platform/ui/FrameMessages.h"

#include "platform/core/AppError.h"

#include <QCoreApplication>

namespace {
// The highest event type is 1000 + 33791 = 34791, inside Qt's user range, which ends at 65535.
constexpr int LastMessage = WM_USER + 0x7FFF;

void checkTarget(const QObject* target, int message)
{
    if (!target)
        throw AppError(QStringLiteral("Window message %1 has no receiver").arg(message));
}
}

FrameMessageEvent::FrameMessageEvent(int message, qintptr wParam, qintptr lParam)
    : QEvent(eventType(message)), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

QEvent::Type FrameMessageEvent::eventType(int message)
{
    if (message < WM_USER || message > LastMessage)
        throw AppError(QStringLiteral("Window message %1 is outside the range of this program").arg(message));
    return static_cast<QEvent::Type>(QEvent::User + message);
}

FrameMessageEvent* asFrameMessage(QEvent* event)
{
    const int type = event->type();
    if (type < QEvent::User + WM_USER || type > QEvent::User + LastMessage)
        return nullptr;
    // Another event class may use a type number in this range; the cast then gives null.
    return dynamic_cast<FrameMessageEvent*>(event);
}

qintptr sendFrameMessage(QObject* target, int message, qintptr wParam, qintptr lParam)
{
    checkTarget(target, message);
    FrameMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(target, &event);
    return event.result();
}

void postFrameMessage(QObject* target, int message, qintptr wParam, qintptr lParam)
{
    checkTarget(target, message);
    // On the heap because the queue takes ownership and deletes the event after delivery.
    QCoreApplication::postEvent(target, new FrameMessageEvent(message, wParam, lParam));
}
