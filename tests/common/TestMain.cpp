// One JUCE start per test program: the message manager lives for the whole run, and HOME points at a
// fresh folder so that nothing here ever touches the real user's kit store or settings.
#include "TestSupport.h"

#include <cstdlib>

namespace
{
juce::File makeScratchHome()
{
    auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("vemplor-test-home-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    return home;
}
} // namespace

namespace vemplor::test
{
juce::File scratchHome()
{
    static const juce::File home = makeScratchHome();
    return home;
}
} // namespace vemplor::test

int main (int argc, char** argv)
{
    const auto home = vemplor::test::scratchHome();
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
