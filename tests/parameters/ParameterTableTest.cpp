#include "Main.h"
#include "TestSupport.h"

#include <cmath>
#include <limits>

namespace
{
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float start, end, interval, defaultValue;
    bool discrete;
};

// Index order is the processor's parameter order.
const ExpectedParameter expectedTable[] = {
    { "level", "Master Vol", 0.0f, 1.5f, 0.0f, 1.0f, false },
    { "pitch1", "Pitch 1", -6.0f, 6.0f, 1.0f, 0.0f, true },
    { "pitch2", "Pitch 2", -6.0f, 6.0f, 1.0f, 0.0f, true },
    { "pitch3", "Pitch 3", -6.0f, 6.0f, 1.0f, 0.0f, false },
    { "pitch4", "Pitch 4", -6.0f, 6.0f, 1.0f, 0.0f, true },
    { "pitch5", "Pitch 5", -6.0f, 6.0f, 1.0f, 0.0f, true },
    { "pitch6", "Pitch 6", -6.0f, 6.0f, 1.0f, 0.0f, true },
    { "pitch7", "Pitch 7", -6.0f, 6.0f, 1.0f, 0.0f, true },
    { "pitch8", "Pitch 8", -6.0f, 6.0f, 1.0f, 0.0f, true },
    { "pan1", "Pan 1", 0.0f, 1.0f, 0.05f, 0.5f, true },
    { "pan2", "Pan 2", 0.0f, 1.0f, 0.05f, 0.5f, true },
    { "pan3", "Pan 3", 0.0f, 1.0f, 0.05f, 0.5f, true },
    { "pan4", "Pan 4", 0.0f, 1.0f, 0.05f, 0.5f, true },
    { "pan5", "Pan 5", 0.0f, 1.0f, 0.05f, 0.5f, true },
    { "pan6", "Pan 6", 0.0f, 1.0f, 0.05f, 0.5f, true },
    { "pan7", "Pan 7", 0.0f, 1.0f, 0.05f, 0.5f, true },
    { "pan8", "Pan 8", 0.0f, 1.0f, 0.05f, 0.5f, true },
    { "high", "HP Filter Amt", 50.0f, 22000.0f, 0.0f, 50.0f, false },
    { "notch", "LP Filter Amt", 10.0f, 10000.0f, 0.0f, 10.0f, false },
    { "reverb", "Reverb Amt", 0.0f, 0.3f, 0.0f, 0.0f, false },
    { "ef3", "T3Fx On", 0.0f, 1.0f, 1.0f, 0.0f, true },
    { "ef4", "T4Fx On", 0.0f, 1.0f, 1.0f, 0.0f, true },
    { "ef5", "T5Fx On", 0.0f, 1.0f, 1.0f, 0.0f, true },
    { "ef6", "T6Fx On", 0.0f, 1.0f, 1.0f, 0.0f, true },
    { "hpf", "HPF On", 0.0f, 1.0f, 1.0f, 0.0f, true },
    { "lpf", "LPF On", 0.0f, 1.0f, 1.0f, 0.0f, true },
    { "rev", "Rev On", 0.0f, 1.0f, 1.0f, 0.0f, true },
    { "vol1", "vol 1", 0.0f, 1.0f, 0.01f, 0.8f, false },
    { "vol2", "vol 2", 0.0f, 1.0f, 0.01f, 0.8f, false },
    { "vol3", "vol 3", 0.0f, 1.0f, 0.01f, 0.8f, false },
    { "vol4", "vol 4", 0.0f, 1.0f, 0.01f, 0.8f, false },
    { "vol5", "vol 5", 0.0f, 1.0f, 0.01f, 0.8f, false },
    { "vol6", "vol 6", 0.0f, 1.0f, 0.01f, 0.8f, false },
    { "vol7", "vol 7", 0.0f, 1.0f, 0.01f, 0.8f, false },
    { "vol8", "vol 8", 0.0f, 1.0f, 0.01f, 0.8f, false },
    { "ismu1", "Mute On1", 0.0f, 1.0f, 1.0f, 0.0f, true },
    { "ismu2", "Mute On2", 0.0f, 1.0f, 1.0f, 0.0f, true },
    { "ismu3", "Mute On3", 0.0f, 1.0f, 1.0f, 0.0f, true },
    { "ismu4", "Mute On4", 0.0f, 1.0f, 1.0f, 0.0f, true },
    { "ismu5", "Mute On5", 0.0f, 1.0f, 1.0f, 0.0f, true },
    { "ismu6", "Mute On6", 0.0f, 1.0f, 1.0f, 0.0f, true },
    { "ismu7", "Mute On7", 0.0f, 1.0f, 1.0f, 0.0f, true },
    { "ismu8", "Mute On8", 0.0f, 1.0f, 1.0f, 0.0f, true },
};

using Parameter = juce::AudioProcessorValueTreeState::Parameter;

Parameter& parameterAt (MultiOutSynth& synth, int index)
{
    return *dynamic_cast<Parameter*> (synth.getParameters()[index]);
}
} // namespace

TEST (ParameterTable, HoldsExactlyTheFortyThreeParametersInOrderWithTheirAttributes)
{
    MultiOutSynth synth;
    const auto& params = synth.getParameters();
    ASSERT_EQ (params.size(), static_cast<int> (std::size (expectedTable)));

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& e = expectedTable[i];
        SCOPED_TRACE (e.id);
        auto* p = dynamic_cast<Parameter*> (params[i]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_FLOAT_EQ (p->range.start, e.start);
        EXPECT_FLOAT_EQ (p->range.end, e.end);
        EXPECT_FLOAT_EQ (p->range.interval, e.interval);
        EXPECT_FLOAT_EQ (p->range.skew, 1.0f);
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue);
        EXPECT_FLOAT_EQ (p->get(), e.defaultValue);
        EXPECT_EQ (p->isDiscrete(), e.discrete);
        EXPECT_FALSE (p->isBoolean());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (synth.valueTreeState.getParameter (e.id), p);
    }
}

TEST (ParameterTable, StaticKeysNameTheRightParameters)
{
    // The reverb amount and the reverb switch are easily confused: "reverb" is the amount, "rev" the switch.
    EXPECT_EQ (PluginParameters::rev_Id, "reverb");
    EXPECT_EQ (PluginParameters::rev_Name, "Reverb Amt");
    EXPECT_EQ (PluginParameters::isRev_Id, "rev");
    EXPECT_EQ (PluginParameters::isRev_Name, "Rev On");
    EXPECT_EQ (PluginParameters::notch_Name, "LP Filter Amt");
    EXPECT_EQ (PluginParameters::pit1_Id, "pitch1");
    EXPECT_EQ (PluginParameters::pann8_Id, "pan8");
    EXPECT_EQ (PluginParameters::isHi_Id, "hpf");
    EXPECT_EQ (PluginParameters::isNo_Id, "lpf");
    EXPECT_EQ (PluginParameters::eff6_Id, "ef6");
    EXPECT_TRUE (PluginParameters::ismu3_Label.isEmpty());
}

TEST (ParameterTexts, ValueToTextFollowsEachFamily)
{
    MultiOutSynth synth;
    struct Case
    {
        int index;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { 0, 1.0f, "1" },       { 0, 0.75f, "0.75" },   { 0, 0.05f, "0.05" },   { 19, 0.3f, "0.3" },
        { 17, 22000.0f, "22000" }, { 17, 987.654321f, "987.654" }, { 19, 0.00005f, "5e-05" },
        { 4, -6.0f, "-6" },     { 1, 0.0f, "0" },       { 8, 6.0f, "6" },
        { 36, 0.0f, "off" },    { 36, 1.0f, "on" },     { 24, 0.5f, "on" },     { 20, 0.49f, "off" },
    };
    for (const auto& c : cases)
    {
        auto& p = parameterAt (synth, c.index);
        SCOPED_TRACE (p.getParameterID() + " " + juce::String (c.value));
        EXPECT_EQ (static_cast<juce::AudioProcessorParameter&> (p).getText (p.convertTo0to1 (c.value), 100), c.text);
    }

    // The rules themselves, unclamped by any parameter range.
    EXPECT_EQ (PluginParameters::Texts::number (0.00005f), "5e-05");
    EXPECT_EQ (PluginParameters::Texts::number (1234567.0f), "1.23457e+06");
    EXPECT_EQ (PluginParameters::Texts::wholeNumber (-2.9f), "-2");
    EXPECT_EQ (PluginParameters::Texts::onOff (0.5f), "on");
}

TEST (ParameterTexts, TextToValueParsesNumbersAndOnlyTheExactWordOn)
{
    MultiOutSynth synth;
    struct Case
    {
        int index;
        const char* text;
        float value;
    };
    const Case cases[] = {
        { 0, "0.75", 0.75f },  { 0, "abc", 0.0f },    { 0, "  1.2dB", 1.2f }, { 1, "3.6", 4.0f },
        { 17, "abc", 50.0f },  { 18, "", 10.0f },     { 35, "on", 1.0f },     { 35, "On", 0.0f },
        { 35, "ON", 0.0f },    { 35, " on", 0.0f },   { 35, "1", 0.0f },      { 35, "true", 0.0f },
    };
    for (const auto& c : cases)
    {
        auto& p = parameterAt (synth, c.index);
        SCOPED_TRACE (p.getParameterID() + " '" + c.text + "'");
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (static_cast<juce::AudioProcessorParameter&> (p).getValueForText (c.text)), c.value);
    }
    EXPECT_FLOAT_EQ (PluginParameters::Texts::parseNumber ("3.6"), 3.6f);
}
