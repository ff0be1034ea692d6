#pragma once

#include <juce_core/juce_core.h>

/** True when JUCE's XML reader must not be given this text: it reads past the end of invalid UTF-8,
    loops for ever on a processing instruction that stands among an element's children, and recurses
    once per nesting level (maxTags bounds the number of '<'). A leading XML declaration is fine. */
bool isUnsafeForXmlReader (const char* text, size_t numBytes, int maxTags);
bool isUnsafeForXmlReader (const juce::String& text, int maxTags);
