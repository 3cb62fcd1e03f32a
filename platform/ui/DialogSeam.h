#pragma once

#include <QString>
#include <memory>

class QPrinter;

// Every message box and question of the program passes through one seam.
// The program installs QtDialogs (real Qt dialogs); tests install a script
// (ScriptedDialogs) that answers from a queue and fails on any question it
// did not expect. Data modules ask their questions here too, so this header
// stays free of widget headers.
//
// Texts arrive already translated: the seam shows them as they are.

enum class DialogKind {
    Message,        // plain box, no icon, OK
    Information,    // information icon, OK
    Warning,        // warning icon, OK
    Error,          // error icon, OK
    YesNo,          // question, Yes and No
    YesNoCancel,    // question, Yes, No and Cancel
    Input,          // one line of text
    MaskedInput,    // one line of text, typed characters hidden (a password)
    OpenFile,       // choose an existing file
    SaveFile,       // choose a file name to write
    Print,          // choose and set up a printer
};

enum class DialogAnswer { Ok, Yes, No, Cancel };

struct DialogRequest {
    DialogKind kind = DialogKind::Message;
    QString caption;        // empty: the application's name
    QString text;           // message, question or prompt
    QString value;          // input: starting text; file dialogs: folder or suggested file
    QString filter;         // file dialogs: "Data packets (*.xml);;All files (*)"
    QString checkBoxText;   // when set, a check box under the text ("Don't show me this again")
    int timeoutMs = 0;      // above 0: the box closes itself after that time, as if cancelled
    QPrinter* printer = nullptr;   // Print: the printer the dialog sets up
};

struct DialogReply {
    DialogAnswer answer = DialogAnswer::Ok;
    QString value;          // input: the typed text; file dialogs: the chosen path
    bool checked = false;   // the request's check box was ticked
};

class DialogSeam {
public:
    virtual ~DialogSeam() = default;

    // The one operation an implementation provides; the helpers below build
    // on it and hold the rules every implementation shares.
    virtual DialogReply ask(const DialogRequest& request) = 0;

    // kind: Message, Information, Warning or Error.
    void showMessage(DialogKind kind, const QString& caption, const QString& text);
    // True only for Yes.
    bool askYesNo(const QString& caption, const QString& text);
    // Yes, No or Cancel; closing the box gives Cancel.
    DialogAnswer askYesNoCancel(const QString& caption, const QString& text);
    // Cancel returns defaultValue.
    QString inputText(const QString& caption, const QString& prompt, const QString& defaultValue);
    QString maskedInput(const QString& caption, const QString& prompt, const QString& defaultValue);
    // Empty when cancelled.
    QString openFileName(const QString& caption, const QString& folder, const QString& filter);
    QString saveFileName(const QString& caption, const QString& suggested, const QString& filter);
    // True when the user accepted the printer settings.
    bool choosePrinter(QPrinter* printer, const QString& caption);
};

// The process-wide seam. instance() raises AppError while none is installed,
// so a question asked before start-up wiring (or in a test without a script)
// fails at once instead of blocking on an invisible dialog.
class Dialogs {
public:
    static DialogSeam& instance();
    // Installs seam and returns the one it replaces (may be null).
    static std::unique_ptr<DialogSeam> install(std::unique_ptr<DialogSeam> seam);
};
