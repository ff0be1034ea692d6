// Bells: agogôs, the cowbell of the cowbell-guiro, and the triangle loop.
#include "Instruments.h"
#include "Strike.h"

namespace vemplor::samples::instruments
{
namespace
{
    /** Agogô: a thin welded conical bell struck with a stick. Its shell modes come in families that
        each climb roughly as (m - 0.5)^1.9 with the number of nodal meridians m, like a handbell's,
        and the seam splits every mode into a beating pair. From the pitch up to about 15 kHz that
        gives a few dozen inharmonic partials; the stick excites the upper ones almost as strongly
        as the lowest, and thin metal lets them ring nearly as long. `brightness` tilts the upper
        partials' gains, a softer stick (`attack`, `stickCorner`) excites less above its corner;
        `t60` is the ring of the lowest. */
    Strike agogoStrike (const Context& c, double fundamental, double t60, double brightness, double attack,
                        double stickCorner = 12000.0)
    {
        Strike s;
        s.fundamental = fundamental;
        s.modes = { { 1.0, 1.0, t60 } };

        auto random = c.random (7);
        const double familyScale[] = { 1.0, 1.58, 2.35 };
        const double familyGain[] = { 1.0, 0.8, 0.6 };
        constexpr double highest = 15000.0;

        const auto tilted = [&] (double ratio)
        {
            return std::pow (ratio, brightness) / (1.0 + std::pow (ratio * fundamental / stickCorner, 4.0));
        };
        const auto ringOf = [t60] (double ratio) { return t60 * std::pow (ratio, -0.15); };

        for (std::size_t family = 0; family < std::size (familyScale); ++family)
        {
            for (int m = 2;; ++m)
            {
                const auto ratio = familyScale[family] * std::pow ((m - 0.5) / 1.5, 1.9);

                if (ratio * fundamental > highest)
                    break;

                if (ratio <= 1.0)
                    continue;

                const auto gain = 0.45 * familyGain[family] * tilted (ratio) * random.vary (1.0, 0.3);
                const auto ring = ringOf (ratio);
                s.modes.push_back ({ ratio, gain, ring });
                s.modes.push_back ({ ratio * (1.0 + 0.002 + 0.006 * random.nextDouble()), 0.6 * gain, 0.9 * ring });
            }
        }

        // Higher up the shell's modes crowd together, about one every 300 Hz as on a plate: one
        // partial at a random place in each slot.
        for (auto slot = 3.0 * fundamental; slot + 300.0 < highest; slot += 300.0)
        {
            const auto ratio = (slot + 300.0 * random.nextDouble()) / fundamental;
            s.modes.push_back ({ ratio, 0.15 * tilted (ratio) * random.vary (1.0, 0.5), ringOf (ratio) });
        }

        s.attack = attack;
        s.noise = { { 0.5 * (0.5 + brightness), 1500.0, 16000.0, { 0.0, 0.0005, 0.003 } } };
        return s;
    }
} // namespace

Stereo agogoLow (const Context& c)      { return renderStrike (c, agogoStrike (c, 650.0, 0.19, 0.3, 0.0002)); }
Stereo agogoHigh (const Context& c)     { return renderStrike (c, agogoStrike (c, 900.0, 0.21, 0.3, 0.0002)); }
Stereo agogoCapoeira (const Context& c) { return renderStrike (c, agogoStrike (c, 600.0, 0.45, 0.25, 0.0003)); }
Stereo agogoFunk (const Context& c)     { return renderStrike (c, agogoStrike (c, 820.0, 0.38, 0.3, 0.0002)); }
Stereo agogoIjexa (const Context& c)    { return renderStrike (c, agogoStrike (c, 540.0, 0.22, 0.3, 0.001, 7000.0)); }
Stereo agogoMaracatu (const Context& c) { return renderStrike (c, agogoStrike (c, 480.0, 0.18, 0.3, 0.0003)); }

Stereo cowbellGuiro (const Context& c)
{
    Strike bell;
    bell.fundamental = 587.0;
    bell.modes = { { 1.0, 1.0, 0.35 }, { 845.0 / 587.0, 0.8, 0.30 }, { 2.6, 0.2, 0.10 }, { 3.9, 0.12, 0.07 } };
    bell.attack = 0.0003;
    bell.noise = { { 0.25, 2000.0, 8000.0, { 0.0, 0.0, 0.005 } } };

    auto out = renderStrike (c, bell);
    addGuiroScrape (out, c, c.samplesFor (0.16), 0.32, 0.5);
    return out;
}

Stereo triangleLoop (const Context& c)
{
    // A bent steel rod: the free-bar series bends it out of its plane and, a little higher, in its
    // plane; the corners scatter the higher modes into a dense band up to about 20 kHz. A thin rod
    // radiates its lowest modes poorly and a steel beater excites the high ones best, so the
    // partials between 5 and 15 kHz carry the sound. An open stroke rings; the grip of a muted
    // stroke damps everything that is still sounding.
    const auto fundamental = 850.0;
    const double barSeries[] = { 1.0, 2.756, 5.404, 8.933, 13.344, 18.64, 24.81 };
    constexpr int strokes = 8;
    const auto spacing = 0.088;
    const auto highest = 0.45 * c.sampleRate;

    auto random = c.random (1);
    std::vector<double> frequencies, gains;

    const auto radiated = [] (double hz)
    {
        const auto rise = std::fmin (1.0, std::pow (hz / 5000.0, 1.3));
        return rise / (1.0 + std::pow (std::fmax (0.0, hz - 15000.0) / 3000.0, 2.0));
    };

    const auto addPartial = [&] (double hz, double gain)
    {
        if (hz < highest)
        {
            frequencies.push_back (random.vary (hz, 0.006));
            gains.push_back (random.vary (gain, 0.1));
        }
    };

    // Weak as it is, the lowest partial still gives the loop its pitch.
    addPartial (fundamental, 0.35);

    for (const auto plane : { 1.0, 1.13 })
    {
        for (const auto ratio : barSeries)
        {
            const auto hz = fundamental * ratio * plane;

            if (hz > fundamental)
                addPartial (hz, radiated (hz));
        }
    }

    for (auto slot = 3000.0; slot < highest; slot += 450.0)
    {
        const auto hz = slot + 450.0 * random.nextDouble();
        addPartial (hz, 0.7 * radiated (hz) * random.vary (1.0, 0.4));
    }

    std::vector<Resonator> modes (frequencies.size());

    const auto retune = [&] (bool open)
    {
        for (std::size_t m = 0; m < modes.size(); ++m)
        {
            const auto openT60 = 2.2 * std::pow (frequencies[m] / fundamental, -0.25);
            modes[m].tune (c.sampleRate, frequencies[m], open ? openT60 : 0.1);
        }
    };

    // The channels weigh the partials slightly differently, as two ears around the bar would.
    std::array<std::vector<double>, 2> heard;

    for (std::size_t ch = 0; ch < heard.size(); ++ch)
    {
        auto placement = c.random (ch + 50);

        for (std::size_t m = 0; m < gains.size(); ++m)
            heard[ch].push_back (m == 0 ? gains[m] : placement.vary (gains[m], 0.2));
    }

    Stereo out (c.frames);
    int next = 0;

    for (std::size_t i = 0; i < out[0].size(); ++i)
    {
        auto excitation = 0.0;

        if (next < strokes && static_cast<int> (i) == c.samplesFor (next * spacing + (next % 2 == 1 ? 0.006 : 0.0)))
        {
            const auto open = next % 2 == 0;
            retune (open);
            excitation = open ? 1.0 : 0.7;

            for (int ch = 0; ch < 2; ++ch)
            {
                auto noise = c.random (static_cast<std::uint64_t> (10 * next + ch + 2));
                addNoise (out[ch], noise, c.sampleRate, { 0.0, 0.0, 0.004 }, 0.3,
                          bandFilters (c.sampleRate, 4000.0, 0.0), static_cast<int> (i));
            }

            ++next;
        }

        for (std::size_t m = 0; m < modes.size(); ++m)
        {
            const auto y = modes[m].process (excitation);
            out[0][i] += heard[0][m] * y;
            out[1][i] += heard[1][m] * y;
        }
    }

    return out;
}
} // namespace vemplor::samples::instruments
