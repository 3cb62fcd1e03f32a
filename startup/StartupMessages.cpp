#include "startup/StartupMessages.h"

#include "foundation/Translate.h"
#include "platform/ui/DialogSeam.h"

namespace StartupMessages {

QString translated(const char* english)
{
    return TranslateMessageText(QString::fromUtf8(english));
}

DialogSeam& dialogs()
{
    return Dialogs::instance();
}

void showMessage(const QString& text)
{
    dialogs().showMessage(DialogKind::Message, {}, text);
}

}
