// A track steals the very voice that juce::Synthesiser's own stealing would.
#include "EngineHarness.h"
#include "Images.h"

namespace
{
/** Three sampler voices and one sound that answers every note, as on a track. */
template <typename Synth>
void setUp (Synth& synth, juce::AudioFormatManager& formats)
{
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (
        std::make_unique<juce::MemoryInputStream> (resource_Images_surdo_wav, static_cast<size_t> (resource_Images_surdo_wav_size), false)));
    juce::BigInteger notes;
    notes.setRange (0, 128, true);
    synth.addSound (new juce::SamplerSound ("Voice", *reader, notes, 60, 0.0, 2.0, 10.0));
    for (int v = 0; v < 3; ++v)
        synth.addVoice (new juce::SamplerVoice());
    synth.setCurrentPlaybackSampleRate (44100.0);
}

std::string voiceStates (juce::Synthesiser& synth)
{
    std::string states;
    for (int v = 0; v < synth.getNumVoices(); ++v)
    {
        const auto* voice = synth.getVoice (v);
        states += voice->isVoiceActive() ? std::to_string (voice->getCurrentlyPlayingNote()) + (voice->isKeyDown() ? "d " : "u ")
                                         : "- ";
    }
    return states;
}

class VoiceStealing : public ::testing::TestWithParam<int>
{
};

TEST_P (VoiceStealing, ChoosesTheVoiceJucesDefaultChooses)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::Synthesiser reference;
    TrackSynth track;
    setUp (reference, formats);
    setUp (track, formats);

    juce::AudioBuffer<float> scratch (2, 64);
    juce::Random random (GetParam());
    const juce::MidiBuffer none;
    int eventsWithAllVoicesBusy = 0;

    for (int step = 0; step < 1000; ++step)
    {
        const auto note = 36 + random.nextInt (8);
        const auto channel = 1 + random.nextInt (2);
        const auto choice = random.nextInt (10);
        const auto pedalDown = random.nextBool();

        eventsWithAllVoicesBusy += voiceStates (reference).find ('-') == std::string::npos ? 1 : 0;

        for (auto* synth : { &reference, static_cast<juce::Synthesiser*> (&track) })
        {
            if (choice < 6)
                synth->noteOn (channel, note, 0.5f);
            else if (choice < 8)
                synth->noteOff (channel, note, 0.0f, true);
            else if (choice == 8)
                synth->handleSustainPedal (channel, pedalDown);
            else
                synth->renderNextBlock (scratch, none, 0, 64);
        }

        ASSERT_EQ (voiceStates (track), voiceStates (reference)) << "step " << step;
    }

    EXPECT_GT (eventsWithAllVoicesBusy, 200) << "the sequence must steal often";
}

INSTANTIATE_TEST_SUITE_P (RandomSequences, VoiceStealing, ::testing::Values (1, 2, 3, 42, 1234));
} // namespace
