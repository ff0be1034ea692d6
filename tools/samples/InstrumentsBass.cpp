// Bass drums: surdos, western kick, alfaia, ijexá bass drum and zabumba.
#include "Instruments.h"
#include "Strike.h"

namespace vemplor::samples::instruments
{
namespace
{
    /** Mode ratios measured on a two-headed bass drum: (0,1) of each head, (1,1) pair, upper modes. */
    std::vector<std::array<double, 3>> bassDrumModes (double t60, double brightness)
    {
        return { { 1.00, 1.00, t60 },
                 { 1.72, 0.35 * brightness, 0.65 * t60 },
                 { 1.86, 0.28 * brightness, 0.60 * t60 },
                 { 2.36, 0.25 * brightness, 0.40 * t60 },
                 { 2.72, 0.16 * brightness, 0.32 * t60 },
                 { 3.64, 0.09 * brightness, 0.22 * t60 },
                 { 4.50, 0.06 * brightness, 0.16 * t60 },
                 { 5.46, 0.04 * brightness, 0.12 * t60 } };
    }

    Strike surdoStrike (double fundamental, double t60)
    {
        Strike s;
        s.fundamental = fundamental;
        s.modes = bassDrumModes (t60, 1.0);
        s.glide = { 1.2, 0.010, 0.12, 0.18 };
        s.attack = 0.004;
        s.drive = 1.3;
        s.noise = { { 0.30, 0.0, 300.0, { 0.001, 0.0, 0.08 } },        // felt mallet thump
                    { 0.05, 600.0, 3000.0, { 0.0005, 0.0, 0.02 } } };  // mallet contact
        return s;
    }
} // namespace

Stereo surdo (const Context& c)
{
    return renderStrike (c, surdoStrike (54.0, 0.78));
}

Stereo surdoSecond (const Context& c)
{
    auto s = surdoStrike (68.0, 0.85);
    s.modes = bassDrumModes (0.85, 1.2);
    s.attack = 0.003;
    return renderStrike (c, s);
}

Stereo bassDrum (const Context& c)
{
    Strike s;
    s.fundamental = 50.0;
    s.modes = { { 1.00, 1.00, 0.42 }, { 1.72, 0.30, 0.30 }, { 1.86, 0.30, 0.28 }, { 2.36, 0.40, 0.20 },
                { 2.72, 0.25, 0.15 }, { 3.64, 0.15, 0.10 }, { 4.50, 0.10, 0.08 }, { 5.46, 0.08, 0.06 } };
    s.glide = { 4.6, 0.012, 0.40, 0.20 };
    s.attack = 0.0015;
    s.drive = 2.0;
    s.noise = { { 0.25, 1500.0, 6000.0, { 0.0, 0.0, 0.012 } },        // beater
                { 0.30, 0.0, 250.0, { 0.001, 0.0, 0.05 } } };
    return renderStrike (c, s);
}

Stereo alfaia (const Context& c)
{
    Strike s;
    s.fundamental = 90.0;
    s.modes = { { 1.00, 1.00, 0.55 }, { 1.50, 0.45, 0.40 }, { 1.98, 0.30, 0.30 },
                { 2.44, 0.20, 0.22 }, { 2.90, 0.12, 0.16 }, { 3.50, 0.08, 0.12 } };
    s.glide = { 1.5, 0.006, 0.15, 0.12 };
    s.attack = 0.0015;
    s.drive = 1.5;
    s.noise = { { 0.18, 800.0, 5000.0, { 0.0, 0.0, 0.015 } },         // wooden stick
                { 0.20, 0.0, 400.0, { 0.001, 0.0, 0.06 } } };
    return renderStrike (c, s);
}

Stereo ijexaBassDrum (const Context& c)
{
    Strike s;
    s.fundamental = 72.0;
    s.modes = bassDrumModes (0.55, 0.8);
    s.glide = { 0.8, 0.010, 0.10, 0.15 };
    s.attack = 0.005;
    s.drive = 1.2;
    s.noise = { { 0.25, 0.0, 300.0, { 0.001, 0.0, 0.07 } },
                { 0.04, 500.0, 2500.0, { 0.0005, 0.0, 0.02 } } };
    return renderStrike (c, s);
}

Stereo zabumbaLow (const Context& c)
{
    Strike s;
    s.fundamental = 85.0;
    s.modes = { { 1.00, 1.00, 0.26 }, { 1.72, 0.20, 0.15 }, { 2.36, 0.12, 0.10 } };
    s.glide = { 1.0, 0.008, 0.10, 0.08 };
    s.attack = 0.003;
    s.drive = 1.6;
    s.noise = { { 0.30, 0.0, 350.0, { 0.001, 0.0, 0.06 } },
                { 0.08, 500.0, 2500.0, { 0.0005, 0.0, 0.02 } } };
    return renderStrike (c, s);
}

Stereo zabumbaHigh (const Context& c)
{
    // The thin stick on the bright bottom head, with the low head answering faintly.
    Strike s;
    s.fundamental = 190.0;
    s.modes = { { 1.00, 0.70, 0.12 }, { 1.50, 0.50, 0.10 }, { 1.98, 0.45, 0.08 }, { 2.44, 0.35, 0.07 },
                { 2.90, 0.30, 0.06 }, { 3.50, 0.25, 0.05 }, { 4.20, 0.20, 0.04 }, { 0.447, 0.07, 0.14 } };
    s.glide = { 0.3, 0.005, 0.0, 0.1 };
    s.attack = 0.0005;
    s.noise = { { 1.00, 2000.0, 8000.0, { 0.0, 0.0, 0.02 } } };
    return renderStrike (c, s);
}
} // namespace vemplor::samples::instruments
