// Sustained voices: the cuíca's stick-slip squeak and the apito's pea trill.
#include "Instruments.h"
#include "Strike.h"

namespace vemplor::samples::instruments
{
namespace
{
    struct Squeak
    {
        double from;            // Hz at the start of the glide
        double semitones;       // glide, up or down
        double glideTime;
        double releaseAt;       // seconds, when the stick lets go
    };

    /** Stick-slip friction: a band-limited sawtooth at the sliding pitch drives resonators at the
        head's 1, 1.59 and 2.14 modes, which follow the pitch as the finger presses the head. */
    Stereo renderCuica (const Context& c, const Squeak& q)
    {
        Stereo out (c.frames);
        Signal voice (out[0].size(), 0.0);
        auto random = c.random (1);
        const auto jitterRate = random.vary (6.5, 0.2);
        const auto jitterPhase = twoPi * random.nextDouble();
        const double ratios[] = { 1.0, 1.59, 2.14 };
        const double gains[] = { 1.0, 0.35, 0.2 };
        Resonator heads[3];
        auto rubFilter = Biquad::bandPass (c.sampleRate, 1500.0, 1.0);
        auto phase = 0.0;

        for (std::size_t i = 0; i < voice.size(); ++i)
        {
            const auto t = static_cast<double> (i) / c.sampleRate;
            const auto glide = std::fmin (1.0, t / q.glideTime);
            const auto shaped = glide * glide * (3.0 - 2.0 * glide);
            const auto jitter = 0.12 * std::sin (twoPi * jitterRate * t + jitterPhase);
            const auto frequency = q.from * std::pow (2.0, (q.semitones * shaped + jitter) / 12.0);

            auto saw = 0.0;

            for (int k = 1; k * frequency < 7000.0; ++k)
                saw += std::sin (k * phase) / k;

            phase += twoPi * frequency / c.sampleRate;

            if (phase > twoPi)
                phase -= twoPi;

            const auto level = (0.2 + 0.8 * riseAt (t, 0.03)) * (t < q.releaseAt ? 1.0 : decayAt (t - q.releaseAt, 0.1));
            const auto excitation = level * (saw + 0.05 * rubFilter.process (8.0 * random.nextBipolar()));
            auto y = 0.0;

            for (std::size_t m = 0; m < 3; ++m)
            {
                heads[m].tune (c.sampleRate, frequency * ratios[m], 0.03);
                y += gains[m] * heads[m].process (excitation);
            }

            voice[i] = y;
        }

        out.addCentre (voice);
        return out;
    }

    struct Whistle
    {
        double pitch;
        double trillRate;
        double trillDepth;      // relative frequency swing of the pea
        double releaseAt;
    };

    /** Pea whistle: a pure tone with weak harmonics whose pitch and level flutter as the pea spins,
        plus breath in narrow bands around the harmonics. */
    Stereo renderApito (const Context& c, const Whistle& w)
    {
        Stereo out (c.frames);
        Signal tone (out[0].size(), 0.0);
        auto random = c.random (1);
        const auto trillPhase = twoPi * random.nextDouble();
        const double harmonics[] = { 1.0, decibelsToGain (-15.0), decibelsToGain (-25.0) };
        auto phase = 0.0;

        const auto levelAt = [&w] (double t)
        {
            return (0.25 + 0.75 * riseAt (t, 0.023)) * (t < w.releaseAt ? 1.0 : decayAt (t - w.releaseAt, 0.03));
        };

        for (std::size_t i = 0; i < tone.size(); ++i)
        {
            const auto t = static_cast<double> (i) / c.sampleRate;
            const auto trill = std::sin (twoPi * w.trillRate * t + trillPhase);
            const auto frequency = w.pitch * (1.0 + w.trillDepth * trill);
            auto y = 0.0;

            for (int h = 0; h < 3; ++h)
                y += harmonics[h] * std::sin ((h + 1) * phase);

            phase += twoPi * frequency / c.sampleRate;

            if (phase > twoPi)
                phase -= twoPi;

            tone[i] = levelAt (t) * (0.8 + 0.2 * trill) * y;
        }

        out.addCentre (tone);

        for (int ch = 0; ch < 2; ++ch)
        {
            auto breath = c.random (static_cast<std::uint64_t> (ch) + 2);
            std::array<Biquad, 3> bands { Biquad::bandPass (c.sampleRate, w.pitch, 6.0),
                                          Biquad::bandPass (c.sampleRate, 2.0 * w.pitch, 6.0),
                                          Biquad::bandPass (c.sampleRate, 3.0 * w.pitch, 6.0) };

            for (std::size_t i = 0; i < out[ch].size(); ++i)
            {
                const auto x = breath.nextBipolar() * levelAt (static_cast<double> (i) / c.sampleRate);
                out[ch][i] += 0.12 * bands[0].process (x) + 0.05 * bands[1].process (x) + 0.02 * bands[2].process (x);
            }
        }

        return out;
    }
} // namespace

Stereo cuicaRising (const Context& c)  { return renderCuica (c, { 470.0, 6.0, 0.20, 0.20 }); }
Stereo cuicaFalling (const Context& c) { return renderCuica (c, { 1000.0, -6.0, 0.28, 0.34 }); }

Stereo apitoShort (const Context& c) { return renderApito (c, { 2900.0, 30.0, 0.04, 0.135 }); }
Stereo apitoLong (const Context& c)  { return renderApito (c, { 3200.0, 26.0, 0.05, 0.44 }); }
} // namespace vemplor::samples::instruments
