#pragma once

#include <QDate>
#include <QString>
#include <compare>

class QDateTime;
class QTime;

// Times of day and date-times as a wall clock reads them, without a time
// zone, to a ten-thousandth of a second: the database's TIME and TIMESTAMP,
// carried whole from the database through datasets and files and back. No
// daylight-saving gap or overlap touches them. A default-made value is
// invalid and stands for null.
//
// QVariant converts them to and from QTime, QDateTime and ISO text
// (registered converters), so that value(...).toDateTime() keeps working;
// those conversions keep only milliseconds. A QDateTime made from one is in
// local time reading the same wall clock, and is invalid inside a
// daylight-saving gap; one read into them gives its own date and time of
// day as they read, in whatever time spec it is.

// A time of day: TIME.
class TimeOfDay {
public:
    static constexpr qint32 TicksPerSecond = 10000;
    static constexpr qint32 TicksPerMillisecond = 10;
    static constexpr qint64 TicksPerDay = qint64(86400) * TicksPerSecond;

    constexpr TimeOfDay() = default;
    constexpr TimeOfDay(int hour, int minute, int second = 0, int ticks = 0)
        : m_ticks((hour * 3600 + minute * 60 + second) * TicksPerSecond + ticks)
    {
        if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || ticks < 0
            || ticks >= TicksPerSecond)
            m_ticks = -1;
    }
    // Invalid outside 0 .. TicksPerDay - 1.
    static TimeOfDay fromTicks(qint64 ticks);
    static TimeOfDay fromTime(const QTime& time);
    // "h:mm", "h:mm:ss" or "h:mm:ss.f" with one to four decimals of the
    // second; invalid for anything else.
    static TimeOfDay fromString(QStringView text);

    constexpr bool isValid() const { return m_ticks >= 0; }
    // Ten-thousandths of a second since midnight.
    constexpr qint32 ticks() const { return m_ticks; }
    int hour() const { return m_ticks / (3600 * TicksPerSecond); }
    int minute() const { return m_ticks / (60 * TicksPerSecond) % 60; }
    int second() const { return m_ticks / TicksPerSecond % 60; }
    // To the millisecond below.
    QTime toTime() const;
    // "hh:mm:ss", then as many decimals of the second as it has (up to four).
    QString toString() const;

    friend constexpr bool operator==(TimeOfDay, TimeOfDay) = default;
    friend constexpr auto operator<=>(TimeOfDay, TimeOfDay) = default;

private:
    qint32 m_ticks = -1;
};

// A date and a time of day: TIMESTAMP.
class Timestamp {
public:
    Timestamp() = default;
    // Invalid when either part is.
    Timestamp(const QDate& date, TimeOfDay time);
    // The date and time of day of the value as they read, in its own time spec.
    static Timestamp fromDateTime(const QDateTime& dateTime);
    // "yyyy-MM-dd" optionally followed by "T" or a blank and a time of day
    // (TimeOfDay::fromString); invalid for anything else.
    static Timestamp fromString(QStringView text);

    bool isValid() const { return m_time.isValid(); }
    QDate date() const { return isValid() ? QDate::fromJulianDay(m_julianDay) : QDate(); }
    TimeOfDay time() const { return m_time; }
    // Ten-thousandths of a second since the start of Julian day 0.
    qint64 ticks() const { return m_julianDay * TimeOfDay::TicksPerDay + m_time.ticks(); }
    static Timestamp fromTicks(qint64 ticks);
    // Local time reading the same wall clock (see above), to the millisecond.
    QDateTime toDateTime() const;
    // ISO: "yyyy-MM-ddThh:mm:ss" and the decimals of the second it has.
    QString toString() const;

    friend bool operator==(const Timestamp&, const Timestamp&) = default;
    friend auto operator<=>(const Timestamp&, const Timestamp&) = default;

private:
    qint64 m_julianDay = 0;
    TimeOfDay m_time;
};
