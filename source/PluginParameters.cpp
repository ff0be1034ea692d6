#include "PluginParameters.h"

#include <cmath>
#include <utility>

//==============================================================================
#define VEMPLOR_PARAMETER(key, id, name)                                                                       \
    const juce::String PluginParameters::key##_Id { id };                                                       \
    const juce::String PluginParameters::key##_Name { juce::translate (name) };                                 \
    const juce::String PluginParameters::key##_Label {};

VEMPLOR_PARAMETER (ismu1, "ismu1", "Mute On1")
VEMPLOR_PARAMETER (ismu2, "ismu2", "Mute On2")
VEMPLOR_PARAMETER (ismu3, "ismu3", "Mute On3")
VEMPLOR_PARAMETER (ismu4, "ismu4", "Mute On4")
VEMPLOR_PARAMETER (ismu5, "ismu5", "Mute On5")
VEMPLOR_PARAMETER (ismu6, "ismu6", "Mute On6")
VEMPLOR_PARAMETER (ismu7, "ismu7", "Mute On7")
VEMPLOR_PARAMETER (ismu8, "ismu8", "Mute On8")
VEMPLOR_PARAMETER (vol1, "vol1", "vol 1")
VEMPLOR_PARAMETER (vol2, "vol2", "vol 2")
VEMPLOR_PARAMETER (vol3, "vol3", "vol 3")
VEMPLOR_PARAMETER (vol4, "vol4", "vol 4")
VEMPLOR_PARAMETER (vol5, "vol5", "vol 5")
VEMPLOR_PARAMETER (vol6, "vol6", "vol 6")
VEMPLOR_PARAMETER (vol7, "vol7", "vol 7")
VEMPLOR_PARAMETER (vol8, "vol8", "vol 8")
VEMPLOR_PARAMETER (isHi, "hpf", "HPF On")
VEMPLOR_PARAMETER (isNo, "lpf", "LPF On")
VEMPLOR_PARAMETER (isRev, "rev", "Rev On")
VEMPLOR_PARAMETER (level, "level", "Master Vol")
VEMPLOR_PARAMETER (pit1, "pitch1", "Pitch 1")
VEMPLOR_PARAMETER (pit2, "pitch2", "Pitch 2")
VEMPLOR_PARAMETER (pit3, "pitch3", "Pitch 3")
VEMPLOR_PARAMETER (pit4, "pitch4", "Pitch 4")
VEMPLOR_PARAMETER (pit5, "pitch5", "Pitch 5")
VEMPLOR_PARAMETER (pit6, "pitch6", "Pitch 6")
VEMPLOR_PARAMETER (pit7, "pitch7", "Pitch 7")
VEMPLOR_PARAMETER (pit8, "pitch8", "Pitch 8")
VEMPLOR_PARAMETER (pann1, "pan1", "Pan 1")
VEMPLOR_PARAMETER (pann2, "pan2", "Pan 2")
VEMPLOR_PARAMETER (pann3, "pan3", "Pan 3")
VEMPLOR_PARAMETER (pann4, "pan4", "Pan 4")
VEMPLOR_PARAMETER (pann5, "pan5", "Pan 5")
VEMPLOR_PARAMETER (pann6, "pan6", "Pan 6")
VEMPLOR_PARAMETER (pann7, "pan7", "Pan 7")
VEMPLOR_PARAMETER (pann8, "pan8", "Pan 8")
VEMPLOR_PARAMETER (high, "high", "HP Filter Amt")
VEMPLOR_PARAMETER (notch, "notch", "LP Filter Amt")
VEMPLOR_PARAMETER (rev, "reverb", "Reverb Amt")
VEMPLOR_PARAMETER (eff3, "ef3", "T3Fx On")
VEMPLOR_PARAMETER (eff4, "ef4", "T4Fx On")
VEMPLOR_PARAMETER (eff5, "ef5", "T5Fx On")
VEMPLOR_PARAMETER (eff6, "ef6", "T6Fx On")
#undef VEMPLOR_PARAMETER

//==============================================================================
namespace
{
enum class TextKind
{
    number,
    wholeNumber,
    onOff
};

/** One row of the parameter table. The default comes from the mirroring member when it is created. */
struct ParameterRow
{
    const juce::String* strings[3]; // ID, display name, label
    float start, end, interval;
    bool discrete;
    TextKind texts;
};

using P = PluginParameters;
constexpr auto number = TextKind::number;
constexpr auto wholeNumber = TextKind::wholeNumber;
constexpr auto onOff = TextKind::onOff;

#define VEMPLOR_ROW(key, start, end, interval, discrete, texts) \
    ParameterRow { { &P::key##_Id, &P::key##_Name, &P::key##_Label }, start, end, interval, discrete, texts }

// Note that "pitch3" alone is not discrete, that the volumes step by 0.01 without being discrete, and
// that the pans are discrete: hosts read these flags as they stand.
const std::array<ParameterRow, P::numParameters> parameterTable {
    VEMPLOR_ROW (level, 0.0f, 1.5f, 0.0f, false, number),
    VEMPLOR_ROW (pit1, -6.0f, 6.0f, 1.0f, true, wholeNumber),
    VEMPLOR_ROW (pit2, -6.0f, 6.0f, 1.0f, true, wholeNumber),
    VEMPLOR_ROW (pit3, -6.0f, 6.0f, 1.0f, false, wholeNumber),
    VEMPLOR_ROW (pit4, -6.0f, 6.0f, 1.0f, true, wholeNumber),
    VEMPLOR_ROW (pit5, -6.0f, 6.0f, 1.0f, true, wholeNumber),
    VEMPLOR_ROW (pit6, -6.0f, 6.0f, 1.0f, true, wholeNumber),
    VEMPLOR_ROW (pit7, -6.0f, 6.0f, 1.0f, true, wholeNumber),
    VEMPLOR_ROW (pit8, -6.0f, 6.0f, 1.0f, true, wholeNumber),
    VEMPLOR_ROW (pann1, 0.0f, 1.0f, 0.05f, true, number),
    VEMPLOR_ROW (pann2, 0.0f, 1.0f, 0.05f, true, number),
    VEMPLOR_ROW (pann3, 0.0f, 1.0f, 0.05f, true, number),
    VEMPLOR_ROW (pann4, 0.0f, 1.0f, 0.05f, true, number),
    VEMPLOR_ROW (pann5, 0.0f, 1.0f, 0.05f, true, number),
    VEMPLOR_ROW (pann6, 0.0f, 1.0f, 0.05f, true, number),
    VEMPLOR_ROW (pann7, 0.0f, 1.0f, 0.05f, true, number),
    VEMPLOR_ROW (pann8, 0.0f, 1.0f, 0.05f, true, number),
    VEMPLOR_ROW (high, 50.0f, 22000.0f, 0.0f, false, number),
    VEMPLOR_ROW (notch, 10.0f, 10000.0f, 0.0f, false, number),
    VEMPLOR_ROW (rev, 0.0f, 0.3f, 0.0f, false, number),
    VEMPLOR_ROW (eff3, 0.0f, 1.0f, 1.0f, true, onOff),
    VEMPLOR_ROW (eff4, 0.0f, 1.0f, 1.0f, true, onOff),
    VEMPLOR_ROW (eff5, 0.0f, 1.0f, 1.0f, true, onOff),
    VEMPLOR_ROW (eff6, 0.0f, 1.0f, 1.0f, true, onOff),
    VEMPLOR_ROW (isHi, 0.0f, 1.0f, 1.0f, true, onOff),
    VEMPLOR_ROW (isNo, 0.0f, 1.0f, 1.0f, true, onOff),
    VEMPLOR_ROW (isRev, 0.0f, 1.0f, 1.0f, true, onOff),
    VEMPLOR_ROW (vol1, 0.0f, 1.0f, 0.01f, false, number),
    VEMPLOR_ROW (vol2, 0.0f, 1.0f, 0.01f, false, number),
    VEMPLOR_ROW (vol3, 0.0f, 1.0f, 0.01f, false, number),
    VEMPLOR_ROW (vol4, 0.0f, 1.0f, 0.01f, false, number),
    VEMPLOR_ROW (vol5, 0.0f, 1.0f, 0.01f, false, number),
    VEMPLOR_ROW (vol6, 0.0f, 1.0f, 0.01f, false, number),
    VEMPLOR_ROW (vol7, 0.0f, 1.0f, 0.01f, false, number),
    VEMPLOR_ROW (vol8, 0.0f, 1.0f, 0.01f, false, number),
    VEMPLOR_ROW (ismu1, 0.0f, 1.0f, 1.0f, true, onOff),
    VEMPLOR_ROW (ismu2, 0.0f, 1.0f, 1.0f, true, onOff),
    VEMPLOR_ROW (ismu3, 0.0f, 1.0f, 1.0f, true, onOff),
    VEMPLOR_ROW (ismu4, 0.0f, 1.0f, 1.0f, true, onOff),
    VEMPLOR_ROW (ismu5, 0.0f, 1.0f, 1.0f, true, onOff),
    VEMPLOR_ROW (ismu6, 0.0f, 1.0f, 1.0f, true, onOff),
    VEMPLOR_ROW (ismu7, 0.0f, 1.0f, 1.0f, true, onOff),
    VEMPLOR_ROW (ismu8, 0.0f, 1.0f, 1.0f, true, onOff),
};
#undef VEMPLOR_ROW

const juce::String& parameterId (size_t index) { return *parameterTable[index].strings[0]; }

template <typename Listener, typename Member, size_t N, typename... Extra>
std::array<Listener, N> listenersFor (std::array<Member, N>& members, Extra... extra)
{
    return [&]<size_t... I> (std::index_sequence<I...>) {
        return std::array<Listener, N> { Listener { members[I], extra... }... };
    }(std::make_index_sequence<N>());
}

float asFloat (const RelaxedAtomic<float>& v) { return v.load(); }
float asFloat (const RelaxedAtomic<int>& v) { return static_cast<float> (v.load()); }
float asFloat (const RelaxedAtomic<bool>& v) { return v.load() ? 1.0f : 0.0f; }
} // namespace

std::array<const juce::String*, PluginParameters::numParameters> PluginParameters::parameterIds()
{
    std::array<const juce::String*, numParameters> ids {};
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = &parameterId (i);
    return ids;
}

//==============================================================================
juce::String PluginParameters::Texts::number (float value) { return juce::String (value); }
juce::String PluginParameters::Texts::wholeNumber (float value)
{
    // NaN, which a host can set, shows as the default of the whole-number parameters (the pitches).
    return juce::String (std::isfinite (value) ? static_cast<int> (value) : 0);
}
juce::String PluginParameters::Texts::onOff (float value) { return value < 0.5f ? "off" : "on"; }
float PluginParameters::Texts::parseNumber (const juce::String& text) { return text.getFloatValue(); }
float PluginParameters::Texts::parseOnOff (const juce::String& text) { return text == "on" ? 1.0f : 0.0f; }

//==============================================================================
PluginParameters::PluginParameters (juce::AudioProcessorValueTreeState& state)
    : valueTreeState (state),
      pitchListeners (listenersFor<IntegerListener> (pitch)),
      panListeners (listenersFor<FloatListener> (pan, 1.0f)),
      trackFxListeners (listenersFor<BoolListener> (isTrackFxOn)),
      volumeListeners (listenersFor<FloatListener> (volume, 1.0f)),
      muteListeners (listenersFor<BoolListener> (isMute))
{
    masterLevel = 1.0f;
    for (auto& p : pitch)
        p = 0;
    for (auto& p : pan)
        p = 0.5f;
    highPassFreq = 50.0f;
    lowPassFreq = 10.0f;
    reverbAmount = 0.0f;
    for (auto& fx : isTrackFxOn)
        fx = false;
    isHighPassOn = false;
    isLowPassOn = false;
    isReverbOn = false;
    for (auto& v : volume)
        v = 0.8f;
    for (auto& m : isMute)
        m = false;
}

PluginParameters::~PluginParameters()
{
    // Removing a listener that was never added is harmless, so this also holds when
    // createAllParameters never ran.
    const auto listeners = listenersInOrder();
    for (size_t i = 0; i < listeners.size(); ++i)
        valueTreeState.removeParameterListener (parameterId (i), listeners[i].first);
}

std::array<std::pair<PluginParameters::Listener*, float>, PluginParameters::numParameters> PluginParameters::listenersInOrder()
{
    std::array<std::pair<Listener*, float>, numParameters> result {};
    size_t k = 0;
    const auto put = [&] (auto& listener) { result[k++] = { &listener, asFloat (listener.target) }; };
    const auto putAll = [&] (auto& listeners) {
        for (auto& l : listeners)
            put (l);
    };

    put (levelListener);
    putAll (pitchListeners);
    putAll (panListeners);
    put (highListener);
    put (notchListener);
    put (reverbListener);
    putAll (trackFxListeners);
    put (hpfListener);
    put (lpfListener);
    put (revListener);
    putAll (volumeListeners);
    putAll (muteListeners);
    jassert (k == result.size());
    return result;
}

void PluginParameters::createAllParameters()
{
    using Parameter = juce::AudioProcessorValueTreeState::Parameter;
    using Attributes = juce::AudioProcessorValueTreeStateParameterAttributes;

    const auto listeners = listenersInOrder();
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto& row = parameterTable[i];
        const auto& [listener, defaultValue] = listeners[i];

        const auto range = row.interval == 0.0f ? juce::NormalisableRange<float> (row.start, row.end)
                                                : juce::NormalisableRange<float> (row.start, row.end, row.interval);

        auto attributes = Attributes()
                              .withLabel (*row.strings[2])
                              .withMeta (false)
                              .withAutomatable (true)
                              .withDiscrete (row.discrete)
                              .withCategory (juce::AudioProcessorParameter::genericParameter)
                              .withBoolean (false);

        switch (row.texts)
        {
            case TextKind::number:
                attributes = attributes.withStringFromValueFunction ([] (float v, int) { return Texts::number (v); })
                                 .withValueFromStringFunction (&Texts::parseNumber);
                break;
            case TextKind::wholeNumber:
                attributes = attributes.withStringFromValueFunction ([] (float v, int) { return Texts::wholeNumber (v); })
                                 .withValueFromStringFunction (&Texts::parseNumber);
                break;
            case TextKind::onOff:
                attributes = attributes.withStringFromValueFunction ([] (float v, int) { return Texts::onOff (v); })
                                 .withValueFromStringFunction (&Texts::parseOnOff);
                break;
        }

        valueTreeState.createAndAddParameter (std::make_unique<Parameter> (juce::ParameterID { *row.strings[0], 1 },
                                                                           *row.strings[1],
                                                                           range,
                                                                           defaultValue,
                                                                           attributes));
        valueTreeState.addParameterListener (*row.strings[0], listener);
    }
}
