// Ten minutes of audio, rendered as fast as the machine allows on an audio thread while this thread,
// as the message thread, plays the pads, moves every parameter and changes instruments, notes and
// kits. Every sample must be finite, not subnormal and within what the engine could possibly put
// out; every track must hold exactly its one sound; and every block must run with denormals flushed,
// so that decaying tails never fall onto the slow path (the timing itself is a benchmark's business:
// SoakBenchmarks.cpp).
#include "EngineHarness.h"
#include "InstrumentMenu.h"
#include "InstrumentTable.h"
#include "KitTestSupport.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <random>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
    #include <xmmintrin.h>
#endif

using namespace vemplor::test;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

#if defined(__SANITIZE_THREAD__)
    #define VEMPLOR_SOAK_SHORT 1
#elif defined(__has_feature)
    #if __has_feature(thread_sanitizer)
        #define VEMPLOR_SOAK_SHORT 1
    #endif
#endif

// Ten minutes and a little (51680 * 512 samples at 44.1 kHz); one minute under ThreadSanitizer,
// which runs this too (its name has "Stress") and is many times slower.
#ifdef VEMPLOR_SOAK_SHORT
constexpr int soakBlocks = 5168;
#else
constexpr int soakBlocks = 51680;
#endif

/** Whether this thread flushes subnormal results to zero and treats subnormal inputs as zero. */
bool flushesDenormals()
{
#if defined(__x86_64__) || defined(__i386__)
    constexpr unsigned int flushToZeroAndDenormalsAreZero = 0x8040;
    return (_mm_getcsr() & flushToZeroAndDenormalsAreZero) == flushToZeroAndDenormalsAreZero;
#elif defined(__aarch64__)
    unsigned long long fpcr = 0;
    asm volatile ("mrs %0, fpcr" : "=r"(fpcr));
    return (fpcr & (1ull << 24)) != 0;
#else
    return true;
#endif
}

/** A sampler voice that notes every render that runs without denormals flushed. The synthesisers
    render every voice in every block, so this looks into each processBlock call. */
class DenormalProbeVoice : public juce::SamplerVoice
{
public:
    explicit DenormalProbeVoice (std::atomic<int>& unflushedRenders) : unflushed (unflushedRenders) {}

    using juce::SamplerVoice::renderNextBlock;

    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override
    {
        if (! flushesDenormals())
            unflushed.fetch_add (1, std::memory_order_relaxed);

        juce::SamplerVoice::renderNextBlock (output, startSample, numSamples);
    }

private:
    std::atomic<int>& unflushed;
};

//==============================================================================
// The most the engine could put out. Deliberately loose: each stage is bounded for any input, so a
// sample beyond it means something ran away, not that the mix was merely loud.

/** The largest magnitude in any embedded sample, decoded as the tracks decode them. */
double loudestSample()
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    double loudest = 0.0;

    for (const auto& sample : embeddedSamples())
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (
            std::make_unique<juce::MemoryInputStream> (sample.sampleData, static_cast<size_t> (sample.sampleSize), false)));
        EXPECT_NE (reader, nullptr);
        if (reader == nullptr)
            continue;

        std::array<juce::Range<float>, 2> levels;
        const auto channels = static_cast<int> (juce::jmin (reader->numChannels, 2u));
        reader->readMaxLevels (0, reader->lengthInSamples, levels.data(), channels);

        for (int c = 0; c < channels; ++c)
            loudest = juce::jmax (loudest, static_cast<double> (levels[static_cast<size_t> (c)].getStart()) * -1.0,
                                  static_cast<double> (levels[static_cast<size_t> (c)].getEnd()));
    }

    return loudest;
}

/** The sum of the magnitudes of a filter's impulse response: the most it can amplify any input. */
double absoluteSum (const juce::IIRCoefficients& coefficients)
{
    juce::IIRFilter filter;
    filter.setCoefficients (coefficients);
    std::vector<float> response (1 << 16, 0.0f);
    response[0] = 1.0f;
    filter.processSamples (response.data(), static_cast<int> (response.size()));

    double sum = 0.0;
    for (const auto v : response)
        sum += std::abs (static_cast<double> (v));
    return sum;
}

/** The gain bound of the high-pass and the low-pass stage over their parameter ranges and both Qs. */
std::pair<double, double> filterBounds()
{
    double highPass = 1.0;
    double lowPass = 1.0;
    constexpr int steps = 48;

    for (const auto q : { 1.0, 1.0 / std::sqrt (2.0) })
    {
        for (int i = 0; i <= steps; ++i)
        {
            const auto position = i / static_cast<double> (steps);
            highPass = juce::jmax (highPass, absoluteSum (juce::IIRCoefficients::makeHighPass (sampleRate, 50.0 * std::pow (22000.0 / 50.0, position), q)));
            lowPass = juce::jmax (lowPass, absoluteSum (juce::IIRCoefficients::makeLowPass (sampleRate, 10.0 * std::pow (10000.0 / 10.0, position), q)));
        }
    }

    // Twice that, for cut-offs between the grid's points and for the jump when the coefficients
    // change between blocks while the filter keeps its state.
    return { 2.0 * highPass, 2.0 * lowPass };
}

/** The reverb's gain bound: the dry path, plus the mono sum into eight parallel combs, each at
    most 1 / (1 - feedback) since its damping only averages, then four all-passes of at most 3 each
    (|out| <= |in| + |delayed|, |delayed| <= 2 |in|). The gains glide from JUCE's defaults. */
double reverbBound (const juce::Reverb::Parameters& used, float largestWetLevel)
{
    const juce::Reverb::Parameters initial;
    const auto largest = [] (float a, float b) { return static_cast<double> (juce::jmax (a, b)); };
    const auto dry = 2.0 * largest (used.dryLevel, initial.dryLevel);
    const auto wet = 3.0 * largest (largestWetLevel, initial.wetLevel) * (1.0 + 1.0) / 2.0;
    const auto feedback = 0.28 * largest (used.roomSize, initial.roomSize) + 0.7;
    constexpr double inputGain = 0.015;

    EXPECT_EQ (used.width, 1.0f) << "the bound counts on the cross-feed being zero";
    return dry + wet * (2.0 * inputGain) * 8.0 / (1.0 - feedback) * std::pow (3.0, 4.0);
}

/** The largest magnitude a sample of the mix could reach: three voices per track at velocity 127
    of the loudest sample, a linear pan gain of at most 1, the effect chain on tracks 3 to 6, and the
    master volume at its 1.5. */
double possibleMaximum (const MultiOutSynth& p)
{
    constexpr int voicesPerTrack = 3;
    const auto [highPass, lowPass] = filterBounds();
    const auto track = voicesPerTrack * loudestSample();
    const auto effectTrack = track * highPass * lowPass * reverbBound (p.reverbParams, 0.3f);
    return 1.5 * (4.0 * track + 4.0 * effectTrack);
}

//==============================================================================
/** What the audio thread saw; read only after it has ended. */
struct AudioFindings
{
    juce::String firstNonFinite, firstSubnormal, firstBeyondBound;
    int blocksWithMidiLeft = 0;
    int tracksOutOfStep = 0;
    double peak = 0.0;
};

/** The device's MIDI for one block: note-ons of trigger notes and of other notes, note-offs, and
    the messages that pass through untouched. */
void addDeviceMidi (juce::MidiBuffer& midi, std::mt19937& random, MultiOutSynth& p)
{
    std::uniform_int_distribution<int> percent (0, 99), position (0, blockSize - 1), velocity (1, 127);
    std::uniform_int_distribution<size_t> track (0, MultiOutSynth::numTracks - 1);
    std::uniform_int_distribution<int> anyNote (24, 96), channel (1, 16);

    if (percent (random) >= 35)
        return;

    for (auto events = 1 + percent (random) % 3; events > 0; --events)
    {
        const auto kind = percent (random);
        const auto note = kind % 5 == 0 ? anyNote (random) : p.triggerNote[track (random)].load();
        const auto at = position (random);
        const auto ch = channel (random);

        if (kind < 65)
            midi.addEvent (juce::MidiMessage::noteOn (ch, note, static_cast<juce::uint8> (velocity (random))), at);
        else if (kind < 85)
            midi.addEvent (juce::MidiMessage::noteOff (ch, note), at);
        else if (kind < 90)
            midi.addEvent (juce::MidiMessage::noteOn (ch, note, static_cast<juce::uint8> (0)), at);
        else if (kind < 95)
            midi.addEvent (juce::MidiMessage::controllerEvent (ch, 7, velocity (random)), at);
        else
            midi.addEvent (juce::MidiMessage::pitchWheel (ch, velocity (random) * 128), at);
    }
}

void checkBlock (const juce::AudioBuffer<float>& block, int blockIndex, double bound, AudioFindings& found)
{
    for (int c = 0; c < block.getNumChannels(); ++c)
    {
        const auto* samples = block.getReadPointer (c);

        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const auto x = samples[i];
            const auto where = [&] { return "block " + juce::String (blockIndex) + ", channel " + juce::String (c) + ", sample " + juce::String (i) + ": " + juce::String (x); };

            if (! std::isfinite (x))
            {
                if (found.firstNonFinite.isEmpty())
                    found.firstNonFinite = where();
                continue;
            }

            if (std::fpclassify (x) == FP_SUBNORMAL && found.firstSubnormal.isEmpty())
                found.firstSubnormal = where();

            const auto magnitude = std::abs (static_cast<double> (x));
            found.peak = juce::jmax (found.peak, magnitude);

            if (magnitude > bound && found.firstBeyondBound.isEmpty())
                found.firstBeyondBound = where();
        }
    }
}

//==============================================================================
/** The message thread's side: one random user action at a time. */
class User
{
public:
    User (MultiOutSynth& processor, std::uint32_t seed) : p (processor), random (seed)
    {
        p.showMenu = [this] (juce::PopupMenu& menu) { return choose (menu); };
        // Saves into a full store are told to the user, who has no screen here to read them on.
        p.tellUser = [] (const juce::String&) {};
    }

    void act()
    {
        const auto kind = percent (random);
        const auto track = trackNumber (random);

        if (kind < 35)
            moveAParameter();
        else if (kind < 55)
            p.keyboardState.noteOn (1, p.triggerNote[static_cast<size_t> (track - 1)].load(), static_cast<float> (percent (random) + 1) / 100.0f);
        else if (kind < 60)
            p.keyboardState.noteOff (1, p.triggerNote[static_cast<size_t> (track - 1)].load(), 0.0f);
        else if (kind < 72)
            p.openButtonClicked (track);
        else if (kind < 82)
            p.openKeyClicked (track);
        else if (kind < 86)
            p.factKit();
        else if (kind < 91)
        {
            p.kitNameEditor.setText ("Soak " + juce::String (++kitsSaved), false);
            p.savingKits();
        }
        else if (kind < 96)
            p.getKits();
        else
            p.deleteKit();
    }

private:
    void moveAParameter()
    {
        const auto& ids = PluginParameters::parameterIds();
        std::uniform_int_distribution<size_t> which (0, ids.size() - 1);
        auto* parameter = p.valueTreeState.getParameter (*ids[which (random)]);
        parameter->setValueNotifyingHost (static_cast<float> (percent (random)) / 99.0f);
    }

    int choose (juce::PopupMenu& menu)
    {
        // About one menu in eight is dismissed.
        if (percent (random) < 12)
            return 0;

        if (&menu == &p.instMenu)
        {
            const auto& items = instrumentMenuItems();
            std::uniform_int_distribution<size_t> item (0, items.size());
            const auto k = item (random);
            return k < items.size() ? items[k].resultId : loadCustomResultId;
        }

        if (&menu == &p.keyMenu)
            return 1 + percent (random) % 49;

        if (&menu == &p.styleMenu)
            return 1 + percent (random) % 16;

        const auto items = menu.getNumItems();
        return items > 0 ? 1 + percent (random) % items : 0;
    }

    MultiOutSynth& p;
    std::mt19937 random;
    std::uniform_int_distribution<int> percent { 0, 99 };
    std::uniform_int_distribution<int> trackNumber { 1, MultiOutSynth::numTracks };
    int kitsSaved = 0;
};

TEST (EngineSoakStress, MinutesOfPlayAndEditingStayFiniteBoundedAndFlushDenormals)
{
    auto processor = makeProcessor();
    auto& p = *processor;

    std::atomic<int> unflushedRenders { 0 };
    for (auto& synth : p.synth)
    {
        synth.clearVoices();
        for (int v = 0; v < 3; ++v)
            synth.addVoice (new DenormalProbeVoice (unflushedRenders));
    }

    ASSERT_FALSE (flushesDenormals()) << "the probe must tell a flushing block from this thread";
    const auto bound = possibleMaximum (p);

    // The message thread acts at these blocks; the audio thread never runs more than `slack`
    // blocks past the next one, so that the actions spread over the whole run on any machine.
    std::mt19937 schedule (7);
    std::uniform_int_distribution<int> gap (1, 12);
    std::vector<int> actionBlocks;
    for (auto at = gap (schedule); at < soakBlocks; at += gap (schedule))
        actionBlocks.push_back (at);

    constexpr int slack = 64;
    std::atomic<int> blocksDone { 0 };
    std::atomic<int> blocksAllowed { actionBlocks.front() + slack };
    AudioFindings found;

    std::thread audio ([&]
    {
        p.prepareToPlay (sampleRate, blockSize);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        std::mt19937 device (11);

        for (int k = 0; k < soakBlocks; ++k)
        {
            while (k > blocksAllowed.load())
                std::this_thread::yield();

            addDeviceMidi (midi, device, p);
            p.processBlock (block, midi);

            found.blocksWithMidiLeft += midi.isEmpty() ? 0 : 1;
            midi.clear();
            checkBlock (block, k, bound, found);

            if (k % 16 == 0)
                found.tracksOutOfStep += vemplor::test::tracksWithoutTheirOneSound (p);

            blocksDone.store (k + 1);
        }
    });

    User user (p, 3);
    int messageThreadViolations = 0;

    for (size_t a = 0; a < actionBlocks.size(); ++a)
    {
        while (blocksDone.load() < actionBlocks[a])
            std::this_thread::yield();

        user.act();
        messageThreadViolations += vemplor::test::tracksWithoutTheirOneSound (p);
        blocksAllowed.store (a + 1 < actionBlocks.size() ? actionBlocks[a + 1] + slack : INT_MAX);
    }

    blocksAllowed.store (INT_MAX);
    audio.join();

    RecordProperty ("secondsOfAudio", juce::String (soakBlocks * blockSize / sampleRate).toStdString());
    RecordProperty ("userActions", static_cast<int> (actionBlocks.size()));
    RecordProperty ("peak", juce::String (found.peak).toStdString());
    RecordProperty ("possibleMaximum", juce::String (bound).toStdString());

    EXPECT_EQ (found.firstNonFinite, "");
    EXPECT_EQ (found.firstSubnormal, "");
    EXPECT_EQ (found.firstBeyondBound, "") << "bound " << bound;
    EXPECT_GT (found.peak, 0.0) << "the session must have sounded";
    EXPECT_EQ (unflushedRenders.load(), 0) << "blocks rendered without denormals flushed";
    EXPECT_EQ (found.blocksWithMidiLeft, 0);
    EXPECT_EQ (found.tracksOutOfStep, 0);
    EXPECT_EQ (messageThreadViolations, 0);
    EXPECT_EQ (vemplor::test::tracksWithoutTheirOneSound (p), 0);
}
} // namespace
