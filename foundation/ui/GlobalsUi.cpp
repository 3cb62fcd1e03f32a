#include "foundation/ui/GlobalsUi.h"

#include "foundation/Globals.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Globals {

namespace {
const QString FadeName = u"AnimateFormWindowFade"_s;

// Stops a fade still running and takes its effect away.
void stopFade(QWidget* window)
{
    QPropertyAnimation* running = window->findChild<QPropertyAnimation*>(FadeName, Qt::FindDirectChildrenOnly);
    if (!running)
        return;
    running->setObjectName({});
    running->stop();
    if (window->isWindow())
        window->setWindowOpacity(1.0);
    else
        window->setGraphicsEffect(nullptr);
}

// A window fades through its own opacity, a panel through an opacity effect.
QPropertyAnimation* fadeOf(QWidget* window)
{
    if (window->isWindow())
        return new QPropertyAnimation(window, "windowOpacity", window);
    auto* effect = new QGraphicsOpacityEffect(window);
    window->setGraphicsEffect(effect);
    return new QPropertyAnimation(effect, "opacity", window);
}
}

bool IsFormOpen(const QString& FormName)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [&](const QWidget* w) {
        return w->isWindow() && w->objectName() == FormName;
    });
}

void AnimateFormWindow(bool Hide, QWidget* Window)
{
    stopFade(Window);
    if (Window->isHidden() == Hide)
        return;
    const int duration = PrefRec.App.AnimateTime;
    if (duration <= 0) {
        Window->setHidden(Hide);
        return;
    }
    QPropertyAnimation* fade = fadeOf(Window);
    fade->setObjectName(FadeName);
    fade->setDuration(duration);
    fade->setStartValue(Hide ? 1.0 : 0.0);
    fade->setEndValue(Hide ? 0.0 : 1.0);
    QObject::connect(fade, &QPropertyAnimation::finished, Window, [Window, Hide, fade] {
        fade->setObjectName({});
        if (Hide)
            Window->hide();
        if (Window->isWindow())
            Window->setWindowOpacity(1.0);
        else
            Window->setGraphicsEffect(nullptr);
    });
    if (!Hide)
        Window->show();
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}
