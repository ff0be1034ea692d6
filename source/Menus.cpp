#include "InstrumentMenu.h"
#include "InstrumentTable.h"
#include "Main.h"

namespace
{
constexpr std::array<const char*, MultiOutSynth::numTracks> factoryKitKeys { "Surdo", "Bdrum", "Tamb", "PanL",
                                                                             "PanHi", "Shaker", "Cuica1", "Cuica2" };
constexpr const char* factoryKitName = "Samba Lento";

// Every style loads the same factory kit; the names are for the user only.
constexpr std::array<const char*, 16> styleNames { "Samba Lento", "Samba", "Samba PA", "Samba Reggae",
                                                   "Batucada", "Samba de Roda", "Partido Alto", "Muzenza",
                                                   "Bossa Nova", "Afro", "Afro2", "Ixexa",
                                                   "Rumba", "Bolero", "Guaguanco", "Salsa" };

// The key menu: item 1 is the track's default note, items 2 to 49 the notes 36 to 83.
constexpr int defaultNoteResultId = 1;
constexpr int firstMenuNote = 36;
constexpr int lastMenuNote = 83;
constexpr int noteResultOffset = firstMenuNote - 2;

juce::String noteName (int note)
{
    static constexpr std::array<const char*, 12> steps { "C", "C#", "D", "D#", "E", "F",
                                                         "F#", "G", "G#", "A", "A#", "B" };
    const auto fromFirst = note - firstMenuNote;
    const auto step = fromFirst % 12;
    // The octave digit goes up at A, not at C: 44 is "G#1", 45 is "A2", 47 "B2" and 48 "C2".
    const auto octave = fromFirst / 12 + 1 + (step >= 9 ? 1 : 0);
    return juce::String (steps[static_cast<size_t> (step)]) + juce::String (octave);
}

bool isTrackNumber (int track)
{
    return track >= 1 && track <= MultiOutSynth::numTracks;
}

size_t indexOfTrack (int track)
{
    return static_cast<size_t> (track - 1);
}
} // namespace

void MultiOutSynth::fillMenus()
{
    auto categoryMenu = [this] (InstrumentCategory category) -> juce::PopupMenu&
    {
        switch (category)
        {
            case InstrumentCategory::bassDrums: return bassDrumsMenu;
            case InstrumentCategory::snares: return snaresMenu;
            case InstrumentCategory::hats: return hatsMenu;
            case InstrumentCategory::wood: return woodMenu;
            case InstrumentCategory::shells: return shellsMenu;
            case InstrumentCategory::extensions: break;
        }
        return extensionsMenu;
    };

    for (const auto& item : instrumentMenuItems())
        categoryMenu (item.category).addItem (item.resultId, item.text, true, false);

    // addSubMenu copies each submenu, so all of them are complete before this.
    for (const auto& submenu : instrumentSubmenus())
        instMenu.addSubMenu (submenu.title, categoryMenu (submenu.category), true);

    instMenu.addColouredItem (loadCustomResultId, "Load Custom", juce::Colours::orange, true, false);

    for (size_t i = 0; i < styleNames.size(); ++i)
        styleMenu.addItem (static_cast<int> (i) + 1, styleNames[i], true, false);

    keyMenu.addColouredItem (defaultNoteResultId, "Default", juce::Colours::orange, true, false);

    for (int note = firstMenuNote; note <= lastMenuNote; ++note)
        keyMenu.addItem (note - noteResultOffset, noteName (note), true, false);
}

//==============================================================================
void MultiOutSynth::openButtonClicked (int track)
{
    if (! isTrackNumber (track))
        return;

    loadTrack = track;
    openFileMenu();
}

void MultiOutSynth::openFileMenu()
{
    const auto result = showMenu (instMenu);

    if (result == 0 || ! isTrackNumber (loadTrack))
        return;

    if (result == loadCustomResultId)
    {
        const auto track = indexOfTrack (loadTrack);
        const auto* current = sampleReference[track].load();
        pendingName = trackInst[track];
        pendingSampleData = current != nullptr ? current->sampleData : nullptr;
        pendingSampleSize = current != nullptr ? current->sampleSize : 0;
        loadwave();
        return;
    }

    const auto* item = findInstrumentMenuItem (result);
    const auto* sample = item != nullptr ? findInstrument (item->key) : nullptr;

    if (sample == nullptr)
        return;

    pendingName = item->key;
    pendingSampleData = sample->sampleData;
    pendingSampleSize = sample->sampleSize;
    loadwave();
}

void MultiOutSynth::loadwave()
{
    if (! isTrackNumber (loadTrack))
        return;

    const auto track = indexOfTrack (loadTrack);
    instButton[track].setButtonText (pendingName);
    trackInst[track] = pendingName;

    // The track refers to the one immutable record of that sample, so bytes and length change together.
    if (const auto* sample = findEmbeddedSample (pendingSampleData, pendingSampleSize))
        sampleReference[track] = sample;

    updateReader (loadTrack);
}

void MultiOutSynth::openKeyClicked (int track)
{
    if (! isTrackNumber (track))
        return;

    keyTrack = track;
    openKeyMenu();
}

void MultiOutSynth::openKeyMenu()
{
    const auto result = showMenu (keyMenu);

    if (! isTrackNumber (keyTrack))
        return;

    if (result == defaultNoteResultId)
        pendingNote = defaultNote[indexOfTrack (keyTrack)];
    else if (result >= firstMenuNote - noteResultOffset && result <= lastMenuNote - noteResultOffset)
        pendingNote = result + noteResultOffset;
    else
        return;

    changenote();
}

void MultiOutSynth::changenote()
{
    if (! isTrackNumber (keyTrack))
        return;

    // The rebuild sets the trigger note together with the sound that answers it.
    trackNote[indexOfTrack (keyTrack)] = pendingNote;
    updateReader (keyTrack);
}

//==============================================================================
void MultiOutSynth::factKit()
{
    if (showMenu (styleMenu) == 0)
        return;

    for (size_t i = 0; i < numTracks; ++i)
        trackInst[i] = factoryKitKeys[i];

    trackPlay();
    kitLabel.setText (factoryKitName, juce::sendNotification);
}
