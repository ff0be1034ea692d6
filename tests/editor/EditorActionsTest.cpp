#include "EditorFixture.h"

using namespace vemplor::test;

namespace
{
std::string track (const char* family, int n)
{
    std::string name (family);
    name.append (std::to_string (n));
    return name;
}

enum PanelState
{
    idle,
    naming,
    afterDelete
};
} // namespace

class EditorActions : public EditorFixture
{
protected:
    EditorActions()
    {
        processor->showMenu = [this] (juce::PopupMenu& menu)
        {
            shownMenus.push_back (&menu);
            return menuChoice;
        };
        processor->tellUser = [this] (const juce::String& message) { toldUser.add (message); };
    }

    /** The pad notes waiting in the keyboard state, taken out as the next block would take them. */
    std::vector<juce::MidiMessage> queuedNotes() const
    {
        juce::MidiBuffer midi;
        processor->keyboardState.processNextMidiBuffer (midi, 0, 512, true);
        std::vector<juce::MidiMessage> notes;
        for (const auto metadata : midi)
            notes.push_back (metadata.getMessage());
        return notes;
    }

    void expectPanel (PanelState state) const
    {
        const struct
        {
            const char* name;
            bool shown[3]; // idle, naming, afterDelete
        } rows[] {
            { "factoryKitButton", { true, true, true } },
            { "userKitButton", { true, true, true } },
            { "saveKitButton", { true, false, false } },
            { "deleteKitButton", { true, false, false } },
            { "kitNameEditor", { false, true, false } },
            { "confirmSaveButton", { false, true, false } },
            { "cancelButton", { false, true, true } },
            { "deleteDoneButton", { false, false, true } },
        };
        for (const auto& row : rows)
            EXPECT_EQ (child (row.name).isVisible(), row.shown[state]) << row.name << " in state " << state;
    }

    int storedKits() const
    {
        processor->retrievePop();
        return processor->userKitMenu.getNumItems();
    }

    void storeKit (const juce::String& name) const
    {
        processor->kitNameEditor.setText (name);
        processor->savingKits();
    }

    std::vector<juce::PopupMenu*> shownMenus;
    int menuChoice = 0;
    juce::StringArray toldUser;
};

TEST_F (EditorActions, APadQueuesOneNoteOnOfItsTracksCurrentTriggerNoteAndNoNoteOff)
{
    processor->triggerNote[2] = 60; // as the key menu leaves it
    setParameter ("ismu5", 1.0f);   // a muted track's pad still plays; the block processing silences it
    const int expectedNote[] { 36, 38, 60, 41, 43, 45, 47, 48 };

    for (int n = 1; n <= 8; ++n)
    {
        SCOPED_TRACE (n);
        click (button (track ("pad", n)));
        const auto notes = queuedNotes();
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_TRUE (notes[0].isNoteOn());
        EXPECT_EQ (notes[0].getChannel(), 1);
        EXPECT_EQ (notes[0].getNoteNumber(), expectedNote[n - 1]);
        EXPECT_EQ (notes[0].getVelocity(), 25);
    }

    dispatchMessages();
    EXPECT_TRUE (queuedNotes().empty()) << "no note-off follows a pad note";

    click (button ("pad2"));
    click (button ("pad2"));
    EXPECT_EQ (queuedNotes().size(), 2u);
}

TEST_F (EditorActions, LoadAndKeyButtonsOpenTheirTracksMenus)
{
    for (int n = 1; n <= 8; ++n)
    {
        SCOPED_TRACE (n);
        shownMenus.clear();
        click (button (track ("load", n)));
        EXPECT_EQ (processor->loadTrack, n);
        click (button (track ("key", n)));
        EXPECT_EQ (processor->keyTrack, n);
        EXPECT_EQ (shownMenus, (std::vector<juce::PopupMenu*> { &processor->instMenu, &processor->keyMenu }));
    }

    menuChoice = 12; // "Surdo" in "Bass Drums"
    click (button ("load2"));
    EXPECT_EQ (processor->trackInst[1], "Surdo");
    EXPECT_EQ (button ("pad2").getButtonText(), "Surdo");

    menuChoice = 26; // "C3"
    click (button ("key3"));
    click (button ("pad3"));
    const auto notes = queuedNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].getNoteNumber(), 60);
}

TEST_F (EditorActions, SaveKitThenCancelStoresNothingAndTheNextNameFieldIsEmpty)
{
    expectPanel (idle);
    processor->kitNameEditor.setText ("left over");

    click (button ("saveKitButton"));
    expectPanel (naming);
    EXPECT_TRUE (processor->kitNameEditor.getText().isEmpty());
    EXPECT_EQ (editor->getComponentAt (600, 200), &processor->kitNameEditor) << "the field covers the caption";

    processor->kitNameEditor.setText ("typed");
    click (button ("cancelButton"));
    expectPanel (idle);
    EXPECT_EQ (processor->kitNameEditor.getText(), "typed");
    EXPECT_EQ (storedKits(), 0);

    click (button ("saveKitButton"));
    EXPECT_TRUE (processor->kitNameEditor.getText().isEmpty());
}

TEST_F (EditorActions, SaveStoresOneKitUnderTheTypedNameAndReturnsToIdle)
{
    click (button ("saveKitButton"));
    processor->kitNameEditor.setText ("Lento Mine");
    click (button ("confirmSaveButton"));

    expectPanel (idle);
    EXPECT_EQ (processor->kitNameEditor.getText(), "Lento Mine");
    ASSERT_EQ (storedKits(), 1);
    EXPECT_EQ (processor->kitNames[0], "Lento Mine");
    EXPECT_EQ (toldUser, juce::StringArray());
}

TEST_F (EditorActions, SaveIntoAFullStoreTellsTheUserAndReturnsToIdle)
{
    while (storedKits() < MultiOutSynth::numKitSlots)
        storeKit ("kit");

    click (button ("saveKitButton"));
    processor->kitNameEditor.setText ("One Too Many");
    click (button ("confirmSaveButton"));

    expectPanel (idle);
    EXPECT_EQ (storedKits(), MultiOutSynth::numKitSlots);
    EXPECT_EQ (toldUser.size(), 1);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0) << "the message goes through the hook only";
}

TEST_F (EditorActions, DeleteWithNoStoredKitShowsNoMenuAndStaysIdle)
{
    click (button ("deleteKitButton"));

    EXPECT_TRUE (shownMenus.empty());
    expectPanel (idle);
}

TEST_F (EditorActions, DeleteShowsTheUserKitsThenAsksToFinishEvenWhenDismissed)
{
    const struct
    {
        int choice;
        const char* exit;
        int kitsLeft;
    } cases[] {
        { 0, "deleteDoneButton", 2 },
        { 0, "cancelButton", 2 },
        { 1, "deleteDoneButton", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.exit << " after choice " << c.choice);
        while (storedKits() < 2)
            storeKit ("kit");
        shownMenus.clear();
        menuChoice = c.choice;

        click (button ("deleteKitButton"));
        EXPECT_EQ (shownMenus, std::vector<juce::PopupMenu*> { &processor->userKitMenu });
        EXPECT_EQ (storedKits(), c.kitsLeft);
        expectPanel (afterDelete);

        click (button (c.exit));
        expectPanel (idle);
        EXPECT_EQ (storedKits(), c.kitsLeft);
    }
}

TEST_F (EditorActions, FactoryAndUserKitWorkWhileNamingAndKeepThePanel)
{
    storeKit ("stored");
    click (button ("saveKitButton"));
    processor->kitNameEditor.setText ("half typed");
    processor->trackInst[1] = "Surdo";

    menuChoice = 16; // "Salsa" loads the factory kit like every style
    click (button ("factoryKitButton"));
    ASSERT_FALSE (shownMenus.empty());
    EXPECT_EQ (shownMenus.back(), &processor->styleMenu);
    EXPECT_EQ (processor->trackInst[1], "Bdrum");

    menuChoice = 0;
    click (button ("userKitButton"));
    ASSERT_EQ (shownMenus.size(), 2u);
    EXPECT_EQ (shownMenus.back(), &processor->userKitMenu);

    expectPanel (naming);
    EXPECT_EQ (processor->kitNameEditor.getText(), "half typed");
}

TEST_F (EditorActions, AnySliderRewritesTheTrackAndMasterValuesButOnlyItsOwnEffectSetting)
{
    processor->parameters.detachControls(); // only the editor's own callback writes now
    auto& p = processor->parameters;

    const struct
    {
        const char* moved;
        double to;
        RelaxedAtomic<float>* effectWritten;
    } cases[] {
        { "pan1", 0.65, nullptr },
        { "volume8", 0.33, nullptr },
        { "masterVolumeSlider", 1.27, nullptr },
        { "pitch4", -2, nullptr },
        { "hpfSlider", 1234.5, &p.highPassFreq },
        { "lpfSlider", 777.0, &p.lowPassFreq },
        { "reverbSlider", 0.21, &p.reverbAmount },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.moved);
        for (int n = 1; n <= 8; ++n)
        {
            slider (track ("volume", n)).setValue (0.1 * n, juce::dontSendNotification);
            slider (track ("pitch", n)).setValue (n - 5, juce::dontSendNotification);
            slider (track ("pan", n)).setValue (0.05 * n, juce::dontSendNotification);
        }
        slider ("masterVolumeSlider").setValue (0.9, juce::dontSendNotification);
        for (auto* member : { &p.masterLevel, &p.highPassFreq, &p.lowPassFreq, &p.reverbAmount })
            *member = -1.0f;
        for (size_t i = 0; i < 8; ++i)
        {
            p.volume[i] = -1.0f;
            p.pitch[i] = 99;
            p.pan[i] = -1.0f;
        }

        slider (c.moved).setValue (c.to, juce::sendNotificationSync);

        for (int n = 1; n <= 8; ++n)
        {
            const auto i = static_cast<size_t> (n - 1);
            EXPECT_FLOAT_EQ (p.volume[i], static_cast<float> (slider (track ("volume", n)).getValue()));
            EXPECT_EQ (p.pitch[i], static_cast<int> (slider (track ("pitch", n)).getValue()));
            EXPECT_FLOAT_EQ (p.pan[i], static_cast<float> (slider (track ("pan", n)).getValue()));
        }
        EXPECT_FLOAT_EQ (p.masterLevel, static_cast<float> (slider ("masterVolumeSlider").getValue()));
        for (auto* effect : { &p.highPassFreq, &p.lowPassFreq, &p.reverbAmount })
            EXPECT_FLOAT_EQ (*effect, effect == c.effectWritten ? static_cast<float> (c.to) : -1.0f);
    }
}

TEST_F (EditorActions, EachToggleWritesItsOwnFlagAndOtherButtonsWriteNone)
{
    processor->parameters.detachControls();
    auto& p = processor->parameters;

    std::vector<std::pair<std::string, RelaxedAtomic<bool>*>> toggles;
    for (int n = 1; n <= 8; ++n)
        toggles.emplace_back (track ("mute", n), &p.isMute[static_cast<size_t> (n - 1)]);
    for (int n = 3; n <= 6; ++n)
        toggles.emplace_back (track ("fx", n), &p.isTrackFxOn[static_cast<size_t> (n - 3)]);
    toggles.emplace_back ("hpfOnButton", &p.isHighPassOn);
    toggles.emplace_back ("lpfOnButton", &p.isLowPassOn);
    toggles.emplace_back ("reverbOnButton", &p.isReverbOn);

    const auto flags = [&]
    {
        std::vector<bool> all;
        for (const auto& t : toggles)
            all.push_back (t.second->load());
        return all;
    };

    for (const auto& [name, flag] : toggles)
    {
        SCOPED_TRACE (name);
        for (const auto& t : toggles)
            *t.second = false;

        click (button (name));
        EXPECT_TRUE (button (name).getToggleState());
        for (const auto& t : toggles)
            EXPECT_EQ (t.second->load(), t.second == flag) << t.first;

        click (button (name));
        EXPECT_FALSE (flag->load());
    }

    for (size_t k = 0; k < toggles.size(); ++k)
        *toggles[k].second = k % 3 == 0;
    const auto before = flags();
    for (const auto* other : { "load1", "key1", "pad1", "factoryKitButton", "userKitButton", "saveKitButton", "cancelButton" })
        click (button (other));
    EXPECT_EQ (flags(), before);
}
