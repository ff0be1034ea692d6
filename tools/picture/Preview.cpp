#include "Preview.h"

#include "Main.h"

#include <memory>

namespace vemplor::picture
{
juce::Image drawPreview (const juce::Image& picture)
{
    MultiOutSynth processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    // The editor's own paint would show the picture it was built with; draw only its children,
    // over the new picture.
    auto canvas = picture.createCopy();
    juce::Graphics g (canvas);
    for (auto* child : editor->getChildren())
    {
        if (! child->isVisible())
            continue;
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (child->getPosition());
        g.reduceClipRegion (child->getLocalBounds());
        child->paintEntireComponent (g, true);
    }
    return canvas;
}
} // namespace vemplor::picture
