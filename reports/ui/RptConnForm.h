#pragma once

#include "foundation/ui/LanguageDialog.h"
#include "reports/XlsxWriter.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The spreadsheet export window: it owns the worksheet writer that report
// code builds a sheet with (Xl), and carries a small chooser over the open
// report project: the project's reports, the chosen one's description, a
// print button and a reporting-language choice. No command of the program
// shows it.
class TRptConn : public LanguageDialog {
    Q_OBJECT

public:
    explicit TRptConn(QWidget* parent = nullptr);

    XlsxWriter Xl;

    // Fills the list with the project's reports.
    void FormShow();
    // The chosen report becomes the project's current one and its
    // description shows.
    void lbReportClick();
    // Runs the chosen report under the run protocol (through the engine's
    // setup window).
    void Button1Click();

    QLabel* Label1;
    QListWidget* lbReport;
    QLabel* Label2;
    QPlainTextEdit* DescMemo;
    QPushButton* Button1;
    // The reporting-language choice changes nothing: the printing
    // language of the preferences decides. "Save Db Info" does nothing.
    QGroupBox* RadioGroup2;
    QButtonGroup* RadioGroup2Items;
    QPushButton* btnSaveDbMsgs;

protected:
    void showEvent(QShowEvent* event) override;
};
