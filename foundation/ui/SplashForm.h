#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QString>
#include <QWidget>

class QPlainTextEdit;
class QStatusBar;

// The start-up status window, caption "STARTUP STATUS": a memo of progress
// lines ("statusMemo") and a status bar ("statusBar") with panels 0 and 1
// (platform/ui/StatusPanels.h). While it exists it is the receiver of
// PostStartupStatus (foundation/StartupStatus.h). It handles:
//   SHOW_START_UP_STATUS     kind 1 adds a memo line, any other kind sets
//                            status panel 1; restores a minimised window.
//   SHOW_SP_STATUS_BAR_INFO  WParam 1: panel 0 shows "Status";
//                            WParam 2: panel 1 shows StBarStr.
//   RESET_FORM_LANGUAGE      WParam 1: back to left to right English;
//                            WParam 2: marked Arabic for its next show.
// Shown in Arabic, it switches as every form does and lays its status bar
// out right to left.
class TfmSplash : public QWidget, public FormLanguage {
    Q_OBJECT
    Q_PROPERTY(QString StBarStr MEMBER StBarStr)

public:
    explicit TfmSplash(QWidget* parent = nullptr);
    ~TfmSplash() override;

    // The next status-bar text (also reachable as property StBarStrProperty).
    QString StBarStr;

protected:
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* m_memo;
    QStatusBar* m_statusBar;
};

// The receiver of start-up status texts once the status window is gone: the
// active window when it has a status bar, else null. The program installs it
// with SetStartupStatusFallback.
QObject* ActiveFormWithStatusBar();
