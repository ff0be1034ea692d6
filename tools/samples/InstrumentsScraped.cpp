// Scrapers: guiro and reco-reco, as trains of tooth clicks into body resonances.
#include "Instruments.h"
#include "Strike.h"

namespace vemplor::samples::instruments
{
namespace
{
    struct Scrape
    {
        double seconds = 0.2;
        double rateFrom = 50.0;     // teeth per second at the start of the stroke
        double rateTo = 50.0;       // and at its end
        std::vector<Mode> resonances;
        double clickDecay = 0.0007; // time constant of one tooth's noise burst
        double direct = 0.2;        // share of the raw, high-passed click
    };

    struct Tooth
    {
        std::size_t at;
        double level;
    };

    /** Tooth times and levels along a stroke: a firm first tooth, a steady middle, a lifted end. */
    std::vector<Tooth> teethOf (const Context& c, const Scrape& s, int start, Random& random)
    {
        std::vector<Tooth> teeth;
        auto t = 0.0;

        while (t < s.seconds)
        {
            const auto progress = t / s.seconds;
            const auto shape = progress < 0.7 ? 1.0 - 0.3 * progress : 0.79 * (1.0 - progress) / 0.3 + 0.1;
            const auto level = (t == 0.0 ? 1.3 : shape) * (0.75 + 0.25 * random.nextDouble());
            teeth.push_back ({ static_cast<std::size_t> (start + c.samplesFor (t)), level });

            const auto rate = s.rateFrom + (s.rateTo - s.rateFrom) * progress;
            t += random.vary (1.0 / rate, 0.12);
        }

        return teeth;
    }

    void addScrape (Stereo& out, const Context& c, const Scrape& s, int start, double gain, std::uint64_t stream)
    {
        auto timing = c.random (stream);
        const auto teeth = teethOf (c, s, start, timing);
        const auto burstStep = std::exp (-1.0 / (s.clickDecay * c.sampleRate));

        for (int ch = 0; ch < 2; ++ch)
        {
            auto noise = c.random (stream + static_cast<std::uint64_t> (ch) + 1);
            std::vector<Resonator> bands;

            for (const auto& r : s.resonances)
                bands.emplace_back (c.sampleRate, noise.vary (r.frequency, 0.01), r.t60);

            auto direct = Biquad::highPass (c.sampleRate, 3000.0);
            std::size_t next = 0;
            auto burst = 0.0;

            for (auto i = static_cast<std::size_t> (start); i < out[ch].size(); ++i)
            {
                while (next < teeth.size() && teeth[next].at == i)
                    burst += teeth[next++].level;

                const auto x = burst * noise.nextBipolar();
                burst *= burstStep;
                auto y = s.direct * direct.process (x);

                for (std::size_t b = 0; b < bands.size(); ++b)
                    y += s.resonances[b].gain * bands[b].process (x);

                out[ch][i] += gain * y;
            }
        }
    }

    Scrape guiroStroke (double seconds, double rateFrom, double rateTo)
    {
        Scrape s;
        s.seconds = seconds;
        s.rateFrom = rateFrom;
        s.rateTo = rateTo;
        s.resonances = { { 2500.0, 1.0, 0.02 }, { 4000.0, 0.7, 0.015 }, { 900.0, 0.35, 0.03 } };
        return s;
    }
} // namespace

void addGuiroScrape (Stereo& out, const Context& context, int start, double seconds, double gain)
{
    addScrape (out, context, guiroStroke (seconds, 48.0, 62.0), start, gain, 500);
}

Stereo guiro (const Context& c)
{
    // A long stroke down and a short one back up.
    Stereo out (c.frames);
    addScrape (out, c, guiroStroke (0.21, 45.0, 70.0), 0, 1.0, 1);
    addScrape (out, c, guiroStroke (0.06, 75.0, 60.0), c.samplesFor (0.245), 0.8, 20);
    return out;
}

Stereo recoReco (const Context& c)
{
    // A stick along steel springs over a box: fast, bright and ringing.
    Scrape s;
    s.seconds = 0.26;
    s.rateFrom = 95.0;
    s.rateTo = 125.0;
    s.resonances = { { 3200.0, 1.0, 0.04 }, { 8000.0, 0.8, 0.03 }, { 5100.0, 0.4, 0.03 }, { 1500.0, 0.2, 0.05 } };
    s.clickDecay = 0.0004;
    s.direct = 0.3;

    Stereo out (c.frames);
    addScrape (out, c, s, 0, 1.0, 1);
    return out;
}
} // namespace vemplor::samples::instruments
