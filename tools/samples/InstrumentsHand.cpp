// Hand drums: congas, bongos, timbal, atabaque, tamborim and cajón.
#include "Instruments.h"
#include "Strike.h"

namespace vemplor::samples::instruments
{
namespace
{
    /** Hand-drum modes from the compressed membrane ratios with falling gains and decays. */
    std::vector<std::array<double, 3>> handModes (std::initializer_list<double> gains, double t60, double t60Slope)
    {
        std::vector<std::array<double, 3>> modes;
        std::size_t index = 0;

        for (auto g : gains)
        {
            const auto ratio = handDrumRatios[index % handDrumRatios.size()] + 0.9 * static_cast<double> (index / handDrumRatios.size());
            modes.push_back ({ ratio, g, t60 / (1.0 + t60Slope * (ratio - 1.0)) });
            ++index;
        }

        return modes;
    }

    /** Tension glide of a hand stroke: about 4/3 of the pitch at first, 1.12 after 100 ms. */
    const PitchGlide handGlide { 0.133, 0.025, 0.20, 0.17 };

    Strike handStrike (double fundamental, std::vector<std::array<double, 3>> modes, double slap)
    {
        Strike s;
        s.fundamental = fundamental;
        s.modes = std::move (modes);
        s.glide = handGlide;
        s.attack = 0.002;
        s.noise = { { slap, 1000.0, 5000.0, { 0.0005, 0.0, 0.015 } },
                    { 0.10, 0.0, 500.0, { 0.001, 0.0, 0.03 } } };
        return s;
    }
} // namespace

Stereo congaOpen (const Context& c)
{
    return renderStrike (c, handStrike (170.0, handModes ({ 1.0, 0.6, 0.3, 0.25, 0.15, 0.12, 0.08, 0.06 }, 0.26, 0.5), 0.08));
}

Stereo congaClosed (const Context& c)
{
    // A closed stroke: the hand stays on the head, so a 1-5 kHz crack of a few tens of ms is what
    // one hears first, with the upper head modes it throws up; under the hand the head still rings
    // for about a tenth of a second.
    auto s = handStrike (215.0, handModes ({ 0.4, 0.45, 0.45, 0.4, 0.35, 0.3, 0.25, 0.2 }, 0.15, 0.3), 4.0);
    s.attack = 0.0006;
    s.noise[0] = { 2.4, 1000.0, 5000.0, { 0.0003, 0.004, 0.025 } };
    return renderStrike (c, s);
}

Stereo bongoLow (const Context& c)
{
    auto s = handStrike (340.0, handModes ({ 1.0, 0.55, 0.35, 0.2, 0.12 }, 0.17, 0.4), 0.12);
    s.attack = 0.0012;
    return renderStrike (c, s);
}

Stereo bongoHigh (const Context& c)
{
    auto s = handStrike (455.0, handModes ({ 1.0, 0.55, 0.35, 0.2, 0.12 }, 0.15, 0.4), 0.14);
    s.attack = 0.001;
    return renderStrike (c, s);
}

Stereo bongoSlap (const Context& c)
{
    auto s = handStrike (510.0, handModes ({ 1.0, 0.6, 0.45, 0.3, 0.2 }, 0.12, 0.4), 0.30);
    s.attack = 0.0008;
    s.noise[0] = { 0.30, 1500.0, 6000.0, { 0.0003, 0.0, 0.012 } };
    return renderStrike (c, s);
}

Stereo timbal (const Context& c)
{
    // Tuned high, a thin synthetic head on a light conical shell, played with open slaps: strong
    // upper head modes and a bright shell ring over the crack, all ringing for a few tenths.
    auto modes = handModes ({ 0.6, 0.7, 0.7, 0.6, 0.55, 0.55, 0.5, 0.5, 0.45, 0.4, 0.4, 0.35 }, 0.42, 0.2);
    modes.push_back ({ 4.7, 0.6, 0.24 });
    modes.push_back ({ 6.1, 0.7, 0.2 });
    modes.push_back ({ 8.3, 0.55, 0.16 });
    modes.push_back ({ 11.2, 0.4, 0.12 });

    auto s = handStrike (250.0, std::move (modes), 2.0);
    s.attack = 0.0008;
    s.noise[0] = { 2.0, 1000.0, 6000.0, { 0.0003, 0.003, 0.03 } };
    s.drive = 1.2;
    return renderStrike (c, s);
}

Stereo atabaque (const Context& c)
{
    auto s = handStrike (150.0, handModes ({ 1.0, 0.55, 0.3, 0.18, 0.1 }, 0.30, 0.5), 0.08);
    s.attack = 0.0025;
    return renderStrike (c, s);
}

Stereo tamborim (const Context& c)
{
    // Tiny and tight; the free hand damps it, so every mode is short. Struck with a stick.
    Strike s;
    s.fundamental = 650.0;
    s.modes = handModes ({ 1.0, 0.6, 0.5, 0.4, 0.3, 0.2 }, 0.07, 0.3);
    s.glide = { 0.15, 0.004, 0.03, 0.02 };
    s.attack = 0.0003;
    s.noise = { { 0.35, 2500.0, 9000.0, { 0.0, 0.0, 0.008 } } };
    return renderStrike (c, s);
}

Stereo cajonBass (const Context& c)
{
    // Helmholtz resonance of the box at 91 Hz under the front plate's 110 Hz.
    Strike s;
    s.fundamental = 91.0;
    s.modes = { { 1.0, 1.0, 0.26 }, { 1.209, 0.8, 0.20 }, { 2.03, 0.25, 0.12 }, { 2.86, 0.15, 0.08 }, { 3.9, 0.08, 0.06 } };
    s.glide = { 0.10, 0.010, 0.0, 0.1 };
    s.attack = 0.003;
    s.drive = 1.3;
    s.noise = { { 0.20, 0.0, 400.0, { 0.001, 0.0, 0.04 } },
                { 0.05, 2000.0, 7000.0, { 0.002, 0.0, 0.10 } } };    // snare wires behind the plate
    return renderStrike (c, s);
}

Stereo cajonSlap (const Context& c)
{
    Strike s;
    s.fundamental = 110.0;
    s.modes = { { 1.0, 0.35, 0.12 }, { 2.3, 0.40, 0.08 }, { 3.6, 0.45, 0.06 },
                { 5.2, 0.40, 0.05 }, { 7.4, 0.30, 0.04 }, { 10.1, 0.20, 0.03 } };
    s.attack = 0.0005;
    s.noise = { { 1.80, 1000.0, 5000.0, { 0.0003, 0.0, 0.02 } },
                { 0.80, 2500.0, 8000.0, { 0.001, 0.0, 0.12 } } };
    return renderStrike (c, s);
}

Stereo cajonTip (const Context& c)
{
    Strike s;
    s.fundamental = 110.0;
    s.modes = { { 1.0, 0.40, 0.10 }, { 2.3, 0.35, 0.07 }, { 3.6, 0.25, 0.05 } };
    s.attack = 0.0008;
    s.noise = { { 0.90, 1500.0, 6000.0, { 0.0005, 0.0, 0.012 } },
                { 1.20, 3000.0, 9000.0, { 0.002, 0.0, 0.15 } } };
    return renderStrike (c, s);
}
} // namespace vemplor::samples::instruments
