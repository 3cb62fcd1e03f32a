#pragma once

#include <QWidget>

class QProgressBar;
class QTimer;

// The progress of a long loop ("Abort Printing", borderless, one bar): the
// caller sets the bar's maximum and Step, shows the window (not modally),
// calls StepIt once per item and at the end stops Timer1 and closes the
// window. While it shows it stays on top, and once a second its timer lets
// the program handle pending events, so that it keeps painting and
// answering input during the caller's loop.
class TfmProgress : public QWidget {
    Q_OBJECT

public:
    explicit TfmProgress(QWidget* parent = nullptr);
    ~TfmProgress() override;

    QProgressBar* ProgressBar1;
    QTimer* Timer1;
    int Step = 1;

    void StepIt();

protected:
    void showEvent(QShowEvent* event) override;
};
