#include "core/parallel.h"

#include "core/thread_handoff.h"

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace Parallel {

void forEach(int count, const std::function<void(int)> &work)
{
    if (count <= 0)
        return;
    struct Shared
    {
        std::atomic<int> next{0};
        QSemaphore helpersDone;
    };
    auto shared = std::make_shared<Shared>();
    const auto drain = [shared, count, &work] {
        for (int i = shared->next.fetch_add(1); i < count; i = shared->next.fetch_add(1))
            work(i);
    };
    // Helpers only where a pool thread is free now: a busy pool must not hold this job up.
    int helpers = 0;
    QThreadPool *pool = QThreadPool::globalInstance();
    for (int h = 1; h < count && h < pool->maxThreadCount(); ++h) {
        std::function<void()> helper = [shared, drain] {
            handOffAcquire(shared.get());
            drain();
            handOffRelease(shared.get());
            shared->helpersDone.release();
        };
        // The job is made whole before the pool takes it to another thread.
        handOffRelease(shared.get());
        if (!pool->tryStart(std::move(helper)))
            break;
        ++helpers;
    }
    drain();
    // A helper may still be running the last piece it took; `work` lives on this stack.
    // The semaphore hands the helpers' pieces back.
    shared->helpersDone.acquire(helpers);
    handOffAcquire(shared.get());
}

} // namespace Parallel
