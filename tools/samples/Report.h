#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

namespace vemplor::samples
{
/** Prints one row of measures per catalogue sample, read from `folder` or, without one, rendered
    in memory. Returns false when a file is missing or unreadable. */
bool printReport (std::ostream& out, const std::optional<std::filesystem::path>& folder);
} // namespace vemplor::samples
