#include "platform/core/UiText.h"

namespace {
UiTextTranslator currentTranslator = nullptr;
UiTextTranslator captionTranslator = nullptr;
UiCaptionMissing captionMissing = nullptr;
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

void setUiCaptionTranslator(UiTextTranslator translator)
{
    captionTranslator = translator;
}

QString uiCaption(const QString& english)
{
    return captionTranslator ? captionTranslator(english) : english;
}

void setUiCaptionMissing(UiCaptionMissing lookup)
{
    captionMissing = lookup;
}

bool uiCaptionMissing(const QString& english)
{
    return captionMissing && captionMissing(english);
}
