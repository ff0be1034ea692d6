#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** One track's sampler. Adds what the track needs on top of juce::Synthesiser: exchanging its single
    sound in one step under the synthesiser's own lock, and voice stealing that allocates nothing.
*/
class TrackSynth : public juce::Synthesiser
{
public:
    /** Removes the current sound (if any), stores the new one in holder and adds it, all while holding
        the rendering lock: no block renders in between and two exchanges never interleave. The sound
        that holder named before is released only after the lock is let go. */
    void exchangeSound (juce::SynthesiserSound::Ptr newSound, juce::SynthesiserSound::Ptr& holder);

    /** The lock that rendering and the sound list take; hold it to look at the sounds from another thread. */
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    /** The most voices whose stealing needs no allocation; a track has three. */
    static constexpr int maxStealCandidates = 16;

protected:
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound*, int midiChannel, int midiNoteNumber) const override;
};
