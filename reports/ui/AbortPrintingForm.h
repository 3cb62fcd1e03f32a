#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>

class QPushButton;
class QTimer;

// The abort-printing window: shown (not modal) while a long run of reports
// prints. Showing it clears PrintingAborted and starts Timer1, which lets
// the program process its window messages every 10 seconds; Button1 closes
// it, and closing it, by the button or by the caller, sets PrintingAborted
// and stops the timer. The caller checks PrintingAborted after each report.
class TfmAbortPrinting : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmAbortPrinting(QWidget* parent = nullptr);

    QPushButton* Button1;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
};
