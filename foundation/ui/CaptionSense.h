#pragma once

class QObject;
class QString;
class QWidget;

// A caption used in more than one sense has a caption dictionary entry for
// each sense but its commonest, its English text written "text|sense"
// ("Rate|exchange": a currency's rate, where "Rate" alone is a percentage);
// that entry's Arabic text gives the caption itself back. A screen names the
// sense its captions take, and the form language switch looks a caption up
// in that sense first.

// The sense the captions of the widget and of everything inside it take; a
// widget inside takes its own sense when it has one.
void SetCaptionSense(QWidget* widget, const QString& sense);
// The sense of the nearest of the object and its parents that has one;
// empty when none has.
QString CaptionSenseOf(const QObject* object);
// The dictionary key of the caption in that sense ("Rate|exchange").
QString CaptionInSense(const QString& caption, const QString& sense);
