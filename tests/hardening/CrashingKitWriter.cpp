// Opens the kit store of $HOME and changes it without end, the way a user would: operation n saves
// kit n while there is room and deletes the oldest kit when all ten slots are taken. After each
// operation has returned it prints n on a line of its own, so whoever kills this process knows which
// operations had finished. Usage: vemplor_crashing_kit_writer FIRST_OPERATION
#include "StoreKits.h"

#include <cstdlib>
#include <iostream>
#include <sstream>

int main (int argc, char** argv)
{
    const auto first = argc > 1 ? std::atoi (argv[1]) : 1;
    const juce::ScopedJuceInitialiser_GUI juce;

    std::unique_ptr<MultiOutSynth> processor;
    {
        // The processor's start-up trace would run into the first line.
        std::ostringstream trace;
        auto* previous = std::cout.rdbuf (trace.rdbuf());
        processor = std::make_unique<MultiOutSynth>();
        std::cout.rdbuf (previous);
    }

    auto& p = *processor;
    p.showMenu = [] (juce::PopupMenu&) { return 1; };
    std::cout << "ready" << std::endl;

    // Bounded, so that a writer nobody kills still ends.
    constexpr int maxOperations = 100000;

    for (auto n = first; n < first + maxOperations; ++n)
    {
        if (vemplor::test::kitsOf (p).size() < static_cast<size_t> (MultiOutSynth::numKitSlots))
            vemplor::test::saveKit (p, vemplor::test::kitNumber (n));
        else
            p.deleteKit();

        std::cout << n << std::endl;
    }

    return 0;
}
