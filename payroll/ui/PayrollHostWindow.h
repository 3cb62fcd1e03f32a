#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <span>

class ActionList;
class QEventLoop;
class QScrollArea;

// One action of a payroll window: its number (the frames send it with the
// window's message), its name and caption in the action bar, and the frame
// class it hosts (null for an action the window runs itself).
struct PayrollWindowAction {
    int number;
    const char* name;
    const char* caption;
    const char* frameClass;
};

// The base of the two payroll windows: an action bar on the left, one frame
// at a time in the panel beside it, made by its class name (a class not
// built yet shows the placeholder). Before a frame is replaced or the window
// closes, the frame is asked (IFrame's FrameHidden and its OkToClose); a
// refusal keeps it. While a frame is hosted the shared datasets of the
// payroll and the first data module keep their settings in a guard, put
// back when the frame has gone, also when making it failed. Frames reach
// the window with its action message (WParam the action number) or
// HANDLE_FRAME_COMMAND 1 (close the frame). The window grows to show its
// frame whole as far as the screen allows; a frame taller or wider than
// that scrolls inside it.
class TPayrollHostWindow : public QMainWindow, public FormLanguage {
    Q_OBJECT
public:
    ~TPayrollHostWindow() override;

    QWidget* pnlFrameParent;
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

protected:
    TPayrollHostWindow(const char* objectName, const char* caption, int actionMessage,
                       std::span<const PayrollWindowAction> actions, QWidget* parent);

    // An action without a frame class: the window's own work.
    virtual void RunOwnAction(int number);
    virtual void FormShow() {}

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HostFrame(const PayrollWindowAction& action);
    void placeActionBar();
    void fitFrameToScreen();
    const PayrollWindowAction* find(int number) const;

    int m_actionMessage;
    std::span<const PayrollWindowAction> m_actions;
    ActionList* m_actionList;
    QScrollArea* m_frameScroll;
    QPointer<QWidget> m_frame;
    QEventLoop* m_loop = nullptr;
};
