#include "XmlSafety.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
/** Strict UTF-8: every lead byte followed by exactly its continuation bytes, no overlong forms, no
    surrogates, nothing above U+10FFFF. (JUCE's own check does not look at the continuation bytes.) */
bool isValidUtf8 (std::string_view text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char> (text[i]);
        const int extra = lead < 0x80 ? 0 : lead >= 0xc2 && lead <= 0xdf ? 1 : lead >= 0xe0 && lead <= 0xef ? 2
                                                                          : lead >= 0xf0 && lead <= 0xf4 ? 3 : -1;
        if (extra < 0 || text.size() - i <= static_cast<size_t> (extra))
            return false;

        auto codePoint = static_cast<unsigned> (lead & (0x7f >> extra));
        for (int k = 1; k <= extra; ++k)
        {
            const auto next = static_cast<unsigned char> (text[i + static_cast<size_t> (k)]);
            if ((next & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        const unsigned smallest[] = { 0, 0x80, 0x800, 0x10000 };
        if (codePoint < smallest[extra] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += static_cast<size_t> (extra) + 1;
    }
    return true;
}

/** Any "<!" that opens neither a comment nor a CDATA section. A document type makes the reader
    expand entities by unbounded recursion and load the files it names; anything else spelled this
    way has no use in what the program writes, so it is refused wherever it stands (inside a comment
    too) rather than by following the reader's idea of where a declaration may go. */
bool holdsMarkupDeclaration (std::string_view text)
{
    for (auto at = text.find ("<!"); at != std::string_view::npos; at = text.find ("<!", at + 2))
    {
        const auto rest = text.substr (at + 2);

        if (! rest.starts_with ("--") && ! rest.starts_with ("[CDATA["))
            return true;
    }
    return false;
}
/** Any numeric character reference ("&#65;", "&#x41;") that its digits do not lead straight to a
    ';'. At the end of the text the reader steps over the end of a hexadecimal one and reads on
    past it; the program itself always closes the references it writes. */
bool holdsOpenCharacterReference (std::string_view text)
{
    for (auto at = text.find ("&#"); at != std::string_view::npos; at = text.find ("&#", at + 2))
    {
        auto next = at + 2;
        const auto hex = next < text.size() && (text[next] == 'x' || text[next] == 'X');
        next += hex ? 1 : 0;

        while (next < text.size() && (hex ? juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (text[next])) >= 0
                                          : text[next] >= '0' && text[next] <= '9'))
            ++next;

        if (next == text.size() || text[next] != ';')
            return true;
    }
    return false;
}
} // namespace

bool isUnsafeForXmlReader (const char* text, size_t numBytes, int maxTags)
{
    // The reader stops at the first zero, and so does this check.
    std::string_view view (text, static_cast<size_t> (std::find (text, text + numBytes, '\0') - text));

    if (! isValidUtf8 (view) || holdsMarkupDeclaration (view) || holdsOpenCharacterReference (view))
        return true;

    // Everything up to the document's first tag, and a declaration there, is harmless.
    const auto firstTag = view.find ('<');
    if (firstTag == std::string_view::npos)
        return false;
    view.remove_prefix (firstTag);
    if (view.starts_with ("<?xml"))
    {
        const auto declarationEnd = view.find ("?>");
        if (declarationEnd == std::string_view::npos)
            return false;
        view.remove_prefix (declarationEnd + 2);
    }

    return view.find ("<?") != std::string_view::npos
           || std::count (view.begin(), view.end(), '<') > maxTags;
}

bool isUnsafeForXmlReader (const juce::String& text, int maxTags)
{
    const auto* utf8 = text.toRawUTF8();
    return isUnsafeForXmlReader (utf8, std::strlen (utf8), maxTags);
}
