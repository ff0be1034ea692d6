/*
 * Saves a processor's state, alters the XML or the bytes, restores them into a fresh processor and
 * checks parameters, tracks, label and sounds. The state is one XML element with a PARAM child per
 * parameter and the kit in its attributes, packed behind a small binary header. Restoring prints
 * trace texts to the console, which are captured because they show how far it got. A rebuilt sound
 * is recognised by its changed address.
 */
#include "KitTestSupport.h"

#include <limits>

using namespace vemplor::test;

namespace
{
// The texts add up in this order: the first for XML that could be read, even with a foreign root,
// the second when the root is the right one, the third when the first note is absent or 0. They
// are compared character by character, without line breaks.
const juce::String firstTrace = "no nulllllllllllllllllllll";
const juce::String tagTrace = "has tag naaaaaaaaaaaaameeeeeeee";
const juce::String noNotesTrace = "no abre pela primeira vezzzzzzzzzzzz";

// What a new processor has on its tracks before any restore. Tests also use it to show that a
// refused state changed nothing.
const std::vector<juce::String> firstStartKeys { "Surdo", "Bdrum", "Tamb", "PanL", "PanHi", "Shaker", "Cuica1", "Cuica2" };
const std::vector<int> defaultNotes { 36, 38, 40, 41, 43, 45, 47, 48 };

juce::MemoryBlock stateOf (MultiOutSynth& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// The result is null when the header or the XML is not accepted.
std::unique_ptr<juce::XmlElement> xmlOf (MultiOutSynth& p)
{
    const auto block = stateOf (p);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
}

// The inverse of xmlOf, used to put an edited state back into the processor's format.
juce::MemoryBlock pack (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

/** Packs any text the way the processor packs its state. */
juce::MemoryBlock packText (const juce::String& text)
{
    // Needed for text that no XmlElement would produce, such as elements that are never closed.
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    // The length counts UTF-8 bytes and not characters. The two differ as soon as the text is not
    // plain ASCII.
    out.writeInt (static_cast<int> (text.getNumBytesAsUTF8()));
    out << text;
    out.writeByte (0);
    return block;
}

/** Restores the bytes and returns what was traced meanwhile. */
std::string restore (MultiOutSynth& p, const juce::MemoryBlock& block)
{
    // The capture has to exist before the restore begins, and its text is read before it goes out
    // of scope.
    CoutCapture capture;
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    return capture.text();
}

// Returned as a vector, so comparisons check the order of the attributes too.
std::vector<juce::String> attributeNames (const juce::XmlElement& xml)
{
    std::vector<juce::String> names;

    for (int i = 0; i < xml.getNumAttributes(); ++i)
        names.push_back (xml.getAttributeName (i));

    return names;
}

// Instrument and note alternate: inst0, note0, inst1 and so on up to note7, with disKit at the
// end, 17 names in all.
std::vector<juce::String> expectedAttributeNames()
{
    std::vector<juce::String> names;

    for (int t = 0; t < 8; ++t)
    {
        names.push_back ("inst" + juce::String (t));
        names.push_back ("note" + juce::String (t));
    }

    names.push_back ("disKit");
    return names;
}

/** Moves every parameter away from its default and returns the normalised values set. */
std::map<juce::String, float> setNonDefaultParameters (MultiOutSynth& p)
{
    std::map<juce::String, float> values;

    for (const auto* id : PluginParameters::parameterIds())
    {
        auto* parameter = p.valueTreeState.getParameter (*id);
        // Chooses the far side, so the value moves by at least 0.4: a default of 0.5 goes to 0.9,
        // a default of 1 goes to 0.1.
        const auto target = parameter->getDefaultValue() > 0.5f ? 0.1f : 0.9f;
        parameter->setValueNotifyingHost (target);
        // Read back instead of reusing the target, because a parameter with fixed steps may settle
        // on a neighbouring value.
        values[*id] = parameter->getValue();
        EXPECT_NE (values[*id], parameter->getDefaultValue()) << *id;
    }

    return values;
}

// The addresses serve only as identities. They must not be followed after a restore, which may
// have released the sounds.
std::vector<const juce::SynthesiserSound*> soundsOf (const MultiOutSynth& p)
{
    std::vector<const juce::SynthesiserSound*> sounds;

    for (const auto& s : p.sound)
        sounds.push_back (s.get());

    return sounds;
}

void expectAllRebuilt (const std::vector<const juce::SynthesiserSound*>& before, const MultiOutSynth& p)
{
    const auto after = soundsOf (p);

    for (size_t t = 0; t < before.size(); ++t)
        EXPECT_NE (after[t], before[t]) << "track " << t + 1 << " was not rebuilt";
}
} // namespace

TEST (ProcessorState, FirstStartStateCarriesTheKitAfterTheParametersInOrder)
{
    const auto p = makeProcessor();
    const auto xml = xmlOf (*p);
    ASSERT_NE (xml, nullptr);

    EXPECT_TRUE (xml->hasTagName ("Vemplor"));
    EXPECT_EQ (attributeNames (*xml), expectedAttributeNames());

    for (int t = 0; t < 8; ++t)
    {
        EXPECT_EQ (xml->getStringAttribute ("inst" + juce::String (t)), firstStartKeys[static_cast<size_t> (t)]);
        EXPECT_EQ (xml->getStringAttribute ("note" + juce::String (t)), juce::String (defaultNotes[static_cast<size_t> (t)]));
    }

    EXPECT_EQ (xml->getStringAttribute ("disKit"), "Samba Lento");

    std::set<juce::String> ids;
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        ids.insert (param->getStringAttribute ("id"));

    std::set<juce::String> expected;
    for (const auto* id : PluginParameters::parameterIds())
        expected.insert (*id);

    EXPECT_EQ (ids, expected);
    // The set comparison above overlooks duplicates and children with other tags; this count does
    // not.
    EXPECT_EQ (xml->getNumChildElements(), 43);
}

TEST (ProcessorState, RoundTripRestoresParametersKitAndNamesInAFreshProcessor)
{
    auto source = makeProcessor();
    const auto values = setNonDefaultParameters (*source);
    // Changes the keys alone and leaves the source's buttons as they were, so the target's button
    // texts are compared with the keys further down.
    source->trackInst = { "Crash", "Clave", "Zab1", "Hat", "Snare", "Choc", "Cajon3", "SDSam" };
    source->trackNote[0] = 60;
    source->trackNote[7] = 83;
    // Characters with a meaning in XML have to come back unchanged.
    source->kitLabel.setText ("Noite & <Dia>", juce::dontSendNotification);
    const auto block = stateOf (*source);

    auto target = makeProcessor();
    const auto soundsBefore = soundsOf (*target);
    const auto traced = restore (*target, block);

    // The third trace is absent because the first note is 60 and not 0.
    EXPECT_EQ (traced, (firstTrace + tagTrace).toStdString());

    for (const auto& [id, value] : values)
        EXPECT_FLOAT_EQ (target->valueTreeState.getParameter (id)->getValue(), value) << id;

    EXPECT_EQ (target->parameters.pitch[2].load(), source->parameters.pitch[2].load());
    EXPECT_EQ (keysOf (*target), keysOf (*source));
    EXPECT_EQ (notesOf (*target), (std::vector<int> { 60, 38, 40, 41, 43, 45, 47, 83 }));
    EXPECT_EQ (target->kitLabel.getText(), "Noite & <Dia>");
    expectAllRebuilt (soundsBefore, *target);

    for (size_t t = 0; t < 8; ++t)
    {
        EXPECT_EQ (target->instButton[t].getButtonText(), source->trackInst[t]);
        // After a restore that rebuilds, the note in force equals the stored one.
        EXPECT_EQ (target->triggerNote[t].load(), target->trackNote[t].load());
    }

    // Saving again after the restore keeps the attributes where they stood.
    const auto again = xmlOf (*target);
    EXPECT_EQ (attributeNames (*again), expectedAttributeNames());
    EXPECT_EQ (again->getNumChildElements(), 43);
}

TEST (ProcessorState, MissingOrZeroFirstNoteGivesEveryTrackItsDefaultNote)
{
    auto source = makeProcessor();
    // The notes 70 to 77 are all usable. Only the first one is spoilt below, yet all eight tracks
    // must fall back, so the first note decides for the whole kit.
    for (size_t t = 0; t < 8; ++t)
        source->trackNote[t] = 70 + static_cast<int> (t);

    for (const bool removeNote0 : { false, true })
    {
        SCOPED_TRACE (removeNote0 ? "note0 missing" : "note0 = 0");
        auto xml = xmlOf (*source);
        if (removeNote0)
            xml->removeAttribute ("note0");
        else
            xml->setAttribute ("note0", 0);

        auto target = makeProcessor();
        const auto traced = restore (*target, pack (*xml));

        EXPECT_EQ (traced, (firstTrace + tagTrace + noNotesTrace).toStdString());
        EXPECT_EQ (notesOf (*target), defaultNotes);
        EXPECT_EQ (keysOf (*target), firstStartKeys);
    }
}

TEST (ProcessorState, StateWithoutInstrumentsRestoresTheRestButRebuildsNoSound)
{
    auto source = makeProcessor();
    const auto values = setNonDefaultParameters (*source);
    source->trackNote[0] = 50;
    source->kitLabel.setText ("Sem Nada", juce::dontSendNotification);
    auto noInst = xmlOf (*source);
    auto firstEmpty = xmlOf (*source);

    for (int t = 0; t < 8; ++t)
        noInst->removeAttribute ("inst" + juce::String (t));

    // Here the other seven instruments are still present. The outcome must be the same as with
    // none at all, so the first instrument alone decides whether sounds are rebuilt.
    firstEmpty->setAttribute ("inst0", juce::String());

    for (const auto* xml : { noInst.get(), firstEmpty.get() })
    {
        auto target = makeProcessor();
        const auto before = snapshotOf (*target);
        restore (*target, pack (*xml));

        EXPECT_TRUE (target->trackInst[0].isEmpty());
        // The stored note becomes 50 while the note in force stays as it was, since it changes
        // only with a rebuild.
        EXPECT_EQ (target->trackNote[0].load(), 50);
        EXPECT_EQ (target->kitLabel.getText(), "Sem Nada");
        EXPECT_FLOAT_EQ (target->valueTreeState.getParameter ("level")->getValue(), values.at ("level"));

        // No rebuild: sounds, buttons and the notes in force stay as they were.
        for (size_t t = 0; t < 8; ++t)
        {
            EXPECT_EQ (target->sound[t].get(), before[t].sound);
            EXPECT_EQ (target->instButton[t].getButtonText(), before[t].buttonText);
            EXPECT_EQ (target->triggerNote[t].load(), before[t].triggerNote);
        }
    }
}

TEST (ProcessorState, UnusableBytesRestoreNothingButRebuildTheCurrentSounds)
{
    // Readable XML with the wrong root. Its instrument and kit name must not be taken over.
    juce::XmlElement foreign ("SomethingElse");
    foreign.setAttribute ("inst0", "Crash");
    foreign.setAttribute ("disKit", "Alien");

    const std::string text = "<Vemplor inst0=\"Crash\"/>";
    const auto packedText = packText (text);
    ASSERT_NE (juce::AudioProcessor::getXmlFromBinary (packedText.getData(), static_cast<int> (packedText.getSize())), nullptr)
        << "the deep case below is packed the same way and must fail for its depth alone";
    juce::MemoryBlock truncated = pack (juce::XmlElement ("Vemplor"));
    // Six bytes end inside the header, whose marker and length take four bytes each.
    truncated.setSize (6);

    // Far deeper than any stack could follow element by element.
    juce::String deep;
    for (int i = 0; i < 100000; ++i)
        deep << "<a>";
    const auto deepBytes = packText ("<Vemplor inst0=\"Crash\">" + deep);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        std::string expectedTrace;
    };

    // An empty trace means that the restore stopped before the first message. The foreign root
    // gets one step further.
    const std::vector<Case> cases {
        { "empty", {}, "" },
        { "plain xml text without the binary header", juce::MemoryBlock (text.data(), text.size()), "" },
        { "truncated header", truncated, "" },
        { "foreign tag", pack (foreign), firstTrace.toStdString() },
        { "nested too deeply", deepBytes, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = makeProcessor();
        auto* level = p->valueTreeState.getParameter ("level");
        // Values that differ from a new processor's, so a reset to the defaults would be noticed
        // as well.
        level->setValueNotifyingHost (0.25f);
        p->kitLabel.setText ("Mine", juce::dontSendNotification);
        const auto before = snapshotOf (*p);

        EXPECT_EQ (restore (*p, c.bytes), c.expectedTrace);

        EXPECT_FLOAT_EQ (level->getValue(), 0.25f);
        EXPECT_EQ (p->kitLabel.getText(), "Mine");
        EXPECT_EQ (keysOf (*p), firstStartKeys);
        EXPECT_EQ (notesOf (*p), defaultNotes);

        // Even a refused state ends in a rebuild, made from the keys and notes already on the
        // tracks.
        for (size_t t = 0; t < 8; ++t)
            EXPECT_NE (p->sound[t].get(), before[t].sound) << "track " << t + 1;
    }

    auto p = makeProcessor();
    CoutCapture quiet;
    // A null pointer with a non-zero size must be turned away before the data is read.
    p->setStateInformation (nullptr, 100);
    EXPECT_EQ (quiet.text(), "");
}

TEST (ProcessorState, MissingKitNameEmptiesTheLabel)
{
    auto source = makeProcessor();
    auto xml = xmlOf (*source);
    xml->removeAttribute ("disKit");

    auto target = makeProcessor();
    restore (*target, pack (*xml));

    // A new processor shows "Samba Lento", so the absent name is applied as an empty one and the
    // old label is not kept.
    EXPECT_EQ (target->kitLabel.getText(), juce::String());
}

TEST (ProcessorState, ParameterValuesThatAreNoNumberKeepTheCurrentValue)
{
    auto source = makeProcessor();
    auto xml = xmlOf (*source);

    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
    {
        if (param->getStringAttribute ("id") == "vol3")
            param->setAttribute ("value", "nan");
        // The counterpart: a proper number in the same state must still be applied, so one bad
        // value does not spoil the rest.
        if (param->getStringAttribute ("id") == "pan2")
            param->setAttribute ("value", "0.25");
    }

    auto target = makeProcessor();
    auto* vol3 = target->valueTreeState.getParameter ("vol3");
    // Set before the restore, so that the value to be kept is known.
    vol3->setValueNotifyingHost (0.5f);
    const auto volumeBefore = target->parameters.volume[2].load();
    restore (*target, pack (*xml));

    EXPECT_FLOAT_EQ (vol3->getValue(), 0.5f);
    EXPECT_EQ (target->parameters.volume[2].load(), volumeBefore);
    EXPECT_FLOAT_EQ (target->parameters.pan[1].load(), 0.25f);
    // Saving afterwards still gives one child per parameter, including the one whose value was
    // refused.
    EXPECT_EQ (xmlOf (*target)->getNumChildElements(), 43);
}

TEST (ProcessorStateHardening, StateTheXmlReaderMustNotSeeRestoresNothing)
{
    // Packed as copyXmlToBinary packs. JUCE's reader never returns from a processing instruction
    // among the children, and steps past the end of bytes that are not UTF-8.
    const std::pair<const char*, std::string> texts[] = {
        { "processing instruction", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                    "<Vemplor inst0=\"Crash\" note0=\"60\" disKit=\"Evil\"><?pi x?>text</Vemplor>" },
        { "invalid UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Vemplor inst0=\"Crash\" disKit=\"\xff\xff\xff\"/>" },
        { "lead bytes without continuation bytes", "<?xml\xe8\xe8\xe8\xe8 version=\"1.0\"?><Vemplor inst0=\"Crash\"/>" },
        { "a sequence cut off at the end", "<?xml version=\"1.0\"?><Vemplor inst0=\"Crash\"/>\xe2\x82" },
    };

    for (const auto& [what, xml] : texts)
    {
        SCOPED_TRACE (what);
        // Packed from a std::string, because the bytes must reach the processor unaltered and a
        // juce::String is meant for valid text.
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt (static_cast<int> (xml.size()));
        out.write (xml.data(), xml.size());
        out.writeByte (0);

        auto p = vemplor::test::makeProcessor();
        vemplor::test::CoutCapture capture;
        p->setStateInformation (out.getData(), static_cast<int> (out.getDataSize()));
        // Not even the first trace appears, so these texts are refused before they count as read.
        EXPECT_EQ (capture.text(), "");
        EXPECT_EQ (p->trackInst[0], "Surdo");
        EXPECT_EQ (p->kitLabel.getText(), "Samba Lento");
    }
}

TEST (ProcessorStateHardening, TextInAnyLanguageStillRestores)
{
    // The guard against bytes that are not UTF-8 must let real UTF-8 through: accents, CJK, emoji.
    auto p = vemplor::test::makeProcessor();
    // The literal is split after \xad because the letters "ca" are hex digits and would be read as
    // part of the escape.
    p->kitLabel.setText (juce::String::fromUTF8 ("Cu\xc3\xad" "ca \xe5\xa4\xaa\xe9\xbc\x93 \xf0\x9f\xa5\x81"), juce::dontSendNotification);
    juce::MemoryBlock saved;
    p->getStateInformation (saved);

    auto restored = vemplor::test::makeProcessor();
    restored->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (restored->kitLabel.getText(), p->kitLabel.getText());
}

TEST (ProcessorStateHardening, NotesNearTheIntLimitsLeaveTheirTrackSilent)
{
    constexpr auto lowest = std::numeric_limits<int>::min() + 1;
    constexpr auto highest = std::numeric_limits<int>::max();

    // The two outermost values, the ones a pitch of 6 away from them, and the neighbours of the
    // MIDI range 0 to 127.
    for (const auto note : { lowest, lowest + 6, highest, highest - 6, -1, 128 })
    {
        // Both directions, so that the sum and the difference of note and pitch are each pushed
        // towards a limit. A note of 128 must also stay silent with pitch -6, although 122 would
        // be playable.
        for (const auto pitch : { 6, -6 })
        {
            SCOPED_TRACE ("note " + juce::String (note) + ", pitch " + juce::String (pitch));
            auto p = makeProcessor();
            auto* parameter = p->valueTreeState.getParameter ("pitch2");
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (static_cast<float> (pitch)));
            ASSERT_EQ (p->parameters.pitch[1].load(), pitch);

            auto xml = xmlOf (*p);
            // Changes the second track, because a first note of 0 would be replaced by defaults.
            // "note1" and pitch[1] count from 0 where "pitch2" counts from 1.
            xml->setAttribute ("note1", note);
            restore (*p, pack (*xml));

            // The odd note is kept as given and not limited to the MIDI range. The silence comes
            // from the sound, which answers to none of the 128 notes.
            EXPECT_EQ (p->triggerNote[1].load(), note);
            for (int midiNote = 0; midiNote < 128; ++midiNote)
                EXPECT_FALSE (p->sound[1]->appliesToNote (midiNote)) << midiNote;
        }
    }
}
