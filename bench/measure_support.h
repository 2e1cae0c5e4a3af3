#pragma once

// Waiting helpers shared by the measuring programs: they run the event loop, as the app does,
// rather than sleeping.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace Measure {

inline void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds; false after `timeoutMs`. Checks every `stepMs`.
inline bool waitFor(const std::function<bool()> &done, int timeoutMs, int stepMs = 20)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        spin(stepMs);
    }
    return true;
}

// The middle value; 0 for none.
inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

} // namespace Measure
