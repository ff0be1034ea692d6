#include "Voice.h"

#include <algorithm>

namespace vemplor::samples
{
Stereo::Stereo (int frames)
{
    for (auto& c : channels)
        c.assign (static_cast<std::size_t> (frames), 0.0);
}

void Stereo::addCentre (const Signal& signal, double gain)
{
    for (auto& c : channels)
        for (std::size_t i = 0; i < c.size() && i < signal.size(); ++i)
            c[i] += gain * signal[i];
}

void Stereo::add (const Stereo& other, double gain)
{
    for (std::size_t ch = 0; ch < channels.size(); ++ch)
        for (std::size_t i = 0; i < channels[ch].size() && i < other.channels[ch].size(); ++i)
            channels[ch][i] += gain * other.channels[ch][i];
}

//==============================================================================
std::vector<Mode> modesFrom (double fundamental, const std::vector<std::array<double, 3>>& ratioGainT60)
{
    std::vector<Mode> modes;
    modes.reserve (ratioGainT60.size());

    for (const auto& m : ratioGainT60)
        modes.push_back ({ fundamental * m[0], m[1], m[2] });

    return modes;
}

void scatterModes (std::vector<Mode>& modes, Random& random, double detune, double gainSpread)
{
    for (auto& m : modes)
    {
        m.frequency = random.vary (m.frequency, detune);
        m.gain = random.vary (m.gain, gainSpread);
    }
}

void addModes (Signal& out, double sampleRate, const std::vector<Mode>& modes, const PitchGlide& glide,
               double attack, int start, double gain, double phase)
{
    if (start < 0 || static_cast<std::size_t> (start) >= out.size())
        return;

    const auto length = out.size() - static_cast<std::size_t> (start);
    Signal ratio (length);

    for (std::size_t i = 0; i < length; ++i)
        ratio[i] = glide.ratioAt (static_cast<double> (i) / sampleRate);

    const auto nyquistGuard = 0.45 * sampleRate;

    for (const auto& mode : modes)
    {
        const auto step = decayPerSample (mode.t60, sampleRate);
        const auto increment = twoPi * mode.frequency / sampleRate;
        auto level = gain * mode.gain;
        auto angle = phase;

        for (std::size_t i = 0; i < length && std::fabs (level) > 1.0e-7; ++i)
        {
            const auto t = static_cast<double> (i) / sampleRate;

            if (mode.frequency * ratio[i] < nyquistGuard)
                out[static_cast<std::size_t> (start) + i] += level * riseAt (t, attack) * std::sin (angle);

            angle += increment * ratio[i];

            if (angle > twoPi)
                angle -= twoPi;

            level *= step;
        }
    }
}

//==============================================================================
void addNoise (Signal& out, Random& random, double sampleRate, const Envelope& envelope, double gain,
               std::vector<Biquad> filters, int start)
{
    for (auto i = static_cast<std::size_t> (std::max (start, 0)); i < out.size(); ++i)
    {
        const auto t = static_cast<double> (i - static_cast<std::size_t> (start)) / sampleRate;
        const auto level = envelope.at (t);
        auto x = random.nextBipolar() * level;

        for (auto& f : filters)
            x = f.process (x);

        out[i] += gain * x;

        if (t > envelope.attack + envelope.hold + 2.0 * envelope.t60)
            break;
    }
}

void softClip (Signal& signal, double drive)
{
    const auto norm = 1.0 / std::tanh (drive);

    for (auto& s : signal)
        s = std::tanh (drive * s) * norm;
}

void applyFilter (Signal& signal, Biquad filter)
{
    filter.processInPlace (signal);
}

//==============================================================================
void addParticles (Signal& out, Random& random, double sampleRate, const ParticleModel& model, double gain,
                   int start)
{
    std::vector<Resonator> bands;
    bands.reserve (model.resonances.size());

    for (const auto& r : model.resonances)
        bands.emplace_back (sampleRate, r.frequency, r.t60);

    const auto rattleStep = std::exp (-1.0 / (model.soundDecay * sampleRate));
    auto rattle = 0.0;
    auto previous = 0.0;

    for (auto i = static_cast<std::size_t> (std::max (start, 0)); i < out.size(); ++i)
    {
        const auto t = static_cast<double> (i - static_cast<std::size_t> (start)) / sampleRate;
        const auto energy = model.energy (t);
        const auto chance = model.collisionsPerSecond * energy / sampleRate;

        if (i == static_cast<std::size_t> (start) || random.nextDouble() < chance)
        {
            rattle += energy * (0.5 + 0.5 * random.nextDouble());

            for (std::size_t b = 0; b < bands.size(); ++b)
                bands[b].tune (sampleRate, random.vary (model.resonances[b].frequency, model.retune),
                               model.resonances[b].t60);
        }

        const auto excitation = rattle * random.nextBipolar();
        rattle *= rattleStep;

        auto y = 0.0;

        for (std::size_t b = 0; b < bands.size(); ++b)
            y += model.resonances[b].gain * bands[b].process (excitation);

        out[i] += gain * (model.firstDifference ? y - previous : y);
        previous = y;
    }
}
} // namespace vemplor::samples
