#pragma once

#include <QEvent>

class QObject;

// Window messages between frames and the windows that host them. Each keeps
// its number (counted from WM_USER) and travels as a FrameMessageEvent whose
// Qt event type is QEvent::User + the message number (1124 becomes 2124), so
// the mapping needs no table and every message has its own type. A receiver
// handles them in customEvent() (or event()), with asFrameMessage().

inline constexpr int WM_USER = 1024;
// WParam 1: the interface is now English; 2: now Arabic. LParam 0.
inline constexpr int RESET_FORM_LANGUAGE = WM_USER + 100;
// WParam 0; LParam the address of a start-up status record.
inline constexpr int SHOW_START_UP_STATUS = WM_USER + 101;
// WParam the status-bar panel to refresh (1 or 2); LParam 1.
inline constexpr int SHOW_SP_STATUS_BAR_INFO = WM_USER + 102;
// WParam 1: close the host window. Posted by a frame to its host.
inline constexpr int CLOSE_FORM_BY_FRAME = WM_USER + 104;
// WParam the frame command code; LParam 0. Frames to the accounting workbook.
inline constexpr int HANDLE_FRAME_COMMAND = WM_USER + 500;
// WParam 1, LParam 1: the record-information texts changed.
inline constexpr int UPDATE_REC_INFO_BAR = WM_USER + 501;
// WParam the action number; LParam 0. Frames to the payroll window.
inline constexpr int PAYROLL_ACTION = WM_USER + 600;
// WParam the action number; LParam 0. Frames to the payroll configuration window.
inline constexpr int PAY_CONFIG_ACTION = WM_USER + 610;
// WParam the command code; LParam 0. Frames to the job-costing window.
inline constexpr int HANDLE_JOBCOST_COMMAND = WM_USER + 700;

class FrameMessageEvent : public QEvent {
public:
    FrameMessageEvent(int message, qintptr wParam, qintptr lParam);

    int message() const { return m_message; }
    qintptr wParam() const { return m_wParam; }
    qintptr lParam() const { return m_lParam; }
    // What the receiver answers a sent message; 0 unless it sets one.
    qintptr result() const { return m_result; }
    void setResult(qintptr result) { m_result = result; }

    // The Qt event type of a message number (WM_USER to WM_USER + 0x7FFF).
    static QEvent::Type eventType(int message);

private:
    int m_message;
    qintptr m_wParam;
    qintptr m_lParam;
    qintptr m_result = 0;
};

// The event as a frame message, or null when it is another event.
FrameMessageEvent* asFrameMessage(QEvent* event);

// Delivers the message at once and returns the receiver's result.
qintptr sendFrameMessage(QObject* target, int message, qintptr wParam = 0, qintptr lParam = 0);
// Queues the message; it arrives when the event loop next runs.
void postFrameMessage(QObject* target, int message, qintptr wParam = 0, qintptr lParam = 0);
