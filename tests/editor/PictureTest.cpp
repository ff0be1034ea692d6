// The background picture: its generator reproduces the shipped file, the file is what the editor
// expects, and the captions stay readable over it.
#include "Background.h"
#include "EditorFixture.h"
#include "Images.h"

#include <cmath>
#include <cstring>

using namespace vemplor::test;

namespace
{
// Reads from the source tree, so the tests see the file as it is stored there and can compare it
// with the embedded copy.
juce::File shippedPicture()
{
    return juce::File (VEMPLOR_SOURCE_DIR).getChildFile ("resources").getChildFile ("sambabackpan.png");
}

// A file that cannot be read gives an empty block, which decode() turns into an invalid image.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

juce::Image decode (const juce::MemoryBlock& png)
{
    return juce::ImageFileFormat::loadFrom (png.getData(), png.getSize());
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    // Pictures of different size count as wholly different. An empty first image would still give
    // 0, so the caller asserts that it is valid beforehand.
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++differing;
    return differing;
}

uint32_t bigEndianAt (const juce::MemoryBlock& data, size_t offset)
{
    const auto* p = static_cast<const uint8_t*> (data.getData()) + offset;
    // PNG stores the highest byte first: 00 00 02 D0 is 2 * 256 + 208 = 720. Each byte is widened
    // before the shift so that the top one cannot overflow a signed int.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Undoes the sRGB curve, giving 0 to 1. Dark channels up to 10 take the straight part; 128 comes
// out near 0.216, not 0.5.
double linear (juce::uint8 channel)
{
    const auto c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
}

/** Relative luminance as the usual contrast-ratio formula defines it. */
double luminance (juce::Colour c)
{
    return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
}

// Averages light after linearising each pixel, since averaging the raw channels would misjudge
// mixed areas. The area must not be empty, as its size is the divisor.
double meanLuminance (const juce::Image& picture, juce::Rectangle<int> area)
{
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += luminance (picture.getPixelAt (x, y));
    return sum / static_cast<double> (area.getWidth() * area.getHeight());
}

/** The rectangle a centred one-line label's letters take in its parent. */
juce::Rectangle<int> inkOf (const juce::Label& label)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (label.getFont(), label.getText(), 0.0f, 0.0f);
    const auto textArea = label.getBorderSize().subtractedFrom (label.getBounds()).toFloat();
    // Text wider than the label's inner area is capped at that width, so no pixels outside it are
    // averaged.
    const auto width = juce::jmin (glyphs.getBoundingBox (0, -1, true).getWidth(), textArea.getWidth());
    return juce::Rectangle<float> (width, label.getFont().getHeight()).withCentre (textArea.getCentre()).getSmallestIntegerContainer();
}
} // namespace

TEST (BackgroundPicture, GeneratorReproducesTheShippedFile)
{
    // The title is drawn in the default typeface, so a machine with other fonts draws other letters.
    SCOPED_TRACE ("default typeface: " + juce::Font (juce::FontOptions()).getTypefacePtr()->getName().toStdString());

    const auto folder = scratchHome().getChildFile ("picture");
    ASSERT_TRUE (folder.createDirectory());
    const auto fresh = folder.getChildFile ("sambabackpan.png");
    // An empty string means the file was written; otherwise the returned text appears in the
    // failure.
    ASSERT_EQ (vemplor::picture::writeBackground (fresh), juce::String());

    const auto freshBytes = bytesOf (fresh);
    const auto shippedBytes = bytesOf (shippedPicture());
    const auto freshImage = decode (freshBytes);
    ASSERT_TRUE (freshImage.isValid());
    // Pixels are compared before bytes, so a changed drawing can be told from a changed PNG
    // encoding.
    EXPECT_EQ (differingPixels (freshImage, decode (shippedBytes)), 0);
    EXPECT_TRUE (freshBytes == shippedBytes) << "the pixels agree but the PNG encoding differs";
}

TEST (BackgroundPicture, ShippedFileIsTheOpaqueRgbaPngThatIsEmbedded)
{
    const auto png = bytesOf (shippedPicture());
    // Stops the test on a wrong size, because the checks below read at fixed offsets.
    ASSERT_EQ (png.getSize(), vemplor::picture::fileSize);

    // Signature, then IHDR: width, height, bit depth 8, colour type 6 (RGBA).
    const uint8_t signature[]{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_EQ (std::memcmp (png.getData(), signature, sizeof (signature)), 0);
    // The 8-byte signature and a 4-byte chunk length come first, which puts the name at 12, the
    // width at 16 and the height at 20.
    EXPECT_EQ (std::memcmp (static_cast<const char*> (png.getData()) + 12, "IHDR", 4), 0);
    EXPECT_EQ (bigEndianAt (png, 16), 720u);
    EXPECT_EQ (bigEndianAt (png, 20), 480u);
    EXPECT_EQ (png[24], 8);
    EXPECT_EQ (png[25], 6);

    // Opaque everywhere: the editor paints nothing beneath it.
    const auto picture = decode (png);
    ASSERT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 720, 480));
    int seeThrough = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (picture.getPixelAt (x, y).getAlpha() != 255)
                ++seeThrough;
    EXPECT_EQ (seeThrough, 0);

    // The sizes must agree before memcmp, which would otherwise read past the shorter block.
    ASSERT_EQ (static_cast<size_t> (resource_Images_sambabackpan_png_size), png.getSize());
    EXPECT_EQ (std::memcmp (resource_Images_sambabackpan_png, png.getData(), png.getSize()), 0)
        << "the build embeds another picture than resources/sambabackpan.png";
}

class PictureUnderCaptions : public EditorFixture
{
};

// Contrast of at least 4.5 to 1 between each caption's colour and the picture beneath its letters.
TEST_F (PictureUnderCaptions, EveryCaptionStandsOutFromThePicture)
{
    const auto picture = decode (bytesOf (shippedPicture()));
    ASSERT_TRUE (picture.isValid());

    int checked = 0;
    for (auto* child : editor->getChildren())
    {
        auto* label = dynamic_cast<juce::Label*> (child);
        if (label == nullptr || ! label->isVisible() || label->getText().isEmpty())
            continue;

        SCOPED_TRACE (label->getText().toStdString());
        const auto text = luminance (label->findColour (juce::Label::textColourId));
        // Label bounds serve directly as pixel coordinates, which holds only while the picture is
        // drawn unscaled from the editor's top left corner.
        const auto ground = meanLuminance (picture, inkOf (*label));
        // The lighter side goes on top, so the ratio is at least 1 either way round. White text on
        // a ground of 0.18 gives 1.05 / 0.23, about 4.57, and passes; on 0.19 it gives 4.375 and
        // fails.
        EXPECT_GE ((juce::jmax (text, ground) + 0.05) / (juce::jmin (text, ground) + 0.05), 4.5);
        ++checked;
    }
    // Keeps the test from passing when the loop skipped every child.
    EXPECT_GT (checked, 0);
}
