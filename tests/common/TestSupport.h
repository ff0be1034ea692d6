#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace vemplor::test
{
/** The folder that stands in for the user's home during this test run. */
juce::File scratchHome();

/** Captures what the program writes to std::cout while it lives. */
class CoutCapture
{
public:
    CoutCapture() : previous (std::cout.rdbuf (buffer.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf (previous); }
    std::string text() const { return buffer.str(); }

private:
    std::ostringstream buffer;
    std::streambuf* previous;
};
} // namespace vemplor::test
