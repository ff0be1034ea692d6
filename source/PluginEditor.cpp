#include "PluginEditor.h"

#include "Images.h"

#include <cmath>

namespace
{
constexpr int editorWidth = 720;
constexpr int editorHeight = 480;

// Left edges of the per-track controls, tracks 1 to 8. The steps between tracks are uneven on
// purpose: they follow the strips of the background picture.
constexpr std::array<int, 8> keyButtonX { 73, 123, 173, 225, 276, 327, 378, 428 };
constexpr std::array<int, 8> loadButtonX { 61, 111, 161, 213, 264, 314, 365, 416 };
constexpr std::array<int, 8> faderX { 68, 118, 168, 220, 271, 322, 373, 423 };
constexpr std::array<int, 8> muteButtonX { 64, 114, 166, 217, 268, 318, 369, 418 };
constexpr std::array<int, 8> padX { 52, 103, 154, 205, 256, 307, 358, 409 };
constexpr std::array<int, 8> knobX { 50, 102, 152, 202, 253, 304, 354, 404 };

struct SliderLook
{
    juce::Slider::SliderStyle style;
    double minimum, maximum, interval;
    double midPoint; // 0 keeps the travel linear
    juce::Colour thumb;
};

// Range before value, so the first value is not clipped to the range the attachment left behind.
void styleSlider (juce::Slider& slider, const SliderLook& look, double firstValue)
{
    slider.setSliderStyle (look.style);
    slider.setRange (look.minimum, look.maximum, look.interval);
    if (look.midPoint > 0.0)
        slider.setSkewFactorFromMidPoint (look.midPoint);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setValue (firstValue, juce::sendNotificationAsync);
    slider.setColour (juce::Slider::thumbColourId, look.thumb);
}

void styleToggle (juce::TextButton& button, const juce::String& text, bool firstState)
{
    button.setButtonText (text);
    button.setClickingTogglesState (true);
    button.setToggleState (firstState, juce::sendNotification);
}

void styleLentLabel (juce::Label& label)
{
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::textColourId, juce::Colours::wheat);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (juce::FontOptions (14.0f)));
}
} // namespace

//==============================================================================
NewProject2AudioProcessorEditor::NewProject2AudioProcessorEditor (MultiOutSynth& p)
    : juce::AudioProcessorEditor (p)
    , parameters (p.parameters)
    , multiOutSynth (p)
{
    backgroundImage = juce::ImageCache::getFromMemory (resource_Images_sambabackpan_png, resource_Images_sambabackpan_png_size);

    setSize (editorWidth, editorHeight);

    // Bound before styling: the attachments give each control its parameter's value and texts, and
    // the ranges set below then replace the parameters' ranges on the controls.
    parameters.attachControls (masterVolumeSlider,
                               pitchSliders[0], pitchSliders[1], pitchSliders[2], pitchSliders[3],
                               pitchSliders[4], pitchSliders[5], pitchSliders[6], pitchSliders[7],
                               panSliders[0], panSliders[1], panSliders[2], panSliders[3],
                               panSliders[4], panSliders[5], panSliders[6], panSliders[7],
                               hpfSlider, lpfSlider, reverbSlider,
                               trackFxButtons[0], trackFxButtons[1], trackFxButtons[2], trackFxButtons[3],
                               hpfOnButton, lpfOnButton, reverbOnButton,
                               volumeSliders[0], volumeSliders[1], volumeSliders[2], volumeSliders[3],
                               volumeSliders[4], volumeSliders[5], volumeSliders[6], volumeSliders[7],
                               muteButtons[0], muteButtons[1], muteButtons[2], muteButtons[3],
                               muteButtons[4], muteButtons[5], muteButtons[6], muteButtons[7]);

    // Captions first, so that every control added later lies above them and takes the clicks.
    struct Caption
    {
        juce::Label& label;
        const char* text;
        float height;
        juce::Colour colour;
    };
    const Caption captions[] {
        { trackNameCaption, "Track Name:", 14.0f, juce::Colours::lime },
        { drumKitCaption, "Drum Kit:", 14.0f, juce::Colours::lime },
        { hpfLabel, "hpf", 10.0f, juce::Colours::grey },
        { lpfLabel, "lpf", 10.0f, juce::Colours::grey },
        { revLabel, "rev", 10.0f, juce::Colours::grey },
        { pitchLabel, "Pitch", 10.0f, juce::Colours::white },
        { trackFxLabel, "Track Fx", 10.0f, juce::Colours::white },
        { instLabel, "Inst", 9.0f, juce::Colours::lightgrey },
        { keyLabel, "Key", 12.0f, juce::Colours::red },
        { loadLabel, "Load", 12.0f, juce::Colours::white },
        { panLabel, "Pan", 10.0f, juce::Colours::white },
        { volumeLabel, "Volume", 12.0f, juce::Colours::white },
        { muteLabel, "Mute", 12.0f, juce::Colours::white },
        { masterLabel, "Master", 12.0f, juce::Colours::lightgrey },
        { drumKitsLabel, "Drum Kits", 12.0f, juce::Colours::lightgrey },
        { fxLabel, "Fx", 12.0f, juce::Colours::lightgrey },
    };
    for (const auto& caption : captions)
    {
        addAndMakeVisible (caption.label);
        caption.label.setFont (juce::Font (juce::FontOptions (caption.height)));
        caption.label.setText (caption.text, juce::dontSendNotification);
        caption.label.setColour (juce::Label::textColourId, caption.colour);
        caption.label.setJustificationType (juce::Justification::centred);
    }

    // The processor's widgets: they outlive this editor, so every editor styles and adopts them anew.
    styleLentLabel (multiOutSynth.trackNameLabel);
    addAndMakeVisible (multiOutSynth.trackNameLabel);
    styleLentLabel (multiOutSynth.kitLabel);
    addAndMakeVisible (multiOutSynth.kitLabel);

    for (size_t i = 0; i < numTracks; ++i)
    {
        auto& pad = multiOutSynth.instButton[i];
        pad.setButtonText (multiOutSynth.trackInst[i]);
        pad.setColour (juce::TextButton::textColourOffId, juce::Colours::wheat);
        // The pad belongs to the processor and may be clicked after this editor has gone.
        pad.onClick = [editor = juce::Component::SafePointer<NewProject2AudioProcessorEditor> (this), i]
        {
            if (editor != nullptr)
                editor->playPad (i);
        };
        addAndMakeVisible (pad);
    }

    // Each slider: look, range and first value, then added (above everything before it) and heard.
    const auto addSlider = [this] (juce::Slider& slider, const SliderLook& look, double firstValue, const juce::String& popupSuffix)
    {
        styleSlider (slider, look, firstValue);
        if (popupSuffix.isNotEmpty())
        {
            slider.setPopupDisplayEnabled (true, false, this, 2000);
            slider.setTextValueSuffix (popupSuffix);
        }
        addAndMakeVisible (slider);
        slider.addListener (this);
    };

    const auto pitchLook = SliderLook { juce::Slider::RotaryVerticalDrag, -6.0, 6.0, 1.0, 0.0, juce::Colours::green };
    for (size_t i = 0; i < numTracks; ++i)
        addSlider (pitchSliders[i], pitchLook, parameters.pitch[i].load(), {});

    const auto panLook = SliderLook { juce::Slider::RotaryVerticalDrag, 0.0, 1.0, 0.05, 0.0, juce::Colours::grey };
    for (size_t i = 0; i < numTracks; ++i)
        addSlider (panSliders[i], panLook, parameters.pan[i].load(), {});

    addSlider (hpfSlider, { juce::Slider::RotaryVerticalDrag, 50.0, 22000.0, 0.0, 1000.0, juce::Colours::yellowgreen },
               parameters.highPassFreq.load(), {});
    addSlider (lpfSlider, { juce::Slider::RotaryVerticalDrag, 10.0, 10000.0, 0.0, 1000.0, juce::Colours::yellowgreen },
               parameters.lowPassFreq.load(), {});
    addSlider (reverbSlider, { juce::Slider::RotaryVerticalDrag, 0.0, 0.3, 0.0, 0.0, juce::Colours::yellowgreen },
               parameters.reverbAmount.load(), {});
    addSlider (masterVolumeSlider, { juce::Slider::RotaryVerticalDrag, 0.0, 1.5, 0.01, 0.0, juce::Colours::blueviolet },
               parameters.masterLevel.load(), " Volume ");

    const auto volumeLook = SliderLook { juce::Slider::LinearVertical, 0.0, 1.0, 0.01, 0.0, juce::Colours::blueviolet };
    for (size_t i = 0; i < numTracks; ++i)
        addSlider (volumeSliders[i], volumeLook, parameters.volume[i].load(),
                   i == 0 ? juce::String (" Volume") : " Volume" + juce::String (i + 1));

    for (size_t i = 0; i < numTracks; ++i)
    {
        auto& button = loadButtons[i];
        button.setButtonText (juce::String (i + 1));
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::orange);
        button.onClick = [this, track = static_cast<int> (i) + 1] { multiOutSynth.openButtonClicked (track); };
        addAndMakeVisible (button);
    }

    for (size_t i = 0; i < numTracks; ++i)
    {
        auto& button = muteButtons[i];
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button.setColour (juce::TextButton::textColourOnId, juce::Colours::red);
        styleToggle (button, "m", parameters.isMute[i].load());
        addAndMakeVisible (button);
    }

    for (size_t t = 0; t < numFxTracks; ++t)
    {
        auto& button = trackFxButtons[t];
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button.setColour (juce::TextButton::textColourOnId, juce::Colours::red);
        styleToggle (button, juce::String (t + 3), parameters.isTrackFxOn[t].load());
        addAndMakeVisible (button);
    }

    const std::pair<juce::TextButton*, bool> effectToggles[] {
        { &hpfOnButton, parameters.isHighPassOn.load() },
        { &lpfOnButton, parameters.isLowPassOn.load() },
        { &reverbOnButton, parameters.isReverbOn.load() },
    };
    for (const auto& [button, firstState] : effectToggles)
    {
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colours::red);
        styleToggle (*button, {}, firstState);
        addAndMakeVisible (*button);
    }

    for (size_t i = 0; i < numTracks; ++i)
    {
        keyButtons[i].onClick = [this, track = static_cast<int> (i) + 1] { multiOutSynth.openKeyClicked (track); };
        addAndMakeVisible (keyButtons[i]);
    }

    // The kit panel starts in Idle whatever state an earlier editor was closed in.
    const auto addPanelButton = [this] (juce::TextButton& button, const char* text, juce::Colour colour,
                                        bool visibleAtStart, std::function<void()> action)
    {
        button.setButtonText (text);
        button.setColour (juce::TextButton::textColourOffId, colour);
        button.onClick = std::move (action);
        addAndMakeVisible (button);
        if (! visibleAtStart)
            button.setVisible (false);
    };
    addPanelButton (saveKitButton, "Save Kit", juce::Colours::orange, true, [this] { startNaming(); });
    addPanelButton (cancelButton, "Cancel", juce::Colours::white, false, [this] { cancelKitPanel(); });
    addPanelButton (confirmSaveButton, "Save", juce::Colours::orange, false, [this] { confirmSave(); });
    addPanelButton (factoryKitButton, "Factory Kit", juce::Colours::lightgreen, true, [this] { multiOutSynth.factKit(); });
    addPanelButton (userKitButton, "User Kit", juce::Colours::lightgreen, true, [this] { multiOutSynth.getKits(); });

    multiOutSynth.kitNameEditor.setColour (juce::TextEditor::textColourId, juce::Colours::grey);
    addAndMakeVisible (multiOutSynth.kitNameEditor);
    multiOutSynth.kitNameEditor.setVisible (false);

    addPanelButton (deleteKitButton, "Delete", juce::Colours::red, true, [this] { deleteKit(); });
    addPanelButton (deleteDoneButton, "Delete?", juce::Colours::red, false, [this] { finishDelete(); });

    // Registered last, so that setting the first toggle states above reaches only the attachments.
    for (auto& button : muteButtons)
        button.addListener (this);
    for (auto& button : trackFxButtons)
        button.addListener (this);
    hpfOnButton.addListener (this);
    lpfOnButton.addListener (this);
    reverbOnButton.addListener (this);
}

NewProject2AudioProcessorEditor::~NewProject2AudioProcessorEditor()
{
    // The attachments refer to controls that are about to go.
    parameters.detachControls();

    masterVolumeSlider.removeListener (this);
    for (auto& s : volumeSliders)
        s.removeListener (this);
    for (auto& s : pitchSliders)
        s.removeListener (this);
    for (auto& s : panSliders)
        s.removeListener (this);
    hpfSlider.removeListener (this);
    lpfSlider.removeListener (this);
    reverbSlider.removeListener (this);

    for (auto& button : muteButtons)
        button.removeListener (this);
    for (auto& button : trackFxButtons)
        button.removeListener (this);
    hpfOnButton.removeListener (this);
    lpfOnButton.removeListener (this);
    reverbOnButton.removeListener (this);
}

//==============================================================================
void NewProject2AudioProcessorEditor::paint (juce::Graphics& g)
{
    g.drawImage (backgroundImage, 0, 0, editorWidth, editorHeight, 0, 0, editorWidth, editorHeight, false);
}

void NewProject2AudioProcessorEditor::resized()
{
    masterVolumeSlider.setBounds (596, 10, 65, 65);
    masterLabel.setBounds (596, 42, 65, 65);
    drumKitCaption.setBounds (368, 20, 100, 20);
    trackNameCaption.setBounds (375, 50, 100, 20);
    multiOutSynth.kitLabel.setBounds (447, 20, 100, 20);
    multiOutSynth.trackNameLabel.setBounds (447, 50, 100, 20);

    for (size_t i = 0; i < numTracks; ++i)
        volumeSliders[i].setBounds (faderX[i], 150, 15, getHeight() - 360);
    for (size_t i = 0; i < numTracks; ++i)
        pitchSliders[i].setBounds (knobX[i], 354, 50, 50);
    for (size_t i = 0; i < numTracks; ++i)
        panSliders[i].setBounds (knobX[i], 404, 50, 50);
    for (size_t i = 0; i < numTracks; ++i)
        loadButtons[i].setBounds (loadButtonX[i], 117, 30, 20);
    for (size_t i = 0; i < numTracks; ++i)
        keyButtons[i].setBounds (keyButtonX[i], 100, 8, 8);
    for (size_t i = 0; i < numTracks; ++i)
        muteButtons[i].setBounds (muteButtonX[i], 282, 24, 20);

    trackFxButtons[0].setBounds (478, 377, 24, 20);
    trackFxButtons[1].setBounds (514, 377, 24, 20);
    trackFxButtons[2].setBounds (478, 416, 24, 20);
    trackFxButtons[3].setBounds (514, 416, 24, 20);

    for (size_t i = 0; i < numTracks; ++i)
        multiOutSynth.instButton[i].setBounds (padX[i], 320, 45, 20);

    factoryKitButton.setBounds (593, 120, 70, 20);
    userKitButton.setBounds (593, 160, 70, 20);
    drumKitsLabel.setBounds (593, 195, 70, 20);
    // One place for each group of panel buttons; the panel shows one of each group at a time.
    saveKitButton.setBounds (593, 230, 70, 20);
    deleteDoneButton.setBounds (593, 230, 70, 20);
    confirmSaveButton.setBounds (593, 230, 70, 20);
    deleteKitButton.setBounds (593, 270, 70, 20);
    cancelButton.setBounds (593, 270, 70, 20);
    multiOutSynth.kitNameEditor.setBounds (578, 195, 100, 20);

    hpfSlider.setBounds (578, 354, 50, 50);
    lpfSlider.setBounds (628, 354, 50, 50);
    reverbSlider.setBounds (603, 404, 50, 50);
    hpfOnButton.setBounds (614, 360, 8, 8);
    lpfOnButton.setBounds (664, 360, 8, 8);
    reverbOnButton.setBounds (639, 410, 8, 8);

    hpfLabel.setBounds (584, 388, 70, 20);
    lpfLabel.setBounds (634, 388, 70, 20);
    revLabel.setBounds (610, 436, 70, 20);
    fxLabel.setBounds (596, 300, 65, 65);
    trackFxLabel.setBounds (472, 346, 70, 20);
    keyLabel.setBounds (460, 95, 70, 20);
    loadLabel.setBounds (460, 117, 70, 20);
    muteLabel.setBounds (460, 282, 70, 20);
    volumeLabel.setBounds (460, 193, 70, 20);
    panLabel.setBounds (217, 400, 70, 20);
    instLabel.setBounds (460, 320, 70, 20);
    pitchLabel.setBounds (217, 346, 70, 20);
}

//==============================================================================
void NewProject2AudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    // A control shows NaN when a host gave its parameter one; its member then keeps its value, as the
    // parameter listeners do.
    const auto copy = [] (auto& member, const juce::Slider& from)
    {
        using Value = decltype (member.load());
        if (const auto value = from.getValue(); std::isfinite (value))
            member = static_cast<Value> (value);
    };

    // The faders and the master, pitch and pan knobs are all copied on every change, so their
    // members always hold what the controls show; the effect knobs only write their own setting.
    for (size_t i = 0; i < numTracks; ++i)
        copy (parameters.volume[i], volumeSliders[i]);
    copy (parameters.masterLevel, masterVolumeSlider);
    for (size_t i = 0; i < numTracks; ++i)
        copy (parameters.pitch[i], pitchSliders[i]);
    for (size_t i = 0; i < numTracks; ++i)
        copy (parameters.pan[i], panSliders[i]);

    if (slider == &hpfSlider)
        copy (parameters.highPassFreq, hpfSlider);
    if (slider == &lpfSlider)
        copy (parameters.lowPassFreq, lpfSlider);
    if (slider == &reverbSlider)
        copy (parameters.reverbAmount, reverbSlider);
}

void NewProject2AudioProcessorEditor::buttonClicked (juce::Button* button)
{
    for (size_t i = 0; i < numTracks; ++i)
        if (button == &muteButtons[i])
        {
            parameters.isMute[i] = button->getToggleState();
            return;
        }

    for (size_t t = 0; t < numFxTracks; ++t)
        if (button == &trackFxButtons[t])
        {
            parameters.isTrackFxOn[t] = button->getToggleState();
            return;
        }

    if (button == &lpfOnButton)
        parameters.isLowPassOn = button->getToggleState();
    else if (button == &hpfOnButton)
        parameters.isHighPassOn = button->getToggleState();
    else if (button == &reverbOnButton)
        parameters.isReverbOn = button->getToggleState();
}

//==============================================================================
void NewProject2AudioProcessorEditor::playPad (size_t trackIndex)
{
    multiOutSynth.keyboardState.noteOn (1, multiOutSynth.triggerNote[trackIndex].load(), 0.2f);
}

void NewProject2AudioProcessorEditor::startNaming()
{
    multiOutSynth.kitNameEditor.setVisible (true);
    multiOutSynth.kitNameEditor.setText ({});
    saveKitButton.setVisible (false);
    deleteKitButton.setVisible (false);
    cancelButton.setVisible (true);
    confirmSaveButton.setVisible (true);
}

void NewProject2AudioProcessorEditor::confirmSave()
{
    // Stored while the field still holds the typed name.
    multiOutSynth.savingKits();
    multiOutSynth.kitNameEditor.setVisible (false);
    cancelButton.setVisible (false);
    confirmSaveButton.setVisible (false);
    saveKitButton.setVisible (true);
    deleteKitButton.setVisible (true);
}

void NewProject2AudioProcessorEditor::cancelKitPanel()
{
    multiOutSynth.kitNameEditor.setVisible (false);
    cancelButton.setVisible (false);
    confirmSaveButton.setVisible (false);
    saveKitButton.setVisible (true);
    deleteKitButton.setVisible (true);
    deleteDoneButton.setVisible (false);
}

void NewProject2AudioProcessorEditor::deleteKit()
{
    multiOutSynth.retrievePop();
    if (multiOutSynth.userKitMenu.getNumItems() <= 0)
        return;

    // The menu runs a modal loop; the window may be closed before it returns.
    const juce::Component::SafePointer<NewProject2AudioProcessorEditor> editor (this);
    multiOutSynth.deleteKit();
    if (editor == nullptr)
        return;

    deleteDoneButton.setVisible (true);
    deleteKitButton.setVisible (false);
    saveKitButton.setVisible (false);
    cancelButton.setVisible (true);
}

void NewProject2AudioProcessorEditor::finishDelete()
{
    deleteDoneButton.setVisible (false);
    deleteKitButton.setVisible (true);
    saveKitButton.setVisible (true);
    cancelButton.setVisible (false);
}
