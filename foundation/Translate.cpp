#include "foundation/Translate.h"

bool ArabicMode = false;

QString TranslateMessageText(const QString& text)
{
    return text;
}
