#pragma once

#include "platform/ui/DialogSeam.h"

#include <QList>

// A dialog seam for tests: it answers from a queue of expected questions,
// records every question asked, and raises AppError (with the question's
// text) when a question arrives that the script did not expect or that does
// not match the next step. The first such failure is kept, so that
// verifyFinished() reports it even when the code under test caught the error.

struct DialogStep {
    DialogStep(DialogKind kind, QString text, DialogAnswer answer = DialogAnswer::Ok, QString value = {},
               bool checked = false)
        : kind(kind), text(std::move(text)), answer(answer), value(std::move(value)), checked(checked) {}

    DialogKind kind;
    // A question matches when its text contains this (its caption, for file
    // and print dialogs, which have no text); empty matches any text.
    QString text;
    // Messages: Ok. YesNo: Yes or No. YesNoCancel: Yes, No or Cancel.
    // Input, file and print dialogs: Ok (with value) or Cancel.
    DialogAnswer answer;
    QString value;          // typed text or chosen file path
    bool checked;           // the answer of the request's check box
};

struct DialogQuestion {
    DialogKind kind;
    QString caption;
    QString text;
};

class ScriptedDialogs : public DialogSeam {
public:
    explicit ScriptedDialogs(QList<DialogStep> steps = {});

    void expect(const DialogStep& step);
    DialogReply ask(const DialogRequest& request) override;

    // Every question asked, in order, the unexpected ones included.
    const QList<DialogQuestion>& asked() const { return m_asked; }
    // Raises AppError when a question failed or steps are left unanswered.
    void verifyFinished() const;

private:
    [[noreturn]] void fail(const QString& message);

    QList<DialogStep> m_steps;
    QList<DialogQuestion> m_asked;
    QString m_failure;
};

// Installs a ScriptedDialogs for the lifetime of the scope and puts the
// previous seam back afterwards.
class ScopedDialogScript {
public:
    explicit ScopedDialogScript(QList<DialogStep> steps = {});
    ~ScopedDialogScript();
    ScopedDialogScript(const ScopedDialogScript&) = delete;
    ScopedDialogScript& operator=(const ScopedDialogScript&) = delete;

    ScriptedDialogs& script() { return *m_script; }
    ScriptedDialogs* operator->() { return m_script; }

private:
    ScriptedDialogs* m_script;
    std::unique_ptr<DialogSeam> m_previous;
};

QString dialogKindName(DialogKind kind);
