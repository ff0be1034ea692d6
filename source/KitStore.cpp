#include "Main.h"
#include "XmlSafety.h"

#include <string_view>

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
    if (! isStoredAsText (text) || isUnsafeForXmlReader (text.data(), text.size(), maxTagsInFile))
        return file.moveFileTo (file.getSiblingFile (file.getFileName() + ".unreadable").getNonexistentSibling (false));
    return true;
}

/** Where a store lives that can neither be read nor written: a file can never be created inside
    an existing file or device, so every read finds nothing and every save fails quietly. */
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
    pending, also after a failure. What failed to reach the disk stays in memory and goes with the
    next save or delete. True when the whole store is on disk. */
bool writeWholeStore (juce::PropertiesFile& store)
{
    store.setNeedsToBeSaved (false);

    const auto file = store.getFile();
    const auto text = store.createXml ("PROPERTIES")->toString();

    if (file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile written (file);
    {
        // Unbuffered, so that a short write shows in write()'s result rather than vanishing in flush().
        juce::FileOutputStream out (written.getFile(), 0);

        if (! out.openedOk() || ! out.write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return written.overwriteTargetFileWithTemporary();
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

/** The slot a user-kit menu result names, or -1 when it names none of the stored kits. */
int chosenSlot (int menuResult, size_t count)
{
    return menuResult >= 1 && static_cast<size_t> (menuResult) <= count ? menuResult - 1 : -1;
}
} // namespace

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
        options.folderName = folderThatCannotExist (options.getDefaultFile());

    appProperties.setStorageParameters (options);
    storeLock = std::make_unique<juce::InterProcessLock> (storeLockName (options.getDefaultFile()));

    const auto file = storeOf (appProperties).getFile();

    if (! file.existsAsFile())
        file.create();
}

void MultiOutSynth::retrievePop()
{
    const ScopedStoreLock lock (storeLock.get());
    auto& store = storeOf (appProperties);

    // Kits that did not reach the disk are newer than the file, which would lose them.
    if (! storeIsAheadOfFile)
        reloadStore (store);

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
        return;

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
    storeIsAheadOfFile = ! writeWholeStore (store);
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
    storeIsAheadOfFile = ! writeWholeStore (store);
}
