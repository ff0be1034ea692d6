#include "Main.h"
#include "TestSupport.h"

#include <cmath>
#include <limits>

namespace
{
void setPlain (MultiOutSynth& synth, const juce::String& id, float value)
{
    auto* p = synth.valueTreeState.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}
} // namespace

TEST (ParameterModel, StartsAtItsInitialValues)
{
    MultiOutSynth synth;
    const auto& p = synth.parameters;
    EXPECT_FLOAT_EQ (p.masterLevel, 1.0f);
    EXPECT_FLOAT_EQ (p.highPassFreq, 50.0f);
    EXPECT_FLOAT_EQ (p.lowPassFreq, 10.0f);
    EXPECT_FLOAT_EQ (p.reverbAmount, 0.0f);
    EXPECT_FALSE (p.isHighPassOn || p.isLowPassOn || p.isReverbOn);
    for (size_t t = 0; t < 8; ++t)
    {
        EXPECT_FLOAT_EQ (p.volume[t], 0.8f);
        EXPECT_FLOAT_EQ (p.pan[t], 0.5f);
        EXPECT_EQ (p.pitch[t], 0);
        EXPECT_FALSE (p.isMute[t]);
    }
    for (size_t t = 0; t < 4; ++t)
        EXPECT_FALSE (p.isTrackFxOn[t]);
}

TEST (ParameterModel, ListenersConvertByKind)
{
    RelaxedAtomic<bool> flag;
    RelaxedAtomic<int> whole;
    RelaxedAtomic<float> number;
    PluginParameters::BoolListener boolListener (flag);
    PluginParameters::IntegerListener intListener (whole);
    PluginParameters::FloatListener floatListener (number, 1.0f);

    const std::pair<float, bool> boolCases[] = { { 0.5f, true }, { 0.49f, false }, { 1.0f, true }, { 0.0f, false },
                                                 { std::numeric_limits<float>::quiet_NaN(), false } };
    for (auto [value, expected] : boolCases)
    {
        flag = ! expected;
        boolListener.parameterChanged ("any", value);
        EXPECT_EQ (flag.load(), expected) << value;
    }

    const std::pair<float, int> intCases[] = { { 2.9f, 2 }, { -2.9f, -2 }, { -6.0f, -6 }, { 6.0f, 6 } };
    for (auto [value, expected] : intCases)
    {
        intListener.parameterChanged ("pitch1", value);
        EXPECT_EQ (whole.load(), expected) << value;
    }

    floatListener.parameterChanged ("not-mine", 17.25f);
    EXPECT_FLOAT_EQ (number.load(), 17.25f);
}

TEST (ParameterModel, EachParameterFeedsItsOwnMember)
{
    MultiOutSynth synth;
    auto& p = synth.parameters;

    setPlain (synth, "reverb", 0.2f);
    EXPECT_FLOAT_EQ (p.reverbAmount, 0.2f);
    EXPECT_FALSE (p.isReverbOn);

    setPlain (synth, "rev", 1.0f);
    EXPECT_TRUE (p.isReverbOn);
    EXPECT_FLOAT_EQ (p.reverbAmount, 0.2f);

    setPlain (synth, "notch", 1234.0f);
    EXPECT_FLOAT_EQ (p.lowPassFreq, 1234.0f);
    EXPECT_FLOAT_EQ (p.highPassFreq, 50.0f);

    setPlain (synth, "high", 4321.0f);
    EXPECT_FLOAT_EQ (p.highPassFreq, 4321.0f);

    setPlain (synth, "level", 1.25f);
    EXPECT_FLOAT_EQ (p.masterLevel, 1.25f);

    for (int t = 0; t < 8; ++t)
    {
        const auto n = juce::String (t + 1);
        setPlain (synth, "vol" + n, 0.1f * static_cast<float> (t));
        setPlain (synth, "pan" + n, 0.05f * static_cast<float> (t));
        setPlain (synth, "pitch" + n, static_cast<float> (t - 4));
        setPlain (synth, "ismu" + n, static_cast<float> (t % 2));
    }
    for (int t = 0; t < 4; ++t)
        setPlain (synth, "ef" + juce::String (t + 3), static_cast<float> (1 - t % 2));
    setPlain (synth, "hpf", 1.0f);

    for (int t = 0; t < 8; ++t)
    {
        SCOPED_TRACE (t);
        const auto i = static_cast<size_t> (t);
        EXPECT_NEAR (p.volume[i], 0.1f * static_cast<float> (t), 0.006f);
        EXPECT_NEAR (p.pan[i], 0.05f * static_cast<float> (t), 1.0e-5f);
        EXPECT_EQ (p.pitch[i], t - 4);
        EXPECT_EQ (p.isMute[i], t % 2 == 1);
    }
    for (size_t t = 0; t < 4; ++t)
        EXPECT_EQ (p.isTrackFxOn[t], t % 2 == 0);
    EXPECT_TRUE (p.isHighPassOn);
    EXPECT_FALSE (p.isLowPassOn);
}

TEST (ParameterModel, DestructionUnregistersEveryListener)
{
    MultiOutSynth synth;
    juce::AudioProcessorValueTreeState& state = synth.valueTreeState;

    // A second model on the same state, destroyed early: afterwards its listeners must be gone, so
    // parameter changes reach only the processor's own model (and nothing dangling).
    {
        PluginParameters extra (state);
        extra.createAllParameters(); // the IDs exist already, so no parameter is added...
        EXPECT_EQ (synth.getParameters().size(), 43);
    }
    for (const auto* id : PluginParameters::parameterIds())
        setPlain (synth, *id, 1.0f);
    EXPECT_FLOAT_EQ (synth.parameters.masterLevel, 1.0f);
    EXPECT_TRUE (synth.parameters.isMute[7]);

    // A model whose parameters were never created destroys cleanly too.
    {
        PluginParameters unused (state);
    }
}

TEST (ParameterModel, ValueTreeStateRoundTripsAllValues)
{
    MultiOutSynth source;
    for (int i = 0; i < 43; ++i)
    {
        auto* p = source.getParameters()[i];
        p->setValueNotifyingHost (std::fmod (0.13f * static_cast<float> (i + 1), 1.0f));
    }

    const auto saved = source.valueTreeState.copyState();
    EXPECT_EQ (saved.getType().toString(), "Vemplor");

    MultiOutSynth target;
    target.valueTreeState.replaceState (saved.createCopy());
    for (int i = 0; i < 43; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_FLOAT_EQ (target.getParameters()[i]->getValue(), source.getParameters()[i]->getValue());
    }
    EXPECT_FLOAT_EQ (target.parameters.masterLevel, source.parameters.masterLevel);
    EXPECT_EQ (target.parameters.pitch[2], source.parameters.pitch[2]);
    EXPECT_EQ (target.parameters.isMute[5], source.parameters.isMute[5]);
}
