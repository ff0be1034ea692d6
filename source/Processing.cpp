#include "Main.h"

#include <cmath>

namespace
{
// Effect tracks first, through their chain, then the dry tracks.
constexpr std::array<int, 4> effectTracks { 3, 4, 5, 6 };
constexpr std::array<int, 4> dryTracks { 1, 2, 7, 8 };

// Room for the MIDI of a busy block (about nine bytes per note event), so the rewrite never grows it.
constexpr size_t midiScratchBytes = 32768;

// Cut-offs stay just below half the device rate, where the biquad would turn unstable.
double limitCutOff (float frequency, double sampleRate)
{
    return juce::jlimit (1.0, 0.499 * sampleRate, static_cast<double> (frequency));
}
} // namespace

void MultiOutSynth::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    for (auto& track : synth)
        track.setCurrentPlaybackSampleRate (sampleRate);

    for (auto& reverb : trackReverb)
        reverb.setSampleRate (sampleRate);

    trackBuffer.setSize (2, samplesPerBlock);
    playbackSampleRate = sampleRate;

    incomingMidi.ensureSize (midiScratchBytes);
    rewrittenMidi.ensureSize (midiScratchBytes);
    pieceMidi.ensureSize (midiScratchBytes);
}

void MultiOutSynth::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto numSamples = buffer.getNumSamples();

    trackBuffer.clear();
    buffer.clear();

    // Nothing is added to the caller's buffer: its storage is not reserved and would grow on the audio
    // thread. The block's MIDI and the pad notes are gathered in the processor's own reserved buffers.
    // Messages longer than three bytes (SysEx) stay out: neither the keyboard state nor the samplers
    // act on them, and both turn every event into a juce::MidiMessage, which copies anything longer
    // than eight bytes onto the heap.
    incomingMidi.clear();
    for (const auto metadata : midi)
        if (metadata.numBytes <= 3)
            incomingMidi.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);

    keyboardState.processNextMidiBuffer (incomingMidi, 0, numSamples, true);
    rewrittenMidi.clear();

    for (const auto metadata : incomingMidi)
    {
        // Only note-ons (three bytes) are rewritten; the shorter messages pass unchanged as raw bytes.
        if (metadata.numBytes != 3)
        {
            rewrittenMidi.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
            continue;
        }

        auto message = metadata.getMessage();

        if (message.isNoteOn())
        {
            for (size_t i = 0; i < numTracks; ++i)
            {
                const auto note = triggerNote[i].load();

                if (note != message.getNoteNumber())
                    continue;

                if (parameters.isMute[i])
                {
                    message = juce::MidiMessage::noteOn (message.getChannel(), note, static_cast<juce::uint8> (0));
                    continue;
                }

                // One reading of the knob decides and builds; the rebuild that installs its sound
                // records the pitch it used.
                const auto pitch = parameters.pitch[i].load();

                if (pitch != lastPitch[i].load())
                    rebuildTrack (i, pitch, RebuildThread::audio);

                // The volume mirror never holds NaN, so the product is a finite number to clamp and cast.
                const auto scaled = static_cast<float> (message.getVelocity()) * parameters.volume[i].load();
                const auto velocity = static_cast<juce::uint8> (juce::jlimit (0.0f, 127.0f, scaled));
                message = juce::MidiMessage::noteOn (message.getChannel(), note, velocity);
            }
        }

        rewrittenMidi.addEvent (message, metadata.samplePosition);
    }

    const auto pieceSize = trackBuffer.getNumSamples();

    if (numSamples <= pieceSize)
    {
        renderTracks (buffer, rewrittenMidi, numSamples);
    }
    else if (pieceSize > 0)
    {
        // A block longer than announced is rendered in pieces of trackBuffer's size, each with its
        // share of the MIDI moved to start at 0, so nothing is allocated and nothing written past it.
        const auto numOutputChannels = juce::jmin (2, buffer.getNumChannels());

        for (int start = 0; start < numSamples; start += pieceSize)
        {
            const auto length = juce::jmin (pieceSize, numSamples - start);
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), numOutputChannels, start, length);

            // The last piece also takes any event stamped past the block's end, as a whole block would.
            const auto isLast = start + length == numSamples;
            pieceMidi.clear();
            pieceMidi.addEvents (rewrittenMidi, start, isLast ? -1 : length, -start);
            renderTracks (piece, pieceMidi, length);
        }

        pieceMidi.clear();
    }

    buffer.applyGain (parameters.masterLevel.load());
    midi.clear();
}

void MultiOutSynth::renderTracks (juce::AudioBuffer<float>& output, const juce::MidiBuffer& midi, int numSamples)
{
    const auto numOutputChannels = juce::jmin (2, output.getNumChannels());

    const auto mix = [&] (size_t i)
    {
        const auto pan = parameters.pan[i].load();
        trackBuffer.applyGain (1, 0, numSamples, pan);
        trackBuffer.applyGain (0, 0, numSamples, 1.0f - pan);

        for (int channel = 0; channel < numOutputChannels; ++channel)
            output.addFrom (channel, 0, trackBuffer, channel, 0, numSamples);

        trackBuffer.clear();
    };

    for (size_t fx = 0; fx < effectTracks.size(); ++fx)
    {
        const auto track = effectTracks[fx];
        const auto i = static_cast<size_t> (track - 1);
        synth[i].renderNextBlock (trackBuffer, midi, 0, numSamples);

        if (parameters.isTrackFxOn[fx])
        {
            auto* left = trackBuffer.getWritePointer (0);
            auto* right = trackBuffer.getWritePointer (1);

            // Track 5 takes JUCE's default Q of 1/sqrt 2; the others 1.
            const auto q = track == 5 ? 1.0 / std::sqrt (2.0) : 1.0;

            // High-pass left 2t and right 8 + 2t, low-pass left 2t + 1 and right 9 + 2t.
            const auto filterStage = [&] (auto makeCoefficients, float cutOff, juce::IIRFilter& leftFilter, juce::IIRFilter& rightFilter)
            {
                const auto coefficients = makeCoefficients (playbackSampleRate, limitCutOff (cutOff, playbackSampleRate), q);
                leftFilter.setCoefficients (coefficients);
                rightFilter.setCoefficients (coefficients);
                leftFilter.processSamples (left, numSamples);
                rightFilter.processSamples (right, numSamples);
            };

            if (parameters.isHighPassOn)
                filterStage ([] (double rate, double f, double qual) { return juce::IIRCoefficients::makeHighPass (rate, f, qual); },
                             parameters.highPassFreq, trackFilter[2 * fx], trackFilter[8 + 2 * fx]);

            if (parameters.isLowPassOn)
                filterStage ([] (double rate, double f, double qual) { return juce::IIRCoefficients::makeLowPass (rate, f, qual); },
                             parameters.lowPassFreq, trackFilter[2 * fx + 1], trackFilter[9 + 2 * fx]);

            if (parameters.isReverbOn)
            {
                reverbParams.wetLevel = parameters.reverbAmount;
                trackReverb[fx].setParameters (reverbParams);
                trackReverb[fx].processStereo (left, right, numSamples);
            }
        }

        mix (i);
    }

    for (const auto track : dryTracks)
    {
        const auto i = static_cast<size_t> (track - 1);
        synth[i].renderNextBlock (trackBuffer, midi, 0, numSamples);
        mix (i);
    }
}
