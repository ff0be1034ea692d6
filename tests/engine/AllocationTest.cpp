// The audio thread allocates and frees nothing while playing; only the rebuild after a pitch change
// may allocate, and even it never frees a sound.
#include "EngineHarness.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VEMPLOR_COUNTS_ALLOCATIONS 0 // the sanitizers own malloc and operator new
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VEMPLOR_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef VEMPLOR_COUNTS_ALLOCATIONS
#define VEMPLOR_COUNTS_ALLOCATIONS 1
#endif

namespace
{
// Counts the heap calls (allocations and frees) of the one thread that asked for counting, so JUCE's
// own threads don't show up in the figure.
thread_local bool countingHere = false;
std::atomic<long> allocations { 0 };
// Frees of blocks the size of a decoded sample, which glibc gives back to the system (munmap).
std::atomic<long> largeFrees { 0 };
} // namespace

#if VEMPLOR_COUNTS_ALLOCATIONS
namespace
{
constexpr std::size_t largeBlockBytes = 64 * 1024;

void count()
{
    if (countingHere)
        allocations.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

// JUCE's containers take their memory from malloc and realloc, not from operator new, so both are
// counted, and so is every free of a real block. glibc's own entry points do the work.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void __libc_free (void*);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);

    void* malloc (std::size_t size) noexcept
    {
        count();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t n, std::size_t size) noexcept
    {
        count();
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, std::size_t size) noexcept
    {
        count();
        return __libc_realloc (p, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        count();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        count();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr || size == 0 ? 0 : ENOMEM;
    }

    void free (void* p) noexcept
    {
        if (p != nullptr && countingHere)
        {
            allocations.fetch_add (1, std::memory_order_relaxed);

            if (malloc_usable_size (p) >= largeBlockBytes)
                largeFrees.fetch_add (1, std::memory_order_relaxed);
        }

        __libc_free (p);
    }
}

namespace
{
void* allocate (std::size_t size, std::size_t alignment = 0)
{
    count();
    if (auto* p = alignment > alignof (std::max_align_t) ? __libc_memalign (alignment, size) : __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocate (size, static_cast<std::size_t> (alignment)); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocate (size, static_cast<std::size_t> (alignment)); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
#endif

namespace
{
using vemplor::test::OfflineEngine;

constexpr std::array<int, 8> notes { 36, 38, 40, 41, 43, 45, 47, 48 };

struct AllocationCase
{
    const char* name;
    int blockLength; // the announced size is 512
    /** Fills block k's MIDI and sets the parameters for it, on the "message thread" (not counted). */
    std::function<void (MultiOutSynth&, juce::MidiBuffer&, int k)> before;
    bool mayAllocate;
    int warmUpBlocks = 64;
    int countedBlocks = 200;
};

void allTracksEvery (int period, juce::MidiBuffer& midi, int k)
{
    if (k % period == 0)
        for (size_t t = 0; t < notes.size(); ++t)
            midi.addEvent (juce::MidiMessage::noteOn (1, notes[t], static_cast<juce::uint8> (100)), static_cast<int> (t) * 40);
}


std::vector<AllocationCase> allocationCases()
{
    return {
        { "SteadyPlaying", 512, [] (MultiOutSynth&, juce::MidiBuffer& m, int k) { allTracksEvery (8, m, k); }, false },
        { "EveryEffectOn", 512, [] (MultiOutSynth& p, juce::MidiBuffer& m, int k)
          {
              vemplor::test::allEffectsOn (p);
              allTracksEvery (4, m, k);
          },
          false },
        { "VoiceStealing", 512, [] (MultiOutSynth&, juce::MidiBuffer& m, int)
          {
              // Four hits a block on every track: the fourth always steals.
              for (int h = 0; h < 4; ++h)
                  for (const auto note : notes)
                      m.addEvent (juce::MidiMessage::noteOn (1 + h % 2, note, static_cast<juce::uint8> (90)), h * 100);
          },
          false },
        { "EffectSwitching", 512, [] (MultiOutSynth& p, juce::MidiBuffer& m, int k)
          {
              vemplor::test::allEffectsOn (p);
              p.parameters.isTrackFxOn[static_cast<size_t> (k % 4)] = (k / 4) % 2 == 0;
              p.parameters.isHighPassOn = k % 2 == 0;
              p.parameters.isLowPassOn = k % 3 == 0;
              p.parameters.isReverbOn = k % 5 != 0;
              p.parameters.highPassFreq = 100.0f + 50.0f * static_cast<float> (k % 7);
              allTracksEvery (3, m, k);
          },
          false },
        { "MutedAndSilentHits", 512, [] (MultiOutSynth& p, juce::MidiBuffer& m, int k)
          {
              p.parameters.isMute[static_cast<size_t> (k % 8)] = k % 2 == 0;
              p.parameters.volume[static_cast<size_t> ((k + 3) % 8)] = k % 3 == 0 ? 0.0f : 0.8f;
              allTracksEvery (2, m, k);
          },
          false },
        { "PadHits", 512, [] (MultiOutSynth& p, juce::MidiBuffer&, int k)
          {
              if (k % 2 == 0)
                  for (const auto note : notes)
                      p.keyboardState.noteOn (1, note, 0.2f);
          },
          false },
        { "LongerThanAnnouncedBlocks", 1500, [] (MultiOutSynth& p, juce::MidiBuffer& m, int k)
          {
              vemplor::test::allEffectsOn (p);
              allTracksEvery (2, m, k);
          },
          false },
        // Busier blocks over time, as a player's buffer sees them: up to 64 hits a block.
        { "BusierBlocksOverTime", 512, [] (MultiOutSynth&, juce::MidiBuffer& m, int k)
          {
              for (int h = 0; h < juce::jmin (64, 1 + k / 4); ++h)
                  m.addEvent (juce::MidiMessage::noteOn (1, notes[static_cast<size_t> (h % 8)], static_cast<juce::uint8> (80)), h * 8);
          },
          false,
          0 },
        // Nothing to grow into on the first blocks after prepareToPlay either.
        { "FromTheFirstBlock", 512, [] (MultiOutSynth&, juce::MidiBuffer& m, int)
          {
              for (int h = 0; h < 40; ++h)
                  m.addEvent (juce::MidiMessage::noteOn (1, notes[static_cast<size_t> (h % 8)], static_cast<juce::uint8> (90)), h * 12);
          },
          false,
          0 },
        // Hosts and interfaces send SysEx such as timecode full frames (ten bytes) between the notes.
        { "SysExEveryBlock", 512, [] (MultiOutSynth&, juce::MidiBuffer& m, int k)
          {
              const juce::uint8 fullFrame[] { 0xf0, 0x7f, 0x7f, 0x01, 0x01, 0x01, 0x02, 0x03, static_cast<juce::uint8> (k % 30), 0xf7 };
              m.addEvent (fullFrame, static_cast<int> (sizeof (fullFrame)), 3);
              allTracksEvery (4, m, k);
          },
          false },
        // The crash still rings when its track is given another instrument: the voice that plays it
        // holds the old sound to the end of the sample, and then lets go of it on the audio thread.
        { "SoundReplacedWhileItRings", 512, [] (MultiOutSynth& p, juce::MidiBuffer& m, int k)
          {
              if (k == 0)
              {
                  p.trackInst[0] = "Crash";
                  p.trackPlay();
                  m.addEvent (juce::MidiMessage::noteOn (1, notes[0], static_cast<juce::uint8> (100)), 0);
              }
              else if (k == 2)
              {
                  p.trackInst[0] = "Surdo";
                  p.trackPlay();
              }
              else if (k % 50 == 0)
              {
                  m.addEvent (juce::MidiMessage::noteOn (1, notes[0], static_cast<juce::uint8> (100)), 0);
              }
          },
          false,
          1,
          400 },
        // The one allowed exception; it also shows that the counter counts. Even it frees no sound.
        { "PitchRebuild", 512, [] (MultiOutSynth& p, juce::MidiBuffer& m, int k)
          {
              p.parameters.pitch[0] = k % 2 == 0 ? 3 : -3;
              allTracksEvery (1, m, k);
          },
          true },
    };
}

// Names the case in the test's listing, not its bytes.
void PrintTo (const AllocationCase& c, std::ostream* out)
{
    *out << c.name;
}

class AudioThreadAllocation : public ::testing::TestWithParam<AllocationCase>
{
};

TEST_P (AudioThreadAllocation, NothingIsAllocatedWhilePlaying)
{
    if (! VEMPLOR_COUNTS_ALLOCATIONS)
        GTEST_SKIP() << "allocations are counted only without sanitizers";

    const auto& c = GetParam();
    OfflineEngine engine (44100.0, 512);

    // JUCE's keyboard state grows a small vector at the first note-on it ever sees; not ours to count.
    juce::MidiBuffer first;
    first.addEvent (juce::MidiMessage::noteOn (16, 0, static_cast<juce::uint8> (1)), 0);
    first.addEvent (juce::MidiMessage::noteOff (16, 0), 0);
    engine->keyboardState.processNextMidiBuffer (first, 0, 1, false);

    juce::AudioBuffer<float> buffer (2, c.blockLength);

    // Warm-up with the same pattern: JUCE's containers reach their working sizes here.
    const auto warmUpBlocks = c.warmUpBlocks;
    long counted = 0;
    long countedLargeFrees = 0;

    for (int k = 0; k < warmUpBlocks + c.countedBlocks; ++k)
    {
        // A fresh buffer with no room reserved, filled outside the count: the processor must not
        // rely on its caller's storage, which the player never reserves.
        juce::MidiBuffer midi;
        c.before (*engine, midi, k);

        countingHere = k >= warmUpBlocks;
        const auto start = allocations.load();
        const auto startLarge = largeFrees.load();
        engine->processBlock (buffer, midi);
        counted += allocations.load() - start;
        countedLargeFrees += largeFrees.load() - startLarge;
        countingHere = false;
    }

    if (c.mayAllocate)
        EXPECT_GT (counted, 0);
    else
        EXPECT_EQ (counted, 0);

    EXPECT_EQ (countedLargeFrees, 0) << "a sample buffer was freed on the audio thread";
}

// The sound that the voice let go of on the audio thread is freed by the message thread's timer.
TEST (RetiredSound, IsFreedOnTheMessageThreadOnceNoVoicePlaysIt)
{
    if (! VEMPLOR_COUNTS_ALLOCATIONS)
        GTEST_SKIP() << "frees are counted only without sanitizers";

    OfflineEngine engine (44100.0, 512);
    engine.setInstrument (1, "Crash");
    engine.render (512, OfflineEngine::hit (notes[0], 100));
    engine.setInstrument (1, "Surdo");

    const auto countLargeFrees = [] (auto&& work)
    {
        countingHere = true;
        const auto start = largeFrees.load();
        work();
        countingHere = false;
        return largeFrees.load() - start;
    };

    // The crash rings to its end, about 280 blocks.
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer noMidi;
    EXPECT_EQ (countLargeFrees ([&]
               {
                   for (int k = 0; k < 300; ++k)
                       engine->processBlock (block, noMidi);
               }),
               0);
    EXPECT_GE (countLargeFrees ([] { juce::MessageManager::getInstance()->runDispatchLoopUntil (3 * RetiredSounds::releaseIntervalMs); }), 1);
}

INSTANTIATE_TEST_SUITE_P (Engine, AudioThreadAllocation, ::testing::ValuesIn (allocationCases()), [] (const auto& row) { return std::string (row.param.name); });
} // namespace
