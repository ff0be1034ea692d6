/*
 * Checks the instrument and key menus item by item against tables written out here, then makes
 * choices through the click handlers and compares snapshots of the tracks before and after. The
 * handlers take track numbers from 1 to 8 while the track arrays count from 0, so a click on 3 is
 * checked at index 2. A MenuChooser answers in place of the user; the callback it installs points
 * back to it, so it has to live as long as menus may open.
 */
#include "Images.h"
#include "InstrumentMenu.h"
#include "InstrumentTable.h"
#include "KitTestSupport.h"

#include <set>

using namespace vemplor::test;

namespace
{
// The pairs hold result ID and visible text, in display order.
struct ExpectedSubmenu
{
    const char* title;
    std::vector<std::pair<int, const char*>> items;
};

// The IDs follow no single pattern: 355 stands between 34 and 36, and 510 follows 59. They are
// written out as literals, so a renumbered item fails here. The visible text need not equal the
// key the track receives.
const std::vector<ExpectedSubmenu> expectedInstrumentMenu {
    { "Bass Drums", { { 11, "BDrum" }, { 12, "Surdo" }, { 13, "Surdo2" }, { 14, "Alfaia" }, { 15, "BDIxexa" }, { 16, "Zabumba1" }, { 17, "Zabumba2" } } },
    { "Snares", { { 21, "Snare" }, { 22, "Caixa" }, { 23, "CMaracatu" }, { 24, "Caixa L" }, { 25, "SDSamba" } } },
    { "Hats", { { 31, "HiHat" }, { 32, "OpenHiHat" }, { 33, "Crash" }, { 34, "HHBaiao" }, { 355, "HHHigh" }, { 36, "HHIxexa" }, { 37, "Hat" } } },
    { "Shells", { { 51, "Tamborim" }, { 52, "Pandeiro1" }, { 53, "Pandeiro2" }, { 54, "Pandeiro Hi" }, { 55, "PandeiroLow" }, { 56, "PandeiroLow2" }, { 57, "Cuica1" }, { 58, "Cuica2" }, { 59, "Bongo1" }, { 510, "Bongo2" }, { 511, "Conga1" }, { 512, "Conga2" }, { 513, "Aguidavi1" }, { 514, "Aguidavi2" }, { 515, "BongoHi" }, { 516, "PanCapoeira" } } },
    { "Wood", { { 41, "Clave" }, { 42, "Castanheira" }, { 43, "Cowguiro" }, { 44, "Guiro" }, { 45, "RecoReco" }, { 46, "Cajon" }, { 47, "Cascara" }, { 48, "Madeira" }, { 49, "Cajon1" }, { 491, "Cajon2" }, { 492, "Cajon3" } } },
    { "Extensions", { { 71, "Shaker" }, { 72, "Claps" }, { 73, "Repinique" }, { 74, "Triloop" }, { 75, "Agogo1" }, { 76, "Agogo2" }, { 77, "Timbal" }, { 78, "Atabaque" }, { 79, "Agogo3" }, { 791, "Agogo4" }, { 792, "AgogoIxe" }, { 793, "AgogoLow" }, { 794, "Apito1" }, { 795, "Apito2" }, { 796, "Chocalho" }, { 797, "Clap2" } } },
};

// The octave number changes at A and not at C, so "G#1" is followed by "A2". Index i belongs to
// menu ID i + 2 and to note i + 36.
const std::vector<const char*> expectedNoteTexts {
    "C1", "C#1", "D1", "D#1", "E1", "F1", "F#1", "G1", "G#1", "A2", "A#2", "B2",
    "C2", "C#2", "D2", "D#2", "E2", "F2", "F#2", "G2", "G#2", "A3", "A#3", "B3",
    "C3", "C#3", "D3", "D#3", "E3", "F3", "F#3", "G3", "G#3", "A4", "A#4", "B4",
    "C4", "C#4", "D4", "D#4", "E4", "F4", "F#4", "G4", "G#4", "A5", "A#5", "B5"
};

// Leaves out the colour, because the orange items share these checks with the uncoloured ones.
void expectPlainItem (const juce::PopupMenu::Item& item)
{
    EXPECT_TRUE (item.isEnabled);
    EXPECT_FALSE (item.isTicked);
    EXPECT_EQ (item.subMenu, nullptr);
    EXPECT_FALSE (item.isSeparator);
}
} // namespace

TEST (InstrumentMenu, ShowsTheSixSubmenusInOrderThenLoadCustomInOrange)
{
    const auto p = makeProcessor();
    const auto entries = itemsOf (p->instMenu);
    // The extra entry is "Load Custom". This has to be an ASSERT, since the loop below indexes the
    // entries.
    ASSERT_EQ (entries.size(), expectedInstrumentMenu.size() + 1);

    std::set<int> ids;

    for (size_t s = 0; s < expectedInstrumentMenu.size(); ++s)
    {
        const auto& expected = expectedInstrumentMenu[s];
        SCOPED_TRACE (expected.title);
        EXPECT_EQ (entries[s]->text, expected.title);
        EXPECT_TRUE (entries[s]->isEnabled);
        ASSERT_NE (entries[s]->subMenu, nullptr);

        const auto items = itemsOf (*entries[s]->subMenu);
        ASSERT_EQ (items.size(), expected.items.size());

        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ (items[i]->itemID, expected.items[i].first);
            EXPECT_EQ (items[i]->text, expected.items[i].second);
            expectPlainItem (*items[i]);
            ids.insert (items[i]->itemID);
        }
    }

    // The set swallows duplicates, so 62, the sum of 7, 5, 7, 16, 11 and 16 items, is reached only
    // if no ID occurs twice.
    EXPECT_EQ (ids.size(), 62u) << "result IDs must be distinct";
    EXPECT_EQ (ids.count (loadCustomResultId), 0u);

    const auto& loadCustom = *entries.back();
    EXPECT_EQ (loadCustom.itemID, 81);
    EXPECT_EQ (loadCustom.text, "Load Custom");
    EXPECT_EQ (loadCustom.colour, juce::Colour (255, 165, 0));
    expectPlainItem (loadCustom);
}

TEST (InstrumentMenu, EveryItemGivesTheTrackAnInstrumentOfTheTableAndRebuildsOnlyThatTrack)
{
    auto p = makeProcessor();
    MenuChooser chooser (*p);
    // Sets the stored note and the note in force, so both can be shown to survive a change of
    // instrument.
    p->triggerNote[2] = 40;
    p->trackNote[2] = 40;
    p->kitLabel.setText ("My Kit", juce::dontSendNotification);

    std::set<juce::String> keysReached;

    for (const auto& item : instrumentMenuItems())
    {
        SCOPED_TRACE (item.text);
        // Taken anew for each item, because the previous choice stays on the track.
        const auto before = snapshotOf (*p);
        chooser.result = item.resultId;
        chooser.shown.clear();

        p->openButtonClicked (3);

        ASSERT_EQ (chooser.shown, std::vector<const juce::PopupMenu*> { &p->instMenu });
        const auto* sample = findInstrument (item.key);
        ASSERT_NE (sample, nullptr) << item.key << " is not in the instrument table";
        keysReached.insert (item.key);

        const auto after = snapshotOf (*p, 2);
        EXPECT_EQ (after.key, item.key);
        // The button shows the instrument's key, not the menu text.
        EXPECT_EQ (after.buttonText, item.key);
        EXPECT_EQ (after.sample, sample);
        EXPECT_NE (after.sound, before[2].sound) << "the track's sound must be rebuilt";
        EXPECT_EQ (after.storedNote, 40);
        EXPECT_EQ (after.triggerNote, 40);

        // The other seven tracks must keep everything in the snapshot, including the identity of
        // their sound object.
        for (size_t other = 0; other < MultiOutSynth::numTracks; ++other)
        {
            if (other != 2)
            {
                EXPECT_EQ (snapshotOf (*p, other), before[other]) << "track " << other + 1;
            }
        }

        EXPECT_EQ (p->kitLabel.getText(), "My Kit");
    }

    std::set<juce::String> tableKeys;
    for (const auto& row : instrumentTable())
        tableKeys.insert (row.key);

    // Equality works in both directions: no instrument is out of reach, and no item leads outside
    // the table.
    EXPECT_EQ (keysReached, tableKeys) << "every instrument can be chosen from the menu";
}

TEST (InstrumentMenu, SurdoTakesTheEmbeddedSurdoSample)
{
    auto p = makeProcessor();
    MenuChooser chooser (*p, 12);

    p->openButtonClicked (8);

    const auto* sample = p->sampleReference[7].load();
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->sampleData, resource_Images_surdo_wav);
    EXPECT_EQ (sample->sampleSize, resource_Images_surdo_wav_size);
    EXPECT_EQ (p->trackInst[7], "Surdo");
    // The processor keeps the number as it was clicked, counted from 1, although the arrays above
    // are read at index 7.
    EXPECT_EQ (p->loadTrack, 8);
}

TEST (InstrumentMenu, LoadCustomAppliesTheTracksCurrentInstrumentAgain)
{
    auto p = makeProcessor();
    MenuChooser chooser (*p, 33);
    p->openButtonClicked (5);
    const auto crash = snapshotOf (*p, 4);
    ASSERT_EQ (crash.key, "Crash");

    // Uses the same track again. Key, sample and button text stay the same, and only the sound
    // object is replaced, which shows that the instrument was applied again and not skipped.
    chooser.result = loadCustomResultId;
    p->openButtonClicked (5);

    const auto again = snapshotOf (*p, 4);
    EXPECT_EQ (again.key, "Crash");
    EXPECT_EQ (again.buttonText, "Crash");
    EXPECT_EQ (again.sample, crash.sample);
    EXPECT_NE (again.sound, crash.sound);
}

TEST (KeyMenu, ShowsDefaultInOrangeThenTheFortyEightNotes)
{
    const auto p = makeProcessor();
    const auto items = itemsOf (p->keyMenu);
    ASSERT_EQ (items.size(), 49u);

    EXPECT_EQ (items[0]->itemID, 1);
    EXPECT_EQ (items[0]->text, "Default");
    EXPECT_EQ (items[0]->colour, juce::Colours::orange);
    expectPlainItem (*items[0]);

    for (size_t i = 1; i < items.size(); ++i)
    {
        // IDs run one ahead of the position: "Default" has 1, the first note 2 and the last note
        // 49.
        EXPECT_EQ (items[i]->itemID, static_cast<int> (i) + 1);
        EXPECT_EQ (items[i]->text, expectedNoteTexts[i - 1]);
        // A default-constructed colour means that the item sets none of its own.
        EXPECT_EQ (items[i]->colour, juce::Colour());
        expectPlainItem (*items[i]);
    }
}

TEST (KeyMenu, EveryNoteItemSetsTheTracksNoteAndRebuildsOnlyThatTrack)
{
    auto p = makeProcessor();
    MenuChooser chooser (*p);

    // ID 1 is "Default" and has its own test, so the notes start at 2.
    for (int id = 2; id <= 49; ++id)
    {
        SCOPED_TRACE (expectedNoteTexts[static_cast<size_t> (id - 2)]);
        const auto before = snapshotOf (*p);
        chooser.result = id;

        p->openKeyClicked (6);

        const auto after = snapshotOf (*p, 5);
        // ID 2 gives note 36 and ID 49 gives note 83. The stored note and the note in force have
        // to change together.
        EXPECT_EQ (after.storedNote, id + 34);
        EXPECT_EQ (after.triggerNote, id + 34);
        EXPECT_EQ (after.key, before[5].key);
        EXPECT_EQ (after.buttonText, before[5].buttonText);
        EXPECT_EQ (after.sample, before[5].sample);
        EXPECT_NE (after.sound, before[5].sound);

        for (size_t other = 0; other < MultiOutSynth::numTracks; ++other)
        {
            if (other != 5)
            {
                EXPECT_EQ (snapshotOf (*p, other), before[other]);
            }
        }
    }

    EXPECT_EQ (p->keyTrack, 6);
    // Changing a note does not rename the kit on display.
    EXPECT_EQ (p->kitLabel.getText(), "Samba Lento");
}

TEST (KeyMenu, DefaultRestoresEachTracksOwnNote)
{
    auto p = makeProcessor();
    MenuChooser chooser (*p);
    const std::array<int, 8> defaults { 36, 38, 40, 41, 43, 45, 47, 48 };

    for (int track = 1; track <= 8; ++track)
    {
        // Note 74 is no track's default, so the restore below has something to change.
        chooser.result = 40; // "D#3", note 74
        p->openKeyClicked (track);
        ASSERT_EQ (p->trackNote[static_cast<size_t> (track - 1)].load(), 74);

        // ID 1 has to look the note up per track: 36 on track 1, but 48 on track 8.
        chooser.result = 1;
        p->openKeyClicked (track);
        EXPECT_EQ (p->trackNote[static_cast<size_t> (track - 1)].load(), defaults[static_cast<size_t> (track - 1)]);
        EXPECT_EQ (p->triggerNote[static_cast<size_t> (track - 1)].load(), defaults[static_cast<size_t> (track - 1)]);
    }
}

TEST (TrackMenus, DismissedMenusAndUnknownTracksChangeNothing)
{
    auto p = makeProcessor();
    MenuChooser chooser (*p, 0);
    const auto before = snapshotOf (*p);

    p->openButtonClicked (3);
    p->openKeyClicked (4);

    EXPECT_EQ (chooser.shown, (std::vector<const juce::PopupMenu*> { &p->instMenu, &p->keyMenu }));
    EXPECT_EQ (snapshotOf (*p), before);
    // The clicked track is remembered even when the menu is dismissed, so this value alone does
    // not mean that something was applied.
    EXPECT_EQ (p->loadTrack, 3);
    EXPECT_EQ (p->keyTrack, 4);

    chooser.shown.clear();
    // 12 is a valid choice in both menus, so only the check of the track number can keep the calls
    // below from having an effect.
    chooser.result = 12;

    // The numbers next to the range 1 to 8, and a negative one. No menu may open, and the
    // remembered tracks must stay 3 and 4.
    for (int track : { 0, 9, -1 })
    {
        p->openButtonClicked (track);
        p->openKeyClicked (track);
    }

    EXPECT_TRUE (chooser.shown.empty());
    EXPECT_EQ (snapshotOf (*p), before);
    EXPECT_EQ (p->loadTrack, 3);
    EXPECT_EQ (p->keyTrack, 4);
}
