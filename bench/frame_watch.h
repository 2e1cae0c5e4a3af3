#pragma once

// When a window first put on screen something a condition describes: the first frame swapped
// after a scene-graph synchronisation at which the condition held. The condition is checked while
// the items are synchronised to the scene graph, so it sees the state that frame draws (with the
// threaded render loop the GUI thread is blocked then, and reading the items is safe).

#include <QElapsedTimer>
#include <QObject>
#include <QQuickWindow>

#include <atomic>
#include <functional>

namespace Measure {

class FrameWatch : public QObject
{
public:
    // `clock` runs in the caller; `at()` is its reading at the frame, -1 until then. `onFrame`
    // (optional) runs on the thread that swapped the frame, right after the reading.
    FrameWatch(QQuickWindow *window, const QElapsedTimer &clock, std::function<bool()> condition,
               std::function<void(qint64)> onFrame = {})
        : QObject(window), m_clock(clock), m_condition(std::move(condition)), m_onFrame(std::move(onFrame))
    {
        connect(
            window, &QQuickWindow::beforeSynchronizing, this,
            [this] {
                if (!m_synced && m_condition())
                    m_synced = true;
            },
            Qt::DirectConnection);
        connect(
            window, &QQuickWindow::frameSwapped, this,
            [this] {
                if (m_synced && m_at < 0) {
                    m_at = m_clock.isValid() ? m_clock.elapsed() : 0;
                    if (m_onFrame)
                        m_onFrame(m_at);
                }
            },
            Qt::DirectConnection);
    }
    qint64 at() const { return m_at; }
    bool seen() const { return m_at >= 0; }

private:
    const QElapsedTimer &m_clock;
    std::function<bool()> m_condition;
    std::function<void(qint64)> m_onFrame;
    std::atomic<bool> m_synced = false;
    std::atomic<qint64> m_at = -1;
};

} // namespace Measure
