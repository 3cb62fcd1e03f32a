#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Questions, hints and warnings the user may silence for good by ticking a
// box. Each call names a settings section (every caller passes
// "USER_CONFIG") and a key under which the silenced state lives in the
// settings store (not in the ini mirror):
//   key             true: do not show this again
//   key + "_Value"  a confirmation's remembered answer (true = Yes)
// A missing entry reads as false, so a question never answered is always
// shown. The caller passes the topic already in the interface language; the
// windows' own texts are translated here. Every window goes through the
// dialog seam (caption "Confirmation Form", with the window's check box).

// The confirmation window: Yes and No, or OK alone for an information.
class TfmAcceptDefault {
public:
    // True when the user answers Yes now or the remembered answer is Yes.
    // Silenced: the remembered answer at once (No when there is none).
    // Answered with the box clear: the key is written false and the answer
    // returned; with the box ticked: the key true and the answer remembered.
    // Closing the window counts as No.
    bool SelectOrSetDefaultAction(const QString& Topic, const QString& RegistryVar, const QString& RegistrySection);
    // The information with OK, unless silenced; the key is written with
    // whether the box was ticked, every time it is shown.
    void ShowHelpInformationAgain(const QString& Topic, const QString& RegistryVar, const QString& RegistrySection);
};

// While one lives, each confirmation is asked once: a question asked again
// under the same section and key is given the answer the user gave, without
// a window (the work book's check asks about settings the windows it opens
// ask about too). Scopes nest; the answers go with the scope that took them.
class AcceptDefaultAnswersKept {
public:
    AcceptDefaultAnswersKept();
    ~AcceptDefaultAnswersKept();
    AcceptDefaultAnswersKept(const AcceptDefaultAnswersKept&) = delete;
    AcceptDefaultAnswersKept& operator=(const AcceptDefaultAnswersKept&) = delete;

    // The answer kept under the name by this scope or one around it.
    static std::optional<bool> Kept(const QString& Name);
    // Keeps the answer in the innermost scope; nothing without one.
    static void Keep(const QString& Name, bool Answer);

private:
    AcceptDefaultAnswersKept* m_outer;
    QHash<QString, bool> m_answers;
};

// The warning window: OK alone. Shown unless silenced; a ticked box writes
// the key true, a clear one writes nothing.
class TfmWarning {
public:
    void ShowConfirmationAgain(const QString& Topic, const QString& RegistryVar, const QString& RegistrySection);
};

// The one warning window of the program.
extern TfmWarning* const fmWarning;

// The lines the windows show a topic in, measured by width (pixels of the
// window's font; the application's font when no width is given).
namespace AcceptDefaultLayout {
using TextWidth = std::function<int(const QString&)>;
// Confirmation window: up to three lines, each the rest of the topic cut
// back at blanks until it is at most 500 wide; a first word wider than that
// stays whole on its line. What does not fit on three lines is dropped.
QStringList ConfirmationLines(const QString& Topic, const TextWidth& width = {});
// Warning window: words move from the front of the topic onto a line, each
// with the blank after it, until the line is wider than 400 (the crossing
// word stays on it); the last word takes whatever remains. A topic narrower
// than 900 shows two lines, a wider one three; the rest is dropped.
QStringList WarningLines(const QString& Topic, const TextWidth& width = {});
}
