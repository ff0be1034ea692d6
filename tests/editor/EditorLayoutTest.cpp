#include "EditorFixture.h"
#include "Images.h"

#include <cstdlib>

using namespace vemplor::test;

namespace
{
bool isOfKind (juce::Component& c, Kind kind)
{
    switch (kind)
    {
        case Kind::label: return dynamic_cast<juce::Label*> (&c) != nullptr;
        case Kind::button: return dynamic_cast<juce::TextButton*> (&c) != nullptr;
        case Kind::slider: return dynamic_cast<juce::Slider*> (&c) != nullptr;
        case Kind::textEditor: return dynamic_cast<juce::TextEditor*> (&c) != nullptr;
    }
    return false;
}

juce::String shownText (juce::Component& c)
{
    if (auto* l = dynamic_cast<juce::Label*> (&c))
        return l->getText();
    if (auto* b = dynamic_cast<juce::Button*> (&c))
        return b->getButtonText();
    return {};
}

juce::Image embeddedPicture()
{
    return juce::ImageFileFormat::loadFrom (resource_Images_sambabackpan_png, static_cast<size_t> (resource_Images_sambabackpan_png_size));
}
} // namespace

class EditorLayout : public EditorFixture
{
};

TEST_F (EditorLayout, EveryChildSitsAtItsPlaceInStackingOrder)
{
    ASSERT_EQ (editor->getWidth(), 720);
    ASSERT_EQ (editor->getHeight(), 480);
    ASSERT_EQ (editor->getNumChildComponents(), static_cast<int> (editorLayout.size()));

    for (size_t i = 0; i < editorLayout.size(); ++i)
    {
        const auto& place = editorLayout[i];
        SCOPED_TRACE (place.name);
        auto& c = *editor->getChildComponent (static_cast<int> (i));
        EXPECT_TRUE (isOfKind (c, place.kind));
        EXPECT_EQ (shownText (c), juce::String (place.text));
        EXPECT_EQ (c.getBounds(), place.bounds);
    }
}

TEST_F (EditorLayout, FadersTakeTheHeightBelowTheTrackStrip)
{
    editor->setSize (720, 520);

    for (int track = 1; track <= 8; ++track)
    {
        const auto& fader = slider ("volume" + std::to_string (track));
        EXPECT_EQ (fader.getY(), 150);
        EXPECT_EQ (fader.getHeight(), 160);
    }
    EXPECT_EQ (button ("pad1").getBounds(), juce::Rectangle<int> (52, 320, 45, 20));
}

TEST_F (EditorLayout, ClicksReachTheControlOnTop)
{
    const struct
    {
        juce::Point<int> where;
        const char* target;
    } cases[] {
        { { 618, 364 }, "hpfOnButton" },        // inside the high-pass knob
        { { 667, 363 }, "lpfOnButton" },        // inside the low-pass knob
        { { 642, 413 }, "reverbOnButton" },     // inside the reverb knob
        { { 600, 60 }, "masterVolumeSlider" },  // over the "Master" caption
        { { 600, 358 }, "hpfSlider" },          // over the "Fx" caption
        { { 240, 356 }, "pitch4" },             // over the "Pitch" caption
        { { 260, 410 }, "pan5" },               // over the "Pan" caption
        { { 450, 25 }, "kitLabel" },            // over the "Drum Kit:" caption
        { { 600, 200 }, "drumKitsLabel" },      // the name field is hidden
        { { 600, 240 }, "saveKitButton" },      // "Save" and "Delete?" are hidden
        { { 600, 280 }, "deleteKitButton" },
        { { 60, 325 }, "pad1" },
        { { 76, 103 }, "key1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.target);
        EXPECT_EQ (editor->getComponentAt (c.where), &child (c.target));
    }
}

TEST_F (EditorLayout, PaintDrawsThePictureUnscaledAtTheOrigin)
{
    const auto picture = embeddedPicture();
    ASSERT_EQ (picture.getWidth(), 720);
    ASSERT_EQ (picture.getHeight(), 480);

    juce::Image canvas (juce::Image::ARGB, 720, 480, true);
    {
        juce::Graphics g (canvas);
        editor->paint (g);
    }

    int differing = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 720; ++x)
            if (canvas.getPixelAt (x, y) != picture.getPixelAt (x, y))
                ++differing;
    EXPECT_EQ (differing, 0);
}

// Writes the picture to VEMPLOR_EDITOR_SNAPSHOT when set (that is how docs/editor.png is made).
TEST_F (EditorLayout, ControlsDrawThemselvesOverThePicture)
{
    const auto picture = embeddedPicture();
    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

    if (const auto* path = std::getenv ("VEMPLOR_EDITOR_SNAPSHOT"))
    {
        juce::File file (path);
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (snapshot, out));
    }

    juce::RectangleList<int> covered;
    for (auto* c : editor->getChildren())
        if (c->isVisible())
            covered.add (c->getBounds());

    int uncoveredDiffering = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 720; ++x)
            if (! covered.containsPoint ({ x, y }) && snapshot.getPixelAt (x, y) != picture.getPixelAt (x, y))
                ++uncoveredDiffering;
    EXPECT_EQ (uncoveredDiffering, 0) << "the picture shows untouched wherever no control lies";

    for (auto* c : editor->getChildren())
    {
        auto* b = dynamic_cast<juce::TextButton*> (c);
        if (b == nullptr || ! b->isVisible())
            continue;
        SCOPED_TRACE (b->getButtonText());
        int changed = 0;
        for (int y = b->getY(); y < b->getBottom(); ++y)
            for (int x = b->getX(); x < b->getRight(); ++x)
                if (snapshot.getPixelAt (x, y) != picture.getPixelAt (x, y))
                    ++changed;
        EXPECT_GT (changed, b->getWidth() * b->getHeight() / 2);
    }
}
