#include "ShippedSamples.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vemplor::samples::test
{
std::filesystem::path resourcesFolder()
{
    return VEMPLOR_RESOURCES_DIR;
}

const std::vector<ShippedSample>& shippedSamples()
{
    static const auto samples = []
    {
        std::vector<ShippedSample> all;

        for (const auto& description : sampleCatalogue())
        {
            ShippedSample s;
            s.description = &description;

            if (auto bytes = readBinaryFile (resourcesFolder() / (std::string (description.stem) + ".wav")))
            {
                s.bytes = std::move (*bytes);

                if (auto audio = decodeWav (s.bytes))
                {
                    s.audio = std::move (*audio);
                    s.mono = toMono (s.audio);
                    s.readable = true;
                }
            }

            all.push_back (std::move (s));
        }

        return all;
    }();

    return samples;
}

const ShippedSample& shipped (const std::string& stem)
{
    for (const auto& s : shippedSamples())
        if (stem == s.description->stem)
        {
            if (! s.readable)
                ADD_FAILURE() << stem << ".wav is missing or unreadable";

            return s;
        }

    throw std::invalid_argument ("no sample named " + stem);
}
} // namespace vemplor::samples::test
