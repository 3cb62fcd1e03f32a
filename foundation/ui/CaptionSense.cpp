/*
 * Stores a caption sense as a dynamic property and finds it by climbing the parent chain; a sense
 * set to an empty string still counts as found and ends the climb.
 */
#include "foundation/ui/CaptionSense.h"

#include <QString>
#include <QVariant>
#include <QWidget>

namespace {
const char* const CaptionSense = "languageCaptionSense";
}

void SetCaptionSense(QWidget* widget, const QString& sense)
{
    widget->setProperty(CaptionSense, sense);
}

QString CaptionSenseOf(const QObject* object)
{
    for (; object; object = object->parent()) {
        const QVariant sense = object->property(CaptionSense);
        if (sense.isValid())
            return sense.toString();
    }
    return {};
}

QString CaptionInSense(const QString& caption, const QString& sense)
{
    return caption + u'|' + sense;
}
