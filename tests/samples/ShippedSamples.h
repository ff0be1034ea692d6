#pragma once

#include "Analysis.h"
#include "Catalogue.h"
#include "Wav.h"

#include <filesystem>
#include <string>

namespace vemplor::samples::test
{
std::filesystem::path resourcesFolder();

/** One shipped sample file of the resources folder, read once per test run. */
struct ShippedSample
{
    const SampleDescription* description = nullptr;
    std::vector<std::uint8_t> bytes;
    PcmAudio audio;
    Signal mono;
    bool readable = false;
};

/** Every catalogue sample's shipped file, in catalogue order. */
const std::vector<ShippedSample>& shippedSamples();

/** The shipped file of one stem; fails the calling test when it is missing. */
const ShippedSample& shipped (const std::string& stem);
} // namespace vemplor::samples::test
