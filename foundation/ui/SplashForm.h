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
// out right to left; when the interface turns Arabic while it shows, it
// turns Arabic too (its title and earlier lines translated), at once rather
// than with the next line: the first run's dialogs come before that.
//
// Above the memo it shows the program's icon and title. While it exists it
// keeps the windows opened during start-up (dialogs, message boxes) off its
// lines: a window placed over it, or not placed by the program, goes below
// it, or beside it when there is no room below.
class TfmSplash : public QWidget, public FormLanguage {
    Q_OBJECT
    Q_PROPERTY(QString StBarStr MEMBER StBarStr)

public:
    explicit TfmSplash(QWidget* parent = nullptr);
    ~TfmSplash() override;

    // Shows the window at the top of the screen and returns once it is on
    // the screen and painted (after two seconds at most), so that it shows
    // before start-up work keeps the program busy.
    void showPainted();

    // The next status-bar text (also reachable as property StBarStrProperty).
    QString StBarStr;

protected:
    void customEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void switchToArabic();

    QPlainTextEdit* m_memo;
    QStatusBar* m_statusBar;
};

// Where a window of size `size` (its frame included) goes so as not to
// cover `covered` inside the screen's `available` area: centred below it
// when it fits there, else beside it on the side with more room when it
// fits there, else as low as the screen allows. Its top-left corner.
QPoint PlaceClearOf(const QSize& size, const QRect& covered, const QRect& available);

// The receiver of start-up status texts once the status window is gone: the
// active window when it has a status bar, else null. The program installs it
// with SetStartupStatusFallback.
QObject* ActiveFormWithStatusBar();
