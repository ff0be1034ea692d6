// What one block costs on the audio thread, beside a bare kernel doing the same arithmetic with no
// JUCE objects, and what one track rebuild costs on the message thread.
//
//   build-folder/benchmarks/vemplor_engine_benchmarks
//
// prints Google Benchmark's table and then the real-time factors and their ratio.
#include "BenchmarkSupport.h"
#include "Main.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <map>
#include <random>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
// One block lasts 512 / 44100 s, about 11.6 ms: the time processBlock may take before playback
// falls behind. The real-time factors below are all measured against it.
constexpr double secondsPerBlock = blockSize / sampleRate;


/** Seconds of audio rendered per second of CPU. */
benchmark::Counter realTimeFactor (benchmark::State& state)
{
    // kIsRate makes the library divide this value by the CPU seconds of the run, so the value
    // itself is seconds of audio. 1000 blocks are about 11.6 s; if they took 0.5 s of CPU, the
    // counter shows about 23.
    return benchmark::Counter (static_cast<double> (state.iterations()) * secondsPerBlock, benchmark::Counter::kIsRate);
}

//==============================================================================
/** The processor under its heaviest load: all eight tracks hit every block (so their 24 voices all
    sound and every track steals a voice each block), the three effect stages on for tracks 3 to 6,
    and every pitch off zero. */
class WorstCase
{
public:
    // The members at the end of the class are initialised before this body runs, so p already
    // refers to a live processor here. Parameters are set first, then prepareToPlay, then the
    // warm-up blocks, which keeps one-off work out of the timed loop.
    explicit WorstCase (bool withReverb = true)
    {
        auto& params = p.parameters;
        for (auto& fx : params.isTrackFxOn)
            fx = true;
        params.isHighPassOn = true;
        params.isLowPassOn = true;
        params.isReverbOn = withReverb;
        params.reverbAmount = 0.3f;
        params.highPassFreq = 200.0f;
        params.lowPassFreq = 5000.0f;
        const int pitches[] = { 2, -3, 4, -5, 6, -6, 1, -1 };
        for (size_t t = 0; t < MultiOutSynth::numTracks; ++t)
            params.pitch[t] = pitches[t];

        p.prepareToPlay (sampleRate, blockSize);
        // Room for the events is reserved up front, so that adding notes inside the timed loop
        // need not allocate.
        midi.ensureSize (4096);

        // The pitch rebuilds happen in the first block; the voices fill up over three.
        for (int k = 0; k < 8; ++k)
            renderBlock();
    }

    // Part of the timed work, including the building of the MIDI events. Track t is hit at sample
    // 8 * t, so the hits fall at 0 to 56, well inside the 512 samples of the block.
    void renderBlock()
    {
        for (size_t t = 0; t < MultiOutSynth::numTracks; ++t)
            midi.addEvent (juce::MidiMessage::noteOn (1, p.triggerNote[t].load(), static_cast<juce::uint8> (100)), static_cast<int> (t) * 8);
        p.processBlock (buffer, midi);
    }

    // Counts the voices that hold a note at this moment, over all tracks. Call it between blocks,
    // not while one is being rendered.
    int activeVoices()
    {
        int active = 0;
        for (auto& track : p.synth)
            for (int v = 0; v < track.getNumVoices(); ++v)
                active += track.getVoice (v)->isVoiceActive() ? 1 : 0;
        return active;
    }

    // The order of these two members matters: p is bound to *processor, so the pointer has to be
    // initialised first.
    std::unique_ptr<MultiOutSynth> processor = vemplor::bench::quietProcessor();
    MultiOutSynth& p = *processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

void processBlockWorstCase (benchmark::State& state)
{
    // Built outside the loop, so neither the construction nor the eight warm-up blocks are timed.
    // The argument is 1 or 0 and switches the reverb, which lets the reporter get its cost by
    // subtraction.
    WorstCase worst (state.range (0) != 0);

    for (auto _ : state)
    {
        worst.renderBlock();
        benchmark::DoNotOptimize (worst.buffer.getReadPointer (0));
    }

    state.counters["realTimeFactor"] = realTimeFactor (state);
    // Read after the last timed block, as evidence that the intended load of 24 voices was really
    // there.
    state.counters["voices"] = worst.activeVoices();
}

//==============================================================================
// The bare kernel: plain arrays and loops, the same work per sample as the processor's block.
struct Biquad
{
    // c0 to c2 weigh the input and c3 and c4 the output, all scaled so that the newest output has
    // weight 1. v1 and v2 are the filter's memory and carry over from block to block, so each
    // channel and stage needs a Biquad of its own.
    float c0 = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0, v1 = 0, v2 = 0;

    // Bilinear-transform design. The frequency must lie strictly between 0 and half the rate, and
    // q must not be 0. For 5000 Hz at 44100 Hz with q = 1, n is about 2.69 and c about 0.092. A
    // constant signal passes with gain 1, as the input weights and the feedback terms both sum to
    // 4 * c.
    void setLowPass (double rate, double frequency, double q)
    {
        const auto n = 1.0 / std::tan (juce::MathConstants<double>::pi * frequency / rate);
        const auto c = 1.0 / (1.0 + n / q + n * n);
        set (c, 2 * c, c, 2 * c * (1 - n * n), c * (1 - n / q + n * n));
    }

    // Here n is the tangent itself, not its reciprocal as in the low-pass. The input weights c,
    // -2c and c sum to 0, so a constant offset is removed completely.
    void setHighPass (double rate, double frequency, double q)
    {
        const auto n = std::tan (juce::MathConstants<double>::pi * frequency / rate);
        const auto c = 1.0 / (1.0 + n / q + n * n);
        set (c, -2 * c, c, 2 * c * (n * n - 1), c * (1 - n / q + n * n));
    }

    // The design is computed in double and rounded to float only here. v1 and v2 are left alone,
    // so coefficients can be set again between blocks without cutting off the filter's tail.
    void set (double b0, double b1, double b2, double a1, double a2)
    {
        c0 = static_cast<float> (b0);
        c1 = static_cast<float> (b1);
        c2 = static_cast<float> (b2);
        c3 = static_cast<float> (a1);
        c4 = static_cast<float> (a2);
    }

    // Filters in place. The order of the updates matters: out needs the old v1, and the new v1
    // needs the old v2, so v2 comes last.
    void process (float* samples, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto in = samples[i];
            const auto out = c0 * in + v1;
            samples[i] = out;
            v1 = c1 * in - c3 * out + v2;
            v2 = c2 * in - c4 * out;
        }
    }
};

struct DelayLine
{
    // A ring in which index marks the oldest value. Reading and then writing the same slot once
    // per sample gives a delay of exactly buffer.size() samples. The length must be at least 1,
    // since read() does no check.
    std::vector<float> buffer;
    size_t index = 0;

    explicit DelayLine (size_t length) : buffer (length, 0.0f) {}

    float read() const { return buffer[index]; }

    // Overwrites the slot that read() returns and moves on, so within one sample the read has to
    // come first.
    void write (float value)
    {
        buffer[index] = value;
        if (++index == buffer.size())
            index = 0;
    }
};

struct Comb : DelayLine
{
    using DelayLine::DelayLine;
    float last = 0.0f;

    // The delayed value is smoothed by a one-pole low-pass, whose memory is last, before it is fed
    // back, so high frequencies die away sooner. With damp 0.4 and feedback 0.98, a single 1 comes
    // out as 1 after one trip round the line, leaves last at 0.6 and goes back in as 0.588.
    // Feedback must stay below 1 or the tail would not decay.
    float process (float input, float damp, float feedback)
    {
        const auto output = read();
        last = output * (1.0f - damp) + last * damp;
        write (input + last * feedback);
        return output;
    }
};

struct AllPass : DelayLine
{
    using DelayLine::DelayLine;

    // A single 1 gives -1 at once, 1 after one delay length and 0.5 after two: the echoes halve on
    // each further trip.
    float process (float input)
    {
        const auto buffered = read();
        write (input + buffered * 0.5f);
        return buffered - input;
    }
};

/** A stereo Freeverb: 8 parallel combs and 4 series all-passes per channel. */
struct BareReverb
{
    std::vector<Comb> combs[2];
    std::vector<AllPass> allPasses[2];

    // The right channel's lines are 23 samples longer, for example 1139 against 1116, so the two
    // tails differ although both are fed the same mono input. The lengths are in samples and do
    // not follow the sample rate.
    BareReverb()
    {
        for (const auto length : { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 })
            for (int channel = 0; channel < 2; ++channel)
                combs[channel].emplace_back (static_cast<size_t> (length + 23 * channel));
        for (const auto length : { 556, 441, 341, 225 })
            for (int channel = 0; channel < 2; ++channel)
                allPasses[channel].emplace_back (static_cast<size_t> (length + 23 * channel));
    }

    // Both channels are summed to mono for the input, and the dry parts still need the original
    // samples, so left[i] and right[i] are overwritten only at the end. With wet2 at 0 neither
    // side hears the other's tail.
    void process (float* left, float* right, int n)
    {
        constexpr float gain = 0.015f, damp = 0.4f, feedback = 0.98f, dry = 1.4f, wet1 = 0.9f, wet2 = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            const auto input = (left[i] + right[i]) * gain;
            float outL = 0, outR = 0;

            // The combs run in parallel and are summed, while the all-passes below run in series,
            // each fed by the one before. The bounds 8 and 4 must match the length lists in the
            // constructor.
            for (size_t j = 0; j < 8; ++j)
            {
                outL += combs[0][j].process (input, damp, feedback);
                outR += combs[1][j].process (input, damp, feedback);
            }

            for (size_t j = 0; j < 4; ++j)
            {
                outL = allPasses[0][j].process (outL);
                outR = allPasses[1][j].process (outR);
            }

            left[i] = outL * wet1 + outR * wet2 + left[i] * dry;
            right[i] = outR * wet1 + outL * wet2 + right[i] * dry;
        }
    }
};

struct BareVoice
{
    // Borrowed, not owned: the sample data must outlive the voice. A null right means a mono
    // sample, and left is then read for both sides.
    const std::vector<float>* left = nullptr;
    const std::vector<float>* right = nullptr;
    double position = 0.0, ratio = 1.0;
    float gain = 0.8f, envelope = 1.0f, release = 0.99999f;

    // Adds to the output rather than replacing it, so the caller clears the buffers first. left
    // must be set and hold at least two samples, and right, if set, must be as long.
    void render (float* outL, float* outR, int n)
    {
        const auto* inL = left->data();
        const auto* inR = right != nullptr ? right->data() : inL;
        // Interpolation reads pos + 1, so the position may not pass size - 2. With 20000 samples
        // the limit is 19998 and the last read is index 19999.
        const auto length = static_cast<double> (left->size() - 2);

        for (int i = 0; i < n; ++i)
        {
            const auto pos = static_cast<int> (position);
            // Linear interpolation: position 10.25 takes 0.75 of sample 10 and 0.25 of sample 11.
            const auto alpha = static_cast<float> (position - pos);
            const auto l = inL[pos] * (1.0f - alpha) + inL[pos + 1] * alpha;
            const auto r = inR[pos] * (1.0f - alpha) + inR[pos + 1] * alpha;

            envelope *= release;
            outL[i] += l * gain * envelope;
            outR[i] += r * gain * envelope;

            position += ratio;
            if (position > length)
            {
                position = 0.0; // start over, so the voice keeps sounding
                envelope = 1.0f;
            }
        }
    }
};

class BareKernel
{
public:
    BareKernel()
    {
        // A fixed seed, so every run works on the same samples.
        std::mt19937 random (7);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        for (auto& channel : sampleData)
        {
            channel.resize (20000);
            for (auto& x : channel)
                x = noise (random);
        }

        for (size_t v = 0; v < voices.size(); ++v)
        {
            // As in the first-start kit: the samples of tracks 4 and 5 are stereo, the others mono.
            const auto track = v / 3;
            voices[v].left = &sampleData[0];
            voices[v].right = track == 3 || track == 4 ? &sampleData[1] : nullptr;
            // Voices are 0 to 6 semitones up, so ratios run from 1 to about 1.414 and most reads
            // really interpolate. The start positions are staggered up to 23 * 613 = 14099, still
            // inside the 20000 samples.
            voices[v].ratio = std::pow (2.0, static_cast<double> (v % 7) / 12.0);
            voices[v].position = static_cast<double> (v * 613);
        }
    }

    // With withEverythingElse off, the voices, filters and mixing are skipped and the reverbs run
    // on silence. Their loops do not branch on sample values, so the operations stay the same.
    void renderBlock (bool withReverb = true, bool withEverythingElse = true)
    {
        const juce::ScopedNoDenormals noDenormals; // as processBlock does
        std::fill (std::begin (output[0]), std::end (output[0]), 0.0f);
        std::fill (std::begin (output[1]), std::end (output[1]), 0.0f);

        for (size_t track = 0; track < 8; ++track)
        {
            std::fill (std::begin (scratch[0]), std::end (scratch[0]), 0.0f);
            std::fill (std::begin (scratch[1]), std::end (scratch[1]), 0.0f);

            if (withEverythingElse)
                for (size_t v = 0; v < 3; ++v)
                    voices[track * 3 + v].render (scratch[0], scratch[1], blockSize);

            if (track >= 2 && track < 6)
            {
                const auto fx = track - 2;
                if (withEverythingElse)
                {
                    for (size_t stage = 0; stage < 2; ++stage)
                    {
                        // Each effect track has four filters: two stages by two channels. The last
                        // one, for fx 3, stage 1, right, is 12 + 2 + 1 = 15, the end of the array.
                        auto& l = filters[fx * 4 + stage * 2];
                        auto& r = filters[fx * 4 + stage * 2 + 1];
                        if (stage == 0)
                        {
                            // The coefficients are worked out again for every block, so that cost
                            // is part of the measurement, while the filter memory carries on.
                            l.setHighPass (sampleRate, 200.0, 1.0);
                            r.setHighPass (sampleRate, 200.0, 1.0);
                        }
                        else
                        {
                            l.setLowPass (sampleRate, 5000.0, 1.0);
                            r.setLowPass (sampleRate, 5000.0, 1.0);
                        }
                        l.process (scratch[0], blockSize);
                        r.process (scratch[1], blockSize);
                    }
                }
                if (withReverb)
                    reverbs[fx].process (scratch[0], scratch[1], blockSize);
            }

            if (withEverythingElse)
            {
                const auto pan = 0.5f;
                for (int i = 0; i < blockSize; ++i)
                {
                    output[0][i] += scratch[0][i] * (1.0f - pan);
                    output[1][i] += scratch[1][i] * pan;
                }
            }
        }

        for (auto& channel : output)
            for (auto& x : channel)
                x *= 1.2f;
    }

    float output[2][blockSize] {};

private:
    std::vector<float> sampleData[2];
    std::array<BareVoice, 24> voices;
    std::array<Biquad, 16> filters;
    std::array<BareReverb, 4> reverbs;
    // One pair of buffers serves all tracks in turn, which is why it is cleared at the start of
    // each.
    float scratch[2][blockSize] {};
};

void bareKernel (benchmark::State& state)
{
    BareKernel kernel;
    for (auto _ : state)
    {
        kernel.renderBlock();
        benchmark::DoNotOptimize (kernel.output);
    }
    state.counters["realTimeFactor"] = realTimeFactor (state);
}

void bareKernelReverbOnly (benchmark::State& state)
{
    BareKernel kernel;
    for (auto _ : state)
    {
        kernel.renderBlock (true, false);
        benchmark::DoNotOptimize (kernel.output);
    }
    state.counters["realTimeFactor"] = realTimeFactor (state);
}

//==============================================================================
void trackRebuildOfTheLongestSample (benchmark::State& state)
{
    auto processor = vemplor::bench::quietProcessor();
    auto& p = *processor;
    // Only updateReader1 is timed. The choice of instrument and trackPlay come first, and track 0
    // must have a sample reference by the end, since its size is read through it.
    p.trackInst[0] = "Crash";
    p.trackPlay();

    for (auto _ : state)
        p.updateReader1();

    state.counters["sampleBytes"] = p.sampleReference[0].load()->sampleSize;
}

// The argument name and values become part of the run names, such as
// "processBlockWorstCase/reverb:1". RatioReporter looks these up as text and takes the times as
// microseconds, so names and units must change together with Finalize.
BENCHMARK (processBlockWorstCase)->ArgName ("reverb")->Arg (1)->Arg (0)->Unit (benchmark::kMicrosecond);
BENCHMARK (bareKernel)->Unit (benchmark::kMicrosecond);
BENCHMARK (bareKernelReverbOnly)->Unit (benchmark::kMicrosecond);
BENCHMARK (trackRebuildOfTheLongestSample)->Unit (benchmark::kMicrosecond);

/** Google Benchmark's console table, then the ratios the numbers are read for. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : benchmark::ConsoleReporter (OO_Tabular) {}

    // Plain runs are collected, and also the library's own median, which is all that arrives when
    // only aggregates are reported. run_name carries no aggregate suffix, so both land under the
    // same key.
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                cpuPerIteration[run.run_name.str()].push_back (run.GetAdjustedCPUTime());
        ConsoleReporter::ReportRuns (runs);
    }

    // Runs after the last benchmark, when all times are in. A block is about 11610 microseconds,
    // so a median of 200 gives a real-time factor of about 58. If a filter left out the engine or
    // the kernel, its median is 0 and no ratios are printed.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto engine = median ("processBlockWorstCase/reverb:1");
        const auto dry = median ("processBlockWorstCase/reverb:0");
        const auto bare = median ("bareKernel");
        const auto reverb = median ("bareKernelReverbOnly");
        if (engine > 0 && bare > 0)
            std::cout << "real-time factor of processBlock: " << secondsPerBlock * 1.0e6 / engine << "\n"
                      << "real-time factor of the bare kernel: " << secondsPerBlock * 1.0e6 / bare << "\n"
                      << "processBlock / bare kernel: " << engine / bare << " (target at most 1.5)\n"
                      << "reverb share of processBlock: " << (engine - dry) / engine << "\n"
                      << "reverb share of the bare kernel: " << reverb / bare << "\n";
    }

private:
    // Sorts a copy, and returns 0 for a benchmark that did not run. For an even count it takes the
    // upper of the two middle values: the third of four.
    double median (const std::string& name)
    {
        auto times = cpuPerIteration[name];
        if (times.empty())
            return 0.0;
        std::sort (times.begin(), times.end());
        return times[times.size() / 2];
    }

    std::map<std::string, std::vector<double>> cpuPerIteration;
};
} // namespace

int main (int argc, char** argv)
{
    // The processor opens its kit store in the user's settings folder: give it a scratch one.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vemplor-benchmark-home");
    home.createDirectory();
    // Has to happen before the first processor is made, as that is when the settings folder is
    // looked up. The 1 replaces a value that is already set.
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    {
        // JUCE must be up before any processor exists and stay up until the last is gone. The
        // inner scope shuts it down before the scratch folder is deleted.
        const juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks (&reporter);
        benchmark::Shutdown();
    }

    home.deleteRecursively();
    return 0;
}
