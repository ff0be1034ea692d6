#pragma once

#include "Catalogue.h"
#include "Wav.h"

#include <filesystem>
#include <ostream>

namespace vemplor::samples
{
/** Peak level every sample is normalised to. */
constexpr double targetPeakDecibels = -1.0;

/** Renders one sample and finishes it: stereo width with a mono low end, DC blocking, a fade to
    exact silence at the end, peak normalisation and 16-bit quantisation. */
PcmAudio renderSample (const SampleDescription& description);

/** The complete file of a sample at its catalogue size. */
std::vector<std::uint8_t> renderSampleFile (const SampleDescription& description);

/** Writes every catalogue sample into `folder` (created if needed); false on the first failure. */
bool writeAllSamples (const std::filesystem::path& folder, std::ostream& log);
} // namespace vemplor::samples
