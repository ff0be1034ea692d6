// Hi-hats, the prato and the crash: clusters of square waves, and an inharmonic mode cloud.
#include "Instruments.h"
#include "Strike.h"

namespace vemplor::samples::instruments
{
namespace
{
    /** Six detuned square waves: dense enough to act as metallic noise once band-passed. */
    constexpr std::array<double, 6> clusterRatios { 1.0, 1.304, 1.466, 1.787, 1.932, 2.536 };

    struct Hat
    {
        double base = 205.0;
        double bandCentre = 10000.0;
        double bandQ = 1.0;
        double highPass = 7500.0;
        Envelope envelope;
        double noise = 0.15;
        double clashDelay = 0.0;    // a second, softer contact, as when two plates meet
    };

    void addHat (Signal& out, Random& random, double sampleRate, const Hat& hat, double detune, int start, double gain)
    {
        std::array<double, clusterRatios.size()> phases {}, steps {};

        for (std::size_t i = 0; i < clusterRatios.size(); ++i)
        {
            phases[i] = random.nextDouble();
            steps[i] = random.vary (hat.base * clusterRatios[i] * detune, 0.004) / sampleRate;
        }

        auto band = Biquad::bandPass (sampleRate, hat.bandCentre, hat.bandQ);
        auto filters = bandFilters (sampleRate, hat.highPass, 0.0);

        for (auto i = static_cast<std::size_t> (start); i < out.size(); ++i)
        {
            const auto t = static_cast<double> (i - static_cast<std::size_t> (start)) / sampleRate;
            auto x = 0.0;

            for (std::size_t k = 0; k < phases.size(); ++k)
            {
                x += phases[k] < 0.5 ? 1.0 : -1.0;
                phases[k] += steps[k];

                if (phases[k] >= 1.0)
                    phases[k] -= 1.0;
            }

            x = band.process (x / 6.0 + hat.noise * random.nextBipolar());

            for (auto& f : filters)
                x = f.process (x);

            out[i] += gain * hat.envelope.at (t) * x;
        }
    }

    Stereo renderHat (const Context& c, const Hat& hat)
    {
        Stereo out (c.frames);

        for (int ch = 0; ch < 2; ++ch)
        {
            auto random = c.random (static_cast<std::uint64_t> (ch) + 1);
            const auto detune = 1.0 + 0.002 * ch;
            addHat (out[ch], random, c.sampleRate, hat, detune, 0, 1.0);

            if (hat.clashDelay > 0.0)
                addHat (out[ch], random, c.sampleRate, hat, detune * 1.011, c.samplesFor (hat.clashDelay), 0.45);
        }

        return out;
    }
} // namespace

Stereo hiHatClosed (const Context& c)
{
    return renderHat (c, { 205.0, 10000.0, 1.2, 7500.0, { 0.002, 0.0, 0.08 }, 0.15, 0.0 });
}

Stereo hiHatOpen (const Context& c)
{
    return renderHat (c, { 205.0, 9000.0, 0.9, 6500.0, { 0.002, 0.01, 0.21 }, 0.15, 0.0 });
}

Stereo hiHatHigh (const Context& c)
{
    return renderHat (c, { 260.0, 11000.0, 1.2, 8500.0, { 0.0015, 0.0, 0.10 }, 0.15, 0.0 });
}

Stereo hiHatIjexa (const Context& c)
{
    return renderHat (c, { 200.0, 8000.0, 1.0, 6000.0, { 0.003, 0.0, 0.18 }, 0.10, 0.0 });
}

Stereo hiHatBaiao (const Context& c)
{
    return renderHat (c, { 215.0, 9500.0, 1.0, 7000.0, { 0.002, 0.02, 0.30 }, 0.15, 0.0 });
}

Stereo prato (const Context& c)
{
    return renderHat (c, { 180.0, 5500.0, 0.7, 3500.0, { 0.001, 0.0, 0.22 }, 0.30, 0.008 });
}

Stereo crash (const Context& c)
{
    // A thin bronze plate has thousands of modes above 1 kHz: hundreds of inharmonic partials,
    // strongest from 3 to 10 kHz, over a noise wash through the same band, so that no single one
    // stands out. Everything rings with a t60 of about five seconds, the top only a little shorter
    // than the middle, and the few partials under 1 kHz are weak and die before the wash. The stick adds a
    // broadband splash in the first tens of milliseconds.
    Signal plate (static_cast<std::size_t> (c.frames), 0.0);
    auto random = c.random (1);
    constexpr int modeCount = 400;
    const auto lowest = 400.0, highest = 16000.0;

    for (int m = 0; m < modeCount; ++m)
    {
        const auto position = (m + random.nextDouble()) / modeCount;
        const auto frequency = lowest * std::pow (highest / lowest, position);
        const auto octavesFromCentre = std::log2 (frequency / 4000.0);
        const auto spread = octavesFromCentre < 0.0 ? 1.6 : 1.1;
        const auto aboveBody = frequency * frequency / (frequency * frequency + 800.0 * 800.0);
        const auto gain = std::exp (-0.5 * octavesFromCentre * octavesFromCentre / (spread * spread)) * aboveBody
                        * (0.4 + 0.6 * random.nextDouble());
        const auto t60 = random.vary (5.4 - 0.3 * std::log2 (frequency / 1000.0), 0.15) * aboveBody;
        const auto step = decayPerSample (t60, c.sampleRate);
        const auto increment = twoPi * frequency / c.sampleRate;
        auto angle = twoPi * random.nextDouble();
        auto level = gain;

        for (auto& sample : plate)
        {
            sample += level * std::sin (angle);
            angle += increment;

            if (angle > twoPi)
                angle -= twoPi;

            level *= step;
        }
    }

    Stereo out (c.frames);
    out.addCentre (plate, 0.018);
    auto wash = c.random (2);
    auto splash = c.random (3);
    addNoise (out[0], wash, c.sampleRate, { 0.0005, 0.0, 5.0 }, 0.55, bandFilters (c.sampleRate, 1500.0, 10000.0));
    addNoise (out[0], splash, c.sampleRate, { 0.0, 0.0, 0.08 }, 0.6, bandFilters (c.sampleRate, 1200.0, 0.0));
    out[1] = out[0];
    return out;
}
} // namespace vemplor::samples::instruments
