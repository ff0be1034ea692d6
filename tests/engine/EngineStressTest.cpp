// The audio thread plays and rebuilds after pitch changes while the message thread changes
// instruments, notes and pitches: every track keeps exactly one sound, the one it names.
#include "EngineHarness.h"

#include <atomic>
#include <functional>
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

// The audio thread's rebuild after a pitch change has made its sound but not yet exchanged it when
// the message thread gives the track a new note or instrument and rebuilds it too. Whichever order
// the two exchanges take, the track must end up with the sound of its current inputs.
TEST (EngineStress, RebuildOvertakenByANewerOneIsDropped)
{
    struct Change
    {
        const char* name;
        std::function<void (MultiOutSynth&)> apply;
        int finalNote;
    };

    const std::vector<Change> changes {
        { "trigger note from the key menu", [] (MultiOutSynth& p)
          {
              p.showMenu = [] (juce::PopupMenu&) { return 26; }; // note 60
              p.openKeyClicked (3);
          },
          60 },
        { "instrument from a kit", [] (MultiOutSynth& p)
          {
              p.trackInst[2] = "Crash";
              p.trackPlay();
          },
          40 },
    };

    constexpr int pitch = 2;
    constexpr int blockSize = 512;

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        vemplor::test::OfflineEngine engine (44100.0, blockSize);
        auto& p = *engine;
        p.parameters.pitch[2] = pitch;

        std::atomic<bool> holdNext { true }, held { false }, resume { false };
        p.beforeSoundExchange = [&] (int track)
        {
            if (track != 3 || ! holdNext.exchange (false))
                return;
            held = true;
            while (! resume)
                std::this_thread::yield();
        };

        // Block 1 on the audio thread: the hit on note 40 finds the pitch changed and rebuilds.
        juce::AudioBuffer<float> first (2, blockSize);
        std::thread audio ([&]
        {
            auto midi = vemplor::test::OfflineEngine::hit (40, 100);
            p.processBlock (first, midi);
        });

        while (! held)
            std::this_thread::yield();

        change.apply (p);
        resume = true;
        audio.join();
        p.beforeSoundExchange = nullptr;

        ASSERT_EQ (p.trackNote[2].load(), change.finalNote);
        EXPECT_EQ (vemplor::test::tracksWithoutTheirOneSound (p), 0);
        EXPECT_TRUE (p.sound[2]->appliesToNote (change.finalNote));
        const auto rest = engine.render (4 * blockSize, vemplor::test::OfflineEngine::hit (change.finalNote, 100));

        // The same blocks on a processor that had the final inputs from the start.
        vemplor::test::OfflineEngine reference (44100.0, blockSize);
        change.apply (*reference);
        reference->parameters.pitch[2] = pitch;
        const auto referenceFirst = reference.render (blockSize, vemplor::test::OfflineEngine::hit (40, 100));
        const auto referenceRest = reference.render (4 * blockSize, vemplor::test::OfflineEngine::hit (change.finalNote, 100));

        EXPECT_LT (vemplor::test::maxDifference (first, referenceFirst), 1.0e-6f);
        EXPECT_LT (vemplor::test::maxDifference (rest, referenceRest), 1.0e-6f);
        EXPECT_GT (vemplor::test::peak (rest, 0), 0.01f);
    }
}
} // namespace
