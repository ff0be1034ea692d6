#include "Main.h"
#include "XmlSafety.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace
{
constexpr const char* kitNameAttribute = "disKit";

juce::String instAttribute (size_t track)
{
    return "inst" + juce::String (track);
}

juce::String noteAttribute (size_t track)
{
    return "note" + juce::String (track);
}

// A real state has fewer than fifty tags; thousands would only be there to overflow the reader's stack.
constexpr int maxTagsInState = 4096;

/** The packed state is a magic number, the text's length and the text, which the XML reader parses.
    The screen looks at exactly the text the reader is given: as many bytes as the length says, when
    that many are there. The bytes after it are never parsed, and a text cut short there may end in
    the middle of a character or of a character reference. */
bool isUnsafeToUnpack (const void* data, int sizeInBytes)
{
    constexpr int headerBytes = 8;
    if (sizeInBytes <= headerBytes)
        return false;

    const auto statedLength = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    const auto textLength = statedLength > 0 ? juce::jmin (sizeInBytes - headerBytes, statedLength) : sizeInBytes - headerBytes;

    return isUnsafeForXmlReader (static_cast<const char*> (data) + headerBytes, static_cast<size_t> (textLength), maxTagsInState);
}

/** Gives a parameter entry whose value is not a finite number the parameter's current value, so that
    it never carries NaN into the audio. (An entry without a value would reset it to its default.) */
void replaceNonFiniteParameterValues (juce::XmlElement& state, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto* child : state.getChildWithTagNameIterator ("PARAM"))
    {
        if (! child->hasAttribute ("value") || std::isfinite (child->getDoubleAttribute ("value")))
            continue;

        if (auto* parameter = parameters.getParameter (child->getStringAttribute ("id")))
            child->setAttribute ("value", static_cast<double> (parameter->convertFrom0to1 (parameter->getValue())));
    }
}
} // namespace

void MultiOutSynth::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = valueTreeState.copyState().createXml();

    if (xml == nullptr)
        return;

    for (size_t track = 0; track < numTracks; ++track)
    {
        xml->setAttribute (instAttribute (track), trackInst[track]);
        xml->setAttribute (noteAttribute (track), trackNote[track].load());
    }

    xml->setAttribute (kitNameAttribute, kitLabel.getText());
    copyXmlToBinary (*xml, destData);
}

void MultiOutSynth::setStateInformation (const void* data, int sizeInBytes)
{
    const auto readable = data != nullptr && sizeInBytes > 0 && ! isUnsafeToUnpack (data, sizeInBytes);
    const auto xml = readable ? getXmlFromBinary (data, sizeInBytes) : nullptr;

    if (xml != nullptr)
    {
        std::cout << "no nulllllllllllllllllllll" << std::flush;

        if (xml->hasTagName (valueTreeState.state.getType().toString()))
        {
            std::cout << "has tag naaaaaaaaaaaaameeeeeeee" << std::flush;

            for (size_t track = 0; track < numTracks; ++track)
            {
                trackInst[track] = xml->getStringAttribute (instAttribute (track));
                trackNote[track] = xml->getIntAttribute (noteAttribute (track));
            }

            // A state without stored notes (an early version, or none at all) takes the default notes.
            if (trackNote[0] == 0)
            {
                std::cout << "no abre pela primeira vezzzzzzzzzzzz" << std::flush;

                for (size_t track = 0; track < numTracks; ++track)
                    trackNote[track] = defaultNote[track];
            }

            const auto kitName = xml->getStringAttribute (kitNameAttribute);
            replaceNonFiniteParameterValues (*xml, valueTreeState);
            valueTreeState.replaceState (juce::ValueTree::fromXml (*xml));
            kitLabel.setText (kitName, juce::dontSendNotification);
        }
    }

    if (trackInst[0].isNotEmpty())
        trackPlay();
}
