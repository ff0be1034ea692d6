#include "Report.h"

#include "Analysis.h"
#include "Render.h"

#include <cstdio>

namespace vemplor::samples
{
bool printReport (std::ostream& out, const std::optional<std::filesystem::path>& folder)
{
    // Centroid and band shares (below 1 kHz, 3-10 kHz, above 5 kHz) are of the power spectrum of
    // the whole mono sum; the decay runs from the onset until the level stays 40 dB under its peak.
    char line[200];
    std::snprintf (line, sizeof (line), "%-10s %2s %6s %7s %8s %8s %8s %9s %9s %8s %8s %8s\n", "stem", "ch", "rate",
                   "frames", "peak dB", "rms dB", "f0 Hz", "cent Hz", "-40dB ms", "<1k dB", "3-10k dB", ">5k dB");
    out << line;
    bool allRead = true;

    for (const auto& description : sampleCatalogue())
    {
        std::optional<PcmAudio> audio;

        if (folder)
        {
            if (const auto bytes = readBinaryFile (*folder / (std::string (description.stem) + ".wav")))
                audio = decodeWav (*bytes);
        }
        else
        {
            audio = renderSample (description);
        }

        if (! audio)
        {
            out << description.stem << ": missing or unreadable\n";
            allRead = false;
            continue;
        }

        const auto m = measure (*audio, description.pitched);
        char f0[16] = "-";

        if (description.pitched)
            std::snprintf (f0, sizeof (f0), "%.1f", m.fundamentalHz);

        std::snprintf (line, sizeof (line), "%-10s %2d %6d %7d %8.2f %8.2f %8s %9.0f %9.0f %8.1f %8.1f %8.1f\n",
                       description.stem, audio->channels, audio->sampleRate, audio->frames(), m.peakDecibels,
                       m.rmsDecibels, f0, m.centroidHz, 1000.0 * m.decaySeconds, m.lowDecibels, m.topDecibels,
                       m.highDecibels);
        out << line;
    }

    return allRead;
}
} // namespace vemplor::samples
