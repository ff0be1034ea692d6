// The kit store read from an arbitrary file, then listed, loaded, saved to and deleted from.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& synth = vemplor::fuzz::processor();
    // The first byte steers the menu choices; the rest is the file, opened as at start-up.
    const int choice = size > 0 ? data[0] % 12 : 0;
    const auto file = synth.appProperties.getUserSettings()->getFile();
    file.getSiblingFile (file.getFileName() + ".unreadable").deleteFile();
    file.replaceWithData (size > 1 ? data + 1 : data, size > 1 ? size - 1 : 0);
    // Closed first, or opening again would keep the keys read for the first input and never give
    // these bytes to the reader.
    synth.appProperties.closeFiles();
    synth.initProperties();
    auto* store = synth.appProperties.getUserSettings();

    synth.showMenu = [choice] (juce::PopupMenu& menu) { return choice <= menu.getNumItems() ? choice : 0; };
    synth.retrievePop();
    synth.retrieveKit();
    synth.getKits();
    synth.kitNameEditor.setText ("fuzz");
    synth.savingKits();
    synth.retrievePop();
    if (synth.userKitMenu.getNumItems() > 0)
        synth.deleteKit();

    const auto count = store->getIntValue ("popnum");
    if (store->containsKey ("popnum") && (count < 0 || count > 10))
        abort();
    for (size_t t = 0; t < MultiOutSynth::numTracks; ++t)
        if (synth.synth[t].getNumSounds() != 1)
            abort();
    return 0;
}
