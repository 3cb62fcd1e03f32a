/*
 * Shows a small topmost window whose bar a caller advances with StepIt. Each showing starts the
 * timer, and nothing in the class stops it again.
 */
#include "foundation/ui/ProgressForm.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TfmProgress::TfmProgress(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ProgressBar1(new QProgressBar),
      Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("fmProgress"));
    setWindowTitle(QStringLiteral("Abort Printing"));
    resize(299, 73);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [] { QCoreApplication::processEvents(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar1);
}

TfmProgress::~TfmProgress() = default;

void TfmProgress::StepIt()
{
    const int next = ProgressBar1->value() + Step;
    // Wraps round instead of stopping: with a range of 0 to 100 and Step 30 the bar goes 30, 60,
    // 90 and then 0, because 120 is past the maximum. Reaching the maximum exactly still shows a
    // full bar.
    ProgressBar1->setValue(next > ProgressBar1->maximum() ? ProgressBar1->minimum() : next);
}

void TfmProgress::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Timer1->start();
    raise();
}
