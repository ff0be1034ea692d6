// Restoring a processor state from arbitrary bytes must never crash, hang or corrupt the processor.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& synth = vemplor::fuzz::processor();
    synth.setStateInformation (data, static_cast<int> (size));

    for (size_t t = 0; t < MultiOutSynth::numTracks; ++t)
        if (synth.synth[t].getNumSounds() != 1)
            abort();

    juce::MemoryBlock saved;
    synth.getStateInformation (saved);
    return 0;
}
