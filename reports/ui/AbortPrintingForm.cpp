/*
 * Shows a small window with one button while reports print, and reports its closing through the
 * shared PrintingAborted flag. Showing it clears the flag and starts the timer; closing it sets
 * the flag and stops the timer.
 */
#include "reports/ui/AbortPrintingForm.h"

#include "reports/RptShared.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

TfmAbortPrinting::TfmAbortPrinting(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), Button1(new QPushButton(this)), Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("fmAbortPrinting"));
    setWindowTitle(QStringLiteral("Abort Printing"));
    setFixedSize(229, 96);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setText(QStringLiteral("Abort printing"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Button1, 0, Qt::AlignCenter);
    Timer1->setInterval(10000);
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    connect(Timer1, &QTimer::timeout, this, [] { QCoreApplication::processEvents(); });
}

void TfmAbortPrinting::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
    // A spontaneous show comes from the window system, as when a minimised window is restored. It
    // must not clear an abort already asked for.
    if (!event->spontaneous()) {
        PrintingAborted = false;
        Timer1->start();
    }
}

void TfmAbortPrinting::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    PrintingAborted = true;
    Timer1->stop();
}

// Events that handleEvent does not take go on to the base class.
void TfmAbortPrinting::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}
