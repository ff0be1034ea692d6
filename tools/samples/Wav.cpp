#include "Wav.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace vemplor::samples
{
namespace
{
    constexpr std::size_t canonicalHeaderSize = 44;
    constexpr std::size_t chunkHeaderSize = 8;

    void putTag (std::vector<std::uint8_t>& out, const char* tag)
    {
        out.insert (out.end(), tag, tag + 4);
    }

    void putLittleEndian (std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back (static_cast<std::uint8_t> ((value >> (8 * i)) & 0xffu));
    }

    std::uint32_t getLittleEndian (const std::vector<std::uint8_t>& in, std::size_t offset, int bytes)
    {
        std::uint32_t value = 0;

        for (int i = 0; i < bytes; ++i)
            value |= static_cast<std::uint32_t> (in[offset + static_cast<std::size_t> (i)]) << (8 * i);

        return value;
    }

    bool tagIs (const std::vector<std::uint8_t>& in, std::size_t offset, const char* tag)
    {
        return offset + 4 <= in.size() && std::memcmp (in.data() + offset, tag, 4) == 0;
    }
} // namespace

std::size_t canonicalWavSize (const PcmAudio& audio)
{
    return canonicalHeaderSize + audio.samples.size() * 2;
}

std::optional<std::vector<std::uint8_t>> encodeWav (const PcmAudio& audio, std::size_t totalBytes)
{
    const auto dataBytes = audio.samples.size() * 2;
    const auto canonical = canonicalWavSize (audio);

    if (totalBytes < canonical || totalBytes > 0xffffffffu)
        return std::nullopt;

    const auto padding = totalBytes - canonical;

    if (padding != 0 && (padding < chunkHeaderSize || padding % 2 != 0))
        return std::nullopt;

    const auto channels = static_cast<std::uint32_t> (audio.channels);
    const auto rate = static_cast<std::uint32_t> (audio.sampleRate);

    std::vector<std::uint8_t> out;
    out.reserve (totalBytes);

    putTag (out, "RIFF");
    putLittleEndian (out, static_cast<std::uint32_t> (totalBytes - 8), 4);
    putTag (out, "WAVE");

    putTag (out, "fmt ");
    putLittleEndian (out, 16, 4);
    putLittleEndian (out, 1, 2);                    // PCM
    putLittleEndian (out, channels, 2);
    putLittleEndian (out, rate, 4);
    putLittleEndian (out, rate * channels * 2, 4);  // bytes per second
    putLittleEndian (out, channels * 2, 2);         // block align
    putLittleEndian (out, 16, 2);                   // bits per sample

    if (padding != 0)
    {
        putTag (out, "JUNK");
        putLittleEndian (out, static_cast<std::uint32_t> (padding - chunkHeaderSize), 4);
        out.insert (out.end(), padding - chunkHeaderSize, 0);
    }

    putTag (out, "data");
    putLittleEndian (out, static_cast<std::uint32_t> (dataBytes), 4);

    for (auto s : audio.samples)
        putLittleEndian (out, static_cast<std::uint32_t> (static_cast<std::uint16_t> (s)), 2);

    return out;
}

std::optional<PcmAudio> decodeWav (const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < 12 || ! tagIs (bytes, 0, "RIFF") || ! tagIs (bytes, 8, "WAVE"))
        return std::nullopt;

    PcmAudio audio;
    bool haveFormat = false;
    std::size_t offset = 12;

    while (offset + chunkHeaderSize <= bytes.size())
    {
        const auto size = static_cast<std::size_t> (getLittleEndian (bytes, offset + 4, 4));
        const auto body = offset + chunkHeaderSize;

        if (body + size > bytes.size())
            return std::nullopt;

        if (tagIs (bytes, offset, "fmt "))
        {
            if (size < 16 || getLittleEndian (bytes, body, 2) != 1 || getLittleEndian (bytes, body + 14, 2) != 16)
                return std::nullopt;

            audio.channels = static_cast<int> (getLittleEndian (bytes, body + 2, 2));
            audio.sampleRate = static_cast<int> (getLittleEndian (bytes, body + 4, 4));
            haveFormat = audio.channels > 0;
        }
        else if (tagIs (bytes, offset, "data"))
        {
            if (! haveFormat)
                return std::nullopt;

            audio.samples.resize (size / 2);

            for (std::size_t i = 0; i < audio.samples.size(); ++i)
                audio.samples[i] = static_cast<std::int16_t> (static_cast<std::uint16_t> (getLittleEndian (bytes, body + 2 * i, 2)));

            return audio;
        }

        offset = body + size + (size & 1u);
    }

    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> readBinaryFile (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);

    if (! in)
        return std::nullopt;

    return std::vector<std::uint8_t> (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
}

bool writeBinaryFile (const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out (file, std::ios::binary | std::ios::trunc);

    if (! out)
        return false;

    out.write (reinterpret_cast<const char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));
    return static_cast<bool> (out);
}
} // namespace vemplor::samples
