#pragma once

#include <QString>
#include <QVariant>
#include <optional>

class DbConnection;

// The days of the pay periods of a branch: two periods of a branch and
// kind (PERIOD_TYPE) never share a day, or the runs would pay the shared
// days twice. The book refuses such a period too.

// A stored pay period as its days show it.
struct PayPeriodSpan {
    qint64 PeriodId = 0;
    int StartDay = 0;  // day numbers, both days included
    int LastDay = 0;
};

// The first stored period of the branch and kind other than `periodId` that
// shares a day with the days from `startDay` to `lastDay`; none when no
// period does. A null branch or kind counts as a branch or kind of its own.
std::optional<PayPeriodSpan> OverlappingPayPeriod(DbConnection& connection, qint64 periodId, const QVariant& branch,
                                                  const QVariant& type, int startDay, int lastDay);

// The refusal of a period sharing days with `other`, in the user's
// language: "The pay period shares days with pay period %1 (%2 - %3) of
// its branch and kind" with the other's number and its first and last day.
QString PayPeriodOverlapRefusal(const PayPeriodSpan& other);
