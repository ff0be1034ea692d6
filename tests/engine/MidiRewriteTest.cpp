// How note-ons reach the tracks: volume as velocity, mute, shared trigger notes and the pitch rebuild.
#include "EngineHarness.h"

using vemplor::test::OfflineEngine;

namespace
{
struct VelocityCase
{
    const char* name;
    // True sends the hit through the on-screen keyboard state, false through the MIDI buffer given
    // to the render. Both must be scaled alike.
    bool fromPad;
    int velocity;
    float volume;
    // The velocities at which voices start, in order. Empty means that no voice may start at all.
    std::vector<int> expectedStarts;
};

class VelocityScaling : public ::testing::TestWithParam<VelocityCase>
{
};

TEST_P (VelocityScaling, VolumeScalesTheVelocityAndTruncates)
{
    const auto& c = GetParam();
    OfflineEngine engine;
    std::vector<int> starts;
    // The recorder has to be attached before the render, since it fills the list while the blocks
    // are processed.
    vemplor::test::recordVelocities (*engine, 3, starts);
    engine->parameters.volume[2] = c.volume;

    juce::MidiBuffer midi;
    if (c.fromPad)
        engine->keyboardState.noteOn (1, 40, static_cast<float> (c.velocity) / 127.0f);
    else
        midi = OfflineEngine::hit (40, c.velocity);

    const auto out = engine.render (512, midi);

    EXPECT_EQ (starts, c.expectedStarts);
    // The audio has to agree with the record: there is output exactly when a start is expected.
    EXPECT_EQ (vemplor::test::peak (out, 0) > 0.0f, ! c.expectedStarts.empty());
}

// Truncation shows in two rows: 127 * 0.8 = 101.6 arrives as 101, and 25 * 0.03 = 0.75 becomes 0,
// which is a note-off and so starts nothing. Rounding would give 102 and 1.
INSTANTIATE_TEST_SUITE_P (
    Tracks,
    VelocityScaling,
    ::testing::Values (VelocityCase { "PadAtDefaultVolume", true, 25, 0.8f, { 20 } },
                       VelocityCase { "PadAtFullVolume", true, 25, 1.0f, { 25 } },
                       VelocityCase { "DeviceAtDefaultVolume", false, 127, 0.8f, { 101 } },
                       VelocityCase { "ProductBelowOneIsSilent", true, 25, 0.03f, {} },
                       VelocityCase { "ZeroVolumeIsSilent", false, 127, 0.0f, {} }),
    [] (const auto& row) { return std::string (row.param.name); });

TEST (MidiRewrite, PadVelocityPointTwoArrivesAsTwentyFive)
{
    OfflineEngine engine;
    std::vector<int> starts;
    vemplor::test::recordVelocities (*engine, 1, starts);
    // Full volume takes the scaling out of the result, so only the pad's conversion is measured:
    // 0.2 * 127 = 25.4, which arrives as 25.
    engine->parameters.volume[0] = 1.0f;
    engine->keyboardState.noteOn (1, 36, 0.2f);
    engine.render (512);
    EXPECT_EQ (starts, std::vector<int> { 25 });
}

TEST (MidiRewrite, AMutedTrackIsSilentAndReleasesItsSoundingNote)
{
    OfflineEngine engine;
    // The first hit lands on voice 0 and is still sounding when the mute is set, so the second
    // render has something to release.
    engine.render (512, OfflineEngine::hit (38, 100));
    auto* voice = engine->synth[1].getVoice (0);
    ASSERT_TRUE (voice->isVoiceActive());
    EXPECT_FALSE (voice->isPlayingButReleased());

    engine->parameters.isMute[1] = true;
    engine.render (512, OfflineEngine::hit (38, 100));

    // The muted note-on arrives as velocity 0: a note-off for the note still sounding, no new voice.
    EXPECT_TRUE (voice->isPlayingButReleased());
    // The other voices are checked as well, because a new note would take a free voice and leave
    // voice 0 looking correct.
    EXPECT_FALSE (engine->synth[1].getVoice (1)->isVoiceActive());
    EXPECT_FALSE (engine->synth[1].getVoice (2)->isVoiceActive());

    // A fresh engine is needed for the silence check, because the first one still has the released
    // note fading out.
    OfflineEngine quiet;
    quiet->parameters.isMute[1] = true;
    EXPECT_EQ (vemplor::test::peak (quiet.render (4096, OfflineEngine::hit (38, 100)), 0), 0.0f);
}

struct SharedNoteCase
{
    const char* name;
    bool firstMuted, secondMuted;
    int expected; // the one velocity both tracks receive, 0 for none
};

class SharedTriggerNote : public ::testing::TestWithParam<SharedNoteCase>
{
};

TEST_P (SharedTriggerNote, VolumesCompoundInTrackOrder)
{
    const auto& c = GetParam();
    OfflineEngine engine;
    engine->trackNote[1] = 36;
    // Storing 36 for track 2 is not enough. The rebuild makes its trigger note and its sound move,
    // so that both tracks answer the same hit.
    engine->updateReader2();

    std::vector<int> first, second;
    vemplor::test::recordVelocities (*engine, 1, first);
    vemplor::test::recordVelocities (*engine, 2, second);
    engine->parameters.volume[0] = 0.8f;
    engine->parameters.volume[1] = 0.5f;
    engine->parameters.isMute[0] = c.firstMuted;
    engine->parameters.isMute[1] = c.secondMuted;

    engine.render (512, OfflineEngine::hit (36, 100));

    // No start is an empty list and not a list holding 0, because a note-on scaled to zero never
    // starts a voice.
    const auto expected = c.expected > 0 ? std::vector<int> { c.expected } : std::vector<int> {};
    EXPECT_EQ (first, expected);
    EXPECT_EQ (second, expected);
}

// The scaled event is shared, so a mute on either track silences both: with the second muted, 100
// becomes 80 and then 0, and the first track receives that 0 too.
INSTANTIATE_TEST_SUITE_P (
    Tracks,
    SharedTriggerNote,
    ::testing::Values (SharedNoteCase { "BothPlaying", false, false, 40 }, // 100 * 0.8 = 80, 80 * 0.5 = 40
                       SharedNoteCase { "FirstMuted", true, false, 0 },
                       SharedNoteCase { "SecondMuted", false, true, 0 }),
    [] (const auto& row) { return std::string (row.param.name); });

TEST (MidiRewrite, NotesOfNoTrackAndOtherEventsPassUnchanged)
{
    OfflineEngine engine;
    std::vector<int> starts;
    vemplor::test::recordVelocities (*engine, 1, starts);

    juce::MidiBuffer midi;
    // Note 60 belongs to no track in a new engine, so it must reach the synthesisers without
    // starting anything.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 90), 1);
    midi.addEvent (juce::MidiMessage::programChange (1, 3), 2);
    const juce::uint8 sysex[] = { 0x7e, 0x7f, 0x09, 0x01 };
    midi.addEvent (juce::MidiMessage::createSysExMessage (sysex, sizeof (sysex)), 3);
    // Position 64 lies just past the first render's 64 samples, so that render must stay silent.
    // The longer one below includes it, and 50 * 0.8 gives the expected 40.
    midi.addEvent (juce::MidiMessage::noteOn (2, 36, static_cast<juce::uint8> (50)), 64);
    EXPECT_EQ (vemplor::test::peak (engine.render (64, midi), 0), 0.0f);
    EXPECT_TRUE (starts.empty());

    engine.render (512, midi, 512);
    EXPECT_EQ (starts, std::vector<int> { 40 }); // channel 2 answers too

    // A device note-off of the trigger note lets the note fade out.
    juce::MidiBuffer off;
    // The note-off names channel 2 like the note-on, and a released voice is still active while it
    // fades, so the check is for release and not for silence.
    off.addEvent (juce::MidiMessage::noteOff (2, 36), 0);
    engine.render (512, off);
    EXPECT_TRUE (engine->synth[0].getVoice (0)->isPlayingButReleased());
}

TEST (MidiRewrite, APitchChangeRebuildsOnceAtTheFirstUnmutedHit)
{
    OfflineEngine engine;
    const auto* built = engine->sound[1].get();

    // Setting the pitch only leaves it different from lastPitch. The rebuild waits for a hit that
    // this track really plays.
    engine->parameters.pitch[1] = 6;
    engine->parameters.isMute[1] = true;
    engine.render (512, OfflineEngine::hit (38, 100));
    EXPECT_EQ (engine->sound[1].get(), built) << "a muted hit does not rebuild";
    // lastPitch stays at 0 after the muted hit, so the change is still pending and is not lost.
    EXPECT_EQ (engine->lastPitch[1], 0);

    engine.render (512, OfflineEngine::hit (40, 100));
    EXPECT_EQ (engine->sound[1].get(), built) << "another track's hit does not rebuild this one";

    engine->parameters.isMute[1] = false;
    engine.render (512, OfflineEngine::hit (38, 100));
    // The rebuild happens while this hit is processed, and lastPitch then takes the value 6, so
    // the next hit finds no difference and keeps the sound.
    const auto* rebuilt = engine->sound[1].get();
    EXPECT_NE (rebuilt, built);
    EXPECT_EQ (engine->lastPitch[1], 6);
    EXPECT_NE (dynamic_cast<const juce::SamplerSound*> (rebuilt), nullptr);

    engine.render (512, OfflineEngine::hit (38, 100));
    EXPECT_EQ (engine->sound[1].get(), rebuilt) << "the next hit plays the same sound";

    for (size_t t = 0; t < 8; ++t)
    {
        // The synthesiser's lock is held while its sound list is read, the same lock under which
        // the list is changed.
        const juce::ScopedLock sl (engine->synth[t].getLock());
        EXPECT_EQ (engine->synth[t].getNumSounds(), 1);
        EXPECT_EQ (engine->synth[t].getSound (0).get(), engine->sound[t].get());
    }
}
} // namespace
