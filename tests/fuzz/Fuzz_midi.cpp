// Any MIDI at all (status bytes, notes, velocities, channels, positions) through the block processing.
#include "FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& synth = vemplor::fuzz::processor();
    static juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    // Events as [position][length 1..3][bytes]; the first byte picks the block length.
    const int numSamples = size > 0 ? 1 + data[0] * 2 : 64;
    size_t i = 1;
    while (i + 2 <= size)
    {
        const int position = data[i] % numSamples;
        const auto length = static_cast<size_t> (1 + data[i + 1] % 3);
        i += 2;
        if (i + length > size)
            break;
        midi.addEvent (data + i, static_cast<int> (length), position);
        i += length;
    }

    buffer.setSize (2, numSamples, false, false, true);
    synth.processBlock (buffer, midi);

    if (! midi.isEmpty())
        abort();
    for (int ch = 0; ch < 2; ++ch)
        for (int s = 0; s < numSamples; ++s)
            if (! std::isfinite (buffer.getSample (ch, s)) || std::abs (buffer.getSample (ch, s)) > 64.0f)
                abort();
    return 0;
}
