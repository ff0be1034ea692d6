// The audio thread plays and rebuilds after pitch changes while the message thread changes
// instruments, notes and pitches: every track keeps exactly one sound, the one it names.
#include "EngineHarness.h"

#include <atomic>
#include <functional>
#include <thread>

namespace
{
/** Runs rebuilding on a thread of its own and holds its first rebuild of track 3 between making the
    sound and exchanging it, while meanwhile runs on this thread; then lets it finish. */
void holdFirstRebuildOfTrack3 (MultiOutSynth& p, const std::function<void()>& rebuilding, const std::function<void()>& meanwhile)
{
    std::atomic<bool> holdNext { true }, held { false }, resume { false };
    p.beforeSoundExchange = [&] (int track)
    {
        if (track != 3 || ! holdNext.exchange (false))
            return;
        held = true;
        while (! resume)
            std::this_thread::yield();
    };

    std::thread other (rebuilding);

    while (! held)
        std::this_thread::yield();

    meanwhile();
    resume = true;
    other.join();
    p.beforeSoundExchange = nullptr;
}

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

        // Block 1 on the audio thread: the hit on note 40 finds the pitch changed and rebuilds.
        juce::AudioBuffer<float> first (2, blockSize);
        holdFirstRebuildOfTrack3 (
            p,
            [&]
            {
                auto midi = vemplor::test::OfflineEngine::hit (40, 100);
                p.processBlock (first, midi);
            },
            [&] { change.apply (p); });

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

// One rebuild of track 3 is held between making its sound and exchanging it while the other thread
// rebuilds the track with a new trigger note and the pitch knob moves. Afterwards the trigger note,
// the sound and the pitch the track counts as built agree: moving the knob back to where it stood
// when the held rebuild began rebuilds the track, so it plays what the knob shows.
TEST (EngineStress, HeldAndFinishedRebuildsLeaveNoteSoundAndPitchInAgreement)
{
    constexpr int blockSize = 512;
    constexpr int keyMenuNote60 = 26;
    constexpr int firstPitch = 2, secondPitch = 5;

    const auto chooseNote60 = [] (MultiOutSynth& p)
    {
        p.showMenu = [] (juce::PopupMenu&) { return keyMenuNote60; };
        p.openKeyClicked (3);
    };

    // A block whose hits make the audio thread rebuild the track after the pitch change.
    const auto playHits = [] (MultiOutSynth& p, std::vector<int> hitNotes)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (const auto note : hitNotes)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)), 1);
        p.processBlock (buffer, midi);
    };

    struct Order
    {
        const char* name;
        std::function<void (MultiOutSynth&)> held, meanwhile;
    };

    const std::vector<Order> orders {
        { "the audio thread's rebuild is held", [&] (MultiOutSynth& p) { playHits (p, { 40 }); }, [&] (MultiOutSynth& p)
          {
              p.parameters.pitch[2] = secondPitch;
              chooseNote60 (p);
          } },
        { "the message thread's rebuild is held", chooseNote60, [&] (MultiOutSynth& p)
          {
              // The track answers the old note or the new one, whichever it stands on now.
              p.parameters.pitch[2] = secondPitch;
              playHits (p, { 40, 60 });
          } },
    };

    for (const auto& order : orders)
    {
        SCOPED_TRACE (order.name);
        vemplor::test::OfflineEngine engine (44100.0, blockSize);
        auto& p = *engine;
        p.parameters.pitch[2] = firstPitch;

        holdFirstRebuildOfTrack3 (p, [&] { order.held (p); }, [&] { order.meanwhile (p); });

        EXPECT_EQ (p.trackNote[2].load(), 60);
        EXPECT_EQ (p.triggerNote[2].load(), 60);
        EXPECT_TRUE (p.sound[2]->appliesToNote (60));
        EXPECT_FALSE (p.sound[2]->appliesToNote (40));
        EXPECT_EQ (vemplor::test::tracksWithoutTheirOneSound (p), 0);

        // Let whatever the race started ring out, then play the track at the knob's first place.
        engine.render (50 * blockSize);
        p.parameters.pitch[2] = firstPitch;
        const auto played = engine.render (4 * blockSize, vemplor::test::OfflineEngine::hit (60, 100));

        vemplor::test::OfflineEngine reference (44100.0, blockSize);
        chooseNote60 (*reference);
        reference->parameters.pitch[2] = firstPitch;
        const auto expected = reference.render (4 * blockSize, vemplor::test::OfflineEngine::hit (60, 100));

        EXPECT_GT (vemplor::test::peak (expected, 0), 0.01f);
        EXPECT_LT (vemplor::test::maxDifference (played, expected), 1.0e-6f) << "the track plays at another pitch than its knob shows";
    }
}
} // namespace
