/*
 * Holds one title string for the whole process, built on first use.
 */
#include "platform/ui/ApplicationTitle.h"

#include <QString>

namespace {
QString& title()
{
    static QString text;
    return text;
}
}

void setApplicationTitle(const QString& text)
{
    title() = text;
}

QString applicationTitle()
{
    return title();
}
