#pragma once

#include <QString>

// The report engine's own texts: window titles, status lines and the
// captions of its setup and preview windows, in the session's language
// (through the translation service, uiText).
namespace ReportTexts {
QString text(const char* english);
}
