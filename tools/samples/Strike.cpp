#include "Strike.h"

namespace vemplor::samples
{
const std::array<double, 8> handDrumRatios { 1.0, 1.504, 1.966, 2.101, 2.405, 2.629, 2.832, 3.125 };

std::vector<Biquad> bandFilters (double sampleRate, double low, double high)
{
    std::vector<Biquad> filters;

    if (low > 0.0)
    {
        filters.push_back (Biquad::highPass (sampleRate, low));
        filters.push_back (Biquad::highPass (sampleRate, low));
    }

    if (high > 0.0)
    {
        filters.push_back (Biquad::lowPass (sampleRate, high));
        filters.push_back (Biquad::lowPass (sampleRate, high));
    }

    return filters;
}

void addStrike (Stereo& out, const Context& context, const Strike& strike, int start, double gain, std::uint64_t stroke)
{
    auto random = context.random (1000 * stroke);
    auto modes = modesFrom (strike.fundamental, strike.modes);
    scatterModes (modes, random);

    // Each channel hears the upper modes slightly differently; a bass fundamental stays shared.
    for (int ch = 0; ch < 2; ++ch)
    {
        auto heard = modes;
        auto placement = context.random (1000 * stroke + 500 + static_cast<std::uint64_t> (ch));

        for (std::size_t m = 0; m < heard.size(); ++m)
        {
            if (m == 0)
            {
                if (heard[m].frequency > 250.0)
                    heard[m].gain = placement.vary (heard[m].gain, 0.06);

                continue;
            }

            heard[m].gain = placement.vary (heard[m].gain, 0.2);
            heard[m].frequency = placement.vary (heard[m].frequency, 0.001);
        }

        Signal body (out[ch].size(), 0.0);
        addModes (body, context.sampleRate, heard, strike.glide, strike.attack, start);

        if (strike.drive > 0.0)
        {
            auto peak = 1.0e-12;

            for (auto s : body)
                peak = std::fmax (peak, std::fabs (s));

            for (auto& s : body)
                s /= peak;

            softClip (body, strike.drive);

            for (auto& s : body)
                s *= peak;
        }

        for (std::size_t i = 0; i < body.size(); ++i)
            out[ch][i] += gain * body[i];
    }

    for (std::size_t band = 0; band < strike.noise.size(); ++band)
    {
        const auto& layer = strike.noise[band];

        for (int ch = 0; ch < 2; ++ch)
        {
            auto noise = context.random (1000 * stroke + 10 * band + static_cast<std::uint64_t> (ch) + 1);
            addNoise (out[ch], noise, context.sampleRate, layer.envelope, gain * layer.gain,
                      bandFilters (context.sampleRate, layer.low, layer.high), start);
        }
    }
}

Stereo renderStrike (const Context& context, const Strike& strike)
{
    Stereo out (context.frames);
    addStrike (out, context, strike, 0, 1.0, 0);
    return out;
}
} // namespace vemplor::samples
