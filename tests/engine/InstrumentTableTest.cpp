// The instrument table and the rebuilding of a track's sound.
#include "EngineHarness.h"
#include "Images.h"
#include "InstrumentTable.h"

#include <map>
#include <set>

using vemplor::test::OfflineEngine;

namespace
{
TEST (InstrumentTable, LookupIsExactAndCaseSensitive)
{
    // The expected values are addresses of embedded arrays, so a match proves the lookup reached
    // that very sample and not one with equal bytes. Null rows are near misses that must find
    // nothing: wrong case, a trailing space, a mere prefix and the empty key.
    const struct
    {
        const char* key;
        const unsigned char* expected;
    } cases[] = {
        { "Surdo", resource_Images_surdo_wav },
        { "Cajon", resource_Images_cajon2_wav },
        { "Cajon2", resource_Images_cajon2_wav },
        { "Cajon3", resource_Images_cajon3_wav },
        { "Crash", resource_Images_crash_wav },
        { "Hat", resource_Images_prato_wav },
        { "SDSam", resource_Images_sdsamba_wav },
        { "surdo", nullptr },
        { "Surdo ", nullptr },
        { "Sur", nullptr },
        { "", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        const auto* sample = findInstrument (c.key);
        // A missing record is folded to a null data pointer first, so hits and misses share one
        // comparison.
        EXPECT_EQ (sample != nullptr ? sample->sampleData : nullptr, c.expected);
    }

    // The loop above compares only data pointers, so it would also accept two records naming the
    // same bytes. This compares the records' own addresses.
    EXPECT_EQ (findInstrument ("Cajon"), findInstrument ("Cajon2")) << "one record, not two equal ones";
}

TEST (InstrumentTable, EveryKeyIsUniqueAndOnlyCajon1IsUnreachable)
{
    std::set<juce::String> keys;
    // Keyed by record address, so two keys add to one count only when their rows share the same
    // record.
    std::map<const SampleReference*, int> uses;
    for (const auto& row : instrumentTable())
    {
        // The second member of insert's result is false when the key was already in the set, which
        // reports a duplicate at the row that repeats it.
        EXPECT_TRUE (keys.insert (row.key).second) << row.key;
        EXPECT_EQ (findInstrument (row.key), row.sample) << row.key << " is shadowed by an earlier row";
        ++uses[row.sample];
    }

    for (const auto& sample : embeddedSamples())
    {
        // Indexing the map creates a zero for a record no row pointed to, so an unreachable record
        // reads as 0 instead of failing the lookup.
        const auto count = uses[&sample];
        if (sample.sampleData == resource_Images_cajon1_wav)
            EXPECT_EQ (count, 0);
        else if (sample.sampleData == resource_Images_cajon2_wav)
            EXPECT_EQ (count, 2);
        else
            EXPECT_EQ (count, 1);
    }
}

// Pairs every embedded record with a file in the resources folder. 61 files, 61 distinct matches
// and no file matched twice together mean that each file is embedded, so adding or removing a
// sample must change both counts.
TEST (InstrumentTable, EveryRecordIsAShippedWavThatDecodes)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    std::vector<std::pair<juce::String, juce::MemoryBlock>> files;
    for (const auto& file : juce::File (VEMPLOR_SOURCE_DIR "/resources").findChildFiles (juce::File::findFiles, false, "*.wav"))
    {
        files.emplace_back (file.getFileName(), juce::MemoryBlock());
        file.loadFileAsData (files.back().second);
    }
    EXPECT_EQ (files.size(), 61u);

    std::set<juce::String> seen;
    for (const auto& sample : embeddedSamples())
    {
        EXPECT_EQ (findEmbeddedSample (sample.sampleData, sample.sampleSize), &sample);
        // The size is part of the lookup, so the right address with a length one byte short must
        // not match.
        EXPECT_EQ (findEmbeddedSample (sample.sampleData, sample.sampleSize - 1), nullptr);

        // Each record is the whole of one file in resources/, byte for byte.
        const juce::MemoryBlock bytes (sample.sampleData, static_cast<size_t> (sample.sampleSize));
        juce::String match;
        for (const auto& [name, content] : files)
            if (content == bytes)
                match = name;
        ASSERT_TRUE (match.isNotEmpty()) << "record of " << sample.sampleSize << " bytes";
        // Two records holding the same bytes would match the same file name, and the second insert
        // would fail here.
        EXPECT_TRUE (seen.insert (match).second) << match;
        SCOPED_TRACE (match);

        // The false argument makes the stream read the embedded bytes in place instead of copying
        // them. That works because the sample data outlives the reader.
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (
            std::make_unique<juce::MemoryInputStream> (sample.sampleData, static_cast<size_t> (sample.sampleSize), false)));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->bitsPerSample, 16u);
        EXPECT_EQ (reader->sampleRate, match == "crash.wav" ? 48000.0 : 44100.0);
        // Frames divided by frames per second gives seconds, so the limit of 3.2 holds at either
        // sample rate.
        EXPECT_LE (static_cast<double> (reader->lengthInSamples) / reader->sampleRate, 3.2);
    }
    EXPECT_EQ (seen.size(), 61u);
}

//==============================================================================
TEST (TrackSounds, AnUnknownKeyKeepsTheSampleAndShowsTheKey)
{
    // The empty string goes through the same path as a misspelt key: it is shown on the button and
    // leaves the sample alone.
    for (const juce::String key : { "surdo", "" })
    {
        SCOPED_TRACE (key);
        OfflineEngine engine;
        const auto* before = engine->sampleReference[0].load();
        const auto* soundBefore = engine->sound[0].get();

        engine.setInstrument (1, key);

        EXPECT_EQ (engine->sampleReference[0].load(), before);
        EXPECT_EQ (engine->instButton[0].getButtonText(), key);
        EXPECT_NE (engine->sound[0].get(), soundBefore) << "rebuilt all the same";
        // Note 36 triggers track 1, so sound here shows that the rebuilt track still plays the
        // sample it kept.
        EXPECT_GT (vemplor::test::peak (engine.render (2048, OfflineEngine::hit (36, 100)), 0), 0.0f);
    }
}

TEST (TrackSounds, ARebuildTakesTheStoredNoteAndAnswersOnlyThatNote)
{
    OfflineEngine engine;
    // Writing trackNote only stores the wish. triggerNote, which the sound answers to, follows
    // when updateReader4 runs, so it moves from 41 to 60 only after that call.
    engine->trackNote[3] = 60;
    EXPECT_EQ (engine->triggerNote[3].load(), 41) << "a stored note waits for the rebuild";
    engine->updateReader4();
    EXPECT_EQ (engine->triggerNote[3].load(), 60);

    auto* sound = engine->sound[3].get();
    EXPECT_TRUE (sound->appliesToNote (60));
    EXPECT_FALSE (sound->appliesToNote (41));
    EXPECT_FALSE (sound->appliesToNote (61));

    // The old note is tried first because its output must be exactly zero, and a hit on 60 could
    // still be ringing in the next render.
    EXPECT_EQ (vemplor::test::peak (engine.render (2048, OfflineEngine::hit (41, 100)), 0), 0.0f);
    EXPECT_GT (vemplor::test::peak (engine.render (2048, OfflineEngine::hit (60, 100)), 0), 0.0f);
}

TEST (TrackSounds, ASampleThatDoesNotDecodeKeepsThePreviousSound)
{
    static const unsigned char notAWav[] = "RIFF----WAVEjunk, not a sample";
    // Both objects are static because the engine keeps a pointer to the record and the record a
    // pointer to the bytes. The size includes the string's terminating zero.
    static const SampleReference broken { notAWav, static_cast<int> (sizeof (notAWav)) };

    OfflineEngine engine;
    const auto* previous = engine->sound[0].get();
    engine->sampleReference[0] = &broken;
    engine->trackNote[0] = 50;
    engine->updateReader1();

    EXPECT_EQ (engine->sound[0].get(), previous);
    // The trigger note moves to 50 although decoding failed, while the kept sound still answers
    // 36. Note and sound therefore disagree until a rebuild succeeds.
    EXPECT_EQ (engine->triggerNote[0].load(), 50);
    // The old sound still answers only the note it was built for.
    EXPECT_EQ (vemplor::test::peak (engine.render (2048, OfflineEngine::hit (50, 100)), 0), 0.0f);
    EXPECT_GT (vemplor::test::peak (engine.render (2048, OfflineEngine::hit (36, 100)), 0), 0.0f);
}

TEST (TrackSounds, ANoteSoundingThroughARebuildEndsWithTheOldSample)
{
    OfflineEngine engine;
    engine.render (512, OfflineEngine::hit (36, 100));
    auto* voice = engine->synth[0].getVoice (0);
    // This counted pointer keeps the old sound alive after the swap, so its address cannot be
    // reused and the comparisons below stay meaningful.
    const juce::SynthesiserSound::Ptr old = engine->sound[0];

    engine.setInstrument (1, "Crash");
    ASSERT_NE (engine->sound[0].get(), old.get());
    // The rebuild replaces what the synthesiser offers to new notes, but the voice already playing
    // holds on to the sound it started with.
    EXPECT_EQ (voice->getCurrentlyPlayingSound().get(), old.get());

    // "Surdo" is 35028 frames; the 3.2 s "Crash" would still be playing.
    engine.render (35028 - 512 + 64);
    EXPECT_FALSE (voice->isVoiceActive());

    // Once the old note has run out, the next hit must pick the new sound on the same voice.
    engine.render (512, OfflineEngine::hit (36, 100));
    EXPECT_EQ (voice->getCurrentlyPlayingSound().get(), engine->sound[0].get());
}

TEST (TrackSounds, EverySynthesiserHoldsExactlyItsOneSound)
{
    OfflineEngine engine;
    // Each round rebuilds every track and then track 5 once more, so a rebuild that added a sound
    // without removing the old one would push the count above 1.
    for (int round = 0; round < 3; ++round)
    {
        engine->trackPlay();
        engine->updateReader5();
    }

    for (size_t t = 0; t < 8; ++t)
    {
        SCOPED_TRACE (t);
        EXPECT_EQ (engine->synth[t].getNumSounds(), 1);
        EXPECT_EQ (engine->synth[t].getSound (0).get(), engine->sound[t].get());
        // No note has been played, so no voice holds a reference either. A third reference would
        // mean that something else still keeps the sound.
        EXPECT_EQ (engine->sound[t]->getReferenceCount(), 2) << "held by the track and its synthesiser only";
        EXPECT_EQ (engine->instButton[t].getButtonText(), engine->trackInst[t]);
    }
}
} // namespace
