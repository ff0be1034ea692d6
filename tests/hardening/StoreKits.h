#pragma once

// Kits that tell themselves apart, shared by the kit store tests and the crashing writer: a kit read
// back from a store is either exactly one of these or something the store mangled.
#include "Main.h"

#include <array>
#include <ostream>
#include <vector>

namespace vemplor::test
{
struct StoredKit
{
    juce::String name;
    std::array<juce::String, MultiOutSynth::numTracks> keys;
    std::array<int, MultiOutSynth::numTracks> notes {};

    bool operator== (const StoredKit&) const = default;
};

inline std::ostream& operator<< (std::ostream& out, const StoredKit& kit)
{
    out << '"' << kit.name << "\" [";
    for (size_t t = 0; t < kit.keys.size(); ++t)
        out << (t > 0 ? " " : "") << kit.keys[t] << '@' << kit.notes[t];
    return out << ']';
}

/** Kit number k (1 and up): its name, instruments and notes all depend on k. */
inline StoredKit kitNumber (int k)
{
    static const std::array<const char*, 13> pool { "Crash", "Clave", "Zab1", "Hat", "Snare", "Choc", "Cajon3",
                                                    "SDSam", "Agui2", "Timbal", "Reco", "Apito1", "Surdo2" };
    StoredKit kit { "Kit " + juce::String (k), {}, {} };

    for (size_t t = 0; t < MultiOutSynth::numTracks; ++t)
    {
        kit.keys[t] = pool[(static_cast<size_t> (k) * 5 + t) % pool.size()];
        kit.notes[t] = 30 + (k * 7 + static_cast<int> (t) * 3) % 70;
    }

    return kit;
}

/** Stores the kit the way the editor's "Save" does: the tracks and the typed name, then savingKits. */
inline void saveKit (MultiOutSynth& p, const StoredKit& kit)
{
    for (size_t t = 0; t < MultiOutSynth::numTracks; ++t)
    {
        p.trackInst[t] = kit.keys[t];
        p.trackNote[t] = kit.notes[t];
    }

    p.kitNameEditor.setText (kit.name, false);
    p.savingKits();
}

/** The stored kits as the processor reads them from its store, slot 0 first. */
inline std::vector<StoredKit> kitsOf (MultiOutSynth& p)
{
    p.retrievePop();
    p.retrieveKit();
    std::vector<StoredKit> kits;

    for (size_t slot = 0; slot < static_cast<size_t> (p.userKitMenu.getNumItems()); ++slot)
        kits.push_back ({ p.kitNames[slot], p.kitInst[slot], p.kitNote[slot] });

    return kits;
}

/** Records what the processor tells the user, in place of the message box that needs a display. */
struct ToldUser
{
    explicit ToldUser (MultiOutSynth& p)
    {
        p.tellUser = [this] (const juce::String& message) { messages.add (message); };
    }

    juce::StringArray messages;

    JUCE_DECLARE_NON_COPYABLE (ToldUser)
};

/** Where a processor whose HOME is `home` keeps its kit store on this system. */
inline juce::File kitStoreIn (const juce::File& home)
{
    return home.getChildFile (".config/Vemplor/Vemplor.settings");
}
} // namespace vemplor::test
