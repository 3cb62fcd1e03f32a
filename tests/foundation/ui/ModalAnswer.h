#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Answers the next modal window of class Form as a user would: as soon as
// one is shown (the caller then runs the code that opens it), answer runs
// on it from the event loop, once. A window that never comes leaves the
// poll to end after five seconds.
template <class Form>
void whenModal(std::function<void(Form&)> answer)
{
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(500);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, answer = std::move(answer)] {
        auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible()) {
            if (--*tries == 0)
                poll->deleteLater();
            return;
        }
        poll->stop();
        poll->deleteLater();
        answer(*form);
    });
    poll->start(10);
}

template <class Widget>
Widget* childOf(const QWidget& parent, const QString& name)
{
    auto* widget = parent.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
}
