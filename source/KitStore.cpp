#include "Main.h"
#include "XmlSafety.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace
{
constexpr const char* countKey = "popnum";

juce::String nameKey (size_t slot)
{
    return "kitname" + juce::String (slot);
}

juce::String instKey (size_t slot, size_t track)
{
    return juce::String (slot) + "tr" + juce::String (track);
}

juce::String noteKey (size_t slot, size_t track)
{
    return juce::String (slot) + "note" + juce::String (track);
}

juce::PropertiesFile& storeOf (juce::ApplicationProperties& properties)
{
    // Never null once the storage parameters are set: the file object exists even when the file does not.
    return *properties.getUserSettings();
}

/** The number of stored kits, whatever the file holds: 0 to 10. */
size_t storedKitCount (juce::PropertiesFile& store)
{
    return static_cast<size_t> (juce::jlimit (0, MultiOutSynth::numKitSlots, store.getIntValue (countKey)));
}

/** The store is always written as XML. JUCE's properties file also reads two binary formats of its
    own, one of them compressed, whose strings end only at a zero byte: such a file is never ours, and
    a compressed one can unpack into any amount of memory, past the zero byte where the XML screen
    stops looking. An empty file (as made at the first start) holds no kits and is fine. */
bool isStoredAsText (std::string_view bytes)
{
    const auto first = bytes.find_first_not_of (" \t\r\n");
    return first == std::string_view::npos || bytes[first] == '<' || bytes.substr (first).starts_with ("\xef\xbb\xbf<");
}

/** Whether a value of the store holds markup of its own. The program stores only attribute values;
    JUCE's properties file writes any such markup out again as single-line text, and crashes on a
    text node followed by nested elements (its line break there is a null pointer). Only called on
    text that the XML screen has passed. */
bool holdsValueWithMarkup (const juce::File& file)
{
    const auto xml = juce::parseXML (file.loadFileAsString());

    if (xml == nullptr)
        return false;

    for (const auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getFirstChildElement() != nullptr)
            return true;

    return false;
}

/** A store file that the reader must not be given is moved aside (never deleted, nor over an
    earlier one), so the program starts with an empty store and the user's bytes are still there.
    False when such a file could not be moved (a read-only folder): it is still in place. */
bool setAsideUnreadableStore (const juce::File& file)
{
    // A real store holds under two hundred elements, even with ten kits whose names look like XML.
    constexpr int maxTagsInFile = 4096;
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return true;

    const std::string_view text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    if (! isStoredAsText (text) || isUnsafeForXmlReader (text.data(), text.size(), maxTagsInFile) || holdsValueWithMarkup (file))
        return file.moveFileTo (file.getSiblingFile (file.getFileName() + ".unreadable").getNonexistentSibling (false));
    return true;
}

/** Where a store lives that can neither be read nor written: a file can never be created inside
    an existing file or device, so every read finds nothing and every save fails. */
juce::String folderThatCannotExist (const juce::File& unreadableStore)
{
   #if JUCE_WINDOWS
    return unreadableStore.getFullPathName();
   #else
    juce::ignoreUnused (unreadableStore);
    return "/dev/null/Vemplor";
   #endif
}

/** Writes every key of the store to a file beside it and moves that over the store once all of it is
    on disk. JUCE's own save takes a write that stopped short (a full disk) for a whole one and would
    put the cut-off file in place of the store, losing every kit; so the store is written here only
    (initProperties switches JUCE's save off), and the properties file is told that nothing is
    pending, also after a failure. On failure, the reason. */
juce::Result writeWholeStore (juce::PropertiesFile& store)
{
    store.setNeedsToBeSaved (false);

    const auto file = store.getFile();
    const auto text = store.createXml ("PROPERTIES")->toString();

    if (file.isDirectory())
        return juce::Result::fail ("a folder is in its place");

    if (const auto folder = file.getParentDirectory().createDirectory(); folder.failed())
        return folder;

    juce::TemporaryFile written (file);
    {
        // Unbuffered, so that a short write shows in write()'s result rather than vanishing in flush().
        juce::FileOutputStream out (written.getFile(), 0);

        if (! out.openedOk())
            return out.getStatus();

        const auto* bytes = text.toRawUTF8();
        const auto size = static_cast<juce::int64> (text.getNumBytesAsUTF8());

        // What a short write left is written again: that write fails and says why (a full disk).
        while (out.getPosition() < size)
        {
            const auto done = out.getPosition();

            if (! out.write (bytes + done, static_cast<size_t> (size - done)) && out.getPosition() == done)
                return out.getStatus().failed() ? out.getStatus() : juce::Result::fail ("the disk took no more of it");
        }

        out.flush();

        if (out.getStatus().failed())
            return out.getStatus();
    }

    if (! written.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("the written file could not be moved into its place");

    return juce::Result::ok();
}

/** Brings the in-memory store up to the file as it is on disk now, which another copy of the program
    may have written since. A file that cannot be read leaves what is in memory as it was: a file the
    reader must not see is set aside as at start, and anything else that fails to load (a directory,
    an empty or cut-off file) would otherwise leave an empty store to be written over every kit. */
void reloadStore (juce::PropertiesFile& store)
{
    const auto file = store.getFile();

    // One that could not be moved aside is still there and must not be read either.
    if (! setAsideUnreadableStore (file) || ! file.existsAsFile())
        return;

    const auto kept = store.getAllProperties();
    store.getAllProperties().clear();

    if (! store.reload() || store.getAllProperties().size() == 0)
        store.getAllProperties() = kept;
}

/** Holds the kit store's inter-process lock while it lives; re-entrant within one processor. */
class ScopedStoreLock
{
public:
    explicit ScopedStoreLock (juce::InterProcessLock* l)
        // Another copy holds the lock only while it reads, changes and writes the file. Should it
        // never let go, the change goes ahead unlocked rather than being lost.
        : lock (l), entered (l != nullptr && l->enter (5000))
    {
    }

    ~ScopedStoreLock()
    {
        if (entered)
            lock->exit();
    }

private:
    juce::InterProcessLock* lock;
    bool entered;

    JUCE_DECLARE_NON_COPYABLE (ScopedStoreLock)
};

/** The lock's name is the path of a file beside the store's folder: JUCE keeps a lock named by an
    absolute path in that very file (on Windows it names a mutex), so copies of the program that share
    a store share the lock, kept in the user's own folder rather than a shared temporary one. */
juce::String storeLockName (const juce::File& store)
{
    return store.getParentDirectory().getSiblingFile ("Vemplor.kits.lock").getFullPathName();
}

/** The message for a kit that Save did not store. */
juce::String kitNotStored (const juce::String& kitName, const juce::String& why)
{
    return "The kit \"" + kitName + "\" " + why;
}

/** The n-th (from 0) element equal to `value`, or the end when there are no more than n of them. */
template <typename Container, typename Value>
auto nthEqual (Container& items, const Value& value, size_t n)
{
    auto found = std::find (items.begin(), items.end(), value);

    for (; n > 0 && found != items.end(); --n)
        found = std::find (std::next (found), items.end(), value);

    return found;
}

/** The slot a user-kit menu result names, or -1 when it names none of the stored kits. */
int chosenSlot (int menuResult, size_t count)
{
    return menuResult >= 1 && static_cast<size_t> (menuResult) <= count ? menuResult - 1 : -1;
}
} // namespace

void MultiOutSynth::showMessageBox (const juce::String& message)
{
    // Without a screen (a run with no window system) there is nowhere to put a box.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        juce::Logger::writeToLog (message);
        return;
    }

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Vemplor", message);
}

void MultiOutSynth::initProperties()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Vemplor";
   #if JUCE_WINDOWS
    // There the wrapper's own settings live at Vemplor\Vemplor.settings, so the kits take another name.
    options.filenameSuffix = ".kits";
   #else
    options.filenameSuffix = ".settings";
   #endif
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                             .getChildFile ("Vemplor")
                             .getFullPathName();
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // writeWholeStore is the store's only writer. JUCE's own save, on its timer and when the file
    // object goes, would put a cut-off file in place on a full disk, and hands every value that looks
    // like XML (a typed kit name) to its XML reader.
    options.doNotSave = true;

    // A file that is unsafe to read and cannot be moved aside stays as it is, unread and never
    // written over: this run keeps its kits in memory only.
    if (! setAsideUnreadableStore (options.getDefaultFile()))
    {
        unreadableStore = options.getDefaultFile();
        options.folderName = folderThatCannotExist (unreadableStore);
    }

    appProperties.setStorageParameters (options);
    storeLock = std::make_unique<juce::InterProcessLock> (storeLockName (options.getDefaultFile()));

    const auto file = storeOf (appProperties).getFile();

    if (! file.existsAsFile())
        file.create();

    storeBaseline = storeOf (appProperties).getAllProperties();
}

void MultiOutSynth::forgetUnsavedChanges()
{
    unsavedKits.clear();
    unsavedDeletions.clear();
    storeBaseline = storeOf (appProperties).getAllProperties();
}

void MultiOutSynth::catchUpWithStoreFile (bool closing)
{
    const auto nothingUnsaved = [this] { return unsavedKits.empty() && unsavedDeletions.empty(); };

    if (closing && nothingUnsaved())
        return;

    const ScopedStoreLock lock (storeLock.get());
    auto& store = storeOf (appProperties);

    store.getAllProperties() = storeBaseline;
    reloadStore (store);
    storeBaseline = store.getAllProperties();

    if (nothingUnsaved())
        return;

    retrieveKit();
    std::vector<UserKit> kits;

    for (size_t slot = 0; slot < storedKitCount (store); ++slot)
        kits.push_back ({ store.getValue (nameKey (slot)), kitInst[slot], kitNote[slot] });

    const auto fileCount = kits.size();

    // A deletion removes the kit it named, counted among the kits equal to it, so that deleting one
    // of two equal kits keeps the order of the others. One whose kit is gone is done.
    std::erase_if (unsavedDeletions, [&kits] (const KitDeletion& deleted)
    {
        const auto found = nthEqual (kits, deleted.kit, deleted.occurrence);

        if (found == kits.end())
            return true;

        kits.erase (found);
        return false;
    });

    if (nothingUnsaved())
        return;

    // The kits saved here go after the file's. Those that no longer fit are refused like a save into
    // a full store; at close nobody is left to tell.
    std::erase_if (unsavedKits, [&] (const UserKit& kit)
    {
        if (kits.size() < static_cast<size_t> (numKitSlots))
        {
            kits.push_back (kit);
            return false;
        }

        if (! closing)
            tellUser (kitNotStored (kit.name, "was not stored: ten kits are stored now. Delete one before saving it again."));

        return true;
    });

    for (size_t slot = 0; slot < numKitSlots; ++slot)
    {
        kitNames[slot] = store.getValue (nameKey (slot));

        // Slots the merge left empty are freed as a deletion frees them.
        if (slot < kits.size())
        {
            kitNames[slot] = kits[slot].name;
            kitInst[slot] = kits[slot].inst;
            kitNote[slot] = kits[slot].notes;
        }
        else if (slot < fileCount)
        {
            kitNames[slot] = {};
            kitInst[slot] = {};
            kitNote[slot] = defaultNote;
        }
    }

    store.setValue (countKey, static_cast<int> (kits.size()));
    writeToSett();
    writePop();

    // On failure memory holds the file and the changes, which wait for the next try.
    if (writeWholeStore (store).wasOk())
        forgetUnsavedChanges();
}

void MultiOutSynth::retrievePop()
{
    catchUpWithStoreFile (false);

    auto& store = storeOf (appProperties);
    const auto count = storedKitCount (store);
    userKitMenu.clear();

    for (size_t slot = 0; slot < count; ++slot)
    {
        kitNames[slot] = store.getValue (nameKey (slot));
        userKitMenu.addItem (static_cast<int> (slot) + 1, kitNames[slot], true, false);
    }
}

void MultiOutSynth::retrieveKit()
{
    auto& store = storeOf (appProperties);

    for (size_t slot = 0; slot < numKitSlots; ++slot)
    {
        for (size_t track = 0; track < numTracks; ++track)
        {
            kitInst[slot][track] = store.getValue (instKey (slot, track));
            kitNote[slot][track] = store.getIntValue (noteKey (slot, track));
        }
    }
}

bool MultiOutSynth::chooseStoredKit()
{
    retrievePop();
    retrieveKit();
    kitChoice = userKitMenu.getNumItems() > 0 ? showMenu (userKitMenu) : 0;
    return chosenSlot (kitChoice, storedKitCount (storeOf (appProperties))) >= 0;
}

void MultiOutSynth::getKits()
{
    if (chooseStoredKit())
        getKitArray();
}

void MultiOutSynth::getKitArray()
{
    if (kitChoice < 1 || kitChoice > numKitSlots)
        return;

    auto& store = storeOf (appProperties);
    const auto slot = static_cast<size_t> (kitChoice - 1);

    for (size_t track = 0; track < numTracks; ++track)
    {
        trackInst[track] = store.getValue (instKey (slot, track), kitInst[slot][track]);
        trackNote[track] = store.getIntValue (noteKey (slot, track), kitNote[slot][track]);
    }

    trackPlay();
    kitLabel.setText (kitNames[slot], juce::sendNotification);
}

void MultiOutSynth::savingKits()
{
    // From reading the store to writing it, no other copy of the program changes it.
    const ScopedStoreLock lock (storeLock.get());
    retrievePop();
    retrieveKit();

    auto& store = storeOf (appProperties);
    const auto count = storedKitCount (store);

    // There is no eleventh slot: a full store stays exactly as it is.
    if (count >= static_cast<size_t> (numKitSlots))
    {
        tellUser ("Ten kits are stored, and there is no room for more. Delete a kit before saving this one.");
        return;
    }

    kitNames[count] = kitNameEditor.getText();
    store.setValue (countKey, static_cast<int> (count) + 1);

    for (size_t track = 0; track < numTracks; ++track)
    {
        kitInst[count][track] = trackInst[track];
        kitNote[count][track] = trackNote[track];
    }

    writeToSett();
    writePop();

    // Written now rather than after the file's save delay, so a crash right after saving loses nothing.
    if (const auto written = writeWholeStore (store); written.wasOk())
    {
        forgetUnsavedChanges();
    }
    else
    {
        unsavedKits.push_back ({ kitNames[count], kitInst[count], kitNote[count] });

        // The store that could not be set aside at start is never written in this run, whatever
        // the write's own reason says about the place that stands in for it.
        if (unreadableStore != juce::File())
            tellUser (kitNotStored (kitNames[count], "is kept only while Vemplor stays open, and is lost when Vemplor closes. "
                                                     "The kit store " + unreadableStore.getFullPathName()
                                                         + " could not be read safely nor moved aside, so Vemplor writes no kits"
                                                           " in this run and leaves that file as it is."));
        else
            tellUser (kitNotStored (kitNames[count], "could not be written to " + store.getFile().getFullPathName()
                                                         + " (" + written.getErrorMessage() + "). It is kept while Vemplor stays open,"
                                                           " and written at the next kit action (User Kit, Save or Delete) once the file"
                                                           " can be written. It is lost if Vemplor is closed while the file still cannot"
                                                           " be written, or if ten kits are stored by the time it can be."));
    }
}

void MultiOutSynth::writeToSett()
{
    auto& store = storeOf (appProperties);

    for (size_t slot = 0; slot < numKitSlots; ++slot)
    {
        for (size_t track = 0; track < numTracks; ++track)
        {
            store.setValue (instKey (slot, track), kitInst[slot][track]);
            store.setValue (noteKey (slot, track), kitNote[slot][track]);
        }
    }
}

void MultiOutSynth::writePop()
{
    auto& store = storeOf (appProperties);

    for (size_t slot = 0; slot < numKitSlots; ++slot)
        store.setValue (nameKey (slot), kitNames[slot]);
}

void MultiOutSynth::deleteKit()
{
    if (chooseStoredKit())
        delKitArray();
}

void MultiOutSynth::delKitArray()
{
    auto& store = storeOf (appProperties);
    const auto picked = chosenSlot (kitChoice, storedKitCount (store));

    if (picked < 0)
        return;

    // The kit as the menu listed it. While the menu was open, another copy of the program may have
    // saved or deleted kits, so the slots are looked at again as the file holds them now.
    const auto name = kitNames[static_cast<size_t> (picked)];
    const auto inst = kitInst[static_cast<size_t> (picked)];
    const auto notes = kitNote[static_cast<size_t> (picked)];

    const ScopedStoreLock lock (storeLock.get());
    retrievePop();
    retrieveKit();
    const auto count = storedKitCount (store);

    const auto holdsPickedKit = [&] (size_t slot)
    {
        return slot < count && kitNames[slot] == name && kitInst[slot] == inst && kitNote[slot] == notes;
    };

    // The same slot when it still holds that kit, else the first that does; none when it is gone.
    auto deleted = holdsPickedKit (static_cast<size_t> (picked)) ? picked : -1;

    for (size_t slot = 0; slot < count && deleted < 0; ++slot)
        if (holdsPickedKit (slot))
            deleted = static_cast<int> (slot);

    if (deleted < 0)
        return;

    size_t equalKitsBefore = 0;

    for (size_t slot = 0; slot < static_cast<size_t> (deleted); ++slot)
        if (holdsPickedKit (slot))
            ++equalKitsBefore;

    constexpr auto lastSlot = static_cast<size_t> (numKitSlots - 1);

    for (auto slot = static_cast<size_t> (deleted); slot < lastSlot; ++slot)
        kitNames[slot] = kitNames[slot + 1];

    kitNames[lastSlot] = {};
    writePop();

    for (auto slot = static_cast<size_t> (deleted); slot < lastSlot; ++slot)
    {
        kitInst[slot] = kitInst[slot + 1];
        kitNote[slot] = kitNote[slot + 1];
    }

    kitInst[lastSlot] = {};
    kitNote[lastSlot] = defaultNote;
    writeToSett();

    store.setValue (countKey, static_cast<int> (count) - 1);

    // Written now, like a save.
    if (writeWholeStore (store).wasOk())
    {
        forgetUnsavedChanges();
        return;
    }

    // In memory the kits saved here follow the file's: such a kit is simply no longer to be written.
    const auto firstUnsaved = count - juce::jmin (count, unsavedKits.size());

    if (static_cast<size_t> (deleted) >= firstUnsaved)
        unsavedKits.erase (unsavedKits.begin() + (deleted - static_cast<int> (firstUnsaved)));
    else
        unsavedDeletions.push_back ({ { name, inst, notes }, equalKitsBefore });
}
