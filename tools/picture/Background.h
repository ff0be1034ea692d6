#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's background picture, drawn with JUCE's software renderer so that the same build on
    the same fonts always gives the same pixels.
*/
namespace vemplor::picture
{
constexpr int width = 720;
constexpr int height = 480;

/** The embedded file's length. The PNG is padded up to it with one private ancillary chunk, which
    every decoder skips, so the embedded size stays the same whatever the compressor achieves. */
constexpr size_t fileSize = 122001;

/** The picture itself: opaque ARGB, width by height. */
juce::Image drawBackground();

/** Draws the picture into file as the PNG that is shipped: 8-bit RGBA, exactly fileSize bytes.
    Returns an error text, empty on success. */
juce::String writeBackground (const juce::File& file);
} // namespace vemplor::picture
