// Snares and the repinique: shell modes under band-passed wire noise.
#include "Instruments.h"
#include "Strike.h"

namespace vemplor::samples::instruments
{
namespace
{
    std::vector<std::array<double, 3>> shellModes (double t60)
    {
        return { { 1.00, 1.00, t60 }, { 2.00, 0.50, 0.75 * t60 }, { 3.18, 0.30, 0.55 * t60 },
                 { 4.16, 0.20, 0.45 * t60 }, { 5.62, 0.12, 0.35 * t60 } };
    }

    /** About 3% of pitch lost over the first 20 ms. */
    const PitchGlide snareGlide { 0.03, 0.02, 0.0, 0.1 };

    Strike snareStrike (double body, double shellT60, double wires, double wireLow, double wireHigh, double wireT60)
    {
        Strike s;
        s.fundamental = body;
        s.modes = shellModes (shellT60);
        s.glide = snareGlide;
        s.attack = 0.0005;
        s.noise = { { wires, wireLow, wireHigh, { 0.0005, 0.0, wireT60 } },
                    { 0.20, 1000.0, 6000.0, { 0.0, 0.0, 0.006 } } };      // stick on the head
        return s;
    }

    Strike caixaStrike()
    {
        auto s = snareStrike (330.0, 0.07, 5.0, 3000.0, 9000.0, 0.09);
        s.noise[1].gain = 0.3;
        s.noise[1].envelope.t60 = 0.004;
        return s;
    }
} // namespace

Stereo snare (const Context& c)
{
    return renderStrike (c, snareStrike (185.0, 0.20, 2.5, 2500.0, 11000.0, 0.22));
}

Stereo caixa (const Context& c)
{
    return renderStrike (c, caixaStrike());
}

Stereo caixaLoop (const Context& c)
{
    // A bar fragment of sixteenths with the samba lilt: the middle notes sit slightly late.
    const double times[] = { 0.0, 0.074, 0.136, 0.205 };
    const double accents[] = { 1.0, 0.5, 0.75, 0.55 };
    Stereo out (c.frames);
    const auto strike = caixaStrike();

    for (std::size_t i = 0; i < std::size (times); ++i)
        addStrike (out, c, strike, c.samplesFor (times[i]), accents[i], i);

    return out;
}

Stereo maracatuCaixa (const Context& c)
{
    return renderStrike (c, snareStrike (270.0, 0.10, 4.0, 3000.0, 9000.0, 0.13));
}

Stereo sambaSnare (const Context& c)
{
    return renderStrike (c, snareStrike (220.0, 0.30, 3.2, 2500.0, 8000.0, 0.30));
}

Stereo repinique (const Context& c)
{
    // Small, very high-tuned, no wires: a ringing head and a hard stick.
    Strike s;
    s.fundamental = 430.0;
    s.modes = { { 1.0, 1.0, 0.30 }, { 1.504, 0.6, 0.25 }, { 1.966, 0.45, 0.20 },
                { 2.405, 0.3, 0.16 }, { 2.832, 0.25, 0.12 }, { 3.3, 0.2, 0.10 } };
    s.glide = { 0.04, 0.02, 0.0, 0.1 };
    s.attack = 0.0004;
    s.noise = { { 0.40, 2000.0, 8000.0, { 0.0, 0.0, 0.010 } },
                { 0.15, 3000.0, 10000.0, { 0.0, 0.0, 0.05 } } };
    return renderStrike (c, s);
}
} // namespace vemplor::samples::instruments
