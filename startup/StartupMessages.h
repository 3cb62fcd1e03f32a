#pragma once

#include <QString>
#include <optional>

class DialogSeam;

// The messages and questions of the first two data modules.
namespace StartupMessages {

// The message text english (UTF-8) in the user's language (tr of
// Translate.h, by a name a data module's members reach).
QString translated(const char* english);

// The process-wide dialog seam.
DialogSeam& dialogs();

// Shows text as a plain message.
void showMessage(const QString& text);

// An input box with the caption, prompt and starting text: what was typed,
// or nullopt when it was cancelled.
std::optional<QString> inputOrCancel(const QString& caption, const QString& prompt, const QString& value);

}
