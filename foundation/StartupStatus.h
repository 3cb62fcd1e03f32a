#pragma once

#include <QtGlobal>
#include <functional>

class QObject;
class QString;

// Progress texts of start-up. Any code, data modules included, posts a text
// with PostStartupStatus; it travels as the window message
// SHOW_START_UP_STATUS (platform/ui/FrameMessages.h) to the start-up status
// window while that window exists. The message's LParam is the address of a
// StartupStatusRecord, valid while the message is delivered.

struct StartupStatusRecord {
    quint32 Kind;               // StartupStatusLine or StartupStatusBarText
    quint32 Size;               // the text's length in characters plus one
    const char16_t* Data;       // the text, UTF-16, zero-terminated
};

inline constexpr quint32 StartupStatusLine = 1;
inline constexpr quint32 StartupStatusBarText = 2;

// The property of the start-up status window that holds its next status-bar
// text; SHOW_SP_STATUS_BAR_INFO with WParam 2 shows it.
inline constexpr char StBarStrProperty[] = "StBarStr";

// Sends text to the start-up status window (a status line, or its status-bar
// text when toStatusBar), or, when there is none, to the fallback receiver;
// then lets the application process pending events so the window repaints.
// With neither, the text goes nowhere.
void PostStartupStatus(const QString& text, bool toStatusBar = false);

// The start-up status window registers itself while it exists (null to end).
void SetStartupStatusWindow(QObject* window);
// The registered start-up status window, or null once it is gone.
QObject* StartupStatusWindow();
// True while form is the start-up status window and still exists.
bool IsSplashFormOpen(const QObject* form);

// Finds the receiver for texts posted when no status window exists (the
// active form with a status bar), or returns null. An empty function: none.
void SetStartupStatusFallback(std::function<QObject*()> findReceiver);
