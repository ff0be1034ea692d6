#include "Main.h"
#include "TestSupport.h"

TEST (Processor, AnswersJucesQuestionsAboutItself)
{
    MultiOutSynth synth;
    EXPECT_EQ (synth.getName(), "Multi Out Synth PlugIn");
    EXPECT_FALSE (synth.acceptsMidi());
    EXPECT_FALSE (synth.producesMidi());
    EXPECT_TRUE (synth.hasEditor());
    EXPECT_EQ (synth.getTailLengthSeconds(), 0.0);

    EXPECT_EQ (synth.getBusCount (true), 0);
    ASSERT_EQ (synth.getBusCount (false), 1);
    EXPECT_EQ (synth.getBus (false, 0)->getName(), "Output #1");
    EXPECT_EQ (synth.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());

    EXPECT_EQ (synth.getNumPrograms(), 1);
    synth.setCurrentProgram (3);
    EXPECT_EQ (synth.getCurrentProgram(), 0);
    for (int index : { 0, -1, 99 })
        EXPECT_EQ (synth.getProgramName (index), "");
}

TEST (Processor, OutputBusesGrowToSixteenAndShrinkToOne)
{
    MultiOutSynth synth;
    EXPECT_FALSE (synth.canAddBus (true));
    EXPECT_FALSE (synth.canRemoveBus (true));
    EXPECT_TRUE (synth.canAddBus (false));
    EXPECT_FALSE (synth.canRemoveBus (false));

    while (synth.getBusCount (false) < 15)
        ASSERT_TRUE (synth.addBus (false));
    EXPECT_TRUE (synth.canAddBus (false));
    ASSERT_TRUE (synth.addBus (false));
    EXPECT_EQ (synth.getBusCount (false), 16);
    EXPECT_FALSE (synth.canAddBus (false));
    EXPECT_TRUE (synth.canRemoveBus (false));
}

TEST (Processor, FirstStartWritesItsTraceOnceAndSetsTheFirstKit)
{
    vemplor::test::CoutCapture capture;
    MultiOutSynth synth;
    EXPECT_EQ (capture.text(), "abre pela primeira vezzzzzzzzzzzz linha 380");

    const char* keys[] = { "Surdo", "Bdrum", "Tamb", "PanL", "PanHi", "Shaker", "Cuica1", "Cuica2" };
    const int notes[] = { 36, 38, 40, 41, 43, 45, 47, 48 };
    for (int t = 0; t < 8; ++t)
    {
        SCOPED_TRACE (t);
        EXPECT_EQ (synth.trackInst[static_cast<size_t> (t)], keys[t]);
        EXPECT_EQ (synth.trackNote[static_cast<size_t> (t)], notes[t]);
        EXPECT_EQ (synth.lastPitch[static_cast<size_t> (t)], 0);
        EXPECT_EQ (synth.synth[static_cast<size_t> (t)].getNumVoices(), 3);
    }
    EXPECT_EQ (synth.kitLabel.getText(), "Samba Lento");
    EXPECT_TRUE (synth.trackNameLabel.getText().isEmpty());
    for (const auto& slot : synth.kitNote)
        for (int t = 0; t < 8; ++t)
            EXPECT_EQ (slot[static_cast<size_t> (t)], notes[t]);
    for (const auto& name : synth.kitNames)
        EXPECT_TRUE (name.isEmpty());
    EXPECT_EQ (synth.userKitMenu.getNumItems(), 0);
    EXPECT_EQ (synth.valueTreeState.state.getType().toString(), "Vemplor");
}

TEST (Processor, FactoryFunctionMakesAProcessorEachTime)
{
    std::unique_ptr<juce::AudioProcessor> a (createPluginFilter());
    std::unique_ptr<juce::AudioProcessor> b (createPluginFilter());
    EXPECT_NE (dynamic_cast<MultiOutSynth*> (a.get()), nullptr);
    EXPECT_NE (a.get(), b.get());
}
