#include "Render.h"
#include "ShippedSamples.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

namespace vemplor::samples::test
{
TEST (SampleReproduction, GeneratorRewritesTheShippedFilesByteForByte)
{
    const auto folder = std::filesystem::temp_directory_path()
                      / ("vemplor-sample-reproduction-" + std::to_string (::getpid()));
    std::filesystem::remove_all (folder);

    std::ostringstream log;
    ASSERT_TRUE (writeAllSamples (folder, log)) << log.str();

    for (const auto& s : shippedSamples())
    {
        SCOPED_TRACE (s.description->stem);
        const auto fresh = readBinaryFile (folder / (std::string (s.description->stem) + ".wav"));
        ASSERT_TRUE (fresh.has_value());
        EXPECT_FALSE (s.bytes.empty()) << "not shipped";
        EXPECT_TRUE (*fresh == s.bytes) << "differs from the shipped file; rerun vemplor_sample_generator "
                                        << resourcesFolder().string();
    }

    std::filesystem::remove_all (folder);
}
} // namespace vemplor::samples::test
