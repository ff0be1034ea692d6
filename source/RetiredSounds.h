#pragma once

#include <array>
#include <atomic>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

/** Holds the sounds that rebuilds take out of the tracks until no voice plays them any more, then
    lets go of them on the message thread: a voice that ends, is stolen or is re-triggered drops its
    reference on the audio thread, and that must never be the one that frees a sample buffer.

    A rebuild claims a slot before it makes its sound and fills it with whichever sound its exchange
    leaves over, with no lock and no allocation. The message thread releases the sounds that only this
    holder still refers to, from a timer, when it needs a slot itself, and at destruction.

    When every slot is taken, the audio thread's rebuild after a pitch change is skipped: the track
    keeps its sound and tries again at its next hit, once the timer has emptied slots. The message
    thread first releases what it can; only if voices still hold every slot (more voices than slots)
    does its rebuild go ahead without one, dropping the old sound's reference as JUCE would.
*/
class RetiredSounds : private juce::Timer
{
public:
    /** Far more than the sounds that 24 voices can hold, with room for the pitch rebuilds between
        two timer ticks. */
    static constexpr size_t numSlots = 128;
    static constexpr int releaseIntervalMs = 200;

    RetiredSounds();
    ~RetiredSounds() override;

    /** Any thread, lock-free: reserves an empty slot and returns it, or -1 when all are taken. */
    int claimSlot() noexcept;

    /** Any thread, lock-free: keeps the sound in the slot claimed for it. Without a sound, the slot
        is given back. */
    void keep (int slot, juce::SynthesiserSound::Ptr sound) noexcept;

    /** Message thread: frees every sound that no voice plays any more. */
    void releaseUnused();

private:
    void timerCallback() override;

    /** Marks a claimed slot whose sound has not arrived yet; never dereferenced. */
    juce::SynthesiserSound* claimedMark() const noexcept;

    std::array<std::atomic<juce::SynthesiserSound*>, numSlots> slots {};

    JUCE_DECLARE_NON_COPYABLE (RetiredSounds)
};
