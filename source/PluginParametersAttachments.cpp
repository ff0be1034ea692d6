#include "PluginParameters.h"

void PluginParameters::attachControls (juce::Slider& level,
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
                                       juce::TextButton& ismu5, juce::TextButton& ismu6, juce::TextButton& ismu7, juce::TextButton& ismu8)
{
    detachControls();

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    // In parameter order: one control per parameter.
    const std::array<std::variant<juce::Slider*, juce::Button*>, numParameters> controls {
        &level,
        &pitch1, &pitch2, &pitch3, &pitch4, &pitch5, &pitch6, &pitch7, &pitch8,
        &pan1, &pan2, &pan3, &pan4, &pan5, &pan6, &pan7, &pan8,
        &high, &notch, &reverb,
        &ef3, &ef4, &ef5, &ef6,
        &hpf, &lpf, &rev,
        &vol1, &vol2, &vol3, &vol4, &vol5, &vol6, &vol7, &vol8,
        &ismu1, &ismu2, &ismu3, &ismu4, &ismu5, &ismu6, &ismu7, &ismu8,
    };

    const auto ids = parameterIds();
    for (size_t k = 0; k < controls.size(); ++k)
    {
        if (auto* slider = std::get_if<juce::Slider*> (&controls[k]))
            attachments[k] = std::make_unique<SliderAttachment> (valueTreeState, *ids[k], **slider);
        else
            attachments[k] = std::make_unique<ButtonAttachment> (valueTreeState, *ids[k], *std::get<juce::Button*> (controls[k]));
    }
}

void PluginParameters::detachControls()
{
    // The knobs and faders first, then "level", then the toggles and the faders; each slot is
    // released on its own, so the order has no effect beyond this.
    constexpr size_t levelSlot = 0, firstToggleSlot = 20;
    for (size_t k = levelSlot + 1; k < firstToggleSlot; ++k)
        attachments[k] = std::monostate {};
    attachments[levelSlot] = std::monostate {};
    for (size_t k = firstToggleSlot; k < attachments.size(); ++k)
        attachments[k] = std::monostate {};
}

int PluginParameters::getNumAttachments() const
{
    return static_cast<int> (std::count_if (attachments.begin(), attachments.end(),
                                            [] (const Attachment& a) { return ! std::holds_alternative<std::monostate> (a); }));
}
