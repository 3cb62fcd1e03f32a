/*
 * Hands each English wording to uiText and returns its answer.
 */
#include "platform/report/ReportTexts.h"

#include "platform/core/UiText.h"

namespace ReportTexts {

QString text(const char* english)
{
    return uiText(english);
}

}
