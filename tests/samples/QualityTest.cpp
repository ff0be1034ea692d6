#include "ShippedSamples.h"

#include <gtest/gtest.h>

namespace vemplor::samples::test
{
namespace
{
    double rms (const Signal& s)
    {
        auto sum = 0.0;

        for (auto x : s)
            sum += x * x;

        return std::sqrt (sum / static_cast<double> (std::max<std::size_t> (1, s.size())));
    }

    double decibels (double ratio) { return 20.0 * std::log10 (ratio + 1.0e-12); }

    Signal filtered (Signal s, double sampleRate, double cutoff, bool high)
    {
        for (int stage = 0; stage < 2; ++stage)
            applyFilter (s, high ? Biquad::highPass (sampleRate, cutoff) : Biquad::lowPass (sampleRate, cutoff));

        return s;
    }
} // namespace

TEST (SampleQuality, LevelsAreNormalisedWithoutOffset)
{
    for (const auto& s : shippedSamples())
    {
        SCOPED_TRACE (s.description->stem);
        ASSERT_TRUE (s.readable);
        const auto peak = peakDecibels (s.audio);
        EXPECT_GE (peak, -3.0);
        EXPECT_LE (peak, -0.5);
        EXPECT_LT (dcOffset (s.audio), 0.001);
    }
}

TEST (SampleQuality, SoundStartsAtOnceAndEndsInSilence)
{
    for (const auto& s : shippedSamples())
    {
        SCOPED_TRACE (s.description->stem);
        ASSERT_TRUE (s.readable);
        const auto rate = static_cast<double> (s.audio.sampleRate);
        EXPECT_LT (firstSoundSeconds (s.mono, rate, 0.1), 0.005) << "lead-in before the transient";

        const auto tail = static_cast<int> (0.001 * rate);

        for (int ch = 0; ch < s.audio.channels; ++ch)
        {
            EXPECT_EQ (s.audio.at (s.audio.frames() - 1, ch), 0);

            for (int i = s.audio.frames() - tail; i < s.audio.frames(); ++i)
                ASSERT_LT (std::abs (s.audio.at (i, ch)), 328) << "click at the end, frame " << i;
        }
    }
}

TEST (SampleQuality, StereoIsModestlyWideWithAMonoLowEnd)
{
    for (const auto& s : shippedSamples())
    {
        if (s.audio.channels != 2)
            continue;

        SCOPED_TRACE (s.description->stem);
        const auto left = channelOf (s.audio, 0);
        const auto right = channelOf (s.audio, 1);
        Signal mid (left.size()), side (left.size());

        for (std::size_t i = 0; i < left.size(); ++i)
        {
            mid[i] = 0.5 * (left[i] + right[i]);
            side[i] = 0.5 * (left[i] - right[i]);
        }

        const auto rate = static_cast<double> (s.audio.sampleRate);
        // Width is judged above the bass, where it is allowed at all.
        const auto width = decibels (rms (filtered (side, rate, 300.0, true)) / rms (filtered (mid, rate, 300.0, true)));
        EXPECT_GT (width, -45.0) << "no width at all";
        EXPECT_LT (width, -6.0) << "too wide";
        EXPECT_LT (decibels (rms (filtered (side, rate, 100.0, false)) / rms (mid)), -45.0) << "bass is not centred";
    }
}

TEST (SampleQuality, NoTwoFilesAreIdentical)
{
    const auto& all = shippedSamples();

    for (std::size_t a = 0; a < all.size(); ++a)
        for (auto b = a + 1; b < all.size(); ++b)
            EXPECT_NE (all[a].audio.samples, all[b].audio.samples) << all[a].description->stem << " and "
                                                                    << all[b].description->stem;
}

TEST (SampleQuality, CuicaSqueaksGlideInOppositeDirections)
{
    const auto pitchRatio = [] (const std::string& stem, double early, double late)
    {
        const auto& s = shipped (stem);
        const auto rate = static_cast<double> (s.audio.sampleRate);
        return fundamentalHz (s.mono, rate, late, 0.05) / fundamentalHz (s.mono, rate, early, 0.05);
    };

    EXPECT_GT (pitchRatio ("cuica1", 0.02, 0.2), 1.2);
    EXPECT_LT (pitchRatio ("cuica2", 0.02, 0.28), 1.0 / 1.2);
}

TEST (SampleQuality, LoopsHoldSeveralStrokesAndOneShotsOne)
{
    struct Case
    {
        const char* stem;
        std::size_t fewest, most;
    };

    for (const auto& c : { Case { "triloop", 4, 8 }, Case { "caloop", 3, 4 }, Case { "caixa", 1, 1 },
                           Case { "surdo", 1, 1 }, Case { "agogo1", 1, 1 }, Case { "congao", 1, 1 } })
    {
        SCOPED_TRACE (c.stem);
        const auto& s = shipped (c.stem);
        const auto onsets = onsetTimes (s.mono, static_cast<double> (s.audio.sampleRate));
        EXPECT_GE (onsets.size(), c.fewest);
        EXPECT_LE (onsets.size(), c.most);
    }
}
} // namespace vemplor::samples::test
