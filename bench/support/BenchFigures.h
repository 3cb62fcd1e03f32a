#pragma once

// The figures a bench prints: the median of its timed runs, nanoseconds as
// seconds, and the ratio of our path to the raw one.

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <vector>

inline qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double seconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e9;
}

inline QString ratio(qint64 ours, qint64 raw)
{
    return QString::number(double(ours) / double(raw), 'f', 2);
}
