#include "KitTestSupport.h"

using namespace vemplor::test;

namespace
{
const std::vector<juce::String> factoryKeys { "Surdo", "Bdrum", "Tamb", "PanL", "PanHi", "Shaker", "Cuica1", "Cuica2" };

const std::vector<const char*> styleNames { "Samba Lento", "Samba", "Samba PA", "Samba Reggae", "Batucada",
                                            "Samba de Roda", "Partido Alto", "Muzenza", "Bossa Nova", "Afro",
                                            "Afro2", "Ixexa", "Rumba", "Bolero", "Guaguanco", "Salsa" };
} // namespace

TEST (FactoryKit, StyleMenuListsTheSixteenStyles)
{
    const auto p = makeProcessor();
    const auto items = itemsOf (p->styleMenu);
    ASSERT_EQ (items.size(), styleNames.size());

    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i]->itemID, static_cast<int> (i) + 1);
        EXPECT_EQ (items[i]->text, styleNames[i]);
        EXPECT_TRUE (items[i]->isEnabled);
        EXPECT_FALSE (items[i]->isTicked);
        EXPECT_EQ (items[i]->subMenu, nullptr);
    }
}

TEST (FactoryKit, EveryStyleLoadsTheFactoryInstrumentsAndKeepsTheTriggerNotes)
{
    auto p = makeProcessor();
    MenuChooser chooser (*p);
    auto* pitch = p->valueTreeState.getParameter ("pitch2");
    pitch->setValueNotifyingHost (0.75f);
    const auto storeFile = p->appProperties.getUserSettings()->getFile();
    const auto storeBefore = storeFile.loadFileAsString();

    for (int style = 1; style <= 16; ++style)
    {
        SCOPED_TRACE (styleNames[static_cast<size_t> (style - 1)]);

        // Leave the factory kit first: another instrument, another note, another kit name.
        chooser.result = 33;
        p->openButtonClicked (4);
        chooser.result = 26;
        p->openKeyClicked (1);
        p->kitLabel.setText ("Mine", juce::dontSendNotification);
        const auto before = snapshotOf (*p);
        ASSERT_EQ (p->trackInst[3], "Crash");

        chooser.result = style;
        chooser.shown.clear();
        p->factKit();

        EXPECT_EQ (chooser.shown, std::vector<const juce::PopupMenu*> { &p->styleMenu });
        EXPECT_EQ (keysOf (*p), factoryKeys);
        EXPECT_EQ (p->kitLabel.getText(), "Samba Lento");
        EXPECT_EQ (notesOf (*p), (std::vector<int> { 60, 38, 40, 41, 43, 45, 47, 48 }));

        for (size_t t = 0; t < 8; ++t)
        {
            EXPECT_EQ (p->instButton[t].getButtonText(), factoryKeys[t]);
            EXPECT_EQ (p->triggerNote[t].load(), p->trackNote[t].load());
            EXPECT_NE (p->sound[t].get(), before[t].sound) << "track " << t + 1;
        }
    }

    EXPECT_FLOAT_EQ (pitch->getValue(), 0.75f);
    EXPECT_EQ (storeFile.loadFileAsString(), storeBefore);
}

TEST (FactoryKit, DismissedStyleMenuChangesNothing)
{
    auto p = makeProcessor();
    MenuChooser chooser (*p, 33);
    p->openButtonClicked (2);
    p->kitLabel.setText ("Mine", juce::dontSendNotification);
    const auto before = snapshotOf (*p);

    chooser.result = 0;
    p->factKit();

    EXPECT_EQ (snapshotOf (*p), before);
    EXPECT_EQ (p->kitLabel.getText(), "Mine");
}
