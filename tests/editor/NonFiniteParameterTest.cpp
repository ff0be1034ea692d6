// A host can hand any parameter a NaN (JUCE's clamps pass it through). The numbers the audio thread
// reads keep what they held, through the parameter listeners and through the editor's controls alike.
#include "EditorFixture.h"

#include <cmath>
#include <limits>

using namespace vemplor::test;

namespace
{
/** Every number the parameter model mirrors for the audio thread (a switch reads NaN as off). */
std::vector<float> numbersOf (const PluginParameters& p)
{
    std::vector<float> values { p.masterLevel, p.highPassFreq, p.lowPassFreq, p.reverbAmount };

    for (size_t i = 0; i < PluginParameters::numTracks; ++i)
    {
        values.push_back (p.volume[i]);
        values.push_back (p.pan[i]);
        values.push_back (static_cast<float> (p.pitch[i].load()));
    }

    return values;
}
} // namespace

class NonFiniteParameter : public EditorFixture
{
};

TEST_F (NonFiniteParameter, NaNFromTheHostLeavesEveryValueAsItWas)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    for (const auto* id : PluginParameters::parameterIds())
    {
        SCOPED_TRACE (id->toStdString());

        // Off the default, so that keeping the value differs from resetting it.
        auto& parameter = this->parameter (*id);
        parameter.setValueNotifyingHost (0.75f);
        dispatchMessages();
        const auto before = numbersOf (processor->parameters);

        parameter.setValueNotifyingHost (nan);
        dispatchMessages();

        EXPECT_EQ (numbersOf (processor->parameters), before);
        // A whole number cast from NaN reads as the lowest int on this machine.
        EXPECT_FALSE (parameter.getCurrentValueAsText().contains ("2147483648")) << parameter.getCurrentValueAsText();
    }

    // The tracks still play at their volumes.
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, processor->triggerNote[0].load(), static_cast<juce::uint8> (100)), 0);
    processor->prepareToPlay (44100.0, 512);
    processor->processBlock (block, midi);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (block.getSample (channel, i)));
    EXPECT_GT (block.getMagnitude (0, 0, 512), 0.0f);
}
