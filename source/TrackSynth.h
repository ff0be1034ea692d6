#pragma once

#include <atomic>
#include <juce_audio_basics/juce_audio_basics.h>

/** One track's sampler. Adds what the track needs on top of juce::Synthesiser: exchanging its single
    sound in one step under the synthesiser's own lock, and voice stealing that allocates nothing.
*/
class TrackSynth : public juce::Synthesiser
{
public:
    /** Starts a rebuild of the track's sound and returns its ticket. Call it before reading what the
        sound is built from; whoever changes those inputs starts a rebuild of their own afterwards. */
    juce::uint32 beginRebuild() noexcept;

    /** Runs change while holding the rendering lock, unless a rebuild began after the one holding
        this ticket: its inputs are newer. True when change ran. */
    template <typename Change>
    bool changeIfNewest (juce::uint32 ticket, Change&& change)
    {
        const juce::ScopedLock sl (lock);

        if (lastRebuild.load (std::memory_order_acquire) != ticket)
            return false;

        change();
        return true;
    }

    /** Removes the current sound (if any), stores the new one in holder and adds it, all while holding
        the rendering lock: no block renders in between and two exchanges never interleave.
        alsoInstall runs under the same lock, so that what is recorded beside the sound (the note it
        answers, the pitch it was built at) changes with it. A stale rebuild changes nothing; a
        stale sound never stays. Returns the sound that leaves the track (the one holder named before,
        or the stale new one); nothing is released under the lock. */
    template <typename AlsoInstall>
    juce::SynthesiserSound::Ptr exchangeSound (juce::SynthesiserSound::Ptr newSound, juce::SynthesiserSound::Ptr& holder,
                                               juce::uint32 ticket, AlsoInstall&& alsoInstall)
    {
        auto leaving = newSound;

        changeIfNewest (ticket, [&]
        {
            leaving = std::move (holder);

            if (getNumSounds() > 0)
                removeSound (0);

            holder = newSound;
            addSound (std::move (newSound));
            alsoInstall();
        });

        return leaving;
    }

    /** The lock that rendering and the sound list take; hold it to look at the sounds from another thread. */
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    /** The most voices whose stealing needs no allocation; a track has three. */
    static constexpr int maxStealCandidates = 16;

protected:
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound*, int midiChannel, int midiNoteNumber) const override;

private:
    // Rebuilds run on both threads; only the newest one started may exchange its sound.
    std::atomic<juce::uint32> lastRebuild { 0 };
};
