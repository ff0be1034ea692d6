#pragma once

#include "Main.h"
#include "TestSupport.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace vemplor::test
{
/** Makes the processor's menus answer with a fixed result and records which menus were shown. */
struct MenuChooser
{
    explicit MenuChooser (MultiOutSynth& processor, int resultToGive = 0) : result (resultToGive)
    {
        processor.showMenu = [this] (juce::PopupMenu& menu)
        {
            shown.push_back (&menu);
            return result;
        };
    }

    int result;
    std::vector<const juce::PopupMenu*> shown;
};

/** The top-level entries of a menu, in order. */
inline std::vector<const juce::PopupMenu::Item*> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<const juce::PopupMenu::Item*> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back (&it.getItem());

    return items;
}

/** What a track plays and shows, to compare before and after an operation. */
struct TrackSnapshot
{
    juce::String key;
    juce::String buttonText;
    int storedNote;
    int triggerNote;
    const SampleReference* sample;
    const juce::SynthesiserSound* sound;

    bool operator== (const TrackSnapshot&) const = default;
};

inline TrackSnapshot snapshotOf (const MultiOutSynth& p, size_t track)
{
    return { p.trackInst[track], p.instButton[track].getButtonText(), p.trackNote[track].load(),
             p.triggerNote[track].load(), p.sampleReference[track].load(), p.sound[track].get() };
}

inline std::vector<TrackSnapshot> snapshotOf (const MultiOutSynth& p)
{
    std::vector<TrackSnapshot> tracks;

    for (size_t i = 0; i < MultiOutSynth::numTracks; ++i)
        tracks.push_back (snapshotOf (p, i));

    return tracks;
}

inline std::vector<juce::String> keysOf (const MultiOutSynth& p)
{
    return { p.trackInst.begin(), p.trackInst.end() };
}

inline std::vector<int> notesOf (const MultiOutSynth& p)
{
    std::vector<int> notes;

    for (const auto& note : p.trackNote)
        notes.push_back (note.load());

    return notes;
}

/** The processor is large; tests keep it on the heap, as the wrapper does. */
inline std::unique_ptr<MultiOutSynth> makeProcessor()
{
    CoutCapture quiet;
    return std::make_unique<MultiOutSynth>();
}
} // namespace vemplor::test
