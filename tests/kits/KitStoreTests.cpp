/*
 * Tests how the processor keeps user kits in its settings file, by comparing what the program
 * shows with what stands on disk. A test saves kits through the processor or writes raw entries
 * itself, then starts a processor on that file and loads, deletes or saves through the same calls
 * the menus use. The helpers that check the result parse the file afresh and never ask the
 * processor, so a change held only in memory shows up as a failure. The tests share one path under
 * the scratch home, which the fixture empties before each test, so they must not run at the same
 * time in one home.
 */
#include "KitTestSupport.h"

#include <functional>
#include <limits>

using namespace vemplor::test;

namespace
{
// One kit as the tests see it. The two vectors run in parallel: entry t of each belongs to track
// t, and the helpers expect eight entries in both.
struct Kit
{
    juce::String name;
    std::vector<juce::String> keys;
    std::vector<int> notes;

    // Compares name, keys and notes together, which lets EXPECT_EQ compare single kits as well as
    // whole vectors of them.
    bool operator== (const Kit&) const = default;
};

// GoogleTest finds this by its name and argument type when a comparison fails. It prints the name
// alone, so two kits that differ just in keys or notes look the same in the message.
void PrintTo (const Kit& kit, std::ostream* out)
{
    *out << '"' << kit.name << '"';
}

/** A kit that differs from every other in name, instruments and notes. */
Kit kitNumber (int k)
{
    // Twelve keys for eight tracks: kit 1 takes entries 1 to 8, while kit 11 starts at the last
    // entry and wraps round to the first. The index needs k to be zero or more.
    static const std::vector<juce::String> pool { "Crash", "Clave", "Zab1", "Hat", "Snare", "Choc", "Cajon3",
                                                  "SDSam", "Agui2", "Timbal", "Reco", "Apito1" };
    Kit kit { "Kit " + juce::String (k), {}, {} };

    for (int t = 0; t < 8; ++t)
    {
        kit.keys.push_back (pool[static_cast<size_t> ((k + t) % static_cast<int> (pool.size()))]);
        // Kit 1 gets notes 52 to 59 and kit 2 gets 54 to 61, so kits twelve apart, which share
        // their keys, still differ here.
        kit.notes.push_back (50 + k * 2 + t);
    }

    return kit;
}

// What the last slot reads as after a deletion: no name, no keys, but a set of starting notes.
// Slots that a first save leaves unused hold note 0 instead, so this value does not fit them.
const Kit freeSlot { "", std::vector<juce::String> (8), { 36, 38, 40, 41, 43, 45, 47, 48 } };

void putOnTracks (MultiOutSynth& p, const Kit& kit)
{
    for (size_t t = 0; t < 8; ++t)
    {
        p.trackInst[t] = kit.keys[t];
        p.trackNote[t] = kit.notes[t];
    }

    // The name travels through the editor, as if the user had typed it. Passing false keeps the
    // editor from sending a text-change message.
    p.kitNameEditor.setText (kit.name, false);
}

// savingKits takes no kit, so the kit is first laid on the tracks and in the name editor. The
// tracks still hold it afterwards, so take a snapshot after this call if later steps are to be
// compared with it.
void saveKit (MultiOutSynth& p, const Kit& kit)
{
    putOnTracks (p, kit);
    p.savingKits();
}

juce::File storeFile()
{
    return scratchHome().getChildFile (".config/Vemplor/Vemplor.settings");
}

/** The keys and values as they stand in the file now, in file order. */
std::vector<std::pair<juce::String, juce::String>> fileEntries()
{
    // Stays empty when the file is absent or does not parse. Repeated names are kept, so a
    // comparison of the whole list also catches duplicates and a wrong order.
    std::vector<std::pair<juce::String, juce::String>> entries;

    if (auto xml = juce::parseXML (storeFile()))
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            entries.emplace_back (value->getStringAttribute ("name"), value->getStringAttribute ("val"));

    return entries;
}

juce::String fileValue (const juce::String& key)
{
    for (const auto& [name, value] : fileEntries())
        if (name == key)
            return value;

    // Tells a key that is absent from one stored with an empty value. Read as a number it gives 0,
    // so an absent count looks like no kits.
    return "(missing)";
}

/** The kit in one slot of the file on disk. */
Kit kitInFile (int slot)
{
    // Slot 2 is spread over the keys "kitname2", "2tr0" to "2tr7" and "2note0" to "2note7".
    const auto s = juce::String (slot);
    Kit kit { fileValue ("kitname" + s), {}, {} };

    for (int t = 0; t < 8; ++t)
    {
        kit.keys.push_back (fileValue (s + "tr" + juce::String (t)));
        // An absent note and a stored 0 both come out as 0 here. Use fileValue where that
        // difference matters.
        kit.notes.push_back (fileValue (s + "note" + juce::String (t)).getIntValue());
    }

    return kit;
}

// Replaces the whole file with just these entries, so a test can leave out keys or store values
// the program would not write. It returns void because ASSERT_TRUE needs that, and a failed write
// ends this helper but not the test that called it.
void writeStore (const std::vector<std::pair<juce::String, juce::String>>& entries)
{
    juce::XmlElement xml ("PROPERTIES");

    for (const auto& [name, value] : entries)
    {
        // The parent element owns the child, so the pointer must not be deleted.
        auto* e = xml.createNewChildElement ("VALUE");
        e->setAttribute ("name", name);
        e->setAttribute ("val", value);
    }

    // The fixture has removed the folder by now, and writing the file needs it to exist.
    storeFile().getParentDirectory().createDirectory();
    ASSERT_TRUE (xml.writeTo (storeFile()));
}

std::vector<juce::String> menuTexts (const juce::PopupMenu& menu)
{
    std::vector<juce::String> texts;

    for (const auto* item : itemsOf (menu))
        texts.push_back (item->text);

    return texts;
}

class KitStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This has to come before the deletion. A failed ASSERT leaves SetUp at once, so nothing
        // is deleted, and GoogleTest then skips the test body.
        ASSERT_TRUE (storeFile().isAChildOf (scratchHome())) << "tests must never touch the real kit store";
        storeFile().getParentDirectory().deleteRecursively();
    }

    /** A store holding the kits 1 to count, saved by a processor that is gone again. */
    static void fillStore (int count)
    {
        auto p = makeProcessor();
        // Kit k lands in slot k - 1, which the deletion test counts on when it works out where
        // each kit should be.
        for (int k = 1; k <= count; ++k)
            saveKit (*p, kitNumber (k));
    }
};
} // namespace

TEST_F (KitStore, IsCreatedEmptyInItsOwnFolderApartFromTheWrappersSettings)
{
    const auto p = makeProcessor();
    const auto file = p->appProperties.getUserSettings()->getFile();

    EXPECT_EQ (file, storeFile());
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);

    // The standalone wrapper keeps its own settings with these options on Linux.
    juce::PropertiesFile::Options wrapper;
    wrapper.applicationName = "Vemplor";
    wrapper.filenameSuffix = ".settings";
    wrapper.osxLibrarySubFolder = "Application Support";
    wrapper.folderName = "~/.config";
    // JUCE expands the tilde to the user's home, so the check below also shows that the scratch
    // home is in force for JUCE's own paths. The wrapper's file lies beside the kit folder, not in
    // it, and clearing that folder leaves it alone.
    const auto wrapperFile = wrapper.getDefaultFile();

    EXPECT_EQ (wrapperFile, scratchHome().getChildFile (".config/Vemplor.settings"));
    EXPECT_NE (wrapperFile, file);
}

TEST_F (KitStore, FirstSaveWritesAllKeysInOrderAndIsOnDiskAtOnce)
{
    auto p = makeProcessor();
    const auto kit = kitNumber (1);
    putOnTracks (*p, kit);
    p->kitLabel.setText ("Before", juce::dontSendNotification);
    // Taken after the kit is on the tracks, so that savingKits is the one step between the two
    // snapshots.
    const auto tracksBefore = snapshotOf (*p);

    p->savingKits();

    // The processor is still alive: what a crash now would leave behind is already in the file.
    std::vector<std::pair<juce::String, juce::String>> expected { { "popnum", "1" } };
    // The order is the count, then the slots with key and note alternating by track, then the
    // names. That makes 1 + 10 * 16 + 10 = 171 entries, as even the first save writes all ten
    // slots.
    for (int s = 0; s < 10; ++s)
    {
        for (int t = 0; t < 8; ++t)
        {
            const auto inSlot0 = s == 0;
            expected.emplace_back (juce::String (s) + "tr" + juce::String (t), inSlot0 ? kit.keys[static_cast<size_t> (t)] : "");
            expected.emplace_back (juce::String (s) + "note" + juce::String (t), juce::String (inSlot0 ? kit.notes[static_cast<size_t> (t)] : 0));
        }
    }
    for (int s = 0; s < 10; ++s)
        expected.emplace_back ("kitname" + juce::String (s), s == 0 ? kit.name : "");

    EXPECT_EQ (fileEntries(), expected);
    EXPECT_EQ (fileEntries().size(), 171u);
    EXPECT_FALSE (p->appProperties.getUserSettings()->needsToBeSaved());
    EXPECT_EQ (snapshotOf (*p), tracksBefore);
    EXPECT_EQ (p->kitLabel.getText(), "Before");
}

TEST_F (KitStore, KitsFromEarlierRunsAreKeptListedAndLoaded)
{
    {
        auto first = makeProcessor();
        auto a = kitNumber (1);
        // An empty name and a repeated one are both legal. Kits are told apart by their place in
        // the list, so neither may be dropped or merged.
        auto b = kitNumber (2);
        b.name = "";
        auto c = kitNumber (3);
        c.name = a.name;
        saveKit (*first, a);
        saveKit (*first, b);
        saveKit (*first, c);
    }

    // A new run saves before ever listing the store.
    auto p = makeProcessor();
    saveKit (*p, kitNumber (4));
    auto* pitch = p->valueTreeState.getParameter ("pitch4");
    pitch->setValueNotifyingHost (0.8f);
    // Read back rather than taken as 0.8, because a parameter may round to its own steps. Loading
    // a kit must leave the pitch alone.
    const auto pitchBefore = pitch->getValue();
    const auto before = snapshotOf (*p);

    // Menu items count from 1, so answer 2 picks slot 1, the kit without a name.
    MenuChooser chooser (*p, 2);
    p->getKits();

    EXPECT_EQ (chooser.shown, std::vector<const juce::PopupMenu*> { &p->userKitMenu });
    EXPECT_EQ (menuTexts (p->userKitMenu), (std::vector<juce::String> { "Kit 1", "", "Kit 1", "Kit 4" }));
    EXPECT_EQ (p->kitChoice, 2);
    EXPECT_EQ (keysOf (*p), kitNumber (2).keys);
    EXPECT_EQ (notesOf (*p), kitNumber (2).notes);
    EXPECT_EQ (p->kitLabel.getText(), "");
    EXPECT_EQ (pitch->getValue(), pitchBefore);

    for (size_t t = 0; t < 8; ++t)
    {
        EXPECT_EQ (p->instButton[t].getButtonText(), kitNumber (2).keys[t]);
        EXPECT_EQ (p->triggerNote[t].load(), kitNumber (2).notes[t]);
        EXPECT_NE (p->sound[t].get(), before[t].sound);
    }

    chooser.result = 4;
    p->getKits();
    EXPECT_EQ (keysOf (*p), kitNumber (4).keys);
    EXPECT_EQ (p->kitLabel.getText(), "Kit 4");
    EXPECT_EQ (fileValue ("popnum"), "4");
}

TEST_F (KitStore, DeletingAKitClosesTheGapAndIsOnDiskAtOnce)
{
    struct Case
    {
        // How many kits the store holds before the deletion; kit k is called "Kit k".
        int stored;
        int item;
    };

    // First, middle and last items, in a part-filled and a full store. The single kit must stay
    // the last case, since the check after the loop needs the empty store it leaves behind.
    for (const auto c : { Case { 3, 1 }, Case { 3, 2 }, Case { 10, 1 }, Case { 10, 10 }, Case { 1, 1 } })
    {
        SCOPED_TRACE ("delete item " + juce::String (c.item) + " of " + juce::String (c.stored));
        // SetUp runs once for the test, not for each case, so the store of the case before is
        // cleared here.
        storeFile().getParentDirectory().deleteRecursively();
        fillStore (c.stored);

        auto p = makeProcessor();
        // The label shows the very kit that is about to go. Deleting it from the store must change
        // neither the label nor the tracks.
        p->kitLabel.setText ("Kit " + juce::String (c.item), juce::dontSendNotification);
        const auto before = snapshotOf (*p);
        MenuChooser chooser (*p, c.item);
        p->retrievePop();
        ASSERT_EQ (p->userKitMenu.getNumItems(), c.stored);

        p->deleteKit();

        EXPECT_EQ (fileValue ("popnum"), juce::String (c.stored - 1));
        int slot = 0;
        // Walks the kits in their old order and skips the deleted one. With item 2 of 3 gone, kit
        // 1 is expected in slot 0 and kit 3 in slot 1.
        for (int k = 1; k <= c.stored; ++k)
        {
            if (k != c.item)
            {
                EXPECT_EQ (kitInFile (slot), kitNumber (k)) << "slot " << slot;
                ++slot;
            }
        }
        for (; slot < 10; ++slot)
            EXPECT_EQ (kitInFile (slot).name, "") << "slot " << slot;
        EXPECT_EQ (kitInFile (9), freeSlot);

        EXPECT_EQ (snapshotOf (*p), before);
        EXPECT_EQ (p->kitLabel.getText(), "Kit " + juce::String (c.item));
    }

    // With the only kit gone, the user-kit menu is empty and is not shown.
    auto p = makeProcessor();
    MenuChooser chooser (*p, 1);
    const auto before = snapshotOf (*p);
    p->getKits();
    p->deleteKit();
    EXPECT_TRUE (chooser.shown.empty());
    EXPECT_EQ (p->userKitMenu.getNumItems(), 0);
    EXPECT_EQ (snapshotOf (*p), before);
    EXPECT_EQ (fileValue ("popnum"), "0");
}

/** The kits in the file on disk, slot 0 first, as many as its count says. */
std::vector<Kit> kitsInFile()
{
    std::vector<Kit> kits;

    // Slots beyond the count are left out, so a kit that is stored but not counted shows up as
    // lost.
    for (int slot = 0; slot < fileValue ("popnum").getIntValue(); ++slot)
        kits.push_back (kitInFile (slot));

    return kits;
}

TEST_F (KitStore, TwoCopiesOfTheProgramSavingAndDeletingInTurnLoseNoKit)
{
    auto first = makeProcessor();
    auto second = makeProcessor();
    // Both copies list the store while it is empty. From then on, a save that trusted this list
    // instead of the file would overwrite the other copy's kit.
    first->retrievePop();
    second->retrievePop();

    saveKit (*first, kitNumber (1));
    saveKit (*second, kitNumber (2));
    saveKit (*first, kitNumber (3));
    EXPECT_EQ (kitsInFile(), (std::vector<Kit> { kitNumber (1), kitNumber (2), kitNumber (3) }));

    // Each copy lists what the other saved.
    second->retrievePop();
    EXPECT_EQ (second->userKitMenu.getNumItems(), 3);

    struct Case
    {
        const char* name;
        int item;                                  // what the first copy's user picks from its list
        std::function<void (MultiOutSynth&)> meanwhile; // what the second copy does while that menu is open
        std::vector<Kit> after;
    };

    // Builds an action that deletes the given item in the other copy. The item is captured by
    // value because the action runs long after this call has returned.
    const auto pickAndDelete = [] (int item)
    {
        return [item] (MultiOutSynth& other)
        {
            other.showMenu = [item] (juce::PopupMenu&) { return item; };
            other.deleteKit();
        };
    };

    // The cases build on each other, so their order matters. From kits 1, 2, 3 the first adds 4
    // and deletes 1. In the second, the user picks item 2, kit 3, while kit 2 goes; kit 3 has
    // moved to slot 0 and must still be the one deleted. In the third, both pick kit 4, and the
    // later deletion finds nothing to remove.
    const std::vector<Case> cases {
        { "the other saves a kit", 1, [] (MultiOutSynth& other) { saveKit (other, kitNumber (4)); },
          { kitNumber (2), kitNumber (3), kitNumber (4) } },
        { "the other deletes a kit before the picked one", 2, pickAndDelete (1), { kitNumber (4) } },
        { "the other deletes the picked kit", 1, pickAndDelete (1), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& other = *second;
        // Stands in for a menu that stays open: the other copy changes the file first, then the
        // answer comes back for the list as it was shown before. It holds the case by reference,
        // so it is set anew in each round.
        first->showMenu = [&] (juce::PopupMenu&)
        {
            c.meanwhile (other);
            return c.item;
        };
        first->deleteKit();

        EXPECT_EQ (kitsInFile(), c.after);
        EXPECT_EQ (fileValue ("popnum"), juce::String (static_cast<int> (c.after.size())));
    }

    second->retrievePop();
    EXPECT_EQ (second->userKitMenu.getNumItems(), 0);
}

TEST_F (KitStore, StoredCountIsReadAsZeroToTen)
{
    // The count claims more kits than the ten slots can hold.
    std::vector<std::pair<juce::String, juce::String>> entries { { "popnum", "15" } };
    for (int s = 0; s < 10; ++s)
        entries.emplace_back ("kitname" + juce::String (s), "Name " + juce::String (s));
    writeStore (entries);

    {
        auto p = makeProcessor();
        p->retrievePop();
        EXPECT_EQ (p->userKitMenu.getNumItems(), 10);

        MenuChooser chooser (*p, 10);
        p->deleteKit();
        // The new count starts from the limited value: 10 - 1 = 9, not 15 - 1 = 14.
        EXPECT_EQ (fileValue ("popnum"), "9");
        EXPECT_EQ (fileValue ("kitname8"), "Name 8");
        EXPECT_EQ (fileValue ("kitname9"), "");
    }

    // A negative count reads as zero, so the name in slot 0 is not listed and the next save takes
    // that slot.
    writeStore ({ { "popnum", "-3" }, { "kitname0", "Ghost" } });
    auto p = makeProcessor();
    p->retrievePop();
    EXPECT_EQ (p->userKitMenu.getNumItems(), 0);

    saveKit (*p, kitNumber (7));
    EXPECT_EQ (fileValue ("popnum"), "1");
    EXPECT_EQ (kitInFile (0), kitNumber (7));
}

TEST_F (KitStore, SavingIntoAFullStoreLeavesItExactlyAsItWas)
{
    // Leaves one slot free, so the tenth kit below must still be stored without a message.
    fillStore (9);
    juce::StringArray told;

    {
        auto p = makeProcessor();
        p->tellUser = [&] (const juce::String& message) { told.add (message); };
        saveKit (*p, kitNumber (10));
        EXPECT_EQ (told, juce::StringArray()) << "a save that stored the kit reports nothing";
    }

    for (const auto* count : { "10", "15" })
    {
        SCOPED_TRACE (count);
        {
            auto p = makeProcessor();
            // The file is written when this processor goes out of scope, hence the inner block:
            // the bytes to compare with are read after it. A count of 15 has to be treated as
            // full, just like 10.
            p->appProperties.getUserSettings()->setValue ("popnum", count);
        }
        const auto bytesBefore = storeFile().loadFileAsString();

        {
            auto p = makeProcessor();
            p->tellUser = [&] (const juce::String& message) { told.add (message); };
            saveKit (*p, kitNumber (11));
            // Checked while the processor lives and again after it is gone, as a change still
            // pending would be written at destruction.
            EXPECT_EQ (storeFile().loadFileAsString(), bytesBefore);
            ASSERT_EQ (told.size(), 1) << "the user learns why the kit was not stored";
            EXPECT_TRUE (told[0].containsIgnoreCase ("ten kits") && told[0].containsIgnoreCase ("delete")) << told[0];
            // The list outlives both rounds; without this the second round would count two
            // messages.
            told.clear();
        }

        EXPECT_EQ (storeFile().loadFileAsString(), bytesBefore) << "nothing pending at destruction either";
    }
}

TEST_F (KitStore, LoadingAKitWithoutNoteKeysGivesTheTracksNoteZero)
{
    std::vector<std::pair<juce::String, juce::String>> entries { { "popnum", "1" }, { "kitname0", "Sparse" } };
    for (int t = 0; t < 8; ++t)
        entries.emplace_back ("0tr" + juce::String (t), kitNumber (5).keys[static_cast<size_t> (t)]);
    // Text that is no number reads as 0, the same as the seven note keys that are absent.
    entries.emplace_back ("0note3", "not a number");
    writeStore (entries);

    auto p = makeProcessor();
    MenuChooser chooser (*p, 1);
    p->getKits();

    EXPECT_EQ (keysOf (*p), kitNumber (5).keys);
    EXPECT_EQ (notesOf (*p), std::vector<int> (8, 0));
    EXPECT_EQ (p->kitLabel.getText(), "Sparse");

    for (const auto& note : p->triggerNote)
        EXPECT_EQ (note.load(), 0);
}

TEST_F (KitStore, KitWithNotesNearTheIntLimitsLoadsWithThoseTracksSilent)
{
    // The offset 5 is one less than the pitch of 6 set below: the minimum plus 5, less 6, lies one
    // below the int range, and the maximum less 5, plus 6, lies one above it. Tracks 3 and 7, with
    // 40 and 47, are the playable ones, while -3 and 131 miss the range 0 to 127 narrowly.
    const std::vector<int> notes { std::numeric_limits<int>::min() + 1, std::numeric_limits<int>::max(), 40, -3,
                                   std::numeric_limits<int>::min() + 5, std::numeric_limits<int>::max() - 5, 47, 131 };
    std::vector<std::pair<juce::String, juce::String>> entries { { "popnum", "1" }, { "kitname0", "Extremes" } };
    for (int t = 0; t < 8; ++t)
    {
        entries.emplace_back ("0tr" + juce::String (t), kitNumber (1).keys[static_cast<size_t> (t)]);
        entries.emplace_back ("0note" + juce::String (t), juce::String (notes[static_cast<size_t> (t)]));
    }
    writeStore (entries);

    auto p = makeProcessor();
    // Up on the even tracks, down on the odd ones: each extreme meets the pitch that pushes it further.
    for (int t = 0; t < 8; ++t)
    {
        auto* parameter = p->valueTreeState.getParameter ("pitch" + juce::String (t + 1));
        // The host interface takes values from 0 to 1, so the pitch is converted through the
        // parameter's own range.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (t % 2 == 0 ? 6.0f : -6.0f));
    }

    MenuChooser chooser (*p, 1);
    p->getKits();

    EXPECT_EQ (notesOf (*p), notes);
    for (size_t t = 0; t < 8; ++t)
    {
        EXPECT_EQ (p->triggerNote[t].load(), notes[t]);
        const auto playable = juce::isPositiveAndBelow (notes[t], 128);
        // A playable track must answer to its own note. The others are asked about note 0 and must
        // refuse, which shows that a note out of range is not simply turned into 0.
        EXPECT_EQ (p->sound[t]->appliesToNote (playable ? notes[t] : 0), playable) << "track " << t + 1;
    }
}

TEST_F (KitStore, UnreadableFileCountsAsEmptyAndTheNextSaveRewritesIt)
{
    juce::MemoryBlock propMagicThenNonsense;
    // The literal is split because a hex escape takes in every hex digit that follows, so the "0"
    // would otherwise become part of the last byte. The length of 13 is given by hand to include
    // the zero byte at the end.
    propMagicThenNonsense.append ("PROP\xff\xff\xff\x7f" "0tr0\0", 13);
    juce::MemoryBlock compressedMagicThenNonsense;
    compressedMagicThenNonsense.append ("CPRP\x01\x02\x03\x04\x05", 9);

    juce::MemoryBlock randomBytes;
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    juce::Random random (42);
    for (int i = 0; i < 4096; ++i)
        randomBytes.append (std::array<char, 1> { static_cast<char> (random.nextInt (256)) }.data(), 1);

    // This text and the next both carry a count of 3, so a reader that accepted part of the file
    // or ignored the root's name would list kits here.
    const std::string cutXml = "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"popnum\" val=\"3\"/><VALUE name=";
    const std::string otherRoot = "<OTHER><VALUE name=\"popnum\" val=\"3\"/></OTHER>";

    const std::vector<std::pair<const char*, juce::MemoryBlock>> garbage {
        { "random bytes", randomBytes },
        { "cut-off xml", juce::MemoryBlock (cutXml.data(), cutXml.size()) },
        { "another root element", juce::MemoryBlock (otherRoot.data(), otherRoot.size()) },
        { "binary header with a huge count", propMagicThenNonsense },
        { "compressed header with nonsense", compressedMagicThenNonsense },
    };

    for (const auto& [name, bytes] : garbage)
    {
        SCOPED_TRACE (name);
        storeFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (storeFile().replaceWithData (bytes.getData(), bytes.getSize()));

        auto p = makeProcessor();
        MenuChooser chooser (*p, 1);
        const auto before = snapshotOf (*p);
        // An empty store opens no menu, so the chooser's ready answer of 1 is never asked for and
        // the tracks stay as they were.
        p->getKits();
        EXPECT_TRUE (chooser.shown.empty());
        EXPECT_EQ (snapshotOf (*p), before);

        saveKit (*p, kitNumber (2));
        EXPECT_EQ (fileValue ("popnum"), "1");
        EXPECT_EQ (kitInFile (0), kitNumber (2));
        // A lower bound: the full set of keys must be there, and further entries are allowed.
        EXPECT_GE (fileEntries().size(), 171u);
    }
}

TEST_F (KitStore, DismissedMenuChangesNothing)
{
    fillStore (2);
    const auto bytesBefore = storeFile().loadFileAsString();

    auto p = makeProcessor();
    // Answer 0 is what JUCE's menus give when the user closes them without choosing. Both menus
    // must still have been shown, which the count of two below checks.
    MenuChooser chooser (*p, 0);
    const auto before = snapshotOf (*p);

    p->getKits();
    p->deleteKit();

    EXPECT_EQ (chooser.shown.size(), 2u);
    EXPECT_EQ (p->kitChoice, 0);
    EXPECT_EQ (snapshotOf (*p), before);
    // The label a new processor starts with here, so neither call has touched it.
    EXPECT_EQ (p->kitLabel.getText(), "Samba Lento");
    EXPECT_EQ (storeFile().loadFileAsString(), bytesBefore);
}

TEST_F (KitStore, FileTheXmlReaderMustNotSeeIsSetAsideAtStartAndKept)
{
    const std::vector<std::pair<const char*, std::string>> files {
        // A processing instruction among the elements: JUCE's reader never returns.
        { "processing instruction", "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"popnum\" val=\"1\"/>\n"
                                    "  <?pi x?>text\n  <VALUE name=\"kitname0\" val=\"Mine\"/>\n</PROPERTIES>\n" },
        // Bytes that are not UTF-8: the reader steps past the end of its buffer.
        { "invalid UTF-8", "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"kitname0\" val=\"\xff\xff\xff\"/>\n</PROPERTIES>\n" },
    };

    for (const auto& [what, bytes] : files)
    {
        SCOPED_TRACE (what);
        storeFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (storeFile().replaceWithData (bytes.data(), bytes.size()));

        auto p = makeProcessor();
        const auto setAside = storeFile().getSiblingFile ("Vemplor.settings.unreadable");
        juce::MemoryBlock kept;
        // The copy must hold the original bytes exactly, so that the user's kits can still be
        // recovered by hand.
        ASSERT_TRUE (setAside.loadFileAsData (kept));
        EXPECT_EQ (kept, juce::MemoryBlock (bytes.data(), bytes.size()));

        MenuChooser chooser (*p, 1);
        p->getKits();
        EXPECT_TRUE (chooser.shown.empty());

        saveKit (*p, kitNumber (1));
        EXPECT_EQ (fileValue ("popnum"), "1");
        EXPECT_EQ (kitInFile (0), kitNumber (1));
        // Without this, the next file could find the copy left by this one.
        setAside.deleteFile();
        storeFile().deleteFile();
    }
}

TEST_F (KitStore, NamesAndKeysThatLookLikeXmlAreStoredAsTyped)
{
    // Text with markup in it, even what would hang JUCE's XML reader if it were ever parsed, is kept
    // as text: escaped in the file, read back unchanged, and never freezing "Save".
    auto p = makeProcessor();
    auto kit = kitNumber (3);
    kit.name = "<a><?pi x?>b</a>";
    kit.keys[2] = "<b>Samba</b>";
    saveKit (*p, kit);

    // Skips the XML declaration, the one place where "<?" belongs. Escaping turns the name's own
    // "<?pi" into "&lt;?pi", so no second "<?" may follow.
    EXPECT_FALSE (storeFile().loadFileAsString().fromFirstOccurrenceOf ("?>", false, false).contains ("<?"));

    auto reopened = makeProcessor();
    // The list is read before the kits, the order kept here before looking at slot 0 and its track
    // 2.
    reopened->retrievePop();
    reopened->retrieveKit();
    EXPECT_EQ (reopened->kitNames[0], kit.name);
    EXPECT_EQ (reopened->kitInst[0][2], kit.keys[2]);
}
