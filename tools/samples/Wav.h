#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vemplor::samples
{
/** 16-bit PCM audio with interleaved channels. */
struct PcmAudio
{
    int channels = 1;
    int sampleRate = 44100;
    std::vector<std::int16_t> samples;

    int frames() const { return channels > 0 ? static_cast<int> (samples.size()) / channels : 0; }
    std::int16_t at (int frame, int channel) const
    {
        return samples[static_cast<std::size_t> (frame * channels + channel)];
    }
};

/** Smallest file for this audio: the 44-byte canonical header plus the data. */
std::size_t canonicalWavSize (const PcmAudio& audio);

/** Encodes a RIFF/WAVE file of exactly `totalBytes`. Anything above the canonical size goes into
    one "JUNK" chunk between "fmt " and "data"; the excess must be even and at least 8 bytes.
    Returns nothing when the size cannot be met. */
std::optional<std::vector<std::uint8_t>> encodeWav (const PcmAudio& audio, std::size_t totalBytes);

/** Decodes 16-bit PCM WAV data, skipping chunks other than "fmt " and "data". */
std::optional<PcmAudio> decodeWav (const std::vector<std::uint8_t>& bytes);

std::optional<std::vector<std::uint8_t>> readBinaryFile (const std::filesystem::path& file);
bool writeBinaryFile (const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
} // namespace vemplor::samples
