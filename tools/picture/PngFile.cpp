#include "Background.h"

#include <array>
#include <cstring>

namespace vemplor::picture
{
namespace
{
constexpr size_t chunkOverhead = 12; // length, type, CRC
constexpr std::array<char, 4> iendType{'I', 'E', 'N', 'D'};
// Ancillary, private, safe to copy: decoders skip it without complaint.
constexpr std::array<char, 4> paddingType{'v', 'm', 'P', 'd'};

uint32_t crc32 (const uint8_t* data, size_t size)
{
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

void appendBigEndian (juce::MemoryOutputStream& out, uint32_t value)
{
    out.writeByte (static_cast<char> ((value >> 24) & 0xffu));
    out.writeByte (static_cast<char> ((value >> 16) & 0xffu));
    out.writeByte (static_cast<char> ((value >> 8) & 0xffu));
    out.writeByte (static_cast<char> (value & 0xffu));
}

void appendPaddingChunk (juce::MemoryOutputStream& out, size_t dataSize)
{
    juce::MemoryBlock typeAndData (paddingType.size() + dataSize, true);
    std::memcpy (typeAndData.getData(), paddingType.data(), paddingType.size());

    appendBigEndian (out, static_cast<uint32_t> (dataSize));
    out.write (typeAndData.getData(), typeAndData.getSize());
    appendBigEndian (out, crc32 (static_cast<const uint8_t*> (typeAndData.getData()), typeAndData.getSize()));
}

juce::MemoryBlock encodePng (const juce::Image& picture)
{
    juce::MemoryOutputStream png;
    if (! juce::PNGImageFormat().writeImageToStream (picture, png))
        return {};
    return png.getMemoryBlock();
}

/** The PNG grown to fileSize by a padding chunk just before IEND, which must stay the last chunk. */
juce::MemoryBlock padded (const juce::MemoryBlock& png)
{
    const auto* bytes = static_cast<const char*> (png.getData());
    const auto size = png.getSize();
    if (size < chunkOverhead || std::memcmp (bytes + size - 8, iendType.data(), iendType.size()) != 0 || size + chunkOverhead > fileSize)
        return {};

    juce::MemoryOutputStream out (fileSize);
    out.write (bytes, size - chunkOverhead);
    appendPaddingChunk (out, fileSize - size - chunkOverhead);
    out.write (bytes + size - chunkOverhead, chunkOverhead);
    return out.getMemoryBlock();
}
} // namespace

juce::String writeBackground (const juce::File& file)
{
    const auto png = encodePng (drawBackground());
    if (png.isEmpty())
        return "the PNG encoder failed";

    const auto shipped = padded (png);
    if (shipped.isEmpty())
        return "the picture compresses to " + juce::String (static_cast<juce::int64> (png.getSize())) + " bytes, more than the " + juce::String (static_cast<juce::int64> (fileSize)) + " it may take";

    if (! file.replaceWithData (shipped.getData(), shipped.getSize()))
        return "cannot write " + file.getFullPathName();
    return {};
}
} // namespace vemplor::picture
