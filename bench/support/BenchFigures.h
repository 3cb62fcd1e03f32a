#pragma once

// The figures a bench prints: the median of its timed runs, nanoseconds as
// seconds, and the ratio of our path to the raw one; the processor time of
// the calling thread (where the embedded engine works too).

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <ctime>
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

inline qint64 threadCpu()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

inline QString ratio(qint64 ours, qint64 raw)
{
    return QString::number(double(ours) / double(raw), 'f', 2);
}
