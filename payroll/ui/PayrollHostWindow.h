#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <span>

class ActionList;
class QDockWidget;
class QEventLoop;
class QPagedPaintDevice;
class QScrollArea;

// Who may run an action: anyone, or a user with payroll access (the two
// wordings of the refusal the actions show).
enum class PayrollRight {
    None,
    A,  // "A manager or employee with payroll access is needed"
    B,  // "A manager or an employee with payroll access is needed"
};

// How the window grows to a frame larger than it: First compares the
// window less 50 high and 200 wide, Second the window itself; either makes
// it the frame's height plus 50 and width plus 200. None leaves it.
enum class FrameSizing { None, First, Second };

// One action of a payroll window: its number (the frames send it with the
// window's message), its name and caption in the action list (no name: no
// button), the frame class it hosts (null for an action the window runs
// itself), the right it needs, how the window grows to the frame, whether
// the frame's page control is laid right to left in Arabic, whether it
// needs a grade to exist, and whether its button leaves the list's buttons
// as they are.
struct PayrollWindowAction {
    int number;
    const char* name;
    const char* caption;
    const char* frameClass;
    PayrollRight right = PayrollRight::None;
    FrameSizing sizing = FrameSizing::None;
    bool mirrored = false;
    bool gradesNeeded = false;
    bool keepsButtons = false;
};

// The base of the two payroll windows: an action list docked at the
// leading side, one frame at a time in the panel beside it, made by its
// class name (a class not built yet shows the placeholder). An action with
// a right the user lacks shows its refusal and changes nothing. Before a
// frame is replaced or the window closes, the frame is asked (IFrame's
// FrameHidden and its OkToClose); a refusal keeps it and raises "Clear on
// going items before starting other activity". The button of an action
// that ran is disabled and the one pressed before enabled again. While a
// frame is hosted the shared datasets of the payroll and the first data
// module, and the lists that follow the branch (stores, departments,
// divisions), keep their settings in a guard, put back when the frame has gone,
// also when making it failed. Frames reach the window with its action
// message (WParam the action number) or HANDLE_FRAME_COMMAND 1 (close the
// frame). Actions 0 (the background), 20 (close the frame, else the
// window; or both at once) and 300 (print the window on one page) are the base's own. The
// window grows to a frame by the action's sizing as far as the screen
// allows; a frame larger than that scrolls inside it. Closed, the window
// opens again at its first size.
class TPayrollHostWindow : public QMainWindow, public FormLanguage {
    Q_OBJECT
public:
    enum BaseAction { Background = 0, Exit = 20, PrintWindow = 300 };

    ~TPayrollHostWindow() override;

    QWidget* pnlFrameParent;
    QDockWidget* DockForm() const { return m_dock; }
    QWidget* CurFrame() const { return m_frame; }
    QString CurFrameClass() const;

    // Shows the window modally; returns when it is hidden again.
    void Execute();
    // Runs the action; a failure is shown and false returned.
    bool RunAction(int number);
    // True when no frame is hosted or the hosted one agreed to go; it is
    // then freed and the shared datasets put back.
    bool CloseCurrentFrame();
    QAction* ActionOf(int number) const;
    // The button of the action run last (null: none since the list was
    // shown).
    QAction* ActiveBtn() const { return m_activeButton; }
    // Draws the window scaled to fit one page of the device.
    void PrintTo(QPagedPaintDevice& device);

protected:
    TPayrollHostWindow(const char* objectName, const char* caption, const char* listName, const char* listCaption, int actionMessage,
                       std::span<const PayrollWindowAction> actions, QWidget* parent);

    // An action without a frame class: the window's own work.
    virtual void RunOwnAction(int number);
    virtual void FormShow() {}
    // After a frame of the class has gone.
    virtual void FrameClosed(const QString&) {}
    // Hosts the background frame (before a window of its own opens).
    void ShowBackground();
    // Exit closes the window with its frame in one click, rather than the
    // frame first.
    void exitLeavesAtOnce() { m_exitLeavesAtOnce = true; }

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HostFrame(const PayrollWindowAction& action);
    void pressButton(int number);
    void exitAction();
    void placeActionBar();
    void fitFrameToScreen();
    const PayrollWindowAction* find(int number) const;

    int m_actionMessage;
    QString m_listCaption;
    std::span<const PayrollWindowAction> m_actions;
    ActionList* m_actionList;
    QDockWidget* m_dock = nullptr;
    QScrollArea* m_frameScroll;
    QPointer<QWidget> m_frame;
    QPointer<QAction> m_activeButton;
    FrameSizing m_sizing = FrameSizing::None;
    QEventLoop* m_loop = nullptr;
    bool m_exitLeavesAtOnce = false;
};
