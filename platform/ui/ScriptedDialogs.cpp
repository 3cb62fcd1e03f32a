/*
 * Answers dialog requests from a first-in, first-out queue of steps, so code that asks questions
 * runs without a user. A step is checked when queued; ask() then records each request and compares
 * it with the next step, and a mismatch goes through fail(), which throws. ScopedDialogScript
 * swaps such a queue in for the installed seam and puts the old one back when destroyed.
 */
#include "platform/ui/ScriptedDialogs.h"

#include "platform/core/AppError.h"

namespace {
bool answerFits(DialogKind kind, DialogAnswer answer)
{
    switch (kind) {
    case DialogKind::Message:
    case DialogKind::Information:
    case DialogKind::Warning:
    case DialogKind::Error:
        return answer == DialogAnswer::Ok;
    case DialogKind::YesNo:
        return answer == DialogAnswer::Yes || answer == DialogAnswer::No;
    case DialogKind::YesNoCancel:
        return answer != DialogAnswer::Ok;
    case DialogKind::Input:
    case DialogKind::MaskedInput:
    case DialogKind::OpenFile:
    case DialogKind::SaveFile:
    case DialogKind::Print:
        return answer == DialogAnswer::Ok || answer == DialogAnswer::Cancel;
    }
    return false;
}

QString describe(DialogKind kind, const QString& text)
{
    return dialogKindName(kind) + QStringLiteral(" \"") + text + u'"';
}
}

QString dialogKindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Message: return QStringLiteral("message");
    case DialogKind::Information: return QStringLiteral("information");
    case DialogKind::Warning: return QStringLiteral("warning");
    case DialogKind::Error: return QStringLiteral("error");
    case DialogKind::YesNo: return QStringLiteral("yes/no question");
    case DialogKind::YesNoCancel: return QStringLiteral("yes/no/cancel question");
    case DialogKind::Input: return QStringLiteral("input box");
    case DialogKind::MaskedInput: return QStringLiteral("masked input box");
    case DialogKind::OpenFile: return QStringLiteral("open-file dialog");
    case DialogKind::SaveFile: return QStringLiteral("save-file dialog");
    case DialogKind::Print: return QStringLiteral("print dialog");
    }
    return QStringLiteral("dialog");
}

ScriptedDialogs::ScriptedDialogs(QList<DialogStep> steps)
{
    // Goes through expect(), so a step with an impossible answer throws from the constructor.
    for (const DialogStep& step : steps)
        expect(step);
}

void ScriptedDialogs::expect(const DialogStep& step)
{
    if (!answerFits(step.kind, step.answer))
        throw AppError(QStringLiteral("Script step cannot answer a ") + describe(step.kind, step.text)
                       + QStringLiteral(" that way"));
    m_steps.append(step);
}

DialogReply ScriptedDialogs::ask(const DialogRequest& request)
{
    const QString text = request.text.isEmpty() ? request.caption : request.text;
    // Recorded before the checks, because fail() throws and would leave the question out.
    m_asked.append({request.kind, request.caption, request.text});
    const QString asked = describe(request.kind, text);
    if (m_steps.isEmpty())
        fail(QStringLiteral("Unexpected ") + asked);
    // The step is used up even when it does not match, so the next question meets the step after
    // it. The queue cannot be empty here, as fail() does not return.
    const DialogStep step = m_steps.takeFirst();
    // The kind must be equal, the text only contained, case included: a step "Delete" matches
    // "Delete row 5?" but not "delete row 5?".
    if (step.kind != request.kind || !text.contains(step.text))
        fail(QStringLiteral("Unexpected ") + asked + QStringLiteral(", the script expected a ")
             + describe(step.kind, step.text));
    return {step.answer, step.value, step.checked};
}

void ScriptedDialogs::fail(const QString& message)
{
    // Later failures may only follow from the first, so they are thrown but not stored.
    if (m_failure.isEmpty())
        m_failure = message;
    throw AppError(message);
}

void ScriptedDialogs::verifyFinished() const
{
    if (!m_failure.isEmpty())
        throw AppError(m_failure);
    if (!m_steps.isEmpty())
        throw AppError(QStringLiteral("The script still expects a ")
                       + describe(m_steps.first().kind, m_steps.first().text)
                       + QStringLiteral(" (%1 step(s) unanswered)").arg(m_steps.size()));
}

ScopedDialogScript::ScopedDialogScript(QList<DialogStep> steps)
{
    auto script = std::make_unique<ScriptedDialogs>(std::move(steps));
    // Taken before the move, which leaves script null; m_script does not own the object.
    m_script = script.get();
    m_previous = Dialogs::install(std::move(script));
}

ScopedDialogScript::~ScopedDialogScript()
{
    // Nested scopes must end in reverse order, since each restores the seam it found. Leftover
    // steps are not reported here; that takes a call to verifyFinished() before the scope ends.
    Dialogs::install(std::move(m_previous));
}
