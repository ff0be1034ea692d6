#include "TrackSynth.h"

#include <array>
#include <span>

juce::uint32 TrackSynth::beginRebuild() noexcept
{
    // Acquire and release: a rebuild that starts after another thread changed the inputs and began
    // its own rebuild reads those new inputs.
    return lastRebuild.fetch_add (1, std::memory_order_acq_rel) + 1;
}

// The same choice of voice as juce::Synthesiser's default: the candidates ordered oldest first, the
// lowest and highest held notes protected. The default rebuilds a member array on every steal (and
// frees it first); this keeps the candidates on the stack. findFreeVoice calls it under the lock.
juce::SynthesiserVoice* TrackSynth::findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel, int midiNoteNumber) const
{
    if (voices.size() > maxStealCandidates)
        return juce::Synthesiser::findVoiceToSteal (soundToPlay, midiChannel, midiNoteNumber);

    jassert (! voices.isEmpty());

    std::array<juce::SynthesiserVoice*, maxStealCandidates> usable {};
    size_t numUsable = 0;

    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;

    for (auto* voice : voices)
    {
        if (! voice->canPlaySound (soundToPlay))
            continue;

        jassert (voice->isVoiceActive());

        // Insertion keeps the candidates sorted by start time, as the default's sort does.
        auto position = numUsable++;

        for (; position > 0 && voice->wasStartedBefore (*usable[position - 1]); --position)
            usable[position] = usable[position - 1];

        usable[position] = voice;

        if (! voice->isPlayingButReleased())
        {
            const auto note = voice->getCurrentlyPlayingNote();

            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;

            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }

    if (top == low)
        top = nullptr;

    const auto candidates = std::span (usable.data(), numUsable);

    for (auto* voice : candidates)
        if (voice->getCurrentlyPlayingNote() == midiNoteNumber)
            return voice;

    for (auto* voice : candidates)
        if (voice != low && voice != top && voice->isPlayingButReleased())
            return voice;

    for (auto* voice : candidates)
        if (voice != low && voice != top && ! voice->isKeyDown())
            return voice;

    for (auto* voice : candidates)
        if (voice != low && voice != top)
            return voice;

    jassert (low != nullptr);

    return top != nullptr ? top : low;
}
