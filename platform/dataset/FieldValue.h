#pragma once

#include "platform/core/Money.h"
#include "platform/dataset/DataSetTypes.h"

#include <QVariant>

class QDate;
class QDateTime;
class QTime;
class TimeOfDay;
class Timestamp;

// Conversions between field values and other forms. A stored value is null
// or of its field type's value type (valueType()); the readers take any
// value and convert by its own type. Failures raise AppError naming the field.
namespace FieldValue {

QMetaType valueType(FieldType type);
// The stored form of a value for a field of the type.
QVariant convert(const QVariant& value, FieldType type, int size, int scale, const QString& fieldName);
// Text as typed by a user or found in a file: dates and times in the
// program's date-text grammar (DateText.h), numbers with "." decimals.
QVariant fromText(const QString& text, FieldType type, int size, int scale, const QString& fieldName);

QString toText(const QVariant& value);
qint64 toInt64(const QVariant& value, const QString& fieldName);
double toDouble(const QVariant& value, const QString& fieldName);
Money toMoney(const QVariant& value, const QString& fieldName);
bool toBool(const QVariant& value, const QString& fieldName);
QDate toDate(const QVariant& value, const QString& fieldName);
// Times and date-times exactly; a null reads as midnight of day 0.
TimeOfDay toTimeOfDay(const QVariant& value, const QString& fieldName);
Timestamp toTimestamp(const QVariant& value, const QString& fieldName);
// The same to the millisecond, as local time reading the same wall clock.
QTime toTime(const QVariant& value, const QString& fieldName);
QDateTime toDateTime(const QVariant& value, const QString& fieldName);
QByteArray toBytes(const QVariant& value);

// Order of two stored values of a field of the type; null comes first.
int compare(const QVariant& a, const QVariant& b, FieldType type, bool caseInsensitive = false);
bool isText(FieldType type);
// Whether text starts with the prefix (partial-key search).
bool startsWith(const QVariant& value, const QVariant& prefix, bool caseInsensitive);
// The value through a display format ("#,##0.00", "dd/mm/yyyy hh:nn").
QString format(const QVariant& value, FieldType type, const QString& displayFormat);
// Money as the shortest exact text ("12.5", "-3", "0.0001").
QString moneyText(Money value);
// Amounts and other figures as the screens show them: two decimals, the
// thousands grouped ("12,340.85").
inline const QString FigureFormat = QStringLiteral("#,##0.00");
QString figureText(Money value);

}
