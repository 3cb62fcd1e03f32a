#pragma once

#include <QString>

// The report engine's own texts: window titles, status lines and the
// captions of its setup and preview windows. They pass through the
// translation service (uiText), except while the engine is switched to its
// English texts: a report run in an Arabic session shows the engine in
// English (TdmReport::LoadEngResForRaveReports switches, the run protocol
// switches back).
namespace ReportTexts {
void setEnglish(bool english);
bool english();
QString text(const char* english);
}
