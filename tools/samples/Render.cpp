#include "Render.h"

#include <algorithm>
#include <stdexcept>

namespace vemplor::samples
{
namespace
{
    /** Keeps the channels' difference above the bass so that the low end stays mono. */
    void narrow (Stereo& audio, double width, double sampleRate)
    {
        auto first = Biquad::highPass (sampleRate, 180.0, 0.5412);
        auto second = Biquad::highPass (sampleRate, 180.0, 1.3066);

        for (std::size_t i = 0; i < audio[0].size(); ++i)
        {
            const auto mid = 0.5 * (audio[0][i] + audio[1][i]);
            const auto side = width * second.process (first.process (0.5 * (audio[0][i] - audio[1][i])));
            audio[0][i] = mid + side;
            audio[1][i] = mid - side;
        }
    }

    void fadeOut (Signal& signal, std::size_t length)
    {
        length = std::min (length, signal.size());
        const auto begin = signal.size() - length;

        for (std::size_t k = 0; k < length; ++k)
            signal[begin + k] *= 0.5 + 0.5 * std::cos (pi * static_cast<double> (k + 1) / static_cast<double> (length));

        if (! signal.empty())
            signal.back() = 0.0;
    }

    std::int16_t quantise (double x)
    {
        const auto scaled = std::floor (x * 32767.0 + 0.5);
        return static_cast<std::int16_t> (std::clamp (scaled, -32767.0, 32767.0));
    }
} // namespace

PcmAudio renderSample (const SampleDescription& description)
{
    const Context context { static_cast<double> (description.sampleRate), description.frames,
                            seedFor (description.stem) };

    auto rendered = description.render (context);
    std::vector<Signal> channels;

    if (description.channels == 2)
    {
        narrow (rendered, description.width, context.sampleRate);
        channels = { rendered[0], rendered[1] };
    }
    else
    {
        Signal mid (rendered[0].size());

        for (std::size_t i = 0; i < mid.size(); ++i)
            mid[i] = 0.5 * (rendered[0][i] + rendered[1][i]);

        channels = { mid };
    }

    const auto fadeLength = static_cast<std::size_t> (std::clamp (0.08 * context.duration(), 0.003, 0.06) * context.sampleRate);
    auto peak = 0.0;

    for (auto& c : channels)
    {
        c.resize (static_cast<std::size_t> (description.frames), 0.0);
        DcBlocker blocker;

        for (auto& s : c)
            s = blocker.process (s);

        fadeOut (c, fadeLength);

        for (auto s : c)
            peak = std::max (peak, std::fabs (s));
    }

    if (peak <= 0.0)
        throw std::runtime_error (std::string ("silent sample: ") + description.stem);

    const auto gain = decibelsToGain (targetPeakDecibels) / peak;

    PcmAudio audio;
    audio.channels = description.channels;
    audio.sampleRate = description.sampleRate;
    audio.samples.resize (static_cast<std::size_t> (description.frames * description.channels));

    for (std::size_t i = 0; i < static_cast<std::size_t> (description.frames); ++i)
        for (std::size_t ch = 0; ch < channels.size(); ++ch)
            audio.samples[i * channels.size() + ch] = quantise (gain * channels[ch][i]);

    return audio;
}

std::vector<std::uint8_t> renderSampleFile (const SampleDescription& description)
{
    auto bytes = encodeWav (renderSample (description), description.fileBytes);

    if (! bytes)
        throw std::runtime_error (std::string ("cannot meet the file size of ") + description.stem);

    return *bytes;
}

bool writeAllSamples (const std::filesystem::path& folder, std::ostream& log)
{
    std::error_code error;
    std::filesystem::create_directories (folder, error);

    for (const auto& description : sampleCatalogue())
    {
        const auto file = folder / (std::string (description.stem) + ".wav");

        if (! writeBinaryFile (file, renderSampleFile (description)))
        {
            log << "cannot write " << file.string() << "\n";
            return false;
        }
    }

    return true;
}
} // namespace vemplor::samples
