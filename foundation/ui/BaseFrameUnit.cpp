/*
 * Gives frames their common behaviour on being shown and links them to the window and tab pages
 * that host them. A show event first reaches onShow and then places the focus; messages to the
 * host go to whatever window contains the frame at that moment. Separately, a filter on tab pages
 * turns their show and hide events into FrameShown and FrameHidden.
 */
#include "foundation/ui/BaseFrameUnit.h"

#include "platform/ui/FrameMessages.h"

#include <QShowEvent>
#include <QTabWidget>

IFrame* QueryIFrame(QWidget* frame)
{
    // The cast goes across to an unrelated base, which needs the run-time type; a null frame gives
    // null.
    return dynamic_cast<IFrame*>(frame);
}

TBaseFrame::TBaseFrame(QWidget* AOwner, WId AParentWnd) : QWidget(AOwner), FParentWnd(AParentWnd)
{
    resize(320, 240);
    setFocusPolicy(Qt::TabFocus);
}

TBaseFrame::~TBaseFrame() = default;

void TBaseFrame::FrameShown() {}

void TBaseFrame::FrameHidden() {}

qintptr TBaseFrame::SendToHost(int message, qintptr wParam, qintptr lParam)
{
    return sendFrameMessage(window(), message, wParam, lParam);
}

void TBaseFrame::PostToHost(int message, qintptr wParam, qintptr lParam)
{
    postFrameMessage(window(), message, wParam, lParam);
}

void TBaseFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
    focusFirstControl();
}

void TBaseFrame::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

void TBaseFrame::focusFirstControl()
{
    if (!isVisible() || !isEnabled())
        return;
    // The focus chain is a ring, so the walk ends on returning to the frame or on leaving its
    // descendants.
    for (QWidget* next = nextInFocusChain(); next != this && isAncestorOf(next); next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(this) && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

namespace {
// Watches the pages of a tab widget: a page's show and hide events (not
// the window system's, such as a minimise) reach its frames.
class PageWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool shown = event->type() == QEvent::Show;
        if ((shown || event->type() == QEvent::Hide) && !event->spontaneous()) {
            // Children are looked up at each event, so a frame placed on a watched page later is
            // told as well.
            for (QWidget* child : static_cast<QWidget*>(watched)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (IFrame* frame = QueryIFrame(child))
                    shown ? frame->FrameShown() : frame->FrameHidden();
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
}

void TellFramesOnPages(QTabWidget* pages)
{
    // The tab widget owns the watcher. A second call would add another one, and frames would be
    // told twice.
    auto* watcher = new PageWatcher(pages);
    for (int i = 0; i < pages->count(); ++i)
        pages->widget(i)->installEventFilter(watcher);
}
