// The screen in front of JUCE's XML reader: every markup declaration and every character reference
// left open is refused, wherever it stands and however it is spelled, while what the program itself
// writes (entities and all) passes.
// The inputs that really crash or hang the reader go through the program in tests/hardening.
#include "KitTestSupport.h"
#include "StoreKits.h"
#include "XmlSafety.h"

using namespace vemplor::test;

namespace
{
constexpr int manyTags = 4096;

bool isUnsafe (const std::string& text)
{
    return isUnsafeForXmlReader (text.data(), text.size(), manyTags);
}

TEST (XmlScreen, RefusesEveryMarkupDeclarationAndOpenCharacterReference)
{
    const std::pair<const char*, std::string> texts[] = {
        { "document type first", "<!DOCTYPE x [<!ENTITY a \"&xa;\">]><PROPERTIES/>" },
        { "after the XML declaration", "<?xml version=\"1.0\"?>\n<!DOCTYPE x SYSTEM \"/dev/zero\"><PROPERTIES/>" },
        { "external identifier", "<!DOCTYPE x PUBLIC \"-//a//b\" \"/dev/zero\"><Vemplor/>" },
        { "after a comment", "<!-- c --><!DOCTYPE x><Vemplor/>" },
        { "lower case", "<!doctype x><Vemplor/>" },
        { "mixed case", "<!DocType x><Vemplor/>" },
        { "entity among the elements", "<PROPERTIES><VALUE name=\"a\" val=\"1\"/><!ENTITY a \"b\"></PROPERTIES>" },
        { "parameter entity", "<!ENTITY % p SYSTEM \"/dev/zero\"><Vemplor/>" },
        { "attribute list", "<Vemplor><!ATTLIST Vemplor a CDATA #IMPLIED></Vemplor>" },
        { "CDATA in lower case", "<Vemplor><![cdata[x]]></Vemplor>" },
        { "bare at the end", "<Vemplor/><!" },
        { "after a leading byte-order mark", "\xef\xbb\xbf<!DOCTYPE x><Vemplor/>" },
        // A numeric character reference left open: at the end of the text the reader steps past it.
        { "hexadecimal reference open at the end", "<Vemplor inst0=\"Crash\">&#x" },
        { "hexadecimal digits open at the end", "<Vemplor inst0=\"Crash\">&#x41" },
        { "decimal digits open at the end", "<Vemplor inst0=\"Crash\">&#65" },
        { "reference in a value, closed by a quote", "<PROPERTIES><VALUE name=\"kitname0\" val=\"&#x41\"/></PROPERTIES>" },
    };

    for (const auto& [what, text] : texts)
        EXPECT_TRUE (isUnsafe (text)) << what;
}

TEST (XmlScreen, LetsEntitiesCommentsAndCdataThrough)
{
    // JUCE's reader replaces an entity it does not know by its name, without looking anything up
    // when there is no declaration, so "&foo;" and "%" are plain text here.
    const std::pair<const char*, std::string> texts[] = {
        { "predefined and numeric entities",
          "<Vemplor disKit=\"&amp; &lt; &gt; &quot; &apos; &#123; &#x1F;\" inst0=\"Crash\"/>" },
        { "unknown entity, percent signs", "<PROPERTIES><VALUE name=\"kitname0\" val=\"&foo; %p; 50%\"/></PROPERTIES>" },
        { "comments and CDATA", "<?xml version=\"1.0\"?>\n<!-- kits --><Vemplor><![CDATA[a <b> c]]><!---->x</Vemplor>" },
    };

    for (const auto& [what, text] : texts)
        EXPECT_FALSE (isUnsafe (text)) << what;
}

TEST (XmlScreen, NamesThatSpellDeclarationsStillRoundTrip)
{
    // Typed text is stored escaped, so a name like this never puts "<!" into the file or the state.
    const juce::String name ("<!DOCTYPE x [<!ENTITY a \"&xa;\">]>&a; <![CDATA[ %p;");
    kitStoreIn (scratchHome()).getParentDirectory().deleteRecursively();

    auto p = makeProcessor();
    auto kit = kitNumber (4);
    kit.name = name;
    saveKit (*p, kit);
    p->kitLabel.setText (name, juce::dontSendNotification);
    juce::MemoryBlock state;
    p->getStateInformation (state);
    p.reset();

    auto reopened = makeProcessor();
    EXPECT_FALSE (kitStoreIn (scratchHome()).getSiblingFile ("Vemplor.settings.unreadable").exists());
    ASSERT_EQ (kitsOf (*reopened).size(), 1u);
    EXPECT_EQ (kitsOf (*reopened)[0], kit);

    CoutCapture quiet;
    reopened->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_EQ (reopened->kitLabel.getText(), name);

    kitStoreIn (scratchHome()).deleteFile();
}
} // namespace
