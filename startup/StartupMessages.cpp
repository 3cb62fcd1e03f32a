/*
 * Passes the start-up's messages and questions to the process-wide dialog seam, and its texts to
 * the translator.
 */
#include "startup/StartupMessages.h"

#include "foundation/Translate.h"
#include "platform/ui/DialogSeam.h"

namespace StartupMessages {

QString translated(const char* english)
{
    return tr(english);
}

DialogSeam& dialogs()
{
    return Dialogs::instance();
}

void showMessage(const QString& text)
{
    dialogs().showMessage(DialogKind::Message, {}, text);
}

std::optional<QString> inputOrCancel(const QString& caption, const QString& prompt, const QString& value)
{
    DialogRequest request;
    request.kind = DialogKind::Input;
    request.caption = caption;
    request.text = prompt;
    request.value = value;
    const DialogReply reply = dialogs().ask(request);
    // Only Cancel gives nullopt; an empty text that was confirmed comes back as an empty string,
    // so callers can tell them apart.
    if (reply.answer == DialogAnswer::Cancel)
        return std::nullopt;
    return reply.value;
}

}
