#include "Analysis.h"

#include <algorithm>
#include <limits>

namespace vemplor::samples
{
namespace
{
    double toDecibels (double gain) { return gain > 0.0 ? 20.0 * std::log10 (gain) : -200.0; }

    std::size_t nextPowerOfTwo (std::size_t n)
    {
        std::size_t size = 1;

        while (size < n)
            size <<= 1;

        return size;
    }

    double hann (std::size_t i, std::size_t length)
    {
        return 0.5 - 0.5 * std::cos (twoPi * (static_cast<double> (i) + 0.5) / static_cast<double> (length));
    }

    /** Width in Hz of one bin of a power spectrum from `powerSpectrum`. */
    double binWidthHz (const std::vector<double>& power, double sampleRate)
    {
        return sampleRate / static_cast<double> (2 * (power.size() - 1));
    }

    /** Levels in dB of consecutive blocks of about 5 ms. */
    std::vector<double> blockLevels (const Signal& signal, double sampleRate, std::size_t& blockSize)
    {
        blockSize = std::max<std::size_t> (1, static_cast<std::size_t> (0.005 * sampleRate));
        std::vector<double> levels;

        for (std::size_t begin = 0; begin < signal.size(); begin += blockSize)
        {
            const auto end = std::min (signal.size(), begin + blockSize);
            auto sum = 0.0;

            for (auto i = begin; i < end; ++i)
                sum += signal[i] * signal[i];

            levels.push_back (10.0 * std::log10 (sum / static_cast<double> (end - begin) + 1.0e-20));
        }

        return levels;
    }
} // namespace

Signal toMono (const PcmAudio& audio)
{
    Signal mono (static_cast<std::size_t> (audio.frames()), 0.0);
    const auto scale = 1.0 / (32768.0 * audio.channels);

    for (int i = 0; i < audio.frames(); ++i)
        for (int ch = 0; ch < audio.channels; ++ch)
            mono[static_cast<std::size_t> (i)] += scale * audio.at (i, ch);

    return mono;
}

Signal channelOf (const PcmAudio& audio, int channel)
{
    Signal out (static_cast<std::size_t> (audio.frames()));

    for (int i = 0; i < audio.frames(); ++i)
        out[static_cast<std::size_t> (i)] = audio.at (i, channel) / 32768.0;

    return out;
}

double peakDecibels (const PcmAudio& audio)
{
    int peak = 0;

    for (auto s : audio.samples)
        peak = std::max (peak, std::abs (static_cast<int> (s)));

    return toDecibels (peak / 32768.0);
}

double rmsDecibels (const PcmAudio& audio)
{
    auto sum = 0.0;

    for (auto s : audio.samples)
        sum += (s / 32768.0) * (s / 32768.0);

    return toDecibels (std::sqrt (sum / static_cast<double> (std::max<std::size_t> (1, audio.samples.size()))));
}

double dcOffset (const PcmAudio& audio)
{
    auto worst = 0.0;

    for (int ch = 0; ch < audio.channels; ++ch)
    {
        const auto c = channelOf (audio, ch);
        auto sum = 0.0;

        for (auto s : c)
            sum += s;

        worst = std::max (worst, std::fabs (sum / static_cast<double> (std::max<std::size_t> (1, c.size()))));
    }

    return worst;
}

void fft (std::vector<std::complex<double>>& data)
{
    const auto n = data.size();

    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;

        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;

        j ^= bit;

        if (i < j)
            std::swap (data[i], data[j]);
    }

    for (std::size_t length = 2; length <= n; length <<= 1)
    {
        const auto angle = -twoPi / static_cast<double> (length);
        const std::complex<double> step (std::cos (angle), std::sin (angle));

        for (std::size_t begin = 0; begin < n; begin += length)
        {
            std::complex<double> w (1.0, 0.0);

            for (std::size_t k = 0; k < length / 2; ++k)
            {
                const auto even = data[begin + k];
                const auto odd = data[begin + k + length / 2] * w;
                data[begin + k] = even + odd;
                data[begin + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
}

double fundamentalHz (const Signal& signal, double sampleRate, double startSeconds, double lengthSeconds)
{
    const auto start = static_cast<std::size_t> (std::max (0.0, startSeconds) * sampleRate);

    if (start >= signal.size())
        return 0.0;

    const auto length = std::min (signal.size() - start, static_cast<std::size_t> (lengthSeconds * sampleRate));

    if (length < 64)
        return 0.0;

    const auto size = nextPowerOfTwo (std::max<std::size_t> (4 * length, 32768));
    std::vector<std::complex<double>> spectrum (size);

    for (std::size_t i = 0; i < length; ++i)
        spectrum[i] = signal[start + i] * hann (i, length);

    fft (spectrum);

    const auto binHz = sampleRate / static_cast<double> (size);
    const auto low = static_cast<std::size_t> (30.0 / binHz);
    const auto high = std::min (size / 2 - 3, static_cast<std::size_t> (6000.0 / binHz));
    std::vector<double> magnitude (high + 3);

    for (std::size_t k = 0; k < magnitude.size(); ++k)
        magnitude[k] = std::abs (spectrum[k]);

    const auto loudest = *std::max_element (magnitude.begin() + static_cast<std::ptrdiff_t> (low),
                                            magnitude.begin() + static_cast<std::ptrdiff_t> (high));

    if (loudest <= 0.0)
        return 0.0;

    for (auto k = std::max<std::size_t> (low, 2); k < high; ++k)
    {
        const auto m = magnitude[k];

        if (m < loudest * 0.316 || m < magnitude[k - 1] || m < magnitude[k + 1] || m < magnitude[k - 2] || m < magnitude[k + 2])
            continue;

        const auto a = std::log (magnitude[k - 1] + 1.0e-30);
        const auto b = std::log (m + 1.0e-30);
        const auto c = std::log (magnitude[k + 1] + 1.0e-30);
        const auto denominator = a - 2.0 * b + c;
        const auto offset = denominator < 0.0 ? 0.5 * (a - c) / denominator : 0.0;
        return (static_cast<double> (k) + offset) * binHz;
    }

    return 0.0;
}

double fundamentalHz (const Signal& signal, double sampleRate)
{
    const auto settle = std::min (0.02, 0.25 * decaySeconds (signal, sampleRate));
    return fundamentalHz (signal, sampleRate, firstSoundSeconds (signal, sampleRate, 0.1) + settle, 0.25);
}

std::vector<double> powerSpectrum (const Signal& signal)
{
    // No window: a one-shot starts at its transient and ends in silence, and a taper would
    // throw the attack away.
    std::vector<std::complex<double>> buffer (nextPowerOfTwo (std::max<std::size_t> (signal.size(), 2)));

    for (std::size_t i = 0; i < signal.size(); ++i)
        buffer[i] = signal[i];

    fft (buffer);
    std::vector<double> power (buffer.size() / 2 + 1);

    for (std::size_t k = 0; k < power.size(); ++k)
        power[k] = std::norm (buffer[k]);

    return power;
}

double spectralCentroidHz (const Signal& signal, double sampleRate)
{
    const auto power = powerSpectrum (signal);
    const auto binHz = binWidthHz (power, sampleRate);
    auto weighted = 0.0, total = 0.0;

    for (std::size_t k = 1; k < power.size(); ++k)
    {
        weighted += power[k] * static_cast<double> (k) * binHz;
        total += power[k];
    }

    return total > 0.0 ? weighted / total : 0.0;
}

double bandPowerDecibels (const Signal& signal, double sampleRate, double lowHz, double highHz)
{
    const auto power = powerSpectrum (signal);
    const auto binHz = binWidthHz (power, sampleRate);
    auto inBand = 0.0, total = 0.0;

    for (std::size_t k = 1; k < power.size(); ++k)
    {
        const auto hz = static_cast<double> (k) * binHz;
        total += power[k];

        if (hz >= lowHz && hz < highHz)
            inBand += power[k];
    }

    return total > 0.0 ? 10.0 * std::log10 (inBand / total + 1.0e-30) : -300.0;
}

int partialCount (const Signal& signal, double sampleRate, double lowHz, double highHz, double withinDecibels)
{
    const auto power = powerSpectrum (signal);
    const auto binHz = binWidthHz (power, sampleRate);
    const auto reach = std::max<std::size_t> (1, static_cast<std::size_t> (20.0 / binHz));
    const auto first = std::max (reach, static_cast<std::size_t> (std::ceil (lowHz / binHz)));
    const auto last = std::min (power.size() - 1 - reach, static_cast<std::size_t> (highHz / binHz));
    std::vector<double> peaks;

    for (auto k = first; k <= last; ++k)
    {
        auto highest = true;

        for (auto j = k - reach; j <= k + reach && highest; ++j)
            highest = j == k || power[j] < power[k];

        if (highest)
            peaks.push_back (power[k]);
    }

    if (peaks.empty())
        return 0;

    const auto floor = *std::max_element (peaks.begin(), peaks.end()) * std::pow (10.0, -withinDecibels / 10.0);
    return static_cast<int> (std::count_if (peaks.begin(), peaks.end(), [floor] (double p) { return p >= floor; }));
}

double strongestPartialHz (const Signal& signal, double sampleRate)
{
    const auto power = powerSpectrum (signal);
    const auto strongest = std::max_element (power.begin() + 1, power.end()) - power.begin();
    return static_cast<double> (strongest) * binWidthHz (power, sampleRate);
}

double decaySeconds (const Signal& signal, double sampleRate, double dropDecibels)
{
    std::size_t blockSize = 0;
    const auto levels = blockLevels (signal, sampleRate, blockSize);

    if (levels.empty())
        return 0.0;

    const auto loudest = *std::max_element (levels.begin(), levels.end());
    std::size_t last = 0;

    for (std::size_t k = 0; k < levels.size(); ++k)
        if (levels[k] >= loudest - dropDecibels)
            last = k;

    const auto end = static_cast<double> (std::min (signal.size(), (last + 1) * blockSize)) / sampleRate;
    return std::max (0.0, end - firstSoundSeconds (signal, sampleRate, 0.1));
}

double firstSoundSeconds (const Signal& signal, double sampleRate, double fraction)
{
    auto peak = 0.0;

    for (auto s : signal)
        peak = std::max (peak, std::fabs (s));

    for (std::size_t i = 0; i < signal.size(); ++i)
        if (std::fabs (signal[i]) >= fraction * peak && peak > 0.0)
            return static_cast<double> (i) / sampleRate;

    return static_cast<double> (signal.size()) / sampleRate;
}

std::vector<double> onsetTimes (const Signal& signal, double sampleRate)
{
    // Strokes are judged by their bright attack: the bass of a drum swells and beats too slowly
    // for 5 ms blocks to follow it smoothly.
    auto difference = signal;

    for (int stage = 0; stage < 2; ++stage)
        Biquad::highPass (sampleRate, 1500.0).processInPlace (difference);

    std::size_t blockSize = 0;
    const auto levels = blockLevels (difference, sampleRate, blockSize);
    std::vector<double> onsets;

    if (levels.empty())
        return onsets;

    const auto loudest = *std::max_element (levels.begin(), levels.end());
    const auto blockSeconds = static_cast<double> (blockSize) / sampleRate;
    auto lastOnset = -1.0;

    for (std::size_t k = 0; k < levels.size(); ++k)
    {
        auto before = std::numeric_limits<double>::max();

        for (std::size_t j = 1; j <= 3; ++j)
            before = std::min (before, k >= j ? levels[k - j] : -200.0);

        const auto time = static_cast<double> (k) * blockSeconds;

        if (levels[k] >= loudest - 30.0 && levels[k] - before >= 8.0 && (lastOnset < 0.0 || time - lastOnset >= 0.03))
        {
            onsets.push_back (time);
            lastOnset = time;
        }
    }

    return onsets;
}

Measures measure (const PcmAudio& audio, bool estimateFundamental)
{
    const auto mono = toMono (audio);
    const auto rate = static_cast<double> (audio.sampleRate);

    Measures m;
    m.peakDecibels = peakDecibels (audio);
    m.rmsDecibels = rmsDecibels (audio);
    m.fundamentalHz = estimateFundamental ? fundamentalHz (mono, rate) : 0.0;
    m.centroidHz = spectralCentroidHz (mono, rate);
    m.decaySeconds = decaySeconds (mono, rate);
    m.lowDecibels = bandPowerDecibels (mono, rate, 0.0, 1000.0);
    m.topDecibels = bandPowerDecibels (mono, rate, 3000.0, 10000.0);
    m.highDecibels = bandPowerDecibels (mono, rate, 5000.0, 0.5 * rate + 1.0);
    return m;
}
} // namespace vemplor::samples
