#include "platform/ui/HiddenWindowPixels.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QWidget>

namespace {
const char* const FilterName = "HiddenWindowPixels";

// The smallest buffer the window systems take (an empty one is read as a
// size of -1 by -1); a window's next showing resizes it to the window,
// which has the whole window drawn.
const QSize GivenBack(1, 1);

void giveBack(QWidget* window)
{
    QBackingStore* store = window->backingStore();
    if (window->isHidden() && store && store->size() != GivenBack)
        store->resize(GivenBack);
}

class HiddenWindowPixels : public QObject {
public:
    explicit HiddenWindowPixels(QObject* application) : QObject(application)
    {
        setObjectName(QLatin1String(FilterName));
        application->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Hide || event->spontaneous() || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        const Qt::WindowType type = window->windowType();
        if (window->isWindow() && (type == Qt::Window || type == Qt::Dialog)) {
            // After the hide is done (a window shown again at once keeps
            // its buffer); not at all for a window deleted meanwhile.
            QMetaObject::invokeMethod(window, [window] { giveBack(window); }, Qt::QueuedConnection);
        }
        return false;
    }
};
}

void GiveBackHiddenWindowPixels()
{
    if (qApp && !qApp->findChild<QObject*>(QLatin1String(FilterName), Qt::FindDirectChildrenOnly))
        new HiddenWindowPixels(qApp);
}
