#pragma once

#include "PluginEditor.h"
#include "TestSupport.h"

#include <stdexcept>
#include <string_view>

namespace vemplor::test
{
enum class Kind
{
    label,
    button,
    slider,
    textEditor
};

struct Place
{
    const char* name;
    Kind kind;
    const char* text; // what it shows at a first start
    juce::Rectangle<int> bounds;
};

/** Every child of the editor, from the bottom of the stack to the top, at its place. The processor's
    widgets are among them: the two name labels, the eight pads and the kit-name field. */
inline const std::array<Place, 93> editorLayout { {
    { "trackNameCaption", Kind::label, "Track Name:", { 375, 50, 100, 20 } },
    { "drumKitCaption", Kind::label, "Drum Kit:", { 368, 20, 100, 20 } },
    { "hpfLabel", Kind::label, "hpf", { 584, 388, 70, 20 } },
    { "lpfLabel", Kind::label, "lpf", { 634, 388, 70, 20 } },
    { "revLabel", Kind::label, "rev", { 610, 436, 70, 20 } },
    { "pitchLabel", Kind::label, "Pitch", { 217, 346, 70, 20 } },
    { "trackFxLabel", Kind::label, "Track Fx", { 472, 346, 70, 20 } },
    { "instLabel", Kind::label, "Inst", { 460, 320, 70, 20 } },
    { "keyLabel", Kind::label, "Key", { 460, 95, 70, 20 } },
    { "loadLabel", Kind::label, "Load", { 460, 117, 70, 20 } },
    { "panLabel", Kind::label, "Pan", { 217, 400, 70, 20 } },
    { "volumeLabel", Kind::label, "Volume", { 460, 193, 70, 20 } },
    { "muteLabel", Kind::label, "Mute", { 460, 282, 70, 20 } },
    { "masterLabel", Kind::label, "Master", { 596, 42, 65, 65 } },
    { "drumKitsLabel", Kind::label, "Drum Kits", { 593, 195, 70, 20 } },
    { "fxLabel", Kind::label, "Fx", { 596, 300, 65, 65 } },
    { "trackNameLabel", Kind::label, "", { 447, 50, 100, 20 } },
    { "kitLabel", Kind::label, "Samba Lento", { 447, 20, 100, 20 } },
    { "pad1", Kind::button, "Surdo", { 52, 320, 45, 20 } },
    { "pad2", Kind::button, "Bdrum", { 103, 320, 45, 20 } },
    { "pad3", Kind::button, "Tamb", { 154, 320, 45, 20 } },
    { "pad4", Kind::button, "PanL", { 205, 320, 45, 20 } },
    { "pad5", Kind::button, "PanHi", { 256, 320, 45, 20 } },
    { "pad6", Kind::button, "Shaker", { 307, 320, 45, 20 } },
    { "pad7", Kind::button, "Cuica1", { 358, 320, 45, 20 } },
    { "pad8", Kind::button, "Cuica2", { 409, 320, 45, 20 } },
    { "pitch1", Kind::slider, "", { 50, 354, 50, 50 } },
    { "pitch2", Kind::slider, "", { 102, 354, 50, 50 } },
    { "pitch3", Kind::slider, "", { 152, 354, 50, 50 } },
    { "pitch4", Kind::slider, "", { 202, 354, 50, 50 } },
    { "pitch5", Kind::slider, "", { 253, 354, 50, 50 } },
    { "pitch6", Kind::slider, "", { 304, 354, 50, 50 } },
    { "pitch7", Kind::slider, "", { 354, 354, 50, 50 } },
    { "pitch8", Kind::slider, "", { 404, 354, 50, 50 } },
    { "pan1", Kind::slider, "", { 50, 404, 50, 50 } },
    { "pan2", Kind::slider, "", { 102, 404, 50, 50 } },
    { "pan3", Kind::slider, "", { 152, 404, 50, 50 } },
    { "pan4", Kind::slider, "", { 202, 404, 50, 50 } },
    { "pan5", Kind::slider, "", { 253, 404, 50, 50 } },
    { "pan6", Kind::slider, "", { 304, 404, 50, 50 } },
    { "pan7", Kind::slider, "", { 354, 404, 50, 50 } },
    { "pan8", Kind::slider, "", { 404, 404, 50, 50 } },
    { "hpfSlider", Kind::slider, "", { 578, 354, 50, 50 } },
    { "lpfSlider", Kind::slider, "", { 628, 354, 50, 50 } },
    { "reverbSlider", Kind::slider, "", { 603, 404, 50, 50 } },
    { "masterVolumeSlider", Kind::slider, "", { 596, 10, 65, 65 } },
    { "volume1", Kind::slider, "", { 68, 150, 15, 120 } },
    { "volume2", Kind::slider, "", { 118, 150, 15, 120 } },
    { "volume3", Kind::slider, "", { 168, 150, 15, 120 } },
    { "volume4", Kind::slider, "", { 220, 150, 15, 120 } },
    { "volume5", Kind::slider, "", { 271, 150, 15, 120 } },
    { "volume6", Kind::slider, "", { 322, 150, 15, 120 } },
    { "volume7", Kind::slider, "", { 373, 150, 15, 120 } },
    { "volume8", Kind::slider, "", { 423, 150, 15, 120 } },
    { "load1", Kind::button, "1", { 61, 117, 30, 20 } },
    { "load2", Kind::button, "2", { 111, 117, 30, 20 } },
    { "load3", Kind::button, "3", { 161, 117, 30, 20 } },
    { "load4", Kind::button, "4", { 213, 117, 30, 20 } },
    { "load5", Kind::button, "5", { 264, 117, 30, 20 } },
    { "load6", Kind::button, "6", { 314, 117, 30, 20 } },
    { "load7", Kind::button, "7", { 365, 117, 30, 20 } },
    { "load8", Kind::button, "8", { 416, 117, 30, 20 } },
    { "mute1", Kind::button, "m", { 64, 282, 24, 20 } },
    { "mute2", Kind::button, "m", { 114, 282, 24, 20 } },
    { "mute3", Kind::button, "m", { 166, 282, 24, 20 } },
    { "mute4", Kind::button, "m", { 217, 282, 24, 20 } },
    { "mute5", Kind::button, "m", { 268, 282, 24, 20 } },
    { "mute6", Kind::button, "m", { 318, 282, 24, 20 } },
    { "mute7", Kind::button, "m", { 369, 282, 24, 20 } },
    { "mute8", Kind::button, "m", { 418, 282, 24, 20 } },
    { "fx3", Kind::button, "3", { 478, 377, 24, 20 } },
    { "fx4", Kind::button, "4", { 514, 377, 24, 20 } },
    { "fx5", Kind::button, "5", { 478, 416, 24, 20 } },
    { "fx6", Kind::button, "6", { 514, 416, 24, 20 } },
    { "hpfOnButton", Kind::button, "", { 614, 360, 8, 8 } },
    { "lpfOnButton", Kind::button, "", { 664, 360, 8, 8 } },
    { "reverbOnButton", Kind::button, "", { 639, 410, 8, 8 } },
    { "key1", Kind::button, "", { 73, 100, 8, 8 } },
    { "key2", Kind::button, "", { 123, 100, 8, 8 } },
    { "key3", Kind::button, "", { 173, 100, 8, 8 } },
    { "key4", Kind::button, "", { 225, 100, 8, 8 } },
    { "key5", Kind::button, "", { 276, 100, 8, 8 } },
    { "key6", Kind::button, "", { 327, 100, 8, 8 } },
    { "key7", Kind::button, "", { 378, 100, 8, 8 } },
    { "key8", Kind::button, "", { 428, 100, 8, 8 } },
    { "saveKitButton", Kind::button, "Save Kit", { 593, 230, 70, 20 } },
    { "cancelButton", Kind::button, "Cancel", { 593, 270, 70, 20 } },
    { "confirmSaveButton", Kind::button, "Save", { 593, 230, 70, 20 } },
    { "factoryKitButton", Kind::button, "Factory Kit", { 593, 120, 70, 20 } },
    { "userKitButton", Kind::button, "User Kit", { 593, 160, 70, 20 } },
    { "kitNameEditor", Kind::textEditor, "", { 578, 195, 100, 20 } },
    { "deleteKitButton", Kind::button, "Delete", { 593, 270, 70, 20 } },
    { "deleteDoneButton", Kind::button, "Delete?", { 593, 230, 70, 20 } },
} };

/** A first-start processor with an empty kit store, and its editor, shown on no screen. */
class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture()
    {
        juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Vemplor").deleteRecursively();
        processor = std::make_unique<MultiOutSynth>();
        openEditor();
    }

    ~EditorFixture() override { editor.reset(); }

    void openEditor()
    {
        editor.reset (processor->createEditor());
        editor->setVisible (true);
    }

    juce::Component& child (std::string_view name) const
    {
        for (size_t i = 0; i < editorLayout.size(); ++i)
            if (name == editorLayout[i].name)
                if (auto* c = editor->getChildComponent (static_cast<int> (i)))
                    return *c;
        throw std::invalid_argument ("no such child: " + std::string (name));
    }

    juce::Slider& slider (std::string_view name) const { return dynamic_cast<juce::Slider&> (child (name)); }
    juce::Button& button (std::string_view name) const { return dynamic_cast<juce::Button&> (child (name)); }
    juce::Label& label (std::string_view name) const { return dynamic_cast<juce::Label&> (child (name)); }

    /** Clicks as the user does: through the button's own click handling, delivered by the message loop. */
    static void click (juce::Button& b)
    {
        b.triggerClick();
        dispatchMessages();
    }

    static void dispatchMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (5); }

    juce::RangedAudioParameter& parameter (const juce::String& id) const { return *processor->valueTreeState.getParameter (id); }
    float parameterValue (const juce::String& id) const { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }
    void setParameter (const juce::String& id, float value) const
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    std::unique_ptr<MultiOutSynth> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace vemplor::test
