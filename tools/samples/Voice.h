#pragma once

#include "Dsp.h"

#include <array>
#include <functional>

namespace vemplor::samples
{
/** What an instrument is asked to render: one file's rate, length and seed. */
struct Context
{
    double sampleRate = 44100.0;
    int frames = 0;
    std::uint64_t seed = 0;

    int samplesFor (double seconds) const { return static_cast<int> (std::lround (seconds * sampleRate)); }
    double duration() const { return frames / sampleRate; }

    /** An independent random stream of this file; stream numbers keep layers apart. */
    Random random (std::uint64_t stream) const { return Random (seed, stream); }
};

/** Two channels; mono files are folded to their mid signal when they are finished. */
struct Stereo
{
    explicit Stereo (int frames);

    Signal& operator[] (int channel) { return channels[static_cast<std::size_t> (channel)]; }
    const Signal& operator[] (int channel) const { return channels[static_cast<std::size_t> (channel)]; }

    void addCentre (const Signal& signal, double gain = 1.0);
    void add (const Stereo& other, double gain = 1.0);

    std::array<Signal, 2> channels;
};

//==============================================================================
/** One resonant mode of a struck body. */
struct Mode
{
    double frequency;
    double gain;
    double t60;
};

/** Tension glide of a struck head: the ratio to the resting pitch decays along two exponentials. */
struct PitchGlide
{
    double fastAmount = 0.0;
    double fastTime = 0.01;
    double slowAmount = 0.0;
    double slowTime = 0.1;

    double ratioAt (double t) const
    {
        return 1.0 + fastAmount * std::exp (-t / fastTime) + slowAmount * std::exp (-t / slowTime);
    }
};

/** Modes of a body at the given fundamental; ratios are paired with gains and decay times. */
std::vector<Mode> modesFrom (double fundamental, const std::vector<std::array<double, 3>>& ratioGainT60);

/** Seeded detune and gain scatter so that no two hits share exact modes. */
void scatterModes (std::vector<Mode>& modes, Random& random, double detune = 0.006, double gainSpread = 0.1);

/** Adds decaying sinusoids starting at `start`, swelling in over `attack` seconds.
    `phase` is the starting phase in radians (0 starts silent, pi/2 starts with a click). */
void addModes (Signal& out, double sampleRate, const std::vector<Mode>& modes, const PitchGlide& glide,
               double attack, int start = 0, double gain = 1.0, double phase = 0.0);

//==============================================================================
/** Linear rise, hold, then exponential decay. */
struct Envelope
{
    double attack = 0.0;
    double hold = 0.0;
    double t60 = 0.1;

    double at (double t) const
    {
        if (t < attack)
            return t / attack;

        return decayAt (t - attack - std::fmin (hold, t - attack), t60);
    }
};

/** Adds enveloped white noise through the given filters (in order). */
void addNoise (Signal& out, Random& random, double sampleRate, const Envelope& envelope, double gain,
               std::vector<Biquad> filters, int start = 0);

/** tanh saturation normalised so that full scale stays full scale. */
void softClip (Signal& signal, double drive);

void applyFilter (Signal& signal, Biquad filter);

//==============================================================================
/** A stochastic collision model: particles hit a shell at a rate that follows the energy of the
    stroke; every hit excites a bank of resonators that are retuned by a random amount. */
struct ParticleModel
{
    std::function<double (double)> energy;          // stroke energy over time, 0..1
    double collisionsPerSecond = 2000.0;            // at full energy
    double soundDecay = 0.002;                      // time constant of one collision's rattle
    std::vector<Mode> resonances;                   // centre frequency, gain, t60 of each band
    double retune = 0.05;                           // relative scatter of a band at each collision
    bool firstDifference = true;
};

void addParticles (Signal& out, Random& random, double sampleRate, const ParticleModel& model, double gain,
                   int start = 0);
} // namespace vemplor::samples
