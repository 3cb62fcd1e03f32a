#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QMainWindow>

class QEventLoop;
class TfmDockMainJobCost;

// The job-costing window ("Job Cost Portal" of the main window): one
// working frame at a time in its frame panel (pnlFrameParent), made by its
// class name for a job-cost command, and the button panel docked on its
// left edge. Each show switches its language when the interface's changed,
// checks the company's three job-costing categories and makes the panel
// anew.
//
// Commands: 0 the background frame; 1 cost centres, 2 projects, 3 project
// jobs, 4 stock and 5 vendor material requests, 8 material purchase
// orders, 9 work sites, 10 time recording, 11 the job-cost configuration
// (the company-wide configuration with only its Inventory and miscellaneous
// pages), 12 job accounts, 13 project invoices: these need the job-costing
// application, the database administrator or a level above 1 ("A manager
// or an employee with payroll access is needed"); 6 a new inventory part,
// 7 one picked to edit (nothing when the pick is cancelled);
// 20 "exit": the shown frame goes, else the window; 300 prints the window.
// A shown frame that refuses to close stops the command: "Clear on going
// items before starting other activity".
class TfmMainJobCost : public QMainWindow, public FormLanguage {
    Q_OBJECT
public:
    static constexpr int ExitCommand = 20;

    explicit TfmMainJobCost(QWidget* parent = nullptr);
    ~TfmMainJobCost() override;

    QWidget* pnlFrameParent;
    QWidget* CurFrame = nullptr;
    TfmDockMainJobCost* DockForm = nullptr;

    // Shows the window modally; returns when it is hidden again.
    void Execute();
    // True when no frame is shown or the shown one agreed to close; the
    // frame is then deleted once the current handler has returned.
    bool CloseCurrentFrame();
    // Runs a job-cost command; a refusal is raised.
    void HandleJobCostCommand(int code);
    // The command sent by the button panel: a refusal is shown and false
    // returned.
    bool SendCommand(int code);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FormShow();
    void CheckCategories();
    void MakeDockForm();
    void OpenFrame(int code);
    // The part the user picks, put in edit; false when he cancels.
    bool PickPartToEdit();
    void PrintWindow();

    QEventLoop* m_loop = nullptr;
};

extern TfmMainJobCost* fmMainJobCost;
