#pragma once

#include <juce_core/juce_core.h>

/** True when JUCE's XML reader must not be given this text: it reads past the end of invalid UTF-8,
    loops for ever on a processing instruction that stands among an element's children, recurses
    once per nesting level (maxTags bounds the number of '<'), and after a document type expands
    entities without end and reads whatever file the declaration names. So any markup declaration
    ("<!" not followed by "--" or "[CDATA[") is refused, and so is a numeric character reference
    not closed by ';' (at the end of the text the reader steps past it). A leading XML declaration is
    fine, and so are entity references: without a document type the reader keeps an unknown one as
    its name. */
bool isUnsafeForXmlReader (const char* text, size_t numBytes, int maxTags);
bool isUnsafeForXmlReader (const juce::String& text, int maxTags);
