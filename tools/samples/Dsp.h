#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace vemplor::samples
{
using Signal = std::vector<double>;

constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2.0 * pi;

/** ln (1000): a level falls by 60 dB when the exponent reaches this. */
constexpr double sixtyDecibelExponent = 6.907755278982137;

inline double decibelsToGain (double db) { return std::pow (10.0, db / 20.0); }

/** Per-sample multiplier that makes a level fall by 60 dB in t60 seconds. */
inline double decayPerSample (double t60, double sampleRate)
{
    return std::exp (-sixtyDecibelExponent / (t60 * sampleRate));
}

/** Level of an exponential decay t seconds in. */
inline double decayAt (double t, double t60) { return std::exp (-sixtyDecibelExponent * t / t60); }

/** Raised-cosine rise from 0 to 1 over the given time. */
inline double riseAt (double t, double riseTime)
{
    if (riseTime <= 0.0 || t >= riseTime)
        return 1.0;

    return 0.5 - 0.5 * std::cos (pi * t / riseTime);
}

//==============================================================================
/** PCG32: small, fast and the same on every platform, unlike std:: distributions. */
class Random
{
public:
    explicit Random (std::uint64_t seed, std::uint64_t stream = 0) noexcept
        : increment ((stream << 1u) | 1u)
    {
        nextUint();
        state += seed;
        nextUint();
    }

    std::uint32_t nextUint() noexcept
    {
        const auto old = state;
        state = old * 6364136223846793005ULL + increment;
        const auto shifted = static_cast<std::uint32_t> (((old >> 18u) ^ old) >> 27u);
        const auto rotation = static_cast<std::uint32_t> (old >> 59u);
        return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
    }

    /** Uniform in [0, 1). */
    double nextDouble() noexcept { return static_cast<double> (nextUint()) * (1.0 / 4294967296.0); }

    /** Uniform in [-1, 1). */
    double nextBipolar() noexcept { return 2.0 * nextDouble() - 1.0; }

    /** Roughly normal with unit variance (sum of four uniforms). */
    double nextGaussian() noexcept
    {
        const auto sum = nextDouble() + nextDouble() + nextDouble() + nextDouble();
        return (sum - 2.0) * 1.7320508075688772;
    }

    /** Multiplies by a random factor within 1 +/- amount. */
    double vary (double value, double amount) noexcept { return value * (1.0 + amount * nextBipolar()); }

private:
    std::uint64_t state = 0;
    std::uint64_t increment;
};

//==============================================================================
/** Second-order filter in direct form I with the usual cookbook designs. */
class Biquad
{
public:
    static Biquad lowPass (double sampleRate, double frequency, double q = 0.7071)
    {
        const auto [cosW, alpha] = prepare (sampleRate, frequency, q);
        return Biquad ((1.0 - cosW) * 0.5, 1.0 - cosW, (1.0 - cosW) * 0.5, 1.0 + alpha, -2.0 * cosW, 1.0 - alpha);
    }

    static Biquad highPass (double sampleRate, double frequency, double q = 0.7071)
    {
        const auto [cosW, alpha] = prepare (sampleRate, frequency, q);
        return Biquad ((1.0 + cosW) * 0.5, -(1.0 + cosW), (1.0 + cosW) * 0.5, 1.0 + alpha, -2.0 * cosW, 1.0 - alpha);
    }

    /** Band-pass with 0 dB gain at the centre. */
    static Biquad bandPass (double sampleRate, double frequency, double q)
    {
        const auto [cosW, alpha] = prepare (sampleRate, frequency, q);
        return Biquad (alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * cosW, 1.0 - alpha);
    }

    double process (double x) noexcept
    {
        const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void processInPlace (Signal& signal) noexcept
    {
        for (auto& s : signal)
            s = process (s);
    }

private:
    struct Prepared
    {
        double cosW, alpha;
    };

    static Prepared prepare (double sampleRate, double frequency, double q)
    {
        const auto w = twoPi * std::fmin (frequency, 0.49 * sampleRate) / sampleRate;
        return { std::cos (w), std::sin (w) / (2.0 * q) };
    }

    Biquad (double nb0, double nb1, double nb2, double na0, double na1, double na2)
        : b0 (nb0 / na0), b1 (nb1 / na0), b2 (nb2 / na0), a1 (na1 / na0), a2 (na2 / na0)
    {
    }

    double b0, b1, b2, a1, a2;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

//==============================================================================
/** Two-pole resonator whose impulse response is a unit-amplitude decaying sine. It may be
    retuned while it rings, which the friction and particle models rely on. */
class Resonator
{
public:
    Resonator() = default;
    Resonator (double sampleRate, double frequency, double t60) { tune (sampleRate, frequency, t60); }

    void tune (double sampleRate, double frequency, double t60)
    {
        const auto w = twoPi * std::fmin (frequency, 0.49 * sampleRate) / sampleRate;
        const auto r = decayPerSample (t60, sampleRate);
        c1 = 2.0 * r * std::cos (w);
        c2 = -r * r;
        inputGain = std::sin (w);
    }

    double process (double x) noexcept
    {
        const auto y = inputGain * x + c1 * y1 + c2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    double c1 = 0.0, c2 = 0.0, inputGain = 0.0;
    double y1 = 0.0, y2 = 0.0;
};

//==============================================================================
/** y = x - x[-1] + R y[-1], with the pole close enough to 1 that bass drums keep their weight. */
class DcBlocker
{
public:
    double process (double x) noexcept
    {
        const auto y = x - previousInput + 0.9995 * previousOutput;
        previousInput = x;
        previousOutput = y;
        return y;
    }

private:
    double previousInput = 0.0, previousOutput = 0.0;
};
} // namespace vemplor::samples
