#pragma once

#include "Voice.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace vemplor::samples
{
using Instrument = Stereo (*) (const Context&);

/** One shipped sample: its file format and the instrument that renders it. */
struct SampleDescription
{
    const char* stem;
    std::size_t fileBytes;
    int channels;
    int sampleRate;
    int frames;
    Instrument render;
    double width;       // side level of stereo files relative to the rendered channels' difference
    bool pitched;       // whether the report estimates a fundamental
};

const std::vector<SampleDescription>& sampleCatalogue();
const SampleDescription* findSample (std::string_view stem);

/** The fixed seed of a sample, derived from its name only. */
std::uint64_t seedFor (std::string_view stem);
} // namespace vemplor::samples
