/*
 * Checks how the abort window drives the shared PrintingAborted flag: showing the window clears
 * the flag and starts the timer, while the button click or a plain close hides it and sets the
 * flag, so one window can serve several runs.
 */
#include "reports/RptShared.h"
#include "reports/ui/AbortPrintingForm.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(AbortPrintingTest, ShowingClearsTheFlagAndClosingSetsIt)
{
    // Set beforehand, so that the check after show() proves a change.
    PrintingAborted = true;
    TfmAbortPrinting window;
    EXPECT_FALSE(window.Timer1->isActive());
    EXPECT_EQ(window.Timer1->interval(), 10000);
    window.show();
    EXPECT_FALSE(PrintingAborted);
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_EQ(window.size(), QSize(229, 96));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);

    window.Button1->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(PrintingAborted);
    EXPECT_FALSE(window.Timer1->isActive());

    // Shown again for the next run, and closed by the caller at its end.
    window.show();
    EXPECT_FALSE(PrintingAborted);
    window.close();
    EXPECT_TRUE(PrintingAborted);
}

}
