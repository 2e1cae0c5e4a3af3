#pragma once

#include <QRandomGenerator>

// Whether a failed request may succeed when sent again unchanged: the store was unreachable,
// busy, too slow, or failed inside. Anything else (refused, not allowed, malformed) fails again.
bool isTransientFailure(int grpcCode);

// Waits between attempts: about `first` ms, doubling per attempt up to `max`, each spread by
// ±25 % so that many clients cut off together do not all come back in the same instant.
class RetryBackoff
{
public:
    static constexpr int DefaultFirstMs = 1000;
    static constexpr int DefaultMaxMs = 60000;

    RetryBackoff() : m_random(QRandomGenerator::securelySeeded()) { }

    void setRange(int firstMs, int maxMs);
    // The wait before the next attempt; each call counts one attempt.
    int nextDelayMs();
    void reset() { m_attempt = 0; }
    int attempts() const { return m_attempt; }

private:
    int m_firstMs = DefaultFirstMs;
    int m_maxMs = DefaultMaxMs;
    int m_attempt = 0;
    QRandomGenerator m_random;
};
