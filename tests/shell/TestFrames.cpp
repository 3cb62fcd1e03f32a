/*
 * Queues a test frame's one-time step when it is shown, and gives FrameRegistry a factory and a
 * type check for each of the two frame classes.
 */
#include "tests/shell/TestFrames.h"

#include "shell/ui/FrameRegistry.h"

#include <QShowEvent>
#include <QTimer>

void TestFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown || !whenShown)
        return;
    m_shown = true;
    QTimer::singleShot(0, this, [this] {
        // whenShown is static, so another frame's timer may have taken the step already; it is
        // emptied before the call, so the step can set a new one.
        if (whenShown)
            std::exchange(whenShown, nullptr)(*this);
    });
}

void registerTestFrame(const char* name)
{
    FrameRegistry::Register(FrameClass{name, [](QWidget* owner, WId) -> QWidget* { return new TestFrame(owner); },
                                       [](const QWidget* frame) { return qobject_cast<const TestFrame*>(frame) != nullptr; }});
}

void registerTestDocumentFrame(const char* name)
{
    FrameRegistry::Register(FrameClass{name, [](QWidget* owner, WId) -> QWidget* { return new TestDocumentFrame(owner); },
                                       [](const QWidget* frame) { return qobject_cast<const TestDocumentFrame*>(frame) != nullptr; }});
}
