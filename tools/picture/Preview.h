#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vemplor::picture
{
/** The picture with a first-start editor's controls painted over it, as the window will show it.
    Creates a processor, so the caller points HOME somewhere harmless first. */
juce::Image drawPreview (const juce::Image& picture);
} // namespace vemplor::picture
