#pragma once

#include "Voice.h"

namespace vemplor::samples
{
/** Band-limited noise layer of a strike (click, slap, thump, snare wires). Band edges of 0 leave
    that side open. */
struct NoiseBand
{
    double gain = 0.0;
    double low = 0.0;
    double high = 0.0;
    Envelope envelope;
};

/** A struck membrane, shell or bar: modes in the centre plus noise layers decorrelated per channel. */
struct Strike
{
    double fundamental = 100.0;
    std::vector<std::array<double, 3>> modes;   // ratio to the fundamental, gain, t60
    PitchGlide glide;
    double attack = 0.001;                      // softness of the beater or hand
    double drive = 0.0;                         // tanh saturation of the body, 0 for none
    std::vector<NoiseBand> noise;
};

/** Adds one strike at `start` to `out`. `stroke` keeps the random streams of repeated strokes apart. */
void addStrike (Stereo& out, const Context& context, const Strike& strike, int start = 0, double gain = 1.0,
                std::uint64_t stroke = 0);

Stereo renderStrike (const Context& context, const Strike& strike);

/** Filters for a noise band (two poles a side). */
std::vector<Biquad> bandFilters (double sampleRate, double low, double high);

/** Compressed ideal-membrane ratios of hand drums: (0,1), (1,1), (2,1), (0,2), ... */
extern const std::array<double, 8> handDrumRatios;
} // namespace vemplor::samples
