/*
 * Creates the plug-in's editor; the caller owns the returned object.
 */
#include "PluginEditor.h"

juce::AudioProcessorEditor* MultiOutSynth::createEditor()
{
    return new NewProject2AudioProcessorEditor (*this);
}
