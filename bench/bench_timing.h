#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

// What every paint and refresh bench measures with: the median of its runs, and the wall time of
// one run in milliseconds.
inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double timeMs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}
