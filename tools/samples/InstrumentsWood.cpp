// Woods: clave, wood block, aguidavi sticks, cáscara and castanets. Short and dry but for the hollow block.
#include "Instruments.h"
#include "Strike.h"

namespace vemplor::samples::instruments
{
namespace
{
    /** Free wooden bar: modes 1, 2.777, 7.378 and 15.377 dying in 39, 26, 26 and 16 ms. */
    Strike woodBar (double fundamental, double decayScale, double click)
    {
        Strike s;
        s.fundamental = fundamental;
        s.modes = { { 1.0, 1.0, 0.039 * decayScale }, { 2.777, 0.45, 0.026 * decayScale },
                    { 7.378, 0.22, 0.026 * decayScale }, { 15.377, 0.08, 0.016 * decayScale } };
        s.attack = 0.0002;
        s.noise = { { click, 1000.0, 8000.0, { 0.0, 0.0, 0.004 } } };
        return s;
    }
} // namespace

Stereo clave (const Context& c)
{
    Strike s;
    s.fundamental = 2500.0;
    s.modes = { { 1.0, 1.0, 0.07 }, { 2.71, 0.06, 0.02 } };
    s.attack = 0.0002;
    s.noise = { { 0.20, 2000.0, 8000.0, { 0.0, 0.0, 0.003 } } };
    return renderStrike (c, s);
}

Stereo woodBlock (const Context& c)
{
    // The hollow block's main resonance is coupled to its cavity and rings far longer than a
    // solid bar's fundamental; the bar's upper modes still die within tens of milliseconds.
    auto s = woodBar (850.0, 1.0, 0.25);
    s.modes[0] = { 1.0, 1.0, 0.19 };
    return renderStrike (c, s);
}

Stereo aguidaviLow (const Context& c)
{
    return renderStrike (c, woodBar (1600.0, 0.8, 0.35));
}

Stereo aguidaviHigh (const Context& c)
{
    return renderStrike (c, woodBar (1950.0, 0.8, 0.35));
}

Stereo cascara (const Context& c)
{
    // The metal shell of the timbal under a stick: inharmonic shell modes and a rimshot crack.
    Strike s;
    s.fundamental = 1150.0;
    s.modes = { { 1.0, 1.0, 0.12 }, { 1.62, 0.7, 0.10 }, { 2.43, 0.5, 0.09 },
                { 3.5, 0.35, 0.07 }, { 4.8, 0.25, 0.06 }, { 6.1, 0.2, 0.05 } };
    s.attack = 0.0002;
    s.noise = { { 0.50, 2000.0, 7000.0, { 0.0, 0.0, 0.02 } } };
    return renderStrike (c, s);
}

Stereo castanets (const Context& c)
{
    // Two shells clapping: a 1.6 kHz mode that chirps down from 1.9 kHz in a few ms, played as a flam.
    Strike s;
    s.fundamental = 1600.0;
    s.modes = { { 1.0, 1.0, 0.025 }, { 2.1, 0.5, 0.018 }, { 3.4, 0.3, 0.012 } };
    s.glide = { 0.19, 0.0015, 0.0, 0.1 };
    s.attack = 0.0002;
    s.noise = { { 0.40, 1500.0, 8000.0, { 0.0, 0.0, 0.003 } } };

    Stereo out (c.frames);
    addStrike (out, c, s, 0, 0.6, 0);
    addStrike (out, c, s, c.samplesFor (0.024), 1.0, 1);
    return out;
}
} // namespace vemplor::samples::instruments
