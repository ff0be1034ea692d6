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
    rebuildTrack (i, parameters.pitch[i].load(), RebuildThread::message);
}

void MultiOutSynth::rebuildTrack (size_t i, int pitch, RebuildThread thread)
{
    // The sound that leaves the track goes to the holder, never freed here. The pitch may have been
    // read before the ticket: whichever rebuild installs its sound records the pitch it used, and a
    // track whose record differs from the knob is rebuilt at its next hit.
    auto slot = retiredSounds.claimSlot();

    if (slot < 0 && thread == RebuildThread::audio)
        return;

    // The message thread makes room itself. Should voices still hold every slot, the old sound
    // goes as JUCE would let it go: with its last voice.
    if (slot < 0)
    {
        retiredSounds.releaseUnused();
        slot = retiredSounds.claimSlot();
    }

    const auto ticket = synth[i].beginRebuild();
    const auto note = trackNote[i].load();
    const auto* sample = sampleReference[i].load();

    // The stream reads the embedded bytes in place; the reader owns the stream.
    std::unique_ptr<juce::AudioFormatReader> reader (
        sample == nullptr ? nullptr
                          : formatManager.createReaderFor (std::make_unique<juce::MemoryInputStream> (sample->sampleData,
                                                                                                      static_cast<size_t> (sample->sampleSize),
                                                                                                      false)));

    // What the track answers and the pitch it counts as built at, set with the sound.
    const auto recordInputs = [&]
    {
        triggerNote[i] = note;
        lastPitch[i] = pitch;
    };

    // A sample that does not decode leaves the track its previous sound. The stored note and the pitch
    // count as in force all the same, so a pitch change does not try the sample again at every hit.
    if (reader == nullptr)
    {
        synth[i].changeIfNewest (ticket, recordInputs);
        retiredSounds.keep (slot, nullptr);
        return;
    }

    // Stored notes come from files; only a MIDI note can ever sound, and a huge bit number would
    // make the note set allocate without bound.
    juce::BigInteger notes;
    if (juce::isPositiveAndBelow (note, 128))
        notes.setBit (note);

    // The sound copies the sample into its own buffer here, before any lock is taken.
    // Only a playable note ever needs its root; the others cannot sound, and subtracting the pitch
    // from a stored value near the int limits would overflow.
    const auto rootNote = notes.isZero() ? note : note - pitch;
    juce::SynthesiserSound::Ptr newSound (new juce::SamplerSound ("Voice", *reader, notes, rootNote, 0.0, 2.0, 10.0));
    reader.reset();

    if (beforeSoundExchange)
        beforeSoundExchange (static_cast<int> (i) + 1);

    auto leaving = synth[i].exchangeSound (std::move (newSound), sound[i], ticket, recordInputs);

    retiredSounds.keep (slot, std::move (leaving));

    // Here the old sound can go at once when no voice plays it, as it went before there was a holder.
    if (thread == RebuildThread::message)
        retiredSounds.releaseUnused();
}
