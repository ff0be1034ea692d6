// Hand claps: a few noise bursts around 1 kHz in quick succession and a faint room.
#include "Instruments.h"
#include "Strike.h"

namespace vemplor::samples::instruments
{
namespace
{
    struct Clapper
    {
        double delay;       // seconds
        double centre;      // band centre of the hands' air pocket
        double pan;         // -1 left .. 1 right
        double gain;
    };

    /** One clap: three quick pre-bursts 10 ms apart, then the main burst with a 20 ms decay. */
    void addClap (Stereo& out, const Context& c, const Clapper& clapper, double room, std::uint64_t stream)
    {
        auto timing = c.random (stream);
        const auto start = c.samplesFor (clapper.delay);
        const double burstTimes[] = { 0.0, 0.010, 0.020, 0.030 };

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto side = ch == 0 ? 1.0 - 0.5 * clapper.pan : 1.0 + 0.5 * clapper.pan;
            auto noise = c.random (stream + static_cast<std::uint64_t> (ch) + 1);
            auto jitter = timing;

            for (std::size_t b = 0; b < std::size (burstTimes); ++b)
            {
                const auto last = b + 1 == std::size (burstTimes);
                const auto at = start + c.samplesFor (burstTimes[b] + (b == 0 ? 0.0 : 0.0015 * jitter.nextBipolar()));
                const Envelope env { 0.0003, 0.0, last ? 0.06 : 0.012 };
                const auto centre = noise.vary (clapper.centre, 0.05);
                addNoise (out[ch], noise, c.sampleRate, env, side * clapper.gain * (last ? 1.0 : 0.7),
                          { Biquad::bandPass (c.sampleRate, centre, 1.6), Biquad::lowPass (c.sampleRate, 7000.0) }, at);
            }

            addNoise (out[ch], noise, c.sampleRate, { 0.004, 0.0, 0.25 }, side * clapper.gain * room,
                      bandFilters (c.sampleRate, 400.0, 4000.0), start + c.samplesFor (0.03));
        }
    }
} // namespace

Stereo claps (const Context& c)
{
    // Three people clapping together, never quite at once.
    Stereo out (c.frames);
    addClap (out, c, { 0.0, 1050.0, -0.3, 1.0 }, 0.08, 1);
    addClap (out, c, { 0.006, 1150.0, 0.35, 0.85 }, 0.08, 10);
    addClap (out, c, { 0.013, 1000.0, 0.0, 0.75 }, 0.08, 20);
    return out;
}

Stereo clapSingle (const Context& c)
{
    Stereo out (c.frames);
    addClap (out, c, { 0.0, 1120.0, 0.05, 1.0 }, 0.05, 1);
    return out;
}
} // namespace vemplor::samples::instruments
