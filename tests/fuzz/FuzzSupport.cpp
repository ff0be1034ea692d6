#include "FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
std::string homeToRemove;

/** Run by exit(), which is how libFuzzer ends a run; a crash skips it, and run.sh's own temporary
    folder takes that case. */
void removeHome()
{
    std::error_code ignored;
    std::filesystem::remove_all (homeToRemove, ignored);
}
} // namespace

namespace vemplor::fuzz
{
MultiOutSynth& processor()
{
    static auto* synth = [] {
        // Never the real user's kit store.
        const auto home = juce::File::createTempFile ("vemplor-fuzz-home");
        home.createDirectory();
        homeToRemove = home.getFullPathName().toStdString();
        std::atexit (removeHome);
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

        // Kept alive until the process ends: libFuzzer leaves through exit(), and JUCE's shutdown
        // must not run while the processor still exists.
        new juce::ScopedJuceInitialiser_GUI();
        auto* s = new MultiOutSynth();
        s->showMenu = [] (juce::PopupMenu&) { return 0; };
        s->prepareToPlay (44100.0, 512);
        return s;
    }();
    return *synth;
}
} // namespace vemplor::fuzz
