#pragma once

#include "Main.h"

#include <array>

/** One row of the instrument table: an instrument key and the embedded sample it selects. */
struct Instrument
{
    const char* key;
    const SampleReference* sample;
};

static constexpr int numInstruments = 61;
static constexpr int numEmbeddedSamples = 61;

/** The instrument keys in lookup order ("Cajon" and "Cajon2" share one sample). */
const std::array<Instrument, numInstruments>& instrumentTable();

/** The first row whose key equals this one exactly (case-sensitive), or nullptr. */
const SampleReference* findInstrument (const juce::String& key);

/** Every embedded WAV, one record each, including the one that no key selects. */
const std::array<SampleReference, numEmbeddedSamples>& embeddedSamples();

/** The embedded record with exactly these bytes and length, or nullptr. */
const SampleReference* findEmbeddedSample (const unsigned char* data, int size);
