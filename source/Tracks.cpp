#include "InstrumentTable.h"
#include "Main.h"

void MultiOutSynth::trackPlay()
{
    // A key that names no instrument keeps the track's previous sample.
    for (size_t i = 0; i < numTracks; ++i)
        if (const auto* sample = findInstrument (trackInst[i]))
            sampleReference[i] = sample;

    loadKitArray();
}

void MultiOutSynth::loadKitArray()
{
    updateReader1();
    updateReader2();
    updateReader3();
    updateReader4();
    updateReader5();
    updateReader6();
    updateReader7();
    updateReader8();

    for (size_t i = 0; i < numTracks; ++i)
        instButton[i].setButtonText (trackInst[i]);
}

void MultiOutSynth::updateReader1() { updateReader (1); }
void MultiOutSynth::updateReader2() { updateReader (2); }
void MultiOutSynth::updateReader3() { updateReader (3); }
void MultiOutSynth::updateReader4() { updateReader (4); }
void MultiOutSynth::updateReader5() { updateReader (5); }
void MultiOutSynth::updateReader6() { updateReader (6); }
void MultiOutSynth::updateReader7() { updateReader (7); }
void MultiOutSynth::updateReader8() { updateReader (8); }

void MultiOutSynth::updateReader (int track)
{
    jassert (track >= 1 && track <= numTracks);
    const auto i = static_cast<size_t> (track - 1);
    const auto ticket = synth[i].beginRebuild();

    const auto note = trackNote[i].load();
    triggerNote[i] = note;

    const auto* sample = sampleReference[i].load();
    if (sample == nullptr)
        return;

    // The stream reads the embedded bytes in place; the reader owns the stream.
    std::unique_ptr<juce::AudioFormatReader> reader (
        formatManager.createReaderFor (std::make_unique<juce::MemoryInputStream> (sample->sampleData,
                                                                                  static_cast<size_t> (sample->sampleSize),
                                                                                  false)));
    if (reader == nullptr)
        return;

    // Stored notes come from files; only a MIDI note can ever sound, and a huge bit number would
    // make the note set allocate without bound.
    juce::BigInteger notes;
    if (juce::isPositiveAndBelow (note, 128))
        notes.setBit (note);

    // The sound copies the sample into its own buffer here, before any lock is taken.
    // Only a playable note ever needs its root; the others cannot sound, and subtracting the pitch
    // from a stored value near the int limits would overflow.
    const auto rootNote = notes.isZero() ? note : note - parameters.pitch[i].load();
    juce::SynthesiserSound::Ptr newSound (new juce::SamplerSound ("Voice", *reader, notes, rootNote, 0.0, 2.0, 10.0));
    reader.reset();

    if (beforeSoundExchange)
        beforeSoundExchange (track);

    synth[i].exchangeSound (std::move (newSound), sound[i], ticket);
}
