#include "Main.h"
#include "XmlSafety.h"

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

/** A store file that the reader must not be given is moved aside (never deleted, nor over an
    earlier one), so the program starts with an empty store and the user's bytes are still there.
    False when such a file could not be moved (a read-only folder): it is still in place. */
bool setAsideUnreadableStore (const juce::File& file)
{
    // A real store holds under two hundred elements, even with ten kits whose names look like XML.
    constexpr int maxTagsInFile = 4096;
    juce::MemoryBlock bytes;
    if (file.existsAsFile() && file.loadFileAsData (bytes)
        && isUnsafeForXmlReader (static_cast<const char*> (bytes.getData()), bytes.getSize(), maxTagsInFile))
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
    put the cut-off file in place of the store, losing every kit; so the store is written here, and
    the properties file is told that nothing is pending, also after a failure, so that neither its
    timer nor its destructor writes the store that way. What failed to reach the disk stays in memory
    and goes with the next save or delete. */
void writeWholeStore (juce::PropertiesFile& store)
{
    store.setNeedsToBeSaved (false);

    const auto file = store.getFile();
    const auto text = store.createXml ("PROPERTIES")->toString();

    if (file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return;

    juce::TemporaryFile written (file);
    {
        // Unbuffered, so that a short write shows in write()'s result rather than vanishing in flush().
        juce::FileOutputStream out (written.getFile(), 0);

        if (! out.openedOk() || ! out.write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            return;

        out.flush();

        if (out.getStatus().failed())
            return;
    }

    written.overwriteTargetFileWithTemporary();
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

    // A file that is unsafe to read and cannot be moved aside stays as it is, unread and never
    // written over: this run keeps its kits in memory only.
    if (! setAsideUnreadableStore (options.getDefaultFile()))
        options.folderName = folderThatCannotExist (options.getDefaultFile());

    appProperties.setStorageParameters (options);

    const auto file = storeOf (appProperties).getFile();

    if (! file.existsAsFile())
        file.create();
}

void MultiOutSynth::retrievePop()
{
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
    writeWholeStore (store);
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
    const auto count = storedKitCount (store);
    const auto deleted = chosenSlot (kitChoice, count);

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
    writeWholeStore (store);
}
