#pragma once

#include "reports/ui/ReportFrame.h"

#include <QList>

class QPushButton;

// A report chooser of the accounting workbook: it opens its family's report
// project and, through its buttons, asks the workbook to show a report
// frame (HANDLE_FRAME_COMMAND). A button disables itself, enables the
// others and sets the report kind it stands for.
class TfrRepChooser : public TfrReportFrame {
    Q_OBJECT
public:
    enum class Kind { None, Gl, Party };
    struct TButton {
        const char* name;
        const char* caption;
        Kind kind;
        int kindValue;
        int command;
        // Set: the button runs this action of the window (a list of the
        // workbook) instead of sending the command.
        const char* action = nullptr;
    };
    ~TfrRepChooser() override;

    QList<QPushButton*> Buttons;

protected:
    // Family: opened when made; MustExist: a missing file shows "Report
    // file was not found" (else the engine's error leaves the constructor).
    TfrRepChooser(QWidget* AOwner, const char* Name, const char* Family, bool MustExist, const QList<TButton>& Buttons);

private:
    void clicked(QPushButton* Button, const TButton& Spec);
};

class TfrRepSales : public TfrRepChooser {
    Q_OBJECT
public:
    explicit TfrRepSales(QWidget* AOwner);
};

class TfrRepGenLedger : public TfrRepChooser {
    Q_OBJECT
public:
    explicit TfrRepGenLedger(QWidget* AOwner);
};

class TfrRepAccReceivable : public TfrRepChooser {
    Q_OBJECT
public:
    explicit TfrRepAccReceivable(QWidget* AOwner);
};

class TfrRepAccPayable : public TfrRepChooser {
    Q_OBJECT
public:
    explicit TfrRepAccPayable(QWidget* AOwner);
};
