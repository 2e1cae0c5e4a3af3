#include "store/retry_backoff.h"

#include "store/document_store.h"

#include <algorithm>

bool isTransientFailure(int grpcCode)
{
    switch (grpcCode) {
    case GrpcCode::Unavailable:
    case GrpcCode::DeadlineExceeded:
    case GrpcCode::ResourceExhausted:
    case GrpcCode::Aborted:
    case GrpcCode::Internal:
        return true;
    default:
        return false;
    }
}

void RetryBackoff::setRange(int firstMs, int maxMs)
{
    m_firstMs = std::max(1, firstMs);
    m_maxMs = std::max(m_firstMs, maxMs);
}

int RetryBackoff::nextDelayMs()
{
    // The base stops where its widest spread still stays under the cap, so the waits at the cap
    // stay spread too instead of all landing on the cap itself.
    constexpr double widest = 1.25;
    const double cap = m_maxMs / widest;
    double base = m_firstMs;
    for (int i = 0; i < m_attempt && base < cap; ++i)
        base *= 2;
    base = std::min(base, cap);
    ++m_attempt;
    const double spread = 0.75 + 0.5 * m_random.generateDouble();
    return int(std::clamp(base * spread, 1.0, double(m_maxMs)));
}
