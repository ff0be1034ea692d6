// The first and the last minute of a ten-minute session, timed block by block. Each minute is busy
// for 40 seconds and then lets every note, filter and reverb tail decay for 20, so that if denormals
// ever reached those tails the later minutes, with more state decaying, would fall behind the first.
//
//   build-folder/benchmarks/vemplor_engine_benchmarks --benchmark_filter=soak
//
// reports firstMinute and lastMinute (seconds of processBlock per minute of audio) and lastOverFirst.
#include "BenchmarkSupport.h"
#include "InstrumentMenu.h"
#include "Main.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>
#include <random>
#include <sstream>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int blocksPerMinute = static_cast<int> (60.0 * sampleRate / blockSize);
constexpr int minutes = 10;


/** A user and a MIDI device in one thread, the same way in every minute. */
class Session
{
public:
    explicit Session (MultiOutSynth& processor) : p (processor)
    {
        p.showMenu = [this] (juce::PopupMenu& menu)
        {
            if (&menu == &p.instMenu)
                return instrumentMenuItems()[static_cast<size_t> (percent (random)) % instrumentMenuItems().size()].resultId;
            return 1 + percent (random) % 49;
        };

        // Every effect stage on, so the filters and reverbs carry state through each quiet part.
        for (const auto* id : { "ef3", "ef4", "ef5", "ef6", "hpf", "lpf", "rev" })
            p.valueTreeState.getParameter (id)->setValueNotifyingHost (1.0f);
    }

    /** What happens before block k: edits and notes while busy, nothing in the quiet part. */
    void before (int k, juce::MidiBuffer& midi)
    {
        const auto busy = k % blocksPerMinute < blocksPerMinute * 2 / 3;

        if (! busy)
            return;

        const auto kind = percent (random);
        const auto track = static_cast<size_t> (percent (random) % MultiOutSynth::numTracks);

        if (kind < 30)
            midi.addEvent (juce::MidiMessage::noteOn (1, p.triggerNote[track].load(), static_cast<juce::uint8> (40 + kind)), percent (random) * 5);
        else if (kind < 34)
            moveAParameter();
        else if (kind == 34)
            p.openButtonClicked (static_cast<int> (track) + 1);
        else if (kind == 35)
            p.openKeyClicked (static_cast<int> (track) + 1);
    }

private:
    void moveAParameter()
    {
        // Not the switches, which stay on, nor the mutes.
        static const char* const ids[] = { "level", "pitch1", "pitch3", "pitch6", "pitch8", "pan2", "pan4", "pan5",
                                           "high", "notch", "reverb", "vol1", "vol3", "vol5", "vol7" };
        auto* parameter = p.valueTreeState.getParameter (ids[static_cast<size_t> (percent (random)) % std::size (ids)]);
        parameter->setValueNotifyingHost (static_cast<float> (percent (random)) / 99.0f);
    }

    MultiOutSynth& p;
    std::mt19937 random { 5 };
    std::uniform_int_distribution<int> percent { 0, 99 };
};

void soakFirstAndLastMinute (benchmark::State& state)
{
    double first = 0.0;
    double last = 0.0;

    for (auto _ : state)
    {
        auto processor = vemplor::bench::quietProcessor();
        auto& p = *processor;
        p.prepareToPlay (sampleRate, blockSize);
        Session session (p);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        for (int k = 0; k < minutes * blocksPerMinute; ++k)
        {
            session.before (k, midi);

            const auto start = std::chrono::steady_clock::now();
            p.processBlock (block, midi);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

            benchmark::DoNotOptimize (block.getReadPointer (0));
            midi.clear();

            if (k < blocksPerMinute)
                first += took.count();
            else if (k >= (minutes - 1) * blocksPerMinute)
                last += took.count();
        }
    }

    state.counters["firstMinute"] = benchmark::Counter (first, benchmark::Counter::kAvgIterations);
    state.counters["lastMinute"] = benchmark::Counter (last, benchmark::Counter::kAvgIterations);
    state.counters["lastOverFirst"] = first > 0.0 ? last / first : 0.0;
}
} // namespace

BENCHMARK (soakFirstAndLastMinute)->Unit (benchmark::kSecond)->Iterations (3);
