#pragma once

#include "Main.h"
#include "TestSupport.h"

#include <vector>

namespace vemplor::test
{
/** A processor prepared the way the audio player prepares it, rendered offline block by block. */
class OfflineEngine
{
public:
    explicit OfflineEngine (double rate = 44100.0, int announcedBlockSize = 512)
        : sampleRate (rate), blockSize (announcedBlockSize)
    {
        processor.prepareToPlay (sampleRate, blockSize);
    }

    MultiOutSynth* operator->() { return &processor; }
    MultiOutSynth& operator*() { return processor; }

    /** Renders numSamples in blocks of blockLength (the announced size unless given), handing each
        block the events of `midi` that fall into it, moved to the block's own time. Every block's MIDI
        buffer must come back empty. */
    juce::AudioBuffer<float> render (int numSamples, const juce::MidiBuffer& midi = {}, int blockLength = 0)
    {
        const auto length = blockLength > 0 ? blockLength : blockSize;
        juce::AudioBuffer<float> output (2, numSamples);
        output.clear();

        for (int start = 0; start < numSamples; start += length)
        {
            const auto n = juce::jmin (length, numSamples - start);
            juce::AudioBuffer<float> block (2, n);
            block.setSample (0, 0, 1.0f); // stale content must not survive

            juce::MidiBuffer blockMidi;
            blockMidi.addEvents (midi, start, n, -start);
            processor.processBlock (block, blockMidi);
            EXPECT_TRUE (blockMidi.isEmpty()) << "block at " << start;

            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, start, block, channel, 0, n);
        }

        return output;
    }

    /** The block's MIDI with one note-on. */
    static juce::MidiBuffer hit (int note, int velocity, int position = 0, int channel = 1)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (channel, note, static_cast<juce::uint8> (velocity)), position);
        return midi;
    }

    /** Gives a track the instrument with this key and rebuilds all tracks. */
    void setInstrument (int track, const juce::String& key)
    {
        processor.trackInst[static_cast<size_t> (track - 1)] = key;
        processor.trackPlay();
    }

    const double sampleRate;
    const int blockSize;

private:
    CoutCapture constructionTrace; // keeps the processor's start-up trace out of the test log
    MultiOutSynth processor;
};

/** A sampler voice that notes the velocity byte of every note it starts. */
class RecordingVoice : public juce::SamplerVoice
{
public:
    explicit RecordingVoice (std::vector<int>& log) : starts (log) {}

    void startNote (int note, float velocity, juce::SynthesiserSound* sound, int wheel) override
    {
        starts.push_back (juce::roundToInt (velocity * 127.0f));
        juce::SamplerVoice::startNote (note, velocity, sound, wheel);
    }

private:
    std::vector<int>& starts;
};

/** Puts three recording voices on a track in place of its own. */
inline void recordVelocities (MultiOutSynth& p, int track, std::vector<int>& log)
{
    auto& synth = p.synth[static_cast<size_t> (track - 1)];
    synth.clearVoices();
    for (int v = 0; v < 3; ++v)
        synth.addVoice (new RecordingVoice (log));
}

inline float peak (const juce::AudioBuffer<float>& buffer, int channel)
{
    return buffer.getMagnitude (channel, 0, buffer.getNumSamples());
}

/** The largest difference between two buffers of the same shape, over both channels. */
inline float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
    return largest;
}
/** How many tracks' synthesisers do not hold exactly their track's one sound. */
inline int tracksWithoutTheirOneSound (MultiOutSynth& p)
{
    int wrong = 0;

    for (size_t t = 0; t < MultiOutSynth::numTracks; ++t)
    {
        const juce::ScopedLock sl (p.synth[t].getLock());
        if (p.synth[t].getNumSounds() != 1 || p.synth[t].getSound (0).get() != p.sound[t].get())
            ++wrong;
    }

    return wrong;
}

/** Every effect track through every stage of the chain, the reverb audible. */
inline void allEffectsOn (MultiOutSynth& p)
{
    for (auto& fx : p.parameters.isTrackFxOn)
        fx = true;
    p.parameters.isHighPassOn = true;
    p.parameters.isLowPassOn = true;
    p.parameters.isReverbOn = true;
    p.parameters.reverbAmount = 0.2f;
}
} // namespace vemplor::test
