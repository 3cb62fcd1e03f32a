#pragma once

#include <QString>

class DialogSeam;

// The messages and questions of the first two data modules.
namespace StartupMessages {

// The message text english (UTF-8) in the user's language.
QString translated(const char* english);

// The process-wide dialog seam.
DialogSeam& dialogs();

// Shows text as a plain message.
void showMessage(const QString& text);

}
