// Bells: agogôs, the cowbell of the cowbell-guiro, and the triangle loop.
#include "Instruments.h"
#include "Strike.h"

namespace vemplor::samples::instruments
{
namespace
{
    /** Agogô: modes at 1, 4.08 and 6.669 of the pitch plus a fixed 3725 Hz shell mode. The
        fundamental is split into a bright part that halves within 50 ms and a ringing tail. */
    Strike agogoStrike (double fundamental, double t60, double brightness, double attack)
    {
        Strike s;
        s.fundamental = fundamental;
        s.modes = { { 1.0, 0.55, t60 },
                    { 1.002, 0.45, 0.12 },
                    { 4.08, 0.45 * brightness, 0.16 },
                    { 6.669, 0.28 * brightness, 0.12 },
                    { 3725.0 / fundamental, 0.22 * brightness, 0.10 } };
        s.attack = attack;
        s.noise = { { 0.25 * brightness, 2000.0, 9000.0, { 0.0, 0.0, 0.005 } } };
        return s;
    }
} // namespace

Stereo agogoLow (const Context& c)      { return renderStrike (c, agogoStrike (650.0, 0.19, 1.0, 0.0003)); }
Stereo agogoHigh (const Context& c)     { return renderStrike (c, agogoStrike (900.0, 0.21, 1.0, 0.0003)); }
Stereo agogoCapoeira (const Context& c) { return renderStrike (c, agogoStrike (600.0, 0.45, 0.9, 0.0004)); }
Stereo agogoFunk (const Context& c)     { return renderStrike (c, agogoStrike (820.0, 0.38, 1.0, 0.0003)); }
Stereo agogoIjexa (const Context& c)    { return renderStrike (c, agogoStrike (540.0, 0.22, 0.4, 0.0015)); }
Stereo agogoMaracatu (const Context& c) { return renderStrike (c, agogoStrike (480.0, 0.18, 0.8, 0.0004)); }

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
    // Free-bar partials and a few bending modes; an open stroke rings, the grip of a muted stroke
    // damps everything that is still sounding.
    const std::vector<std::array<double, 2>> partials { { 1.0, 1.0 }, { 2.76, 0.8 }, { 5.41, 0.7 }, { 8.94, 0.5 },
                                                        { 13.35, 0.3 }, { 1.72, 0.2 }, { 3.9, 0.35 }, { 6.6, 0.3 } };
    const auto fundamental = 850.0;
    constexpr int strokes = 8;
    const auto spacing = 0.088;

    auto random = c.random (1);
    std::vector<Resonator> modes (partials.size());
    std::vector<double> frequencies, gains;

    for (const auto& p : partials)
    {
        frequencies.push_back (random.vary (fundamental * p[0], 0.006));
        gains.push_back (random.vary (p[1], 0.1));
    }

    const auto retune = [&] (bool open)
    {
        for (std::size_t m = 0; m < modes.size(); ++m)
        {
            const auto openT60 = 2.2 * std::pow (frequencies[m] / fundamental, -0.4);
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
