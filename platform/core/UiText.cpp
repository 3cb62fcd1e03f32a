#include "platform/core/UiText.h"

namespace {
UiTextTranslator currentTranslator = nullptr;
}

void setUiTextTranslator(UiTextTranslator translator)
{
    currentTranslator = translator;
}

QString uiText(const char* english)
{
    const QString text = QString::fromUtf8(english);
    return currentTranslator ? currentTranslator(text) : text;
}
