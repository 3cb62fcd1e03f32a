#pragma once

#include "payroll/ui/PayrollMastersForm.h"

#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

// The payroll configuration window (made and shown on the first call) with
// the frame of the action, opened by a click on its tool bar's button as
// the user opens it; the frame as its class.
template <class Frame>
Frame& OpenPayrollMastersFrame(std::unique_ptr<TfmPayrollMasters>& window, int action)
{
    if (!window) {
        window = std::make_unique<TfmPayrollMasters>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QToolBar* bar = window->findChild<QToolBar*>();
    QTest::mouseClick(bar->widgetForAction(window->ActionOf(action)), Qt::LeftButton);
    QApplication::processEvents();
    auto* frame = qobject_cast<Frame*>(window->CurFrame());
    EXPECT_NE(frame, nullptr) << window->CurFrameClass().toStdString();
    return *frame;
}
