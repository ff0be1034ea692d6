#include "ShippedSamples.h"

#include <gtest/gtest.h>

#include <map>

namespace vemplor::samples::test
{
namespace
{
    struct Range
    {
        double low, high;
        bool contains (double x) const { return x >= low && x <= high; }
    };

    constexpr Range any { 0.0, 1.0e9 };

    struct Character
    {
        const char* stem;
        Range fundamentalHz;
        Range decaySeconds;     // from the onset to -40 dB for good
        Range centroidHz;
    };

    // Pitch, ring and brightness of each family, from the instruments: the drums' tunings, the
    // published mode and decay figures of the sound-design note, and recordings of the real thing.
    // Brightness is the centroid of the whole sound's power spectrum; ring is the time from the
    // onset until the level stays 40 dB under its peak.
    const Character characters[] = {
        // bass drums: a low fundamental that rings, weight below 400 Hz
        { "surdo",     { 45, 70 },      { 0.35, 0.8 },  { 0, 300 } },
        { "surdob",    { 55, 90 },      { 0.35, 0.9 },  { 0, 300 } },
        { "bdrum",     { 40, 80 },      { 0.15, 0.45 }, { 0, 400 } },
        { "alfaia",    { 70, 120 },     { 0.2, 0.65 },  { 0, 400 } },
        { "bdixexa",   { 55, 100 },     { 0.2, 0.6 },   { 0, 400 } },
        { "zab1",      { 60, 110 },     { 0.1, 0.5 },   { 0, 400 } },
        { "zab2",      { 150, 260 },    { 0.03, 0.25 }, any },
        // hand drums: a slap or closed stroke is its 1-5 kHz crack, centroid near 1 kHz, though a
        // closed conga's head still rings under the hand; so is the high-tuned timbal, which also
        // rings for a few tenths of a second
        { "congao",    { 150, 250 },    { 0.1, 0.25 },  any },
        { "congac",    { 150, 280 },    { 0.08, 0.15 }, { 700, 1500 } },
        { "bongol",    { 280, 450 },    { 0.05, 0.19 }, any },
        { "bongoh",    { 380, 600 },    { 0.05, 0.17 }, any },
        { "bongohi",   { 400, 700 },    { 0.03, 0.17 }, { 700, 1500 } },
        { "timbal",    { 180, 350 },    { 0.2, 0.45 },  { 700, 1500 } },
        { "atabaq",    { 110, 220 },    { 0.1, 0.37 },  any },
        { "tamborim",  { 450, 1000 },   { 0.02, 0.1 },  { 600, 3000 } },
        { "cajon1",    { 75, 130 },     { 0.08, 0.33 }, { 0, 600 } },
        { "cajon2",    any,             any,            { 700, 1500 } },
        { "pandeiro2", { 100, 260 },    any,            any },
        { "panlow",    { 100, 260 },    any,            any },
        { "panlow2",   { 100, 260 },    any,            any },
        { "pancap",    { 100, 260 },    any,            any },
        // snares: short noisy wires well above the shell; the caixa's wires are most of its mix
        { "caixa",     any,             { 0.02, 0.1 },  { 3000, 9000 } },
        { "cmar",      any,             { 0.03, 0.15 }, { 3000, 9000 } },
        { "snare",     any,             { 0.06, 0.3 },  { 1000, 9000 } },
        { "sdsamba",   any,             { 0.08, 0.43 }, { 1000, 9000 } },
        { "repique",   { 300, 700 },    { 0.08, 0.4 },  any },
        // metal: hats through band- and high-passes near 8-12 kHz; the crash rings for 2.5-3.2 s
        // with its centroid at about 4-6 kHz; an agogô is a thin bell struck with a stick, bright
        // from its pitch up (the ijexá bell softer and darker), and a steel triangle is its high
        // partials
        { "hh",        any,             { 0.02, 0.1 },  { 7000, 16000 } },
        { "hhhigh",    any,             { 0.02, 0.12 }, { 7000, 16000 } },
        { "openh",     any,             { 0.1, 0.22 },  { 7000, 16000 } },
        { "hhixexa",   any,             { 0.05, 0.22 }, { 6000, 16000 } },
        { "hhbaiao",   any,             { 0.1, 0.36 },  { 7000, 16000 } },
        { "prato",     any,             { 0.05, 0.25 }, { 3000, 14000 } },
        { "crash",     any,             { 2.5, 3.2 },   { 4000, 6000 } },
        { "agogo1",    { 600, 700 },    { 0.05, 0.2 },  { 2500, 6500 } },
        { "agogo2",    { 800, 1050 },   { 0.05, 0.22 }, { 2500, 6500 } },
        { "agocapo",   { 400, 1000 },   { 0.1, 0.5 },   { 2500, 6500 } },
        { "agofun",    { 400, 1000 },   { 0.1, 0.41 },  { 2500, 6500 } },
        { "agoixe",    { 400, 1000 },   { 0.05, 0.25 }, { 1500, 4000 } },
        { "agomar",    { 400, 1000 },   { 0.05, 0.2 },  { 2500, 6500 } },
        { "cowguiro",  { 520, 620 },    { 0.3, 0.53 },  any },
        { "triloop",   { 600, 1500 },   { 0.4, 0.73 },  { 6000, 12000 } },
        // woods: a clave rings 25-100 ms, a block's hollow body near 0.8-1.2 kHz 100-150 ms; the
        // thin sticks and shells are shorter
        { "clave",     { 2000, 3000 },  { 0.025, 0.1 }, any },
        { "madeira",   { 800, 1200 },   { 0.1, 0.15 },  any },
        { "aguidavi1", { 1000, 3000 },  { 0.005, 0.08 }, any },
        { "aguidavi2", { 1000, 3000 },  { 0.005, 0.08 }, any },
        { "casc",      any,             { 0.02, 0.15 }, { 1000, 6000 } },
        { "castan",    any,             { 0.005, 0.08 }, { 1000, 6000 } },
        // shaken, scraped, clapped: jingles sizzle 150-250 ms after an open stroke
        { "shaker",    any,             { 0.03, 0.2 },  { 4000, 14000 } },
        { "choc",      any,             { 0.15, 0.25 }, { 4000, 14000 } },
        { "pandeiro1", any,             { 0.15, 0.25 }, { 3000, 14000 } },
        { "guiro",     any,             { 0.15, 0.33 }, { 1500, 6000 } },
        { "reco",      any,             { 0.15, 0.3 },  { 2500, 9000 } },
        { "claps",     any,             { 0.03, 0.25 }, { 800, 4000 } },
        { "clap2",     any,             { 0.03, 0.2 },  { 800, 4000 } },
        // voices
        { "cuica1",    { 400, 800 },    any,            { 300, 1500 } },
        { "cuica2",    { 600, 1100 },   any,            { 300, 1500 } },
        { "apito",     { 2400, 3600 },  any,            { 2400, 6000 } },
        { "apito2",    { 2400, 3600 },  any,            { 2400, 6000 } },
    };

    const Measures& measuresOf (const std::string& stem)
    {
        static std::map<std::string, Measures> cache;
        const auto found = cache.find (stem);

        if (found != cache.end())
            return found->second;

        const auto& s = shipped (stem);
        return cache[stem] = measure (s.audio, true);
    }

    Signal slice (const ShippedSample& s, double fromSeconds, double toSeconds)
    {
        const auto rate = static_cast<double> (s.audio.sampleRate);
        const auto begin = std::min (s.mono.size(), static_cast<std::size_t> (fromSeconds * rate));
        const auto end = std::min (s.mono.size(), static_cast<std::size_t> (toSeconds * rate));
        return Signal (s.mono.begin() + static_cast<std::ptrdiff_t> (begin), s.mono.begin() + static_cast<std::ptrdiff_t> (end));
    }
} // namespace

TEST (SampleCharacter, EachInstrumentKeepsItsPitchRingAndBrightness)
{
    for (const auto& c : characters)
    {
        SCOPED_TRACE (c.stem);
        const auto& m = measuresOf (c.stem);

        if (c.fundamentalHz.high < any.high)
        {
            EXPECT_TRUE (c.fundamentalHz.contains (m.fundamentalHz)) << "fundamental " << m.fundamentalHz << " Hz";
        }

        EXPECT_TRUE (c.decaySeconds.contains (m.decaySeconds)) << "decay to -40 dB " << m.decaySeconds << " s";
        EXPECT_TRUE (c.centroidHz.contains (m.centroidHz)) << "centroid " << m.centroidHz << " Hz";
    }
}

TEST (SampleCharacter, PairedInstrumentsKeepTheirIntervalsAndContrasts)
{
    struct Relation
    {
        const char* higher;
        const char* lower;
        double Measures::*measure;
        Range ratio;
    };

    const Relation relations[] = {
        { "bongoh", "bongol", &Measures::fundamentalHz, { 1.25, 1.55 } },     // a fourth to a fifth
        { "agogo2", "agogo1", &Measures::fundamentalHz, { 1.3, 1.55 } },
        { "surdob", "surdo", &Measures::fundamentalHz, { 1.1, 1.7 } },        // the second surdo answers higher
        { "bongoh", "congao", &Measures::fundamentalHz, { 1.8, 4.0 } },
        { "congao", "congac", &Measures::decaySeconds, { 1.8, 10.0 } },       // open rings, closed is damped
        { "openh", "hh", &Measures::decaySeconds, { 1.5, 10.0 } },
        { "agogo1", "agoixe", &Measures::centroidHz, { 1.2, 4.0 } },          // the ijexá bell is darker
        { "surdob", "zab1", &Measures::decaySeconds, { 1.5, 10.0 } },         // the zabumba's low head is muted
    };

    for (const auto& r : relations)
    {
        SCOPED_TRACE (std::string (r.higher) + " over " + r.lower);
        const auto ratio = measuresOf (r.higher).*r.measure / measuresOf (r.lower).*r.measure;
        EXPECT_TRUE (r.ratio.contains (ratio)) << "ratio " << ratio;
    }
}

TEST (SampleCharacter, CrashStaysBroadAndBrightForItsWholeLength)
{
    const auto& crash = shipped ("crash");
    const auto rate = static_cast<double> (crash.audio.sampleRate);

    // A gong-like crash is bright only in its first few tenths and then leaves low modes ringing.
    for (const auto from : { 0.0, 0.5, 1.0, 1.5, 2.0 })
    {
        SCOPED_TRACE (from);
        const auto centroid = spectralCentroidHz (slice (crash, from, from + 0.5), rate);
        EXPECT_TRUE ((Range { 4000, 6000 }.contains (centroid))) << "centroid " << centroid << " Hz";
    }

    const auto& m = measuresOf ("crash");
    EXPECT_GE (m.topDecibels - m.lowDecibels, 15.0) << "3-10 kHz " << m.topDecibels << " dB, under 1 kHz "
                                                   << m.lowDecibels << " dB";
}

TEST (SampleCharacter, StruckMetalRingsWithManyBrightPartials)
{
    struct Case
    {
        const char* stem;
        double leastHighDecibels;   // share of power above 5 kHz
        int fewestPartials;         // ringing partials within 30 dB of the strongest
        Range strongestHz;          // where the strongest partial lies
    };

    // A few pure modes sound like a sine bell, not metal struck with a stick: an agogô rings with
    // many inharmonic partials from its pitch up to 10-15 kHz, more than a sixteenth of its power
    // above 5 kHz (the soft ijexá bell a hundredth); a steel triangle has dozens up to about
    // 20 kHz, the strongest between 5 and 15 kHz and most of its power above 5 kHz.
    const Case cases[] = {
        { "agogo1", -12.0, 12, any },  { "agogo2", -12.0, 12, any }, { "agocapo", -12.0, 12, any },
        { "agofun", -12.0, 12, any },  { "agomar", -12.0, 12, any }, { "agoixe", -20.0, 12, any },
        { "triloop", -3.0, 24, { 5000, 15000 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stem);
        const auto& s = shipped (c.stem);
        const auto rate = static_cast<double> (s.audio.sampleRate);
        EXPECT_GE (measuresOf (c.stem).highDecibels, c.leastHighDecibels);

        const auto partials = partialCount (s.mono, rate, 400.0, 16000.0);
        EXPECT_GE (partials, c.fewestPartials) << partials << " partials";

        const auto strongestHz = strongestPartialHz (s.mono, rate);
        EXPECT_TRUE (c.strongestHz.contains (strongestHz)) << "strongest partial at " << strongestHz << " Hz";
    }
}

TEST (SampleCharacter, JinglesKeepSizzlingAfterTheHit)
{
    struct Case
    {
        const char* stem;
        Range decaySeconds;
    };

    // The jingles alone, above the pandeiro's head: open strokes sizzle 150-250 ms, the slap's
    // hand shortens them a little.
    const Case cases[] = {
        { "pandeiro1", { 0.15, 0.25 } }, { "pandeiro2", { 0.15, 0.25 } }, { "panlow", { 0.15, 0.25 } },
        { "panlow2", { 0.15, 0.25 } },   { "pancap", { 0.15, 0.25 } },    { "choc", { 0.15, 0.25 } },
        { "panhi", { 0.1, 0.25 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stem);
        const auto& s = shipped (c.stem);
        const auto rate = static_cast<double> (s.audio.sampleRate);
        auto jingles = s.mono;

        for (int stage = 0; stage < 2; ++stage)
            Biquad::highPass (rate, 3000.0).processInPlace (jingles);

        const auto decay = decaySeconds (jingles, rate);
        EXPECT_TRUE (c.decaySeconds.contains (decay)) << "jingles fall 40 dB in " << decay << " s";
    }
}
} // namespace vemplor::samples::test
