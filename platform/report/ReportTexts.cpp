#include "platform/report/ReportTexts.h"

#include "platform/core/UiText.h"

namespace ReportTexts {

namespace {
bool englishTexts = false;
}

void setEnglish(bool english) { englishTexts = english; }
bool english() { return englishTexts; }

QString text(const char* english)
{
    return englishTexts ? QString::fromUtf8(english) : uiText(english);
}

}
