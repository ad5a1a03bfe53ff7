#pragma once

#include <QtGlobal>
#include <cmath>

namespace qw::farmgen {

// A random stream of its own (splitmix64), so that a seed gives the same farm on every machine
// and with every standard library.
class Random {
public:
    explicit Random(quint64 seed) : state_(seed) {}

    quint64 next()
    {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    double real() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // In [low, high], both included.
    int between(int low, int high) { return low + int(next() % quint64(high - low + 1)); }
    bool chance(double p) { return real() < p; }
    // Normally distributed (Box-Muller).
    double normal(double mean, double sd)
    {
        const double u = 1.0 - real();
        const double v = real();
        return mean + sd * std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }
    template <typename T>
    const T &pick(const T *items, int count)
    {
        return items[between(0, count - 1)];
    }

private:
    quint64 state_;
};

} // namespace qw::farmgen
