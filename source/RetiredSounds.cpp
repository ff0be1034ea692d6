#include "RetiredSounds.h"

RetiredSounds::RetiredSounds()
{
    startTimer (releaseIntervalMs);
}

RetiredSounds::~RetiredSounds()
{
    stopTimer();

    // Only the message thread is left: a sound still in a voice goes with that voice.
    for (auto& slot : slots)
    {
        auto* sound = slot.exchange (nullptr, std::memory_order_acquire);

        if (sound != nullptr && sound != claimedMark())
            sound->decReferenceCount();
    }
}

juce::SynthesiserSound* RetiredSounds::claimedMark() const noexcept
{
    // The address of the holder itself can be no sound's.
    return reinterpret_cast<juce::SynthesiserSound*> (const_cast<RetiredSounds*> (this));
}

int RetiredSounds::claimSlot() noexcept
{
    for (size_t i = 0; i < slots.size(); ++i)
    {
        juce::SynthesiserSound* empty = nullptr;

        if (slots[i].compare_exchange_strong (empty, claimedMark(), std::memory_order_acq_rel))
            return static_cast<int> (i);
    }

    return -1;
}

void RetiredSounds::keep (int slot, juce::SynthesiserSound::Ptr sound) noexcept
{
    if (! juce::isPositiveAndBelow (slot, static_cast<int> (slots.size())))
        return;

    auto* raw = sound.get();

    // The slot's own reference; the caller's goes when `sound` does, and is never the last.
    if (raw != nullptr)
        raw->incReferenceCount();

    slots[static_cast<size_t> (slot)].store (raw, std::memory_order_release);
}

void RetiredSounds::releaseUnused()
{
    for (auto& slot : slots)
    {
        auto* sound = slot.load (std::memory_order_acquire);

        // A count of one is the slot's own: no voice plays the sound, and none can start it again,
        // since it is in no synthesiser any more. The voice's last use came before its release of it.
        if (sound == nullptr || sound == claimedMark() || sound->getReferenceCount() != 1)
            continue;

        slot.store (nullptr, std::memory_order_release);
        sound->decReferenceCount();
    }
}

void RetiredSounds::timerCallback()
{
    releaseUnused();
}
