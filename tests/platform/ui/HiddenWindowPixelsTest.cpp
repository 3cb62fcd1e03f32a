#include "platform/ui/HiddenWindowPixels.h"

#include <QApplication>
#include <QBackingStore>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// What the window's screen buffer shows of it, and what it draws anew.
QImage onScreen(QWidget& window)
{
    const auto* screen = dynamic_cast<QImage*>(window.backingStore()->paintDevice());
    return screen ? screen->copy(window.rect()).convertToFormat(QImage::Format_RGB32) : QImage();
}

QImage drawnAnew(QWidget& window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void showAndDraw(QWidget& window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
}
}

// A window the program hides and keeps (the workbook, the report book, a
// portal) gives back its screen buffer, a whole window's pixels; shown
// again, it shows itself whole. A pop-up menu keeps its buffer.
TEST(HiddenWindowPixels, AHiddenWindowGivesBackItsBufferAndShowsWholeAgain)
{
    GiveBackHiddenWindowPixels();
    GiveBackHiddenWindowPixels(); // twice: the same as once
    QDialog window;
    window.setStyleSheet(QStringLiteral("QDialog { background: #d8eee0; }"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Work book"), &window));
    window.resize(800, 600);
    showAndDraw(window);
    ASSERT_EQ(window.backingStore()->size(), QSize(800, 600));

    window.hide();
    QApplication::processEvents();
    EXPECT_LT(window.backingStore()->size().width() * window.backingStore()->size().height(), 16);

    showAndDraw(window);
    EXPECT_EQ(window.backingStore()->size(), QSize(800, 600));
    EXPECT_EQ(onScreen(window), drawnAnew(window));

    QMenu menu;
    menu.addAction(QStringLiteral("Close"));
    showAndDraw(menu);
    const QSize menuBuffer = menu.backingStore()->size();
    menu.hide();
    QApplication::processEvents();
    EXPECT_EQ(menu.backingStore()->size(), menuBuffer);
}
