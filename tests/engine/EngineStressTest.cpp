// The audio thread plays and rebuilds after pitch changes while the message thread changes
// instruments, notes and pitches: every track keeps exactly one sound, the one it names.
#include "EngineHarness.h"

#include <atomic>
#include <thread>

namespace
{
TEST (EngineStress, RebuildsOnBothThreadsLeaveEveryTrackItsOneSound)
{
    vemplor::test::OfflineEngine engine (44100.0, 64);
    auto& p = *engine;
    std::atomic<int> audioViolations { 0 };
    std::atomic<bool> audioStarted { false };

    const auto playBlocks = [&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;

        for (int k = 0; k < 3000; ++k)
        {
            for (size_t t = 0; t < MultiOutSynth::numTracks; ++t)
                if ((k + static_cast<int> (t)) % 3 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, p.triggerNote[t].load(), static_cast<juce::uint8> (100)),
                                   static_cast<int> (t) * 7);

            p.processBlock (buffer, midi);
            audioStarted = true;

            if (k % 8 == 0)
                audioViolations += vemplor::test::tracksWithoutTheirOneSound (p);
        }
    };

    std::thread audio (playBlocks);

    while (! audioStarted)
        std::this_thread::yield();

    const char* keys[] = { "Surdo", "Crash", "Tamb", "not a key", "Cajon", "HiHat", "Cuica2" };

    for (int m = 0; m < 400; ++m)
    {
        const auto t = static_cast<size_t> ((m * 5) % 8);
        switch (m % 4)
        {
            case 0:
                p.trackInst[t] = keys[(m / 4) % 7];
                p.trackPlay();
                break;
            case 1:
                p.trackNote[t] = 36 + (m % 24);
                p.updateReader (static_cast<int> (t) + 1);
                break;
            case 2:
                p.parameters.pitch[t] = (m % 13) - 6;
                break;
            default:
                p.keyboardState.noteOn (1, p.triggerNote[t].load(), 0.5f);
                break;
        }
    }

    audio.join();

    EXPECT_EQ (audioViolations.load(), 0);
    EXPECT_EQ (vemplor::test::tracksWithoutTheirOneSound (p), 0);
}
} // namespace
