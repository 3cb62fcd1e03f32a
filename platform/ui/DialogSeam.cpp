/*
 * Turns each kind of question into one DialogRequest, hands it to the installed implementation's
 * ask() and reduces the reply to a plain result. An answer other than the accepting one becomes a
 * fixed fallback: false, Cancel, the default text or an empty path. The installed seam lives in
 * one function-local static, which Dialogs::install() must fill before Dialogs::instance() is
 * called.
 */
#include "platform/ui/DialogSeam.h"

#include "platform/core/AppError.h"

namespace {
std::unique_ptr<DialogSeam>& installedSeam()
{
    // Built on the first call, so it exists even when another static object's constructor installs
    // a seam.
    static std::unique_ptr<DialogSeam> seam;
    return seam;
}

DialogRequest request(DialogKind kind, const QString& caption, const QString& text,
                      const QString& value = {}, const QString& filter = {})
{
    DialogRequest r;
    r.kind = kind;
    r.caption = caption;
    r.text = text;
    r.value = value;
    r.filter = filter;
    return r;
}
}

void DialogSeam::showMessage(DialogKind kind, const QString& caption, const QString& text)
{
    // Checked before ask(), so a question kind cannot be shown here and have its answer dropped.
    if (kind != DialogKind::Message && kind != DialogKind::Information
        && kind != DialogKind::Warning && kind != DialogKind::Error)
        throw AppError(QStringLiteral("showMessage needs a message kind: ") + text);
    ask(request(kind, caption, text));
}

bool DialogSeam::askYesNo(const QString& caption, const QString& text)
{
    return ask(request(DialogKind::YesNo, caption, text)).answer == DialogAnswer::Yes;
}

DialogAnswer DialogSeam::askYesNoCancel(const QString& caption, const QString& text)
{
    const DialogAnswer answer = ask(request(DialogKind::YesNoCancel, caption, text)).answer;
    // Any other answer, Ok included, becomes Cancel, so callers have three cases to handle.
    return answer == DialogAnswer::Yes || answer == DialogAnswer::No ? answer : DialogAnswer::Cancel;
}

QString DialogSeam::inputText(const QString& caption, const QString& prompt, const QString& defaultValue)
{
    const DialogReply reply = ask(request(DialogKind::Input, caption, prompt, defaultValue));
    // The reply's text counts only with Ok; an accepted empty text comes back empty, not as
    // defaultValue.
    return reply.answer == DialogAnswer::Ok ? reply.value : defaultValue;
}

QString DialogSeam::maskedInput(const QString& caption, const QString& prompt, const QString& defaultValue)
{
    const DialogReply reply = ask(request(DialogKind::MaskedInput, caption, prompt, defaultValue));
    return reply.answer == DialogAnswer::Ok ? reply.value : defaultValue;
}

QString DialogSeam::openFileName(const QString& caption, const QString& folder, const QString& filter)
{
    const DialogReply reply = ask(request(DialogKind::OpenFile, caption, {}, folder, filter));
    return reply.answer == DialogAnswer::Ok ? reply.value : QString();
}

QString DialogSeam::saveFileName(const QString& caption, const QString& suggested, const QString& filter)
{
    const DialogReply reply = ask(request(DialogKind::SaveFile, caption, {}, suggested, filter));
    return reply.answer == DialogAnswer::Ok ? reply.value : QString();
}

bool DialogSeam::choosePrinter(QPrinter* printer, const QString& caption)
{
    DialogRequest r = request(DialogKind::Print, caption, {});
    r.printer = printer;
    return ask(r).answer == DialogAnswer::Ok;
}

DialogSeam& Dialogs::instance()
{
    if (!installedSeam())
        throw AppError(QStringLiteral("No dialog seam is installed"));
    return *installedSeam();
}

std::unique_ptr<DialogSeam> Dialogs::install(std::unique_ptr<DialogSeam> seam)
{
    // After the swap the parameter holds the former seam, so returning it hands its ownership to
    // the caller.
    std::swap(installedSeam(), seam);
    return seam;
}
