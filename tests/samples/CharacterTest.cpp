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
        Range decaySeconds;     // to -40 dB
        Range centroidHz;
    };

    // Pitch, ring and brightness of each family, from the drums' tunings and the kit's design.
    const Character characters[] = {
        // bass drums: a low fundamental that rings, weight below 400 Hz
        { "surdo",     { 45, 70 },      { 0.35, 0.8 },  { 0, 300 } },
        { "surdob",    { 55, 90 },      { 0.35, 0.9 },  { 0, 300 } },
        { "bdrum",     { 40, 80 },      { 0.15, 0.45 }, { 0, 400 } },
        { "alfaia",    { 70, 120 },     { 0.2, 0.65 },  { 0, 400 } },
        { "bdixexa",   { 55, 100 },     { 0.2, 0.6 },   { 0, 400 } },
        { "zab1",      { 60, 110 },     { 0.1, 0.5 },   { 0, 400 } },
        { "zab2",      { 150, 260 },    { 0.03, 0.25 }, any },
        // hand drums
        { "congao",    { 150, 250 },    { 0.1, 0.25 },  any },
        { "congac",    { 150, 280 },    { 0.02, 0.1 },  any },
        { "bongol",    { 280, 450 },    { 0.05, 0.19 }, any },
        { "bongoh",    { 380, 600 },    { 0.05, 0.17 }, any },
        { "bongohi",   { 400, 700 },    { 0.03, 0.17 }, any },
        { "timbal",    { 180, 350 },    { 0.1, 0.45 },  any },
        { "atabaq",    { 110, 220 },    { 0.1, 0.37 },  any },
        { "tamborim",  { 450, 1000 },   { 0.02, 0.1 },  { 600, 3000 } },
        { "cajon1",    { 75, 130 },     { 0.08, 0.33 }, { 0, 600 } },
        { "pandeiro2", { 100, 260 },    any,            any },
        { "panlow",    { 100, 260 },    any,            any },
        { "panlow2",   { 100, 260 },    any,            any },
        { "pancap",    { 100, 260 },    any,            any },
        // snares: short noisy wires well above the shell
        { "caixa",     any,             { 0.02, 0.1 },  { 3000, 9000 } },
        { "cmar",      any,             { 0.03, 0.15 }, { 3000, 9000 } },
        { "snare",     any,             { 0.06, 0.3 },  { 2500, 9000 } },
        { "sdsamba",   any,             { 0.08, 0.43 }, { 2500, 9000 } },
        { "repique",   { 300, 700 },    { 0.08, 0.4 },  any },
        // metal
        { "hh",        any,             { 0.02, 0.1 },  { 7000, 16000 } },
        { "hhhigh",    any,             { 0.02, 0.12 }, { 7000, 16000 } },
        { "openh",     any,             { 0.1, 0.22 },  { 7000, 16000 } },
        { "hhixexa",   any,             { 0.05, 0.22 }, { 6000, 16000 } },
        { "hhbaiao",   any,             { 0.1, 0.36 },  { 7000, 16000 } },
        { "prato",     any,             { 0.05, 0.25 }, { 3000, 14000 } },
        { "crash",     any,             { 2.0, 3.19 },  { 2000, 12000 } },
        { "agogo1",    { 600, 700 },    { 0.05, 0.2 },  any },
        { "agogo2",    { 800, 1050 },   { 0.05, 0.22 }, any },
        { "agocapo",   { 400, 1000 },   { 0.1, 0.5 },   any },
        { "agofun",    { 400, 1000 },   { 0.1, 0.41 },  any },
        { "agoixe",    { 400, 1000 },   { 0.05, 0.25 }, any },
        { "agomar",    { 400, 1000 },   { 0.05, 0.2 },  any },
        { "cowguiro",  { 520, 620 },    { 0.3, 0.53 },  any },
        { "triloop",   { 600, 1500 },   { 0.4, 0.73 },  { 1500, 9000 } },
        // woods: very short
        { "clave",     { 2000, 3000 },  { 0.01, 0.1 },  any },
        { "madeira",   { 500, 1500 },   { 0.01, 0.1 },  any },
        { "aguidavi1", { 1000, 3000 },  { 0.005, 0.08 }, any },
        { "aguidavi2", { 1000, 3000 },  { 0.005, 0.08 }, any },
        { "casc",      any,             { 0.02, 0.15 }, { 1000, 6000 } },
        { "castan",    any,             { 0.005, 0.08 }, { 1000, 6000 } },
        // shaken, scraped, clapped
        { "shaker",    any,             { 0.03, 0.2 },  { 4000, 14000 } },
        { "choc",      any,             { 0.03, 0.17 }, { 4000, 14000 } },
        { "pandeiro1", any,             { 0.02, 0.18 }, { 3000, 14000 } },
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
} // namespace vemplor::samples::test
