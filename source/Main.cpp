#include "Main.h"

#include <iostream>

MultiOutSynth::MultiOutSynth()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output #1", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, &undoManager),
      parameters (valueTreeState)
{
    parameters.createAllParameters();
    valueTreeState.state = juce::ValueTree (juce::Identifier ("Vemplor"));
    formatManager.registerBasicFormats();
    keyboardState.addListener (this);

    reverbParams.dryLevel = 0.7f;
    reverbParams.roomSize = 0.8f;
    reverbParams.damping = 1.0f;

    fillMenus();
    initProperties();

    if (trackInst[0].isEmpty())
    {
        std::cout << "abre pela primeira vezzzzzzzzzzzz linha 380" << std::flush;
        trackInst = { "Surdo", "Bdrum", "Tamb", "PanL", "PanHi", "Shaker", "Cuica1", "Cuica2" };
        kitLabel.setText ("Samba Lento", juce::sendNotification);
        for (size_t i = 0; i < numTracks; ++i)
            trackNote[i] = defaultNote[i];
        for (auto& slot : kitNote)
            slot = defaultNote;
    }

    trackPlay();

    for (auto& track : synth)
        for (int v = 0; v < 3; ++v)
            track.addVoice (new juce::SamplerVoice());
}

// The members go in reverse order of declaration: the parameter model unregisters its listeners while
// the value-tree state still exists.
MultiOutSynth::~MultiOutSynth()
{
    // Kits that failed to reach the file are written now if the disk takes them.
    catchUpWithStoreFile (true);
}

//==============================================================================
const juce::String MultiOutSynth::getName() const { return "Multi Out Synth PlugIn"; }

void MultiOutSynth::releaseResources() {}

bool MultiOutSynth::canAddBus (bool isInput) const { return ! isInput && getBusCount (false) < 16; }
bool MultiOutSynth::canRemoveBus (bool isInput) const { return ! isInput && getBusCount (false) > 1; }

double MultiOutSynth::getTailLengthSeconds() const { return 0.0; }
bool MultiOutSynth::acceptsMidi() const { return false; }
bool MultiOutSynth::producesMidi() const { return false; }

bool MultiOutSynth::hasEditor() const { return true; }

int MultiOutSynth::getNumPrograms() { return 1; }
int MultiOutSynth::getCurrentProgram() { return 0; }
void MultiOutSynth::setCurrentProgram (int) {}
const juce::String MultiOutSynth::getProgramName (int) { return {}; }
void MultiOutSynth::changeProgramName (int, const juce::String&) {}

void MultiOutSynth::updateTrackProperties (const juce::AudioProcessor::TrackProperties&) {}

void MultiOutSynth::handleNoteOn (juce::MidiKeyboardState*, int, int, float) {}
void MultiOutSynth::handleNoteOff (juce::MidiKeyboardState*, int, int, float) {}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MultiOutSynth();
}
