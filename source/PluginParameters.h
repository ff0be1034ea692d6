#pragma once

#include "RelaxedAtomic.h"

#include <array>
#include <cmath>
#include <variant>
#include <juce_audio_processors/juce_audio_processors.h>

/** The processor's 43 host parameters, the plain values that mirror them for the audio thread, and the
    attachments that bind the editor's controls to them.

    Every parameter stands in one fixed order everywhere: "level", "pitch1".."pitch8", "pan1".."pan8",
    "high", "notch", "reverb", "ef3".."ef6", "hpf", "lpf", "rev", "vol1".."vol8", "ismu1".."ismu8".
*/
class PluginParameters
{
public:
    static constexpr int numTracks = 8;
    static constexpr int numFxTracks = 4;
    static constexpr int numParameters = 43;

    explicit PluginParameters (juce::AudioProcessorValueTreeState&);
    ~PluginParameters();

    /** Creates the 43 parameters in the value-tree state, each at the value its member holds now, and
        registers the listener that mirrors it. Call once, before the state tree is set. */
    void createAllParameters();

    /** Binds 43 controls, in parameter order, releasing any earlier binding first. */
    void attachControls (juce::Slider& level,
                         juce::Slider& pitch1, juce::Slider& pitch2, juce::Slider& pitch3, juce::Slider& pitch4,
                         juce::Slider& pitch5, juce::Slider& pitch6, juce::Slider& pitch7, juce::Slider& pitch8,
                         juce::Slider& pan1, juce::Slider& pan2, juce::Slider& pan3, juce::Slider& pan4,
                         juce::Slider& pan5, juce::Slider& pan6, juce::Slider& pan7, juce::Slider& pan8,
                         juce::Slider& high, juce::Slider& notch, juce::Slider& reverb,
                         juce::TextButton& ef3, juce::TextButton& ef4, juce::TextButton& ef5, juce::TextButton& ef6,
                         juce::TextButton& hpf, juce::TextButton& lpf, juce::TextButton& rev,
                         juce::Slider& vol1, juce::Slider& vol2, juce::Slider& vol3, juce::Slider& vol4,
                         juce::Slider& vol5, juce::Slider& vol6, juce::Slider& vol7, juce::Slider& vol8,
                         juce::TextButton& ismu1, juce::TextButton& ismu2, juce::TextButton& ismu3, juce::TextButton& ismu4,
                         juce::TextButton& ismu5, juce::TextButton& ismu6, juce::TextButton& ismu7, juce::TextButton& ismu8);

    /** Releases every attachment that exists. */
    void detachControls();

    /** How many of the 43 attachment slots hold an attachment (43 while an editor is open, else 0). */
    int getNumAttachments() const;

    //==============================================================================
    // Plain values read by the audio thread; written by the listeners and by the editor.
    std::array<RelaxedAtomic<bool>, numTracks> isMute;
    std::array<RelaxedAtomic<float>, numTracks> volume;
    RelaxedAtomic<bool> isHighPassOn;
    RelaxedAtomic<bool> isLowPassOn;
    RelaxedAtomic<bool> isReverbOn;
    RelaxedAtomic<float> masterLevel;
    std::array<RelaxedAtomic<int>, numTracks> pitch;
    std::array<RelaxedAtomic<float>, numTracks> pan;
    RelaxedAtomic<float> highPassFreq;
    RelaxedAtomic<float> lowPassFreq;
    RelaxedAtomic<float> reverbAmount;
    std::array<RelaxedAtomic<bool>, numFxTracks> isTrackFxOn;

    //==============================================================================
    // A host can hand a parameter NaN, which JUCE's range clamps pass through. The number mirrors then
    // keep their previous values, so the audio code only ever sees finite ones and casts no NaN; a
    // switch reads NaN as off.
    struct FloatListener : public juce::AudioProcessorValueTreeState::Listener
    {
        FloatListener (RelaxedAtomic<float>& member, float factor) : target (member), scale (factor) {}
        void parameterChanged (const juce::String&, float newValue) override
        {
            if (std::isfinite (newValue))
                target.store (scale * newValue);
        }

        RelaxedAtomic<float>& target;
        float scale;
    };

    struct IntegerListener : public juce::AudioProcessorValueTreeState::Listener
    {
        explicit IntegerListener (RelaxedAtomic<int>& member) : target (member) {}
        void parameterChanged (const juce::String&, float newValue) override
        {
            if (std::isfinite (newValue))
                target.store (static_cast<int> (newValue));
        }

        RelaxedAtomic<int>& target;
    };

    struct BoolListener : public juce::AudioProcessorValueTreeState::Listener
    {
        explicit BoolListener (RelaxedAtomic<bool>& member) : target (member) {}
        void parameterChanged (const juce::String&, float newValue) override { target.store (newValue >= 0.5f); }

        RelaxedAtomic<bool>& target;
    };

    //==============================================================================
    // Parameter IDs, display names and (empty) unit labels.
#define VEMPLOR_PARAMETER_STRINGS(key) static const juce::String key##_Id, key##_Name, key##_Label;
    VEMPLOR_PARAMETER_STRINGS (ismu1) VEMPLOR_PARAMETER_STRINGS (ismu2) VEMPLOR_PARAMETER_STRINGS (ismu3)
    VEMPLOR_PARAMETER_STRINGS (ismu4) VEMPLOR_PARAMETER_STRINGS (ismu5) VEMPLOR_PARAMETER_STRINGS (ismu6)
    VEMPLOR_PARAMETER_STRINGS (ismu7) VEMPLOR_PARAMETER_STRINGS (ismu8)
    VEMPLOR_PARAMETER_STRINGS (vol1) VEMPLOR_PARAMETER_STRINGS (vol2) VEMPLOR_PARAMETER_STRINGS (vol3)
    VEMPLOR_PARAMETER_STRINGS (vol4) VEMPLOR_PARAMETER_STRINGS (vol5) VEMPLOR_PARAMETER_STRINGS (vol6)
    VEMPLOR_PARAMETER_STRINGS (vol7) VEMPLOR_PARAMETER_STRINGS (vol8)
    VEMPLOR_PARAMETER_STRINGS (isHi) VEMPLOR_PARAMETER_STRINGS (isNo) VEMPLOR_PARAMETER_STRINGS (isRev)
    VEMPLOR_PARAMETER_STRINGS (level)
    VEMPLOR_PARAMETER_STRINGS (pit1) VEMPLOR_PARAMETER_STRINGS (pit2) VEMPLOR_PARAMETER_STRINGS (pit3)
    VEMPLOR_PARAMETER_STRINGS (pit4) VEMPLOR_PARAMETER_STRINGS (pit5) VEMPLOR_PARAMETER_STRINGS (pit6)
    VEMPLOR_PARAMETER_STRINGS (pit7) VEMPLOR_PARAMETER_STRINGS (pit8)
    VEMPLOR_PARAMETER_STRINGS (pann1) VEMPLOR_PARAMETER_STRINGS (pann2) VEMPLOR_PARAMETER_STRINGS (pann3)
    VEMPLOR_PARAMETER_STRINGS (pann4) VEMPLOR_PARAMETER_STRINGS (pann5) VEMPLOR_PARAMETER_STRINGS (pann6)
    VEMPLOR_PARAMETER_STRINGS (pann7) VEMPLOR_PARAMETER_STRINGS (pann8)
    VEMPLOR_PARAMETER_STRINGS (high) VEMPLOR_PARAMETER_STRINGS (notch) VEMPLOR_PARAMETER_STRINGS (rev)
    VEMPLOR_PARAMETER_STRINGS (eff3) VEMPLOR_PARAMETER_STRINGS (eff4) VEMPLOR_PARAMETER_STRINGS (eff5)
    VEMPLOR_PARAMETER_STRINGS (eff6)
#undef VEMPLOR_PARAMETER_STRINGS

    /** The 43 parameter IDs in parameter order. */
    static std::array<const juce::String*, numParameters> parameterIds();

    /** The value-to-text and text-to-value rules of the parameters. */
    struct Texts
    {
        static juce::String number (float value);
        static juce::String wholeNumber (float value);
        static juce::String onOff (float value);
        static float parseNumber (const juce::String& text);
        static float parseOnOff (const juce::String& text);
    };

private:
    using Listener = juce::AudioProcessorValueTreeState::Listener;
    using Attachment = std::variant<std::monostate,
                                    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>,
                                    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>>;

    /** The 43 listeners in parameter order, each with the value its member holds, as a float. */
    std::array<std::pair<Listener*, float>, numParameters> listenersInOrder();

    juce::AudioProcessorValueTreeState& valueTreeState;

    /** Slot k belongs to parameter k: a slider attachment for a knob or fader, a button attachment
        for a toggle, or nothing while no editor is open. */
    std::array<Attachment, numParameters> attachments;

    FloatListener levelListener { masterLevel, 1.0f };
    std::array<IntegerListener, numTracks> pitchListeners;
    std::array<FloatListener, numTracks> panListeners;
    FloatListener highListener { highPassFreq, 1.0f };
    FloatListener notchListener { lowPassFreq, 1.0f };
    FloatListener reverbListener { reverbAmount, 1.0f };
    std::array<BoolListener, numFxTracks> trackFxListeners;
    BoolListener hpfListener { isHighPassOn };
    BoolListener lpfListener { isLowPassOn };
    BoolListener revListener { isReverbOn };
    std::array<FloatListener, numTracks> volumeListeners;
    std::array<BoolListener, numTracks> muteListeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginParameters)
};
