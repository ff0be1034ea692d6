// The rendered output: pan, master volume, the effect chain, filter cut-offs, reverb rates, block sizes
// and the played length of a sample.
#include "EngineHarness.h"

#include <cmath>
#include <complex>

using vemplor::test::maxDifference;
using vemplor::test::OfflineEngine;
using vemplor::test::peak;

namespace
{
std::string rowName (const char* name) { return name; }

TEST (Mix, PanIsLinearAcrossTheTwoChannels)
{
    // Track 1's "Surdo" is mono, so both channels carry the same signal before the pan.
    OfflineEngine reference;
    // Pan 0 puts the signal on the left channel at full gain and nothing on the right, so the left
    // channel serves as the unpanned signal.
    reference->parameters.pan[0] = 0.0f;
    const auto dry = reference.render (8192, OfflineEngine::hit (36, 100));
    ASSERT_GT (peak (dry, 0), 0.01f);
    ASSERT_EQ (peak (dry, 1), 0.0f);

    // The gains are 1 - pan on the left and pan on the right. At 0.25 a sample x gives 0.75x and
    // 0.25x, and at 0.5 both sides get half, with no boost in the centre.
    for (const auto pan : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (pan);
        OfflineEngine engine;
        engine->parameters.pan[0] = pan;
        const auto out = engine.render (8192, OfflineEngine::hit (36, 100));

        float error = 0.0f;
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            const auto x = dry.getSample (0, i);
            error = juce::jmax (error, std::abs (out.getSample (0, i) - (1.0f - pan) * x));
            error = juce::jmax (error, std::abs (out.getSample (1, i) - pan * x));
        }
        EXPECT_LT (error, 1.0e-6f);
    }
}

TEST (Mix, MasterVolumeScalesTheWholeMixWithoutLimiting)
{
    const auto hits = []
    {
        juce::MidiBuffer midi;
        // All eight tracks are hit at full velocity on the same sample, so their peaks add up and
        // a limiter would have the best chance to show.
        for (const auto note : { 36, 38, 40, 41, 43, 45, 47, 48 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (127)), 0);
        return midi;
    }();

    OfflineEngine unity;
    const auto base = unity.render (4096, hits);

    OfflineEngine loud;
    loud->parameters.masterLevel = 1.5f;
    const auto out = loud.render (4096, hits);

    // Without this guard two silent renders would pass the comparison below.
    ASSERT_GT (peak (base, 0), 0.1f);
    float error = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < out.getNumSamples(); ++i)
            error = juce::jmax (error, std::abs (out.getSample (channel, i) - 1.5f * base.getSample (channel, i)));
    EXPECT_LT (error, 1.0e-6f);
}

//==============================================================================
struct EffectCase
{
    // A std::string and not a character pointer, because the names are built at run time and have
    // to outlive effectCases().
    std::string name;
    int track;
    bool switchOn, highPass, lowPass, reverb;
    // False demands output identical to the dry render, not merely close to it.
    bool changesTheSound;
};

std::vector<EffectCase> effectCases()
{
    std::vector<EffectCase> cases;
    // Five rows for each of the tracks 3 to 6: one stage at a time, then the track switch on with
    // all stages off, and the reverse. The last two show that switch and stage are both needed.
    for (int track = 3; track <= 6; ++track)
    {
        const auto t = "Track" + std::to_string (track);
        cases.push_back ({ t + "HighPass", track, true, true, false, false, true });
        cases.push_back ({ t + "LowPass", track, true, false, true, false, true });
        cases.push_back ({ t + "Reverb", track, true, false, false, true, true });
        cases.push_back ({ t + "SwitchOnStagesOff", track, true, false, false, false, false });
        cases.push_back ({ t + "SwitchOffStagesOn", track, false, true, true, true, false });
    }
    // The remaining tracks get every switch and stage turned on, the strongest setting that must
    // still leave them dry.
    for (const auto track : { 1, 2, 7, 8 })
        cases.push_back ({ "Track" + std::to_string (track) + "AlwaysDry", track, true, true, true, true, false });
    return cases;
}

class EffectChain : public ::testing::TestWithParam<EffectCase>
{
};

TEST_P (EffectChain, AppliesOnlyTheStagesThatAreOnToEffectTracksSwitchedOn)
{
    const auto& c = GetParam();
    // The starting trigger notes in track order, so track 3 maps to index 2 and note 40.
    const auto note = std::array { 36, 38, 40, 41, 43, 45, 47, 48 }[static_cast<size_t> (c.track - 1)];

    // The reference engine keeps its starting settings, so the comparison also shows that those
    // leave the track dry.
    OfflineEngine dry;
    const auto reference = dry.render (8192, OfflineEngine::hit (note, 100));
    ASSERT_GT (peak (reference, 0), 0.01f);

    OfflineEngine engine;
    auto& p = engine->parameters;
    // Clearing every switch first makes the case independent of the starting settings.
    for (auto& fx : p.isTrackFxOn)
        fx = false;
    // isTrackFxOn has entries for the effect tracks only, so track 3 is index 0 and track 6 index
    // 3. A dry track has no entry, so all of them are switched instead, which would reveal an
    // effect leaking to it.
    if (c.track >= 3 && c.track <= 6)
        p.isTrackFxOn[static_cast<size_t> (c.track - 3)] = c.switchOn;
    else
        for (auto& fx : p.isTrackFxOn)
            fx = c.switchOn;
    p.isHighPassOn = c.highPass;
    p.isLowPassOn = c.lowPass;
    p.isReverbOn = c.reverb;
    // The cut-offs are set well inside the audible range so that each filter removes enough of the
    // signal to pass the 1.0e-3 threshold.
    p.highPassFreq = 2000.0f;
    p.lowPassFreq = 500.0f;
    p.reverbAmount = 0.3f;

    const auto difference = maxDifference (engine.render (8192, OfflineEngine::hit (note, 100)), reference);

    // A bypassed chain must not touch the samples at all, so the difference is compared with zero.
    // An active stage needs a clear change, beyond rounding noise.
    if (c.changesTheSound)
        EXPECT_GT (difference, 1.0e-3f);
    else
        EXPECT_EQ (difference, 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Tracks, EffectChain, ::testing::ValuesIn (effectCases()), [] (const auto& row) { return row.param.name; });

//==============================================================================
/** The magnitude of the signal's spectrum at one frequency (its whole length, as one window). */
double magnitudeAt (const juce::AudioBuffer<float>& buffer, double frequency, double sampleRate)
{
    std::complex<double> sum;
    // The phase step per sample for one term of a discrete Fourier transform. At 1000 Hz and 48000
    // samples per second the phasor turns once every 48 samples.
    const auto step = -2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        sum += static_cast<double> (buffer.getSample (0, i)) * std::polar (1.0, step * i);
    // The sum is not divided by the length, so the value means something only as a ratio between
    // buffers of equal length and rate.
    return std::abs (sum);
}

struct CutOffCase
{
    const char* name;
    double sampleRate;
    bool highPass;
};

class FilterCutOff : public ::testing::TestWithParam<CutOffCase>
{
};

// Track 5's filters have Q 1/sqrt 2, so the gain at the cut-off is 1/sqrt 2 whichever the device rate.
TEST_P (FilterCutOff, SitsAtTheSetFrequencyOnEveryDeviceRate)
{
    const auto& c = GetParam();
    // 0.6 seconds at either rate: 26460 samples at 44100 and 28800 at 48000. Dry and filtered
    // renders share this length, so the ratio below is fair.
    const auto length = juce::roundToInt (c.sampleRate * 0.6);

    OfflineEngine dry (c.sampleRate);
    const auto reference = dry.render (length, OfflineEngine::hit (43, 100));

    OfflineEngine engine (c.sampleRate);
    // Index 2 is track 5, counted from track 3, and 43 is that track's trigger note.
    engine->parameters.isTrackFxOn[2] = true;
    engine->parameters.isHighPassOn = c.highPass;
    // Exactly one filter is on in each row. With both on, their gains would multiply to about 0.5
    // at the shared frequency.
    engine->parameters.isLowPassOn = ! c.highPass;
    engine->parameters.highPassFreq = 1000.0f;
    engine->parameters.lowPassFreq = 1000.0f;
    const auto filtered = engine.render (length, OfflineEngine::hit (43, 100));

    // Dividing by the dry magnitude cancels the sample's own spectrum and leaves the filter's gain
    // at 1000 Hz, about 0.707. A filter computed for another device rate would have its cut-off
    // elsewhere and miss this value.
    const auto gain = magnitudeAt (filtered, 1000.0, c.sampleRate) / magnitudeAt (reference, 1000.0, c.sampleRate);
    EXPECT_NEAR (gain, 1.0 / std::sqrt (2.0), 0.01);
}

INSTANTIATE_TEST_SUITE_P (Track5,
                          FilterCutOff,
                          ::testing::Values (CutOffCase { "LowPassAt44100", 44100.0, false },
                                             CutOffCase { "LowPassAt48000", 48000.0, false },
                                             CutOffCase { "HighPassAt44100", 44100.0, true },
                                             CutOffCase { "HighPassAt48000", 48000.0, true }),
                          [] (const auto& row) { return rowName (row.param.name); });

TEST (FilterCutOff, AboveHalfTheDeviceRateStaysStable)
{
    // Half of these rates is 16000 and 11025, so the high-pass setting of 22000 lies above both,
    // while the low-pass setting of 10000 stays below them.
    for (const auto rate : { 32000.0, 22050.0 })
    {
        SCOPED_TRACE (rate);
        OfflineEngine engine (rate);
        for (auto& fx : engine->parameters.isTrackFxOn)
            fx = true;
        engine->parameters.isHighPassOn = true;
        engine->parameters.isLowPassOn = true;
        engine->parameters.highPassFreq = 22000.0f;
        engine->parameters.lowPassFreq = 10000.0f;

        juce::MidiBuffer midi;
        for (const auto note : { 40, 41, 43, 45 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (127)), 0);
        // A whole second gives an unstable filter time to grow far past the limit of 4, which
        // leaves ample room for four tracks at full velocity.
        const auto out = engine.render (juce::roundToInt (rate), midi);

        EXPECT_LT (peak (out, 0), 4.0f);
        EXPECT_LT (peak (out, 1), 4.0f);
        // A NaN or an infinity anywhere in the left channel carries through into the RMS sum, so
        // this covers what a peak comparison might not show.
        EXPECT_TRUE (std::isfinite (out.getRMSLevel (0, 0, out.getNumSamples())));
    }
}

TEST (Reverb, EveryEffectTrackRunsAtTheDeviceRate)
{
    // The same sample through each track's own reverb at 48 kHz sounds the same on all four tracks.
    std::vector<juce::AudioBuffer<float>> outputs;
    for (const auto note : { 40, 41, 43, 45 })
    {
        OfflineEngine engine (48000.0);
        // All four effect tracks get the same sample, so any difference between the outputs must
        // come from the tracks' own processing. trackPlay then applies the stored names.
        for (int track = 3; track <= 6; ++track)
            engine->trackInst[static_cast<size_t> (track - 1)] = "PanHi";
        engine->trackPlay();
        for (auto& fx : engine->parameters.isTrackFxOn)
            fx = true;
        engine->parameters.isReverbOn = true;
        engine->parameters.reverbAmount = 0.3f;
        outputs.push_back (engine.render (48000, OfflineEngine::hit (note, 100)));
    }

    // Shows first that the reverb is audible. If it did nothing, the four outputs would be equal
    // anyway and the last check would prove nothing.
    OfflineEngine dry (48000.0);
    dry.setInstrument (3, "PanHi");
    EXPECT_GT (maxDifference (outputs[0], dry.render (48000, OfflineEngine::hit (40, 100))), 1.0e-3f);

    // The outputs must be identical, not just similar: a single reverb left at another sample rate
    // would have different delay times.
    for (size_t t = 1; t < outputs.size(); ++t)
        EXPECT_EQ (maxDifference (outputs[t], outputs[0]), 0.0f) << "track " << t + 3;
}

//==============================================================================
struct BlockCase
{
    const char* name;
    // The block size the processor is prepared for, which a host may undercut or exceed.
    int announced;
    // The length of the blocks really handed over, independent of the announced size.
    int blockLength;
};

class BlockSizes : public ::testing::TestWithParam<BlockCase>
{
};

// Hits 64 samples apart or more, so the synthesiser's sub-block rounding never moves one.
juce::MidiBuffer busyScene()
{
    juce::MidiBuffer midi;
    const int notes[] = { 36, 38, 40, 41, 43, 45, 47, 48 };
    // 24 hits go round the tracks three times, with velocities from 60 to 83. The last falls on
    // sample 64 + 320 * 23 = 7424, well inside the 12000 samples rendered.
    for (int k = 0; k < 24; ++k)
        midi.addEvent (juce::MidiMessage::noteOn (1, notes[k % 8], static_cast<juce::uint8> (60 + k)), 64 + 320 * k);
    return midi;
}

void busySettings (MultiOutSynth& p)
{
    vemplor::test::allEffectsOn (p);
    p.parameters.highPassFreq = 300.0f;
    p.parameters.lowPassFreq = 6000.0f;
    // Tracks 3 and 7 start with a pending pitch change, so their first hits rebuild the sound
    // during processing, at different places within a block in each row.
    p.parameters.pitch[2] = 3;
    p.parameters.pitch[6] = -4;
    p.parameters.pan[0] = 0.2f;
}

TEST_P (BlockSizes, RenderTheSameAudioWhateverTheBlockLength)
{
    const auto& c = GetParam();
    constexpr int length = 12000;

    // The reference uses the same settings and scene, so only the announced size and the block
    // length differ.
    OfflineEngine reference (44100.0, 512);
    busySettings (*reference);
    const auto expected = reference.render (length, busyScene());
    ASSERT_GT (peak (expected, 0), 0.01f);

    OfflineEngine engine (44100.0, c.announced);
    busySettings (*engine);
    // A small tolerance is allowed, since the work is divided differently in each row. A note
    // moved by a sample, or filter state lost between blocks, would go far beyond it.
    EXPECT_LT (maxDifference (engine.render (length, busyScene(), c.blockLength), expected), 1.0e-5f);
}

INSTANTIATE_TEST_SUITE_P (Processing,
                          BlockSizes,
                          ::testing::Values (BlockCase { "One", 512, 1 },
                                             BlockCase { "Thirteen", 512, 13 },
                                             BlockCase { "Announced", 512, 512 },
                                             BlockCase { "LongerThanAnnounced", 512, 1500 },
                                             BlockCase { "ManyTimesTheAnnounced", 13, 4096 }),
                          [] (const auto& row) { return rowName (row.param.name); });

TEST (Processing, ABlockBeforePrepareIsSilentAndEmptiesTheMidi)
{
    vemplor::test::CoutCapture quiet;
    MultiOutSynth p;
    juce::AudioBuffer<float> buffer (2, 256);
    // A leftover value in the buffer makes the check strict: the processor has to write the
    // silence itself, because returning early would leave 0.5 behind.
    buffer.setSample (0, 3, 0.5f);
    auto midi = OfflineEngine::hit (36, 100);
    p.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
    // The events must be gone too, so the hit is not passed on to whatever reads the buffer next.
    EXPECT_TRUE (midi.isEmpty());
}

//==============================================================================
struct LengthCase
{
    const char* name;
    const char* key;
    double deviceRate;
    int pitch;
};

class PlayedLength : public ::testing::TestWithParam<LengthCase>
{
};

TEST_P (PlayedLength, FollowsThePitchAndTheSamplesOwnRate)
{
    const auto& c = GetParam();
    // Blocks of 16 samples set the resolution of the measurement, because the voice is only looked
    // at between blocks.
    OfflineEngine engine (c.deviceRate, 16);
    engine.setInstrument (1, c.key);
    // The pitch takes effect through the rebuild at the first hit, so setting it after the
    // instrument is enough.
    engine->parameters.pitch[0] = c.pitch;

    const auto* sample = engine->sampleReference[0].load();
    // The sample is decoded separately here, so the expected length comes from the file's own
    // frame count and rate and not from the engine's sound.
    std::unique_ptr<juce::AudioFormatReader> reader (engine->formatManager.createReaderFor (
        std::make_unique<juce::MemoryInputStream> (sample->sampleData, static_cast<size_t> (sample->sampleSize), false)));
    ASSERT_NE (reader, nullptr);

    // Twelve semitones double the speed, and the ratio of the rates corrects for the device.
    // "Surdo" six up at 44100 runs at 1.414, so its 35028 frames last about 24769 samples. At
    // pitch 0 on 48000 the speed is 0.91875, giving about 38126.
    const auto speed = std::pow (2.0, c.pitch / 12.0) * reader->sampleRate / c.deviceRate;
    const auto expected = static_cast<double> (reader->lengthInSamples) / speed;

    auto* voice = engine->synth[0].getVoice (0);
    engine.render (16, OfflineEngine::hit (36, 100));
    int played = 16;
    // The cap of 480000 samples ends the loop if the voice never stops, and the length check then
    // fails instead of the test hanging.
    while (voice->isVoiceActive() && played < 10 * 48000)
    {
        engine.render (16);
        played += 16;
    }

    // The count goes up in whole blocks and can overshoot by as much as 16, and two more samples
    // allow for interpolation at the end.
    EXPECT_NEAR (played, expected, 18.0);
    EXPECT_EQ (engine->lastPitch[0], c.pitch);
}

// "Crash" is recorded at 48000, so it runs unchanged on a 48000 device and about 1.088 times as
// fast on 44100. The rows thus cover sample rates above, below and equal to the device's.
INSTANTIATE_TEST_SUITE_P (Tracks,
                          PlayedLength,
                          ::testing::Values (LengthCase { "SurdoAsRecorded", "Surdo", 44100.0, 0 },
                                             LengthCase { "SurdoSixUp", "Surdo", 44100.0, 6 },
                                             LengthCase { "SurdoSixDown", "Surdo", 44100.0, -6 },
                                             LengthCase { "SurdoOn48k", "Surdo", 48000.0, 0 },
                                             LengthCase { "CrashOn44k", "Crash", 44100.0, 0 },
                                             LengthCase { "CrashOn48k", "Crash", 48000.0, 0 }),
                          [] (const auto& row) { return rowName (row.param.name); });
} // namespace
