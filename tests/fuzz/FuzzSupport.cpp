#include "FuzzSupport.h"

#include <cstdlib>

namespace vemplor::fuzz
{
MultiOutSynth& processor()
{
    static auto* synth = [] {
        // Never the real user's kit store.
        const auto home = juce::File::createTempFile ("vemplor-fuzz-home");
        home.createDirectory();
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
