#pragma once

#include "PluginParameters.h"
#include "RelaxedAtomic.h"
#include "RetiredSounds.h"
#include "TrackSynth.h"

#include <array>
#include <functional>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

/** The embedded WAV bytes of one built-in sample and their length. Tracks refer to these immutable
    records through one atomic pointer, so the bytes and the length always belong together. */
struct SampleReference
{
    const unsigned char* sampleData = nullptr;
    int sampleSize = 0;
};

//==============================================================================
/** The audio processor: eight sample tracks, their menus and kits, the effect chain and the mix. */
class MultiOutSynth : public juce::AudioProcessor,
                      public juce::MidiKeyboardState::Listener
{
public:
    static constexpr int numTracks = 8;
    static constexpr int numKitSlots = 10;
    static constexpr int numFxTracks = 4;

    MultiOutSynth();
    ~MultiOutSynth() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    bool canAddBus (bool isInput) const override;
    bool canRemoveBus (bool isInput) const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void updateTrackProperties (const juce::AudioProcessor::TrackProperties& properties) override;

    void handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;

    //==============================================================================
    // Track sounds
    void trackPlay();
    void loadKitArray();
    void updateReader1();
    void updateReader2();
    void updateReader3();
    void updateReader4();
    void updateReader5();
    void updateReader6();
    void updateReader7();
    void updateReader8();
    /** Rebuilds the sound of track 1..8 from its stored note, its sample and its current pitch. */
    void updateReader (int track);

    // Instrument and trigger-note menus
    void openButtonClicked (int track);
    void openFileMenu();
    void loadwave();
    void openKeyClicked (int track);
    void openKeyMenu();
    void changenote();

    // Factory kit
    void factKit();

    // Kit store and user kits
    void initProperties();
    void retrievePop();
    void retrieveKit();
    void getKits();
    void getKitArray();
    void savingKits();
    void writeToSett();
    void writePop();
    void deleteKit();
    void delKitArray();

    //==============================================================================
    std::array<RelaxedAtomic<int>, numTracks> triggerNote;
    int pendingNote = 0;
    const std::array<int, numTracks> defaultNote { 36, 38, 40, 41, 43, 45, 47, 48 };
    /** The pitch each track's sound was built at; changes together with the sound and triggerNote. */
    std::array<RelaxedAtomic<int>, numTracks> lastPitch;
    juce::Label kitLabel { {}, {} };
    juce::Label trackNameLabel { {}, {} };
    const unsigned char* pendingSampleData = nullptr;
    int pendingSampleSize = 0;
    int loadTrack = 0;
    int keyTrack = 0;
    /** Each track's sample reference: sampleData with sampleSize, exchanged as one value. */
    std::array<RelaxedAtomic<const SampleReference*>, numTracks> sampleReference;
    std::array<juce::String, numTracks> trackInst;
    std::array<RelaxedAtomic<int>, numTracks> trackNote;
    std::array<std::array<juce::String, numTracks>, numKitSlots> kitInst;
    std::array<std::array<int, numTracks>, numKitSlots> kitNote {};
    juce::String pendingName;
    std::array<juce::TextButton, numTracks> instButton;
    std::array<juce::String, numKitSlots> kitNames;
    juce::TextEditor kitNameEditor { {}, 0 };
    juce::PopupMenu instMenu;
    juce::PopupMenu bassDrumsMenu, snaresMenu, hatsMenu, woodMenu, shellsMenu, extensionsMenu;
    juce::PopupMenu keyMenu;
    juce::PopupMenu styleMenu;
    juce::PopupMenu userKitMenu;
    int kitChoice = 0;
    juce::MidiKeyboardState keyboardState;
    juce::AudioProcessorValueTreeState valueTreeState;
    juce::UndoManager undoManager;
    PluginParameters parameters;
    juce::AudioBuffer<float> trackBuffer;
    juce::ApplicationProperties appProperties;
    std::array<juce::IIRFilter, 16> trackFilter;
    std::array<juce::Reverb, numFxTracks> trackReverb;
    juce::Reverb::Parameters reverbParams;
    juce::AudioFormatManager formatManager;
    std::array<TrackSynth, numTracks> synth;
    std::array<juce::SynthesiserSound::Ptr, numTracks> sound;

    /** Shows one of the processor's popup menus and returns the chosen result ID (0 if dismissed).
        Synchronous show() by default; tests put a chooser here instead of a display. */
    std::function<int (juce::PopupMenu&)> showMenu = [] (juce::PopupMenu& menu) { return menu.show(); };

    /** Tells the user what they must know, such as a kit that Save did not store. An asynchronous
        message box by default, never a modal loop; tests put a recorder here instead of a display. */
    std::function<void (const juce::String& message)> tellUser = showMessageBox;

    /** Called by every rebuild of track 1..8 between making its sound and exchanging it. Empty in the
        program; tests hold a rebuild here while the other thread changes the track. */
    std::function<void (int track)> beforeSoundExchange;

private:
    /** Fills the instrument, style and trigger-note menus (once, while constructing). */
    void fillMenus();

    // ---- sound engine helpers (Tracks.cpp, Processing.cpp)
    enum class RebuildThread
    {
        message,
        audio
    };

    /** Rebuilds track index i's sound from its stored note and sample at this pitch, and installs it
        with its trigger note and pitch unless a newer rebuild overtook it. */
    void rebuildTrack (size_t i, int pitch, RebuildThread thread);
    /** Every sound taken out of a track, until no voice plays it. */
    RetiredSounds retiredSounds;

    void renderTracks (juce::AudioBuffer<float>& output, const juce::MidiBuffer& midi, int numSamples);
    juce::MidiBuffer incomingMidi, rewrittenMidi, pieceMidi;
    double playbackSampleRate = 44100.0;

    // ---- menu, kit and state helpers (Menus.cpp, KitStore.cpp, State.cpp)
    /** Refreshes the kits from the store and shows the user-kit menu; true when a stored kit was chosen. */
    bool chooseStoredKit();
    /** Held from reading the kit store to writing it, so that copies of the program running at the
        same time never write over each other's kits. */
    std::unique_ptr<juce::InterProcessLock> storeLock;
    /** tellUser's default. */
    static void showMessageBox (const juce::String& message);

    /** Reads the file again and writes to it, merged with what it holds now, the changes of this
        copy that failed to reach it: at every kit operation and when closing. Holds the store lock. */
    void catchUpWithStoreFile (bool closing);
    /** Everything in memory is in the file now. */
    void forgetUnsavedChanges();

    /** One stored kit as the store's keys hold it. */
    struct UserKit
    {
        juce::String name;
        std::array<juce::String, numTracks> inst;
        std::array<int, numTracks> notes {};

        bool operator== (const UserKit&) const = default;
    };

    /** The store as last read from the file or written to it. Memory starts again from this at every
        reload, so a reload that fails never applies the unsaved changes twice. */
    juce::StringPairArray storeBaseline;
    /** Kits saved here that the file does not hold yet, in save order; in memory they follow the
        file's kits. At most ten. */
    std::vector<UserKit> unsavedKits;
    /** A kit deleted here from the file's kits but not yet from the file. Equal kits may stand in the
        store more than once; the one deleted is told by how many equal kits stand before it. */
    struct KitDeletion
    {
        UserKit kit;
        size_t occurrence = 0;
    };

    /** Deletions of the file's kits that the file does not have yet, in the order they were made.
        At most ten. */
    std::vector<KitDeletion> unsavedDeletions;
    /** The user's store file when at start it could neither be read safely nor moved aside. The store
        then lives where nothing can be written, and this file is left as it is. Empty otherwise. */
    juce::File unreadableStore;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiOutSynth)
};

/** The factory that JUCE's standalone wrapper calls to make the processor. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
