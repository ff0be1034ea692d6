#pragma once

#include "Main.h"

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** The processor's window content: a fixed 720 by 480 panel over the background picture with the
    track strips, the master and effect knobs and the kit panel. It also shows the widgets that the
    processor lends it (the kit and track name labels, the eight pads and the kit-name field).
*/
class NewProject2AudioProcessorEditor : public juce::AudioProcessorEditor,
                                        private juce::Button::Listener,
                                        private juce::Slider::Listener
{
public:
    static constexpr int numTracks = MultiOutSynth::numTracks;
    static constexpr int numFxTracks = MultiOutSynth::numFxTracks;

    explicit NewProject2AudioProcessorEditor (MultiOutSynth&);
    ~NewProject2AudioProcessorEditor() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

    // The kit panel's transitions (Idle, Naming, AfterDelete are only the controls' visibility).
    void startNaming();
    void confirmSave();
    void cancelKitPanel();
    void deleteKit();
    void finishDelete();

    /** The pad of track index 0..7: one note-on of the track's current trigger note, never a note-off. */
    void playPad (size_t trackIndex);

    //==============================================================================
    PluginParameters& parameters;
    juce::Image backgroundImage;
    juce::Slider hpfSlider, lpfSlider, reverbSlider;
    MultiOutSynth& multiOutSynth;

    juce::Label panLabel { {}, {} }, keyLabel { {}, {} }, volumeLabel { {}, {} }, muteLabel { {}, {} },
        masterLabel { {}, {} }, drumKitsLabel { {}, {} }, loadLabel { {}, {} }, instLabel { {}, {} },
        pitchLabel { {}, {} }, hpfLabel { {}, {} }, lpfLabel { {}, {} }, revLabel { {}, {} },
        trackNameCaption { {}, {} }, drumKitCaption { {}, {} }, fxLabel { {}, {} }, trackFxLabel { {}, {} };

    juce::Slider masterVolumeSlider;
    std::array<juce::Slider, numTracks> volumeSliders;
    std::array<juce::Slider, numTracks> pitchSliders;
    std::array<juce::Slider, numTracks> panSliders;

    std::array<juce::TextButton, numTracks> loadButtons;
    std::array<juce::TextButton, numTracks> muteButtons;
    std::array<juce::TextButton, numFxTracks> trackFxButtons; // tracks 3 to 6
    juce::TextButton lpfOnButton, hpfOnButton, reverbOnButton;
    juce::TextButton saveKitButton, factoryKitButton, userKitButton, deleteKitButton, cancelButton,
        confirmSaveButton, deleteDoneButton;
    std::array<juce::TextButton, numTracks> keyButtons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NewProject2AudioProcessorEditor)
};
