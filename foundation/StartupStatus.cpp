/*
 * Picks a receiver for a progress text, sends it a frame message and then processes pending
 * events. The registered window is preferred to the fallback function's result.
 */
#include "foundation/StartupStatus.h"

#include "platform/ui/FrameMessages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>

namespace {
// QPointer turns null when its object is destroyed, so posting then moves on to the fallback even
// without a call to unregister.
QPointer<QObject>& statusWindow()
{
    static QPointer<QObject> window;
    return window;
}

std::function<QObject*()>& fallback()
{
    static std::function<QObject*()> findReceiver;
    return findReceiver;
}

QObject* receiver()
{
    if (QObject* window = statusWindow())
        return window;
    return fallback() ? fallback()() : nullptr;
}
}

void PostStartupStatus(const QString& text, bool toStatusBar)
{
    QObject* target = receiver();
    if (!target)
        return;
    // The record points into text's own buffer and lives on the stack, so a receiver must copy
    // what it keeps. "Ready" gives Size 6.
    const StartupStatusRecord record{toStatusBar ? StartupStatusBarText : StartupStatusLine,
                                     quint32(text.size() + 1),
                                     reinterpret_cast<const char16_t*>(text.utf16())};
    sendFrameMessage(target, SHOW_START_UP_STATUS, 0, reinterpret_cast<qintptr>(&record));
    QCoreApplication::processEvents();
}

void SetStartupStatusWindow(QObject* window)
{
    statusWindow() = window;
}

QObject* StartupStatusWindow()
{
    return statusWindow();
}

bool IsSplashFormOpen(const QObject* form)
{
    return form && form == statusWindow();
}

void SetStartupStatusFallback(std::function<QObject*()> findReceiver)
{
    fallback() = std::move(findReceiver);
}
