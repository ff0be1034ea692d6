// Jingles and beads: pandeiro strokes, chocalho and shaker, all from the particle model.
#include "Instruments.h"
#include "Strike.h"

namespace vemplor::samples::instruments
{
namespace
{
    /** Platinelas: jingle resonances near 5.6 and 8.1 kHz, retuned at every collision, and the
        frame's shell near 2.3 kHz. */
    ParticleModel jingles (double t60, double density, double lower)
    {
        ParticleModel m;
        m.energy = [t60] (double t) { return decayAt (t, t60); };
        m.collisionsPerSecond = density;
        m.soundDecay = 0.002;
        m.resonances = { { 5600.0 * lower, 1.0, 0.05 }, { 8100.0 * lower, 0.8, 0.04 },
                         { 2300.0 * lower, 0.25, 0.03 }, { 11000.0 * lower, 0.35, 0.03 } };
        m.retune = 0.05;
        return m;
    }

    struct PandeiroStroke
    {
        double membrane;        // pitch of the head, 0 for none
        double membraneGain;
        double membraneT60;
        double slap;            // 1-5 kHz burst of a slap
        double jingleGain;
        double jingleT60;       // of the stroke's energy; the rattle falls about three times as fast,
                                // so 0.45 s keeps the jingles sizzling for some 160 ms
        double lower = 1.0;     // scales the jingle resonances
    };

    Stereo renderPandeiro (const Context& c, const PandeiroStroke& p)
    {
        Stereo out (c.frames);

        if (p.membrane > 0.0)
        {
            Strike head;
            head.fundamental = p.membrane;
            head.modes = { { 1.0, 1.0, p.membraneT60 }, { 1.504, 0.45, 0.8 * p.membraneT60 },
                           { 1.966, 0.25, 0.6 * p.membraneT60 }, { 2.405, 0.15, 0.5 * p.membraneT60 } };
            head.glide = { 0.133, 0.025, 0.20, 0.17 };
            head.attack = 0.0015;

            if (p.slap > 0.0)
                head.noise = { { p.slap, 1000.0, 5000.0, { 0.0003, 0.0, 0.015 } } };

            addStrike (out, c, head, 0, p.membraneGain, 0);
        }

        const auto model = jingles (p.jingleT60, 3000.0, p.lower);

        for (int ch = 0; ch < 2; ++ch)
        {
            auto random = c.random (static_cast<std::uint64_t> (ch) + 100);
            addParticles (out[ch], random, c.sampleRate, model, p.jingleGain);
        }

        return out;
    }
} // namespace

Stereo pandeiroJingles (const Context& c)   { return renderPandeiro (c, { 210.0, 0.25, 0.06, 0.0, 1.0, 0.45 }); }
Stereo pandeiroOpen (const Context& c)      { return renderPandeiro (c, { 160.0, 1.0, 0.22, 0.0, 0.08, 0.5 }); }
Stereo pandeiroSlap (const Context& c)      { return renderPandeiro (c, { 230.0, 0.8, 0.08, 1.5, 0.25, 0.3 }); }
Stereo pandeiroLow (const Context& c)       { return renderPandeiro (c, { 140.0, 1.0, 0.22, 0.0, 0.065, 0.45 }); }
Stereo pandeiroLowSecond (const Context& c) { return renderPandeiro (c, { 125.0, 1.0, 0.25, 0.0, 0.055, 0.5 }); }
Stereo pandeiroCapoeira (const Context& c)  { return renderPandeiro (c, { 120.0, 1.0, 0.22, 0.0, 0.09, 0.55, 0.86 }); }

Stereo chocalho (const Context& c)
{
    ParticleModel m;
    m.energy = [] (double t) { return t < 0.005 ? 0.4 + 0.6 * t / 0.005 : Envelope { 0.0, 0.03, 0.38 }.at (t - 0.005); };
    m.collisionsPerSecond = 6000.0;
    m.resonances = { { 5600.0, 1.0, 0.03 }, { 8100.0, 0.9, 0.03 }, { 3500.0, 0.4, 0.02 }, { 11000.0, 0.5, 0.02 } };

    Stereo out (c.frames);

    for (int ch = 0; ch < 2; ++ch)
    {
        auto random = c.random (static_cast<std::uint64_t> (ch) + 1);
        addParticles (out[ch], random, c.sampleRate, m, 1.0);
    }

    return out;
}

Stereo shaker (const Context& c)
{
    // Beads in a gourd: the stroke's energy swells for 27 ms, then dies.
    ParticleModel m;
    m.energy = [] (double t) { return t < 0.027 ? 0.35 + 0.65 * t / 0.027 : decayAt (t - 0.027, 0.17); };
    m.collisionsPerSecond = 4000.0;
    m.soundDecay = 0.0015;
    m.resonances = { { 3200.0, 0.6, 0.01 }, { 5500.0, 1.0, 0.01 } };

    Stereo out (c.frames);

    for (int ch = 0; ch < 2; ++ch)
    {
        auto random = c.random (static_cast<std::uint64_t> (ch) + 1);
        addParticles (out[ch], random, c.sampleRate, m, 1.0);
        applyFilter (out[ch], Biquad::highPass (c.sampleRate, 4500.0));
    }

    return out;
}
} // namespace vemplor::samples::instruments
