#pragma once

#include <QString>

// The translation service lives above the platform layer; it installs its
// message lookup here so that the few texts the platform's own widgets show
// (button hints, their questions) reach the user in the interface language.
using UiTextTranslator = QString (*)(const QString& english);

void setUiTextTranslator(UiTextTranslator translator);
// The text in the interface language, or unchanged while no translator is set.
QString uiText(const char* english);
// Names of things (a field's label) come from the captions, through their
// own lookup.
void setUiCaptionTranslator(UiTextTranslator translator);
QString uiCaption(const QString& english);
// Whether the interface language has no caption of its own for english
// (uiCaption then shows it as it is); false while no lookup is set.
using UiCaptionMissing = bool (*)(const QString& english);
void setUiCaptionMissing(UiCaptionMissing lookup);
bool uiCaptionMissing(const QString& english);
