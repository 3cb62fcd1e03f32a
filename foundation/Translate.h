#pragma once

#include <QString>

// The translation service's entry points that the foundation units call.
// Until the service is in place, texts pass unchanged and the interface
// language is English.

// True while the interface language is Arabic.
extern bool ArabicMode;

// The text in the interface language; the English text itself for now.
QString TranslateMessageText(const QString& text);
