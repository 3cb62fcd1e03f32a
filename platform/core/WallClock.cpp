#include "platform/core/WallClock.h"

#include "platform/core/DateText.h"

#include <QDateTime>
#include <QMetaType>
#include <QTime>

namespace {

int digitsAt(QStringView text, qsizetype from, int count)
{
    return from + count > text.size() ? -1 : DateText::digitsValue(text.mid(from, count), count, count);
}

// QVariant reads the two types as QTime, QDateTime, QDate and text.
const bool converters = [] {
    QMetaType::registerConverter<TimeOfDay, QTime>(&TimeOfDay::toTime);
    QMetaType::registerConverter<TimeOfDay, QString>(&TimeOfDay::toString);
    QMetaType::registerConverter<QTime, TimeOfDay>(&TimeOfDay::fromTime);
    QMetaType::registerConverter<Timestamp, QDateTime>(&Timestamp::toDateTime);
    QMetaType::registerConverter<Timestamp, QDate>(&Timestamp::date);
    QMetaType::registerConverter<Timestamp, QString>(&Timestamp::toString);
    QMetaType::registerConverter<QDateTime, Timestamp>(&Timestamp::fromDateTime);
    return true;
}();

} // namespace

TimeOfDay TimeOfDay::fromTicks(qint64 ticks)
{
    TimeOfDay t;
    if (ticks >= 0 && ticks < TicksPerDay)
        t.m_ticks = qint32(ticks);
    return t;
}

TimeOfDay TimeOfDay::fromTime(const QTime& time)
{
    return time.isValid() ? fromTicks(qint64(time.msecsSinceStartOfDay()) * TicksPerMillisecond) : TimeOfDay();
}

TimeOfDay TimeOfDay::fromString(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 1 || colon > 2)
        return {};
    const int hour = digitsAt(text, 0, int(colon));
    const int minute = digitsAt(text, colon + 1, 2);
    qsizetype at = colon + 3;
    int second = 0;
    int ticks = 0;
    if (at < text.size()) {
        if (text[at] != u':')
            return {};
        second = digitsAt(text, at + 1, 2);
        at += 3;
        if (at < text.size()) {
            const qsizetype decimals = text.size() - at - 1;
            if (text[at] != u'.' || decimals < 1 || decimals > 4)
                return {};
            ticks = digitsAt(text, at + 1, int(decimals));
            for (qsizetype i = decimals; i < 4 && ticks >= 0; ++i)
                ticks *= 10;
        }
    }
    if (hour < 0 || minute < 0 || second < 0 || ticks < 0)
        return {};
    return TimeOfDay(hour, minute, second, ticks);
}

QTime TimeOfDay::toTime() const
{
    return isValid() ? QTime::fromMSecsSinceStartOfDay(m_ticks / TicksPerMillisecond) : QTime();
}

QString TimeOfDay::toString() const
{
    if (!isValid())
        return {};
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(hour(), 2, 10, QLatin1Char('0'))
                       .arg(minute(), 2, 10, QLatin1Char('0'))
                       .arg(second(), 2, 10, QLatin1Char('0'));
    QString fraction = QStringLiteral("%1").arg(m_ticks % TicksPerSecond, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    return fraction.isEmpty() ? text : text + u'.' + fraction;
}

Timestamp::Timestamp(const QDate& date, TimeOfDay time)
{
    if (date.isValid() && time.isValid()) {
        m_julianDay = date.toJulianDay();
        m_time = time;
    }
}

Timestamp Timestamp::fromDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return {};
    return Timestamp(dateTime.date(), TimeOfDay::fromTime(dateTime.time()));
}

Timestamp Timestamp::fromString(QStringView text)
{
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    if (text.size() == 10)
        return Timestamp(date, TimeOfDay(0, 0));
    if (text[10] != u'T' && text[10] != u' ')
        return {};
    return Timestamp(date, TimeOfDay::fromString(text.mid(11)));
}

Timestamp Timestamp::fromTicks(qint64 ticks)
{
    const qint64 day = ticks >= 0 ? ticks / TimeOfDay::TicksPerDay : -((-ticks - 1) / TimeOfDay::TicksPerDay) - 1;
    return Timestamp(QDate::fromJulianDay(day), TimeOfDay::fromTicks(ticks - day * TimeOfDay::TicksPerDay));
}

QDateTime Timestamp::toDateTime() const
{
    return isValid() ? QDateTime(date(), m_time.toTime()) : QDateTime();
}

QString Timestamp::toString() const
{
    return isValid() ? date().toString(Qt::ISODate) + u'T' + m_time.toString() : QString();
}
