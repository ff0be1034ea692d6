#include "Analysis.h"

#include <gtest/gtest.h>

namespace vemplor::samples::test
{
namespace
{
    constexpr double rate = 44100.0;

    /** Partials (frequency, amplitude) decaying together with the given t60. */
    Signal tone (std::initializer_list<std::array<double, 2>> partials, double seconds, double t60)
    {
        Signal s (static_cast<std::size_t> (seconds * rate), 0.0);

        for (std::size_t i = 0; i < s.size(); ++i)
        {
            const auto t = static_cast<double> (i) / rate;

            for (const auto& p : partials)
                s[i] += p[1] * decayAt (t, t60) * std::sin (twoPi * p[0] * t);
        }

        return s;
    }
} // namespace

TEST (SampleAnalysis, FundamentalIsTheLowestStrongPeak)
{
    struct Case
    {
        Signal signal;
        double expected;
    };

    const Case cases[] = {
        { tone ({ { 55.0, 1.0 } }, 0.8, 1.0), 55.0 },
        { tone ({ { 440.0, 1.0 }, { 1320.0, 0.5 } }, 0.3, 0.5), 440.0 },
        { tone ({ { 200.0, 0.5 }, { 400.0, 1.0 } }, 0.3, 0.5), 200.0 },     // weaker fundamental still counts
        { tone ({ { 100.0, 0.05 }, { 650.0, 1.0 } }, 0.3, 0.5), 650.0 },    // a faint low hum does not
        { tone ({ { 2500.0, 1.0 } }, 0.1, 0.08), 2500.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        EXPECT_NEAR (fundamentalHz (c.signal, rate), c.expected, 0.01 * c.expected);
    }
}

TEST (SampleAnalysis, DecayCentroidAndOnsetsMatchKnownSignals)
{
    const auto decaying = tone ({ { 300.0, 1.0 } }, 1.5, 0.9);
    EXPECT_NEAR (decaySeconds (decaying, rate), 0.6, 0.015);         // -40 dB is two thirds of t60
    EXPECT_NEAR (spectralCentroidHz (tone ({ { 3000.0, 1.0 } }, 0.5, 5.0), rate), 3000.0, 150.0);

    Signal clicks (static_cast<std::size_t> (0.5 * rate), 0.0);

    for (const auto at : { 0.0, 0.1, 0.22, 0.4 })
    {
        const auto hit = tone ({ { 1000.0, 1.0 } }, 0.08, 0.03);
        const auto start = static_cast<std::size_t> (at * rate);

        for (std::size_t i = 0; i < hit.size() && start + i < clicks.size(); ++i)
            clicks[start + i] += hit[i];
    }

    const auto onsets = onsetTimes (clicks, rate);
    ASSERT_EQ (onsets.size(), 4u);
    EXPECT_NEAR (onsets[2], 0.22, 0.006);
}

TEST (SampleAnalysis, BrightnessWeighsPowerSoAFaintSpreadOfHighsDoesNotLiftIt)
{
    // A body at 400 Hz under forty faint partials spread over 3-10 kHz, each 30 dB down: one hears
    // the body, and a magnitude-weighted centroid would put it above 3 kHz.
    Signal body = tone ({ { 400.0, 1.0 } }, 0.5, 1.0);

    for (int k = 0; k < 40; ++k)
    {
        const auto highs = tone ({ { 3000.0 + 175.0 * k, 0.0316 } }, 0.5, 1.0);

        for (std::size_t i = 0; i < body.size(); ++i)
            body[i] += highs[i];
    }

    EXPECT_LT (spectralCentroidHz (body, rate), 900.0);
    EXPECT_NEAR (bandPowerDecibels (body, rate, 3000.0, 10000.0), 10.0 * std::log10 (40.0 * 0.001 / 1.04), 0.5);
    EXPECT_NEAR (bandPowerDecibels (body, rate, 0.0, 1000.0), 10.0 * std::log10 (1.0 / 1.04), 0.1);
}

TEST (SampleAnalysis, PartialsAreTheRingingPeaksWithin30DecibelsOfTheStrongest)
{
    // Four partials down to -20 dB count, one at -40 dB does not, and neither do the ripples of a
    // short noise burst at the strike.
    auto struck = tone ({ { 500.0, 1.0 }, { 1230.0, 0.5 }, { 3100.0, 0.3 }, { 7000.0, 0.1 }, { 9000.0, 0.01 } }, 0.3, 0.4);
    Random random (1);

    for (std::size_t i = 0; i < static_cast<std::size_t> (0.003 * rate); ++i)
        struck[i] += 0.3 * random.nextBipolar();

    EXPECT_EQ (partialCount (struck, rate, 100.0, 16000.0), 4);
    EXPECT_EQ (partialCount (struck, rate, 1000.0, 16000.0), 3);
}

TEST (SampleAnalysis, DecayRunsFromTheOnsetToTheLastTimeTheLevelIsWithin40Decibels)
{
    // Swells for 100 ms, then decays with t60 0.6: -40 dB comes 0.4 s after the peak, 0.5 s after
    // the onset.
    Signal swell (static_cast<std::size_t> (1.2 * rate), 0.0);

    for (std::size_t i = 0; i < swell.size(); ++i)
    {
        const auto t = static_cast<double> (i) / rate;
        const auto level = t < 0.1 ? 0.1 + 0.9 * t / 0.1 : decayAt (t - 0.1, 0.6);
        swell[i] = level * std::sin (twoPi * 500.0 * t);
    }

    EXPECT_NEAR (decaySeconds (swell, rate), 0.5, 0.01);

    // A late, isolated blip 30 dB down still counts: the level has not stayed below yet.
    swell[static_cast<std::size_t> (0.9 * rate)] = 0.5;
    EXPECT_NEAR (decaySeconds (swell, rate), 0.905, 0.01);
}
} // namespace vemplor::samples::test
