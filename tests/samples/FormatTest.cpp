#include "ShippedSamples.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace vemplor::samples::test
{
namespace
{
    struct Expected
    {
        const char* stem;
        std::size_t bytes;
        std::uint32_t channels;
        std::uint32_t rate;
        std::uint32_t frames;
    };

    // The formats the player's kits were built around; kept apart from the generator's catalogue
    // so that a change there cannot silently move a file.
    const Expected expectedFormats[] = {
        { "surdo", 70100, 1, 44100, 35028 },      { "bdrum", 40934, 1, 44100, 20445 },
        { "tamborim", 19562, 1, 44100, 9759 },    { "pandeiro1", 16024, 1, 44100, 7990 },
        { "pandeiro2", 23932, 1, 44100, 11944 },  { "panhi", 36376, 2, 44100, 8689 },
        { "panlow", 44180, 2, 44100, 11025 },     { "shaker", 20538, 1, 44100, 10247 },
        { "cuica1", 28780, 1, 44100, 14368 },     { "cuica2", 43198, 1, 44100, 21577 },
        { "hh", 18140, 2, 44100, 4524 },          { "cajon2", 37036, 2, 44100, 9248 },
        { "claps", 60196, 2, 44100, 15038 },      { "reco", 54094, 2, 44100, 13090 },
        { "repique", 72190, 2, 44100, 17614 },    { "triloop", 128932, 2, 44100, 32222 },
        { "surdob", 156758, 2, 44100, 38756 },    { "caixa", 15732, 2, 44100, 3922 },
        { "agogo1", 36080, 2, 44100, 9009 },      { "agogo2", 39188, 2, 44100, 9786 },
        { "atabaq", 64932, 2, 44100, 16222 },     { "timbal", 40546, 1, 44100, 20251 },
        { "panlow2", 51398, 2, 44100, 12416 },    { "openh", 40214, 2, 44100, 9647 },
        { "congao", 45726, 2, 44100, 11025 },     { "congac", 23674, 2, 44100, 5512 },
        { "bongol", 33120, 2, 44100, 8269 },      { "bongoh", 28588, 2, 44100, 7136 },
        { "castan", 33252, 2, 44100, 8293 },      { "snare", 54694, 2, 44100, 13240 },
        { "casc", 54892, 2, 44100, 13703 },       { "clave", 21720, 2, 44100, 5410 },
        { "cowguiro", 92924, 2, 44100, 23211 },   { "guiro", 58700, 2, 44100, 14655 },
        { "alfaia", 55888, 1, 44100, 27922 },     { "bdixexa", 99272, 2, 44100, 24807 },
        { "crash", 306092, 1, 48000, 153024 },    { "hhhigh", 22096, 2, 44100, 5513 },
        { "hhixexa", 38336, 2, 44100, 9573 },     { "hhbaiao", 62480, 2, 44100, 15609 },
        { "cmar", 13862, 1, 44100, 6909 },        { "caloop", 49552, 2, 44100, 12377 },
        { "madeira", 58300, 2, 44100, 14564 },    { "agocapo", 88020, 2, 44100, 21994 },
        { "agofun", 71916, 2, 44100, 17968 },     { "agoixe", 43248, 2, 44100, 10801 },
        { "agomar", 35008, 2, 44100, 8741 },      { "aguidavi1", 27608, 2, 44100, 6891 },
        { "aguidavi2", 29392, 2, 44100, 7337 },   { "apito", 28640, 2, 44100, 7149 },
        { "apito2", 86116, 2, 44100, 21518 },     { "bongohi", 29820, 2, 44100, 7444 },
        { "cajon3", 36140, 2, 44100, 9024 },      { "zab1", 91632, 2, 44100, 22897 },
        { "zab2", 45408, 2, 44100, 11341 },       { "prato", 42820, 2, 44100, 10694 },
        { "pancap", 47592, 2, 44100, 11887 },     { "choc", 30036, 2, 44100, 7498 },
        { "clap2", 42500, 2, 44100, 10614 },      { "sdsamba", 76136, 2, 44100, 19023 },
        { "cajon1", 59256, 2, 44100, 14803 },
    };

    std::uint32_t read32 (const std::vector<std::uint8_t>& b, std::size_t at)
    {
        return static_cast<std::uint32_t> (b[at]) | static_cast<std::uint32_t> (b[at + 1]) << 8
             | static_cast<std::uint32_t> (b[at + 2]) << 16 | static_cast<std::uint32_t> (b[at + 3]) << 24;
    }

    std::uint32_t read16 (const std::vector<std::uint8_t>& b, std::size_t at)
    {
        return static_cast<std::uint32_t> (b[at]) | static_cast<std::uint32_t> (b[at + 1]) << 8;
    }

    bool tagAt (const std::vector<std::uint8_t>& b, std::size_t at, const char* tag)
    {
        return at + 4 <= b.size() && std::memcmp (b.data() + at, tag, 4) == 0;
    }
} // namespace

TEST (SampleFormat, CatalogueAndResourcesHoldExactlyTheExpectedFiles)
{
    std::set<std::string> expected, catalogued, onDisk;

    for (const auto& e : expectedFormats)
        expected.insert (e.stem);

    for (const auto& d : sampleCatalogue())
        catalogued.insert (d.stem);

    for (const auto& entry : std::filesystem::directory_iterator (resourcesFolder()))
        if (entry.path().extension() == ".wav")
            onDisk.insert (entry.path().stem().string());

    EXPECT_EQ (expected.size(), std::size (expectedFormats)) << "a stem is listed twice";
    EXPECT_EQ (catalogued.size(), sampleCatalogue().size()) << "a stem is catalogued twice";
    EXPECT_EQ (catalogued, expected);
    EXPECT_EQ (onDisk, expected);
}

TEST (SampleFormat, EveryFileHasItsExactHeaderLengthAndPadding)
{
    for (const auto& e : expectedFormats)
    {
        SCOPED_TRACE (e.stem);
        const auto& b = shipped (e.stem).bytes;
        const auto dataBytes = static_cast<std::size_t> (e.frames) * e.channels * 2;
        const auto padding = e.bytes - 44 - dataBytes;

        ASSERT_EQ (b.size(), e.bytes);
        EXPECT_TRUE (tagAt (b, 0, "RIFF"));
        EXPECT_EQ (read32 (b, 4), e.bytes - 8);
        EXPECT_TRUE (tagAt (b, 8, "WAVE"));

        EXPECT_TRUE (tagAt (b, 12, "fmt "));
        EXPECT_EQ (read32 (b, 16), 16u);
        EXPECT_EQ (read16 (b, 20), 1u);
        EXPECT_EQ (read16 (b, 22), e.channels);
        EXPECT_EQ (read32 (b, 24), e.rate);
        EXPECT_EQ (read32 (b, 28), e.rate * e.channels * 2);
        EXPECT_EQ (read16 (b, 32), e.channels * 2);
        EXPECT_EQ (read16 (b, 34), 16u);

        auto dataAt = std::size_t { 36 };

        if (padding > 0)
        {
            ASSERT_TRUE (tagAt (b, 36, "JUNK"));
            ASSERT_EQ (read32 (b, 40), padding - 8);

            for (std::size_t i = 44; i < 36 + padding; ++i)
                ASSERT_EQ (b[i], 0) << "padding byte " << i;

            dataAt += padding;
        }

        ASSERT_TRUE (tagAt (b, dataAt, "data"));
        EXPECT_EQ (read32 (b, dataAt + 4), dataBytes);
        EXPECT_EQ (dataAt + 8 + dataBytes, b.size());
    }
}

TEST (SampleFormat, EncoderMeetsOrRefusesTheRequestedLength)
{
    PcmAudio audio;
    audio.channels = 2;
    audio.samples = { 1, -1, 300, -300, 32767, -32767 };
    const auto canonical = canonicalWavSize (audio);

    struct Case
    {
        std::size_t extra;
        bool possible;
    };

    for (const auto [extra, possible] : { Case { 0, true }, Case { 8, true }, Case { 36, true }, Case { 1000, true },
                                          Case { 2, false }, Case { 6, false }, Case { 37, false } })
    {
        SCOPED_TRACE (extra);
        const auto bytes = encodeWav (audio, canonical + extra);
        ASSERT_EQ (bytes.has_value(), possible);

        if (! possible)
            continue;

        EXPECT_EQ (bytes->size(), canonical + extra);
        const auto decoded = decodeWav (*bytes);
        ASSERT_TRUE (decoded.has_value());
        EXPECT_EQ (decoded->channels, 2);
        EXPECT_EQ (decoded->sampleRate, 44100);
        EXPECT_EQ (decoded->samples, audio.samples);
    }

    EXPECT_FALSE (encodeWav (audio, canonical - 2).has_value());
}
} // namespace vemplor::samples::test
