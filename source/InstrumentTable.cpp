/*
 * Maps instrument keys to the WAV data built into the program. A single list of file stems
 * generates both an enum and an array of sample records, and the instrument rows use the enum to
 * point into that array. Lookups go either from a key to a record or from a data address and
 * length to a record, and both return a pointer into the same array. Everything is constant and
 * built at compile time, so the lookups need no set-up and no locking, and the pointers never
 * expire.
 */
#include "InstrumentTable.h"

#include "Images.h"

#include <atomic>

// Stops the build on a platform where swapping such a pointer would need a hidden lock.
static_assert (std::atomic<const SampleReference*>::is_always_lock_free, "a track's sample reference is exchanged lock-free");

namespace
{
// Every embedded WAV, by the stem of its file name. One list makes both the records and their
// indices, so the two can never disagree.
#define VEMPLOR_EMBEDDED_SAMPLES(X) \
    X (surdo) X (bdrum) X (tamborim) X (pandeiro1) X (pandeiro2) X (panhi) \
    X (panlow) X (shaker) X (cuica1) X (cuica2) X (hh) X (cajon2) \
    X (claps) X (reco) X (repique) X (triloop) X (surdob) X (caixa) \
    X (agogo1) X (agogo2) X (atabaq) X (timbal) X (panlow2) X (openh) \
    X (congao) X (congac) X (bongol) X (bongoh) X (castan) X (snare) \
    X (casc) X (clave) X (cowguiro) X (guiro) X (alfaia) X (bdixexa) \
    X (crash) X (hhhigh) X (hhixexa) X (hhbaiao) X (cmar) X (caloop) \
    X (madeira) X (agocapo) X (agofun) X (agoixe) X (agomar) X (aguidavi1) \
    X (aguidavi2) X (apito) X (apito2) X (bongohi) X (cajon3) X (zab1) \
    X (zab2) X (prato) X (pancap) X (choc) X (clap2) X (sdsamba) \
    X (cajon1)

#define VEMPLOR_STEM(stem) stem,
// Enumerators count from 0 in list order, so Stem::bdrum is 1 and the second record is bdrum's.
enum class Stem
{
    VEMPLOR_EMBEDDED_SAMPLES (VEMPLOR_STEM)
};
#undef VEMPLOR_STEM

// One immutable record per embedded file; tracks point at these, so a sample's bytes and length never part.
#define VEMPLOR_RECORD(stem) SampleReference { resource_Images_##stem##_wav, resource_Images_##stem##_wav_size },
// Each stem becomes a data symbol and a size symbol: bdrum gives resource_Images_bdrum_wav and
// resource_Images_bdrum_wav_size. A stem without an embedded file does not compile.
constexpr SampleReference sampleList[] { VEMPLOR_EMBEDDED_SAMPLES (VEMPLOR_RECORD) };
#undef VEMPLOR_RECORD
#undef VEMPLOR_EMBEDDED_SAMPLES

// Adding a WAV to the list means raising the count in the header too.
static_assert (std::size (sampleList) == numEmbeddedSamples);

// The plain array let the compiler count the rows; this std::array copy is the one in use. Records
// are told apart by address, so pointers must be taken from here and not from sampleList.
constexpr auto samples = std::to_array (sampleList);

// The stem is checked as an enumerator, so a misspelt one fails to compile instead of selecting a
// wrong sample.
#define VEMPLOR_INSTRUMENT(key, stem) Instrument { key, &samples[static_cast<size_t> (Stem::stem)] }

// In lookup order: the first row whose key matches wins ("Cajon" and "Cajon2" share cajon2).
constexpr Instrument instrumentList[] {
    VEMPLOR_INSTRUMENT ("Surdo", surdo),
    VEMPLOR_INSTRUMENT ("Bdrum", bdrum),
    VEMPLOR_INSTRUMENT ("Tamb", tamborim),
    VEMPLOR_INSTRUMENT ("Pand1", pandeiro1),
    VEMPLOR_INSTRUMENT ("Pand2", pandeiro2),
    VEMPLOR_INSTRUMENT ("PanHi", panhi),
    VEMPLOR_INSTRUMENT ("PanL", panlow),
    VEMPLOR_INSTRUMENT ("Shaker", shaker),
    VEMPLOR_INSTRUMENT ("Cuica1", cuica1),
    VEMPLOR_INSTRUMENT ("Cuica2", cuica2),
    VEMPLOR_INSTRUMENT ("HiHat", hh),
    VEMPLOR_INSTRUMENT ("Cajon", cajon2),
    VEMPLOR_INSTRUMENT ("Claps", claps),
    VEMPLOR_INSTRUMENT ("Reco", reco),
    VEMPLOR_INSTRUMENT ("Repiq", repique),
    VEMPLOR_INSTRUMENT ("Trilp", triloop),
    VEMPLOR_INSTRUMENT ("Surdo2", surdob),
    VEMPLOR_INSTRUMENT ("Caixa", caixa),
    VEMPLOR_INSTRUMENT ("Agogo1", agogo1),
    VEMPLOR_INSTRUMENT ("Agogo2", agogo2),
    VEMPLOR_INSTRUMENT ("Atabaq", atabaq),
    VEMPLOR_INSTRUMENT ("Timbal", timbal),
    VEMPLOR_INSTRUMENT ("PanL2", panlow2),
    VEMPLOR_INSTRUMENT ("OpenH", openh),
    VEMPLOR_INSTRUMENT ("Conga1", congao),
    VEMPLOR_INSTRUMENT ("Conga2", congac),
    VEMPLOR_INSTRUMENT ("Bongo1", bongol),
    VEMPLOR_INSTRUMENT ("Bongo2", bongoh),
    VEMPLOR_INSTRUMENT ("Castan", castan),
    VEMPLOR_INSTRUMENT ("Snare", snare),
    VEMPLOR_INSTRUMENT ("Casc", casc),
    VEMPLOR_INSTRUMENT ("Clave", clave),
    VEMPLOR_INSTRUMENT ("Cowgui", cowguiro),
    VEMPLOR_INSTRUMENT ("Guiro", guiro),
    VEMPLOR_INSTRUMENT ("Alfaia", alfaia),
    VEMPLOR_INSTRUMENT ("BDIxexa", bdixexa),
    VEMPLOR_INSTRUMENT ("Crash", crash),
    VEMPLOR_INSTRUMENT ("HHh", hhhigh),
    VEMPLOR_INSTRUMENT ("HHixe", hhixexa),
    VEMPLOR_INSTRUMENT ("HHb", hhbaiao),
    VEMPLOR_INSTRUMENT ("Cmar", cmar),
    VEMPLOR_INSTRUMENT ("Cloop", caloop),
    VEMPLOR_INSTRUMENT ("Madei", madeira),
    VEMPLOR_INSTRUMENT ("Ago3", agocapo),
    VEMPLOR_INSTRUMENT ("Ago4", agofun),
    VEMPLOR_INSTRUMENT ("AgoIxe", agoixe),
    VEMPLOR_INSTRUMENT ("AgoLow", agomar),
    VEMPLOR_INSTRUMENT ("Agui1", aguidavi1),
    VEMPLOR_INSTRUMENT ("Agui2", aguidavi2),
    VEMPLOR_INSTRUMENT ("Apito1", apito),
    VEMPLOR_INSTRUMENT ("Apito2", apito2),
    VEMPLOR_INSTRUMENT ("BongoHi", bongohi),
    VEMPLOR_INSTRUMENT ("Cajon2", cajon2),
    VEMPLOR_INSTRUMENT ("Cajon3", cajon3),
    VEMPLOR_INSTRUMENT ("Zab1", zab1),
    VEMPLOR_INSTRUMENT ("Zab2", zab2),
    VEMPLOR_INSTRUMENT ("Hat", prato),
    VEMPLOR_INSTRUMENT ("PanCap", pancap),
    VEMPLOR_INSTRUMENT ("Choc", choc),
    VEMPLOR_INSTRUMENT ("Clap2", clap2),
    VEMPLOR_INSTRUMENT ("SDSam", sdsamba),
};
#undef VEMPLOR_INSTRUMENT

// Equal to the number of samples only by chance: the 61 rows reach 60 records, since cajon2 is
// selected twice and cajon1 by no row.
static_assert (std::size (instrumentList) == numInstruments);

constexpr auto instruments = std::to_array (instrumentList);
} // namespace

const std::array<Instrument, numInstruments>& instrumentTable() { return instruments; }

const std::array<SampleReference, numEmbeddedSamples>& embeddedSamples() { return samples; }

// Compares whole strings, so "Cajon" does not stop at "Cajon2". An empty or unknown key gives
// nullptr, which the caller has to handle.
const SampleReference* findInstrument (const juce::String& key)
{
    for (const auto& instrument : instruments)
        if (key == instrument.key)
            return instrument.sample;

    return nullptr;
}

// Compares the address, not the contents: a copy of the same WAV bytes elsewhere in memory is not
// found. The length has to match as well.
const SampleReference* findEmbeddedSample (const unsigned char* data, int size)
{
    for (const auto& sample : samples)
        if (sample.sampleData == data && sample.sampleSize == size)
            return &sample;

    return nullptr;
}
