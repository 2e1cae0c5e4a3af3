#pragma once

#include <QtGlobal>

// splitmix64: tiny, fast and identical on every compiler and standard library, which the
// std::*_distribution family is not. Everything the generator invents comes from here.
class Prng
{
public:
    explicit Prng(quint64 seed) : m_state(seed) { }

    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 <= result < n (n > 0). The modulo bias is irrelevant for demo data.
    int below(int n) { return int(next() % quint64(n)); }
    // lo <= result <= hi
    int range(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool percent(int p) { return below(100) < p; }
    // 0 <= result < 1
    double unit() { return double(next() >> 11) / double(1ull << 53); }
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }

private:
    quint64 m_state;
};

// A stable seed for one named stream, so that changing how one date or one picture is made
// leaves every other one as it was.
inline quint64 streamSeed(quint64 a, quint64 b = 0, quint64 c = 0)
{
    Prng p(0xC0FFEE1793ull ^ (a * 0x100000001B3ull) ^ (b << 20) ^ (c << 40));
    p.next();
    return p.next();
}
