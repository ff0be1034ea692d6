/*
 * Compares what a freshly opened editor shows with the processor state it was opened on. Several
 * tests close the fixture's editor first, change parameters or plain values, and then call
 * openEditor(), so that the opening itself is what gets tested. Toggle buttons pass their value on
 * at once but sliders do so through the message queue, so dispatchMessages() has to run before a
 * parameter is checked for a slider's late write. The last two tests compare the widgets' ranges,
 * colours and texts with tables.
 */
#include "EditorFixture.h"

#include <cmath>

using namespace vemplor::test;

namespace
{
/** The control bound to each parameter, in parameter order. */
std::vector<std::string> controlsInParameterOrder()
{
    // The order must match PluginParameters::parameterIds(), because the opening test pairs the
    // two lists by index. Here the master slider is 0, pitches are 1 to 8, pans 9 to 16, effect
    // sliders and buttons 17 to 26, volumes 27 to 34 and mutes 35 to 42.
    std::vector<std::string> names { "masterVolumeSlider" };
    for (int t = 1; t <= 8; ++t)
        names.push_back ("pitch" + std::to_string (t));
    for (int t = 1; t <= 8; ++t)
        names.push_back ("pan" + std::to_string (t));
    names.insert (names.end(), { "hpfSlider", "lpfSlider", "reverbSlider", "fx3", "fx4", "fx5", "fx6",
                                 "hpfOnButton", "lpfOnButton", "reverbOnButton" });
    for (int t = 1; t <= 8; ++t)
        names.push_back ("volume" + std::to_string (t));
    for (int t = 1; t <= 8; ++t)
        names.push_back ("mute" + std::to_string (t));
    return names;
}
} // namespace

class EditorOpening : public EditorFixture
{
protected:
    // Gives sliders and toggle buttons a common numeric form, so one loop can compare every
    // control with its parameter. A control that is not a slider is taken to be a button and reads
    // as 1 or 0.
    double shownValue (const std::string& control) const
    {
        if (auto* s = dynamic_cast<juce::Slider*> (&child (control)))
            return s->getValue();
        return button (control).getToggleState() ? 1.0 : 0.0;
    }

    // Collects the normalised values, not the converted ones, so two snapshots can be compared
    // exactly and even a tiny write-back shows.
    std::vector<float> allParameterValues() const
    {
        std::vector<float> values;
        for (auto* id : PluginParameters::parameterIds())
            values.push_back (parameter (*id).getValue());
        return values;
    }
};

TEST_F (EditorOpening, ShowsTheCurrentParametersInstrumentsAndKitNameWithoutChangingThem)
{
    editor.reset();
    // Converting 0.7 to a real value and back puts it on a legal step first, so a slider that
    // snaps has no reason to alter it. With a range of -6 to 6 in whole steps, 0.7 gives 2.4,
    // snaps to 2 and is stored as 8/12.
    for (auto* id : PluginParameters::parameterIds())
        parameter (*id).setValueNotifyingHost (parameter (*id).convertTo0to1 (parameter (*id).convertFrom0to1 (0.7f)));
    processor->trackInst[2] = "Surdo";
    processor->kitLabel.setText ("Mine", juce::dontSendNotification);
    const auto before = allParameterValues();

    openEditor();
    // Delivers the sliders' queued notifications. Without this, a slider that writes back to its
    // parameter would do so only after the comparison with the snapshot.
    dispatchMessages();

    const auto ids = PluginParameters::parameterIds();
    const auto controls = controlsInParameterOrder();
    for (size_t k = 0; k < ids.size(); ++k)
    {
        SCOPED_TRACE (ids[k]->toStdString());
        EXPECT_NEAR (shownValue (controls[k]), parameterValue (*ids[k]), 1.0e-4);
    }
    EXPECT_EQ (allParameterValues(), before);
    EXPECT_EQ (processor->parameters.getNumAttachments(), PluginParameters::numParameters);

    // Only trackInst[2] was set here, which is pad3; the other two pads show what their tracks
    // already held.
    EXPECT_EQ (button ("pad3").getButtonText(), "Surdo");
    EXPECT_EQ (button ("pad1").getButtonText(), "Surdo");
    EXPECT_EQ (button ("pad8").getButtonText(), "Cuica2");
    EXPECT_EQ (label ("kitLabel").getText(), "Mine");
}

TEST_F (EditorOpening, MasterKnobShowsTheNearestStepAndLeavesTheParameter)
{
    editor.reset();
    setParameter ("level", 0.733f);

    openEditor();
    dispatchMessages();

    // With a step of 0.01 the slider rounds 0.733 to 0.73. The two checks below make sure that
    // this rounding stays in the display and reaches neither the parameter nor the plain value the
    // processor holds.
    EXPECT_DOUBLE_EQ (slider ("masterVolumeSlider").getValue(), 0.73);
    EXPECT_NEAR (parameterValue ("level"), 0.733f, 1.0e-6f);
    EXPECT_NEAR (processor->parameters.masterLevel.load(), 0.733f, 1.0e-6f);
}

TEST_F (EditorOpening, APlainValueThatDiffersFromItsParameterWinsAndTheParameterFollows)
{
    editor.reset();
    // These writes go to the plain values directly and bypass the parameters, so the two disagree
    // when the editor opens. Index 4 belongs to mute5 and index 1 to pan2.
    processor->parameters.isMute[4] = true;
    processor->parameters.pan[1] = 0.25f;

    openEditor();
    EXPECT_TRUE (button ("mute5").getToggleState());
    EXPECT_FLOAT_EQ (parameterValue ("ismu5"), 1.0f); // toggles notify at once

    dispatchMessages(); // sliders notify asynchronously
    // 0.25 is five steps of 0.05, so snapping leaves it unchanged and an exact comparison holds.
    EXPECT_DOUBLE_EQ (slider ("pan2").getValue(), 0.25);
    EXPECT_FLOAT_EQ (parameterValue ("pan2"), 0.25f);
}

TEST_F (EditorOpening, SlidersTakeTheirOwnTravelLookAndPopupText)
{
    const struct
    {
        const char* name;
        juce::Slider::SliderStyle style;
        // An interval of 0 means a continuous slider, and atMiddle is the value at half its
        // travel.
        double minimum, maximum, interval, atMiddle;
        juce::Colour thumb;
        const char* suffix;
    } cases[] {
        { "pitch1", juce::Slider::RotaryVerticalDrag, -6, 6, 1, 0, juce::Colours::green, "" },
        { "pitch8", juce::Slider::RotaryVerticalDrag, -6, 6, 1, 0, juce::Colours::green, "" },
        { "pan1", juce::Slider::RotaryVerticalDrag, 0, 1, 0.05, 0.5, juce::Colours::grey, "" },
        { "pan8", juce::Slider::RotaryVerticalDrag, 0, 1, 0.05, 0.5, juce::Colours::grey, "" },
        { "hpfSlider", juce::Slider::RotaryVerticalDrag, 50, 22000, 0, 1000, juce::Colours::yellowgreen, "" },
        { "lpfSlider", juce::Slider::RotaryVerticalDrag, 10, 10000, 0, 1000, juce::Colours::yellowgreen, "" },
        { "reverbSlider", juce::Slider::RotaryVerticalDrag, 0, 0.3, 0, 0.15, juce::Colours::yellowgreen, "" },
        { "masterVolumeSlider", juce::Slider::RotaryVerticalDrag, 0, 1.5, 0.01, 0.75, juce::Colours::blueviolet, " Volume " },
        { "volume1", juce::Slider::LinearVertical, 0, 1, 0.01, 0.5, juce::Colours::blueviolet, " Volume" },
        { "volume2", juce::Slider::LinearVertical, 0, 1, 0.01, 0.5, juce::Colours::blueviolet, " Volume2" },
        { "volume5", juce::Slider::LinearVertical, 0, 1, 0.01, 0.5, juce::Colours::blueviolet, " Volume5" },
        { "volume8", juce::Slider::LinearVertical, 0, 1, 0.01, 0.5, juce::Colours::blueviolet, " Volume8" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& s = slider (c.name);
        EXPECT_EQ (s.getSliderStyle(), c.style);
        EXPECT_DOUBLE_EQ (s.getMinimum(), c.minimum);
        EXPECT_DOUBLE_EQ (s.getMaximum(), c.maximum);
        EXPECT_DOUBLE_EQ (s.getInterval(), c.interval);
        if (c.interval == 0.0)
        {
            // Tells skewed travel from linear. The high-pass slider runs from 50 to 22000, so a
            // linear one would stand at 11025 in the middle, whereas 1000 is expected; the
            // reverb's 0.15 is the plain midpoint of 0 to 0.3.
            EXPECT_NEAR (s.proportionOfLengthToValue (0.5), c.atMiddle, 1.0e-6);
        }
        EXPECT_EQ (s.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (s.findColour (juce::Slider::thumbColourId), c.thumb);
        EXPECT_EQ (s.getTextValueSuffix(), c.suffix);
    }

    // The popup shows the parameter's own text, then the suffix.
    auto& vol5 = parameter ("vol5");
    // getText takes a normalised value while the slider takes a real one, so 0.42 is converted
    // first.
    EXPECT_EQ (slider ("volume5").getTextFromValue (0.42), vol5.getText (vol5.convertTo0to1 (0.42f), 0) + " Volume5");
}

TEST_F (EditorOpening, CaptionsButtonsAndLentWidgetsTakeTheirLooks)
{
    const struct
    {
        const char* name;
        float height;
        juce::Colour colour;
    } captions[] {
        { "trackNameCaption", 14, juce::Colours::lime }, { "drumKitCaption", 14, juce::Colours::lime },
        { "hpfLabel", 10, juce::Colours::grey }, { "lpfLabel", 10, juce::Colours::grey },
        { "revLabel", 10, juce::Colours::grey }, { "pitchLabel", 10, juce::Colours::white },
        { "trackFxLabel", 10, juce::Colours::white }, { "instLabel", 9, juce::Colours::lightgrey },
        { "keyLabel", 12, juce::Colours::red }, { "loadLabel", 12, juce::Colours::white },
        { "panLabel", 10, juce::Colours::white }, { "volumeLabel", 12, juce::Colours::white },
        { "muteLabel", 12, juce::Colours::white }, { "masterLabel", 12, juce::Colours::lightgrey },
        { "drumKitsLabel", 12, juce::Colours::lightgrey }, { "fxLabel", 12, juce::Colours::lightgrey },
        { "kitLabel", 14, juce::Colours::wheat }, { "trackNameLabel", 14, juce::Colours::wheat },
    };
    for (const auto& c : captions)
    {
        SCOPED_TRACE (c.name);
        const auto& l = label (c.name);
        EXPECT_FLOAT_EQ (l.getFont().getHeight(), c.height);
        EXPECT_EQ (l.findColour (juce::Label::textColourId), c.colour);
        EXPECT_EQ (l.getJustificationType(), juce::Justification::centred);
    }
    EXPECT_EQ (label ("kitLabel").findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);

    // A fresh button reports the default look's colours. Rows that use them state that the button
    // sets no colour of its own for that role.
    const auto none = juce::TextButton().findColour (juce::TextButton::textColourOnId);
    const auto noFace = juce::TextButton().findColour (juce::TextButton::buttonOnColourId);
    const struct
    {
        const char* name;
        bool toggles;
        juce::Colour textOff, textOn, faceOn;
    } buttons[] {
        { "load1", false, juce::Colours::orange, none, noFace },
        { "mute4", true, juce::Colours::white, juce::Colours::red, noFace },
        { "fx6", true, juce::Colours::white, juce::Colours::red, noFace },
        { "hpfOnButton", true, juce::TextButton().findColour (juce::TextButton::textColourOffId), none, juce::Colours::red },
        { "reverbOnButton", true, juce::TextButton().findColour (juce::TextButton::textColourOffId), none, juce::Colours::red },
        { "pad2", false, juce::Colours::wheat, none, noFace },
        { "saveKitButton", false, juce::Colours::orange, none, noFace },
        { "cancelButton", false, juce::Colours::white, none, noFace },
        { "confirmSaveButton", false, juce::Colours::orange, none, noFace },
        { "factoryKitButton", false, juce::Colours::lightgreen, none, noFace },
        { "userKitButton", false, juce::Colours::lightgreen, none, noFace },
        { "deleteKitButton", false, juce::Colours::red, none, noFace },
        { "deleteDoneButton", false, juce::Colours::red, none, noFace },
    };
    for (const auto& b : buttons)
    {
        SCOPED_TRACE (b.name);
        const auto& tb = button (b.name);
        // A button that toggles keeps its on state after a click, which the parameter-bound ones
        // need; the others only trigger an action.
        EXPECT_EQ (tb.getClickingTogglesState(), b.toggles);
        EXPECT_EQ (tb.findColour (juce::TextButton::textColourOffId), b.textOff);
        EXPECT_EQ (tb.findColour (juce::TextButton::textColourOnId), b.textOn);
        EXPECT_EQ (tb.findColour (juce::TextButton::buttonOnColourId), b.faceOn);
    }

    EXPECT_EQ (processor->kitNameEditor.findColour (juce::TextEditor::textColourId), juce::Colours::grey);
}
