/*
 * Works a live editor's widgets and the processor's parameters against each other, then breaks the
 * tie, once by detaching the controls and once by destroying and reopening the editor. The kit
 * name field, pads and labels live in the processor and are only lent to an editor, so their state
 * outlasts it. That is why the tests can still reach them after editor.reset().
 */
#include "EditorFixture.h"

using namespace vemplor::test;

class EditorLifetime : public EditorFixture
{
};

TEST_F (EditorLifetime, ControlsAndParametersFollowEachOtherUntilDetached)
{
    setParameter ("pan3", 0.8f);
    EXPECT_NEAR (slider ("pan3").getValue(), 0.8, 1.0e-6);

    setParameter ("ismu3", 1.0f);
    EXPECT_TRUE (button ("mute3").getToggleState());
    click (button ("mute3"));
    EXPECT_FLOAT_EQ (parameterValue ("ismu3"), 0.0f);
    EXPECT_FALSE (processor->parameters.isMute[2].load());

    // The synchronous notification runs the listeners inside setValue, so the parameter can be
    // checked without dispatching messages.
    slider ("volume2").setValue (0.3, juce::sendNotificationSync);
    EXPECT_NEAR (parameterValue ("vol2"), 0.3f, 1.0e-6f);
    EXPECT_NEAR (processor->parameters.volume[1].load(), 0.3f, 1.0e-6f);

    processor->parameters.detachControls();
    setParameter ("pan3", 0.2f);
    slider ("volume2").setValue (0.6, juce::sendNotificationSync);
    click (button ("mute3"));

    // Each side keeps its last shared value: the slider stays at 0.8 though its parameter is now
    // 0.2.
    EXPECT_NEAR (slider ("pan3").getValue(), 0.8, 1.0e-6);
    EXPECT_NEAR (parameterValue ("vol2"), 0.3f, 1.0e-6f);
    EXPECT_FLOAT_EQ (parameterValue ("ismu3"), 0.0f);
}

TEST_F (EditorLifetime, ReopeningLeavesOneSetOfAttachmentsTheLentWidgetsOnceAndThePanelIdle)
{
    click (button ("saveKitButton"));
    processor->kitNameEditor.setText ("unsaved");

    editor.reset();
    EXPECT_EQ (processor->parameters.getNumAttachments(), 0);
    EXPECT_EQ (processor->kitNameEditor.getParentComponent(), nullptr);
    EXPECT_EQ (processor->instButton[0].getParentComponent(), nullptr);

    // Without an editor a pad has nobody to play for.
    processor->instButton[0].triggerClick();
    dispatchMessages();
    juce::MidiBuffer midi;
    // Passing true merges queued on-screen notes into midi, so an empty buffer proves the pad
    // click queued none.
    processor->keyboardState.processNextMidiBuffer (midi, 0, 512, true);
    EXPECT_TRUE (midi.isEmpty());

    openEditor();
    EXPECT_EQ (processor->parameters.getNumAttachments(), PluginParameters::numParameters);
    EXPECT_EQ (editor->getNumChildComponents(), static_cast<int> (editorLayout.size()));
    for (const char* lent : { "kitLabel", "trackNameLabel", "pad1", "pad8", "kitNameEditor" })
    {
        SCOPED_TRACE (lent);
        EXPECT_EQ (child (lent).getParentComponent(), editor.get());
    }
    EXPECT_EQ (processor->instButton[4].getBounds(), juce::Rectangle<int> (256, 320, 45, 20));
    EXPECT_EQ (processor->kitNameEditor.getBounds(), juce::Rectangle<int> (578, 195, 100, 20));

    EXPECT_FALSE (processor->kitNameEditor.isVisible());
    EXPECT_EQ (processor->kitNameEditor.getText(), "unsaved");
    EXPECT_TRUE (button ("saveKitButton").isVisible());
    EXPECT_FALSE (button ("cancelButton").isVisible());

    click (button ("pad1"));
    // midi is still empty from the earlier check, so the single event comes from this click alone.
    processor->keyboardState.processNextMidiBuffer (midi, 0, 512, true);
    EXPECT_EQ (midi.getNumEvents(), 1);
}
