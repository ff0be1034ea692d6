#include "Background.h"

#include <array>
#include <cmath>
#include <vector>

// Everything is placed around the editor's fixed control rectangles: the eight track strips, the
// caption column beside them, the master, kit and effect column on the right and the kit name at
// the top. The editor draws the controls and captions; this draws only what lies beneath them.
namespace vemplor::picture
{
namespace
{
using Rect = juce::Rectangle<float>;
using Point = juce::Point<float>;

namespace colour
{
const juce::Colour ground{0xff080b0e};
const juce::Colour wave{0xff0d1217};
const juce::Colour panelTop{0xff161d24};
const juce::Colour panelBottom{0xff0e1318};
const juce::Colour panelEdge{0xff26303a};
const juce::Colour panelHighlight{0xff2e3944};
const juce::Colour inset{0xff090c10};
const juce::Colour well{0xff020304};
const juce::Colour insetEdge{0xff212a33};
const juce::Colour rule{0xff1e262e};
const juce::Colour tick{0xff3a4653};
const juce::Colour tickStrong{0xff5c6977};
const juce::Colour shadow{0xff030405};

// The samba accents, toned down so that they never compete with the controls.
const juce::Colour green{0xff1f8f4f};
const juce::Colour gold{0xffe2b33c};
const juce::Colour goldDeep{0xffb8801c};
const juce::Colour blue{0xff2d62ad};
const juce::Colour restDot{0xff27313b};
} // namespace colour

constexpr std::array<float, 8> stripLeft{50, 102, 152, 202, 253, 304, 354, 404};
constexpr std::array<float, 8> faderLeft{68, 118, 168, 220, 271, 322, 373, 423};
constexpr float stripTop = 92.0f;
constexpr float stripBottom = 458.0f;
constexpr float pitchRowCentre = 379.0f;
constexpr float panRowCentre = 429.0f;

// JUCE's rotary sliders sweep from 216 to 504 degrees, clockwise from twelve o'clock.
constexpr float rotaryStart = juce::MathConstants<float>::pi * 1.2f;
constexpr float rotaryEnd = juce::MathConstants<float>::pi * 2.8f;

// A fader's travel: the slider's bounds less the thumb's radius at each end.
constexpr float faderZeroY = 263.0f;
constexpr float faderFullY = 157.0f;

struct GuideRow
{
    float top, bottom;
    juce::Colour colour; // the colour of the row's controls, so that the marks read as a legend
};

const std::array<GuideRow, 7> guideRows{{
    {100, 108, juce::Colour (0xffb3392f)}, // key
    {117, 137, juce::Colour (0xffc47a22)}, // load
    {150, 270, juce::Colour (0xff6b4fb8)}, // volume
    {282, 302, juce::Colour (0xff9aa3ad)}, // mute
    {320, 340, juce::Colour (0xffb9a57c)}, // inst
    {356, 402, juce::Colour (0xff1f8f4f)}, // pitch
    {406, 452, juce::Colour (0xff6f7a86)}, // pan
}};

// Lines between the rows of a strip.
constexpr std::array<float, 5> rowRules{113.5f, 144.5f, 276.5f, 311.5f, 346.5f};

struct Caption
{
    const char* text;
    float fontHeight;
    Rect box;
};

// Captions whose letters the scale marks keep clear of. Those between knobs, and the grey ones that
// the panel would make too faint, sit on plates of their own.
const Caption masterCaption{"Master", 12, {596, 42, 65, 65}};
const Caption drumKitsCaption{"Drum Kits", 12, {593, 195, 70, 20}};
const Caption fxCaption{"Fx", 12, {596, 300, 65, 65}};
const std::array<Caption, 5> platedCaptions{{
    {"Pitch", 10, {217, 346, 70, 20}},
    {"Pan", 10, {217, 400, 70, 20}},
    {"hpf", 10, {584, 388, 70, 20}},
    {"lpf", 10, {634, 388, 70, 20}},
    {"rev", 10, {610, 436, 70, 20}},
}};

// The caption boxes of the column beside the strips: key, load, volume, mute, inst.
const std::array<Rect, 5> legendPlates{{{460, 95, 70, 20}, {460, 117, 70, 20}, {460, 193, 70, 20}, {460, 282, 70, 20}, {460, 320, 70, 20}}};

// Every text button's rectangle: key, load, mute and pad rows per track, the track effect toggles
// and the kit panel's four places.
std::vector<Rect> buttonPlaces()
{
    constexpr std::array<float, 8> keyX{73, 123, 173, 225, 276, 327, 378, 428};
    constexpr std::array<float, 8> loadX{61, 111, 161, 213, 264, 314, 365, 416};
    constexpr std::array<float, 8> muteX{64, 114, 166, 217, 268, 318, 369, 418};
    constexpr std::array<float, 8> padX{52, 103, 154, 205, 256, 307, 358, 409};

    std::vector<Rect> places;
    for (size_t i = 0; i < keyX.size(); ++i)
    {
        places.emplace_back (keyX[i], 100.0f, 8.0f, 8.0f);
        places.emplace_back (loadX[i], 117.0f, 30.0f, 20.0f);
        places.emplace_back (muteX[i], 282.0f, 24.0f, 20.0f);
        places.emplace_back (padX[i], 320.0f, 45.0f, 20.0f);
    }
    for (const auto corner : {Point{478, 377}, Point{514, 377}, Point{478, 416}, Point{514, 416}})
        places.emplace_back (corner.x, corner.y, 24.0f, 20.0f);
    for (const auto y : {120.0f, 160.0f, 230.0f, 270.0f})
        places.emplace_back (593.0f, y, 70.0f, 20.0f);
    return places;
}

// The three effect-on toggles inside their knobs.
const std::array<Rect, 3> effectToggles{{{614, 360, 8, 8}, {664, 360, 8, 8}, {639, 410, 8, 8}}};

// A samba tamborim figure over two bars of sixteenths.
constexpr const char* rhythm = "x.xx.x.x.xx.x.x.";

/** Where a centred caption's letters fall inside its box, with a little air around them. */
Rect inkOf (const Caption& caption)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font (juce::FontOptions (caption.fontHeight)), caption.text, 0.0f, 0.0f);
    const auto textWidth = glyphs.getBoundingBox (0, -1, true).getWidth();
    return Rect (textWidth, caption.fontHeight).withCentre (caption.box.getCentre()).expanded (3.0f, 1.0f);
}

const std::vector<Rect>& keepClear()
{
    static const std::vector<Rect> areas = []
    {
        std::vector<Rect> result{inkOf (masterCaption), inkOf (fxCaption)};
        for (const auto& c : platedCaptions)
            result.push_back (inkOf (c));
        for (const auto& t : effectToggles)
            result.push_back (t.expanded (2.0f));
        return result;
    }();
    return areas;
}

bool isClear (Rect area)
{
    for (const auto& r : keepClear())
        if (r.intersects (area))
            return false;
    return true;
}

Point onCircle (Point centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}

void fillPanel (juce::Graphics& g, Rect area, float corner, juce::Colour top, juce::Colour bottom)
{
    // A soft drop shadow first, so that panels sit on the ground rather than in it.
    g.setColour (colour::shadow.withAlpha (0.7f));
    g.fillRoundedRectangle (area.translated (0.0f, 2.0f).expanded (1.0f), corner + 1.0f);

    g.setGradientFill (juce::ColourGradient (top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle (area, corner);

    g.setColour (colour::panelEdge);
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);

    g.setColour (colour::panelHighlight);
    g.drawHorizontalLine (juce::roundToInt (area.getY() + 1.0f), area.getX() + corner, area.getRight() - corner);
}

void fillInset (juce::Graphics& g, Rect area, float corner)
{
    g.setColour (colour::inset);
    g.fillRoundedRectangle (area, corner);
    g.setColour (colour::insetEdge);
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
}

void drawRule (juce::Graphics& g, float y, float left, float right, juce::Colour c)
{
    g.setColour (c);
    g.fillRect (Rect (left, y - 0.5f, right - left, 1.0f));
}

/** A rule on each side of a centred section title. */
void drawTitleRules (juce::Graphics& g, const Caption& caption, float left, float right)
{
    const auto ink = inkOf (caption);
    const auto y = ink.getCentreY();
    drawRule (g, y, left, ink.getX() - 3.0f, colour::tick);
    drawRule (g, y, ink.getRight() + 3.0f, right, colour::tick);
}

/** Scale marks around a knob, one per step, over the rotary sweep. */
void drawKnobScale (juce::Graphics& g, Point centre, float inner, float outer, int steps, int strongStep)
{
    for (int i = 0; i <= steps; ++i)
    {
        const auto angle = rotaryStart + (rotaryEnd - rotaryStart) * static_cast<float> (i) / static_cast<float> (steps);
        const bool strong = i == 0 || i == steps || i == strongStep;
        const auto from = onCircle (centre, inner, angle);
        const auto to = onCircle (centre, strong ? outer + 1.0f : outer, angle);
        if (! isClear (Rect (from, to).expanded (1.0f)))
            continue;
        g.setColour (strong ? colour::tickStrong : colour::tick);
        g.drawLine ({from, to}, strong ? 1.4f : 1.0f);
    }
}

/** A shallow dish behind a knob. */
void drawKnobWell (juce::Graphics& g, Point centre, float radius)
{
    const auto disc = Rect (radius * 2.0f, radius * 2.0f).withCentre (centre);
    g.setGradientFill (juce::ColourGradient (colour::shadow, centre.x, centre.y - radius, colour::panelTop, centre.x, centre.y + radius, false));
    g.fillEllipse (disc);
    g.setColour (colour::insetEdge);
    g.drawEllipse (disc.reduced (0.5f), 1.0f);
}

/** Buttons sit in recesses much darker than their faces, so they stand out from the panels. */
void drawButtonWells (juce::Graphics& g)
{
    for (const auto& place : buttonPlaces())
    {
        const auto well = place.expanded (1.5f);
        const auto corner = juce::jmin (7.0f, well.getHeight() * 0.5f);
        g.setColour (colour::well);
        g.fillRoundedRectangle (well, corner);
        g.setColour (colour::insetEdge);
        g.drawRoundedRectangle (well.expanded (0.5f), corner + 0.5f, 1.0f);
    }
}

void drawGround (juce::Graphics& g)
{
    g.fillAll (colour::ground);

    // Promenade waves, barely lighter than the ground: each band's edges are sines a little out of
    // phase, so the bands swell and thin like the mosaic they recall.
    constexpr float wavelength = 120.0f, amplitude = 9.0f, spacing = 30.0f, thickness = 11.0f;
    constexpr float k = juce::MathConstants<float>::twoPi / wavelength;
    g.setColour (colour::wave);
    for (int row = -1; static_cast<float> (row) * spacing < static_cast<float> (height) + spacing; ++row)
    {
        const auto y0 = static_cast<float> (row) * spacing;
        juce::Path band;
        band.startNewSubPath (0.0f, y0 + amplitude * std::sin (0.0f));
        for (int x = 4; x <= width; x += 4)
            band.lineTo (static_cast<float> (x), y0 + amplitude * std::sin (k * static_cast<float> (x)));
        for (int x = width; x >= 0; x -= 4)
            band.lineTo (static_cast<float> (x), y0 + thickness + amplitude * std::sin (k * static_cast<float> (x) + 0.9f));
        band.closeSubPath();
        g.fillPath (band);
    }
}

/** Three thin bands in the samba colours across the foot of the window. */
void drawFooter (juce::Graphics& g)
{
    const std::array<juce::Colour, 3> bands{colour::green, colour::gold, colour::blue};
    for (size_t i = 0; i < bands.size(); ++i)
    {
        g.setColour (bands[i].withAlpha (0.55f));
        g.fillRect (Rect (0.0f, 467.0f + 4.0f * static_cast<float> (i), static_cast<float> (width), 2.0f));
    }
}

void drawRhythm (juce::Graphics& g, Point start, float step)
{
    for (int i = 0; rhythm[i] != '\0'; ++i)
    {
        // A little extra space between beats, so the figure reads in fours.
        const auto x = start.x + step * static_cast<float> (i) + 4.0f * static_cast<float> (i / 4);
        const Point centre{x, start.y};
        if (rhythm[i] == 'x')
        {
            const auto radius = i % 8 == 0 ? 3.4f : 2.6f;
            g.setColour ((i % 8 == 0 ? colour::gold : colour::green).withAlpha (0.9f));
            g.fillEllipse (Rect (radius * 2.0f, radius * 2.0f).withCentre (centre));
        }
        else
        {
            g.setColour (colour::restDot);
            g.drawEllipse (Rect (4.0f, 4.0f).withCentre (centre), 1.0f);
        }
    }
}

void drawTitle (juce::Graphics& g)
{
    const Rect area{44.0f, 14.0f, 260.0f, 54.0f};
    const juce::String title ("Vemplor");
    g.setFont (juce::Font (juce::FontOptions (50.0f).withStyle ("Bold")));

    g.setColour (colour::shadow);
    g.drawText (title, area.translated (2.0f, 2.0f), juce::Justification::centredLeft, false);

    g.setGradientFill (juce::ColourGradient (colour::gold, 0.0f, area.getY() + 8.0f, colour::goldDeep, 0.0f, area.getBottom() - 8.0f, false));
    g.drawText (title, area, juce::Justification::centredLeft, false);

    drawRhythm (g, {49.0f, 78.0f}, 12.0f);
}

/** The kit and track names sit on a dark display at the top. */
void drawNameDisplay (juce::Graphics& g)
{
    const Rect panel{360.0f, 12.0f, 194.0f, 66.0f};
    fillPanel (g, panel, 6.0f, colour::panelTop, colour::panelBottom);
    fillInset (g, panel.reduced (5.0f), 4.0f);
    drawRule (g, 45.0f, panel.getX() + 12.0f, panel.getRight() - 12.0f, colour::rule);

    // A lime key at the start of each line, the caption's own colour, dimmed.
    g.setColour (juce::Colours::lime.withAlpha (0.45f));
    for (const auto y : {30.0f, 60.0f})
        g.fillRoundedRectangle (Rect (3.0f, 10.0f).withCentre ({panel.getX() + 12.0f, y}), 1.5f);
}

void drawStrip (juce::Graphics& g, size_t track)
{
    const Rect body{stripLeft[track] + 1.0f, stripTop, 48.0f, stripBottom - stripTop};
    fillPanel (g, body, 5.0f, colour::panelTop, colour::panelBottom);

    // A cap in the samba colours, one after the other along the strips.
    const std::array<juce::Colour, 3> caps{colour::green, colour::gold, colour::blue};
    {
        juce::Graphics::ScopedSaveState clip (g);
        juce::Path outline;
        outline.addRoundedRectangle (body, 5.0f);
        g.reduceClipRegion (outline);
        g.setColour (caps[track % caps.size()].withAlpha (0.8f));
        g.fillRect (body.withHeight (3.0f));
    }

    for (const auto y : rowRules)
        drawRule (g, y, body.getX() + 5.0f, body.getRight() - 5.0f, colour::rule);

    // The fader's slot and a scale on both sides, a longer mark at the ends and the middle.
    const auto fader = faderLeft[track];
    fillInset (g, Rect (fader + 4.0f, faderFullY - 4.0f, 7.0f, faderZeroY - faderFullY + 8.0f), 3.5f);
    for (int i = 0; i <= 10; ++i)
    {
        const auto y = faderZeroY - (faderZeroY - faderFullY) * static_cast<float> (i) / 10.0f;
        const bool strong = i % 5 == 0;
        const auto length = strong ? 6.0f : 4.0f;
        g.setColour (strong ? colour::tickStrong : colour::tick);
        g.fillRect (Rect (fader - 2.0f - length, y - 0.5f, length, 1.0f));
        g.fillRect (Rect (fader + 17.0f, y - 0.5f, length, 1.0f));
    }

    const auto centreX = stripLeft[track] + 25.0f;
    drawKnobWell (g, {centreX, pitchRowCentre}, 19.5f);
    drawKnobScale (g, {centreX, pitchRowCentre}, 20.5f, 23.0f, 12, 6);
    drawKnobWell (g, {centreX, panRowCentre}, 19.5f);
    drawKnobScale (g, {centreX, panRowCentre}, 20.5f, 23.0f, 10, 5);
}

/** A short bar per row: on the strips' left edge and in the caption column. */
void drawRowGuides (juce::Graphics& g)
{
    for (const auto& row : guideRows)
    {
        g.setColour (row.colour.withAlpha (0.85f));
        for (const auto x : {45.0f, 459.5f})
            g.fillRoundedRectangle (Rect (x, row.top, 2.5f, row.bottom - row.top), 1.0f);
    }
}

void drawCaptionPlates (juce::Graphics& g)
{
    for (const auto& c : platedCaptions)
        fillInset (g, inkOf (c).expanded (2.0f, 1.0f), 3.0f);
}

void drawCaptionColumn (juce::Graphics& g)
{
    const Rect column{457.0f, stripTop, 88.0f, stripBottom - stripTop};
    fillPanel (g, column, 5.0f, colour::panelTop.darker (0.15f), colour::panelBottom);
    for (const auto y : rowRules)
        drawRule (g, y, column.getX() + 8.0f, column.getRight() - 5.0f, colour::rule);

    // Name plates for the row captions, level with the controls they name.
    for (const auto& row : legendPlates)
        fillInset (g, Rect (60.0f, 16.0f).withCentre (row.getCentre()), 3.0f);

    // The four track effect toggles share a tray under their caption.
    fillInset (g, {472.0f, 349.0f, 70.0f, 94.0f}, 4.0f);
}

void drawSideColumn (juce::Graphics& g)
{
    const Rect column{570.0f, 4.0f, 118.0f, 458.0f};
    fillPanel (g, column, 6.0f, colour::panelTop, colour::panelBottom);

    drawRule (g, 101.5f, column.getX() + 8.0f, column.getRight() - 8.0f, colour::rule);
    drawRule (g, 306.5f, column.getX() + 8.0f, column.getRight() - 8.0f, colour::rule);

    // Master: unity gain (1.0 of 1.5) gets the gold mark.
    const Point master{628.5f, 42.5f};
    drawKnobWell (g, master, 27.5f);
    drawKnobScale (g, master, 28.5f, 31.0f, 15, 10);
    {
        const auto unity = rotaryStart + (rotaryEnd - rotaryStart) * 10.0f / 15.0f;
        g.setColour (colour::gold.withAlpha (0.9f));
        g.drawLine ({onCircle (master, 28.5f, unity), onCircle (master, 32.5f, unity)}, 1.6f);
    }
    drawTitleRules (g, masterCaption, column.getX() + 9.0f, column.getRight() - 9.0f);

    // Drum kits: a dot before each button in its text colour, and rules around the section title.
    const std::array<std::pair<float, juce::Colour>, 4> kitButtons{{
        {130.0f, juce::Colours::lightgreen},
        {170.0f, juce::Colours::lightgreen},
        {240.0f, juce::Colours::orange},
        {280.0f, juce::Colours::red},
    }};
    for (const auto& [y, c] : kitButtons)
    {
        g.setColour (c.withAlpha (0.6f));
        g.fillEllipse (Rect (5.0f, 5.0f).withCentre ({583.5f, y}));
    }
    drawTitleRules (g, drumKitsCaption, column.getX() + 9.0f, column.getRight() - 9.0f);

    // Effects.
    drawTitleRules (g, fxCaption, column.getX() + 9.0f, column.getRight() - 9.0f);
    for (const auto centre : {Point{603, 379}, Point{653, 379}, Point{628, 429}})
    {
        drawKnobWell (g, centre, 19.5f);
        drawKnobScale (g, centre, 20.5f, 23.0f, 10, -1);
    }
}
} // namespace

juce::Image drawBackground()
{
    juce::Image picture (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (picture);

    drawGround (g);
    drawFooter (g);
    drawTitle (g);
    drawNameDisplay (g);
    for (size_t track = 0; track < stripLeft.size(); ++track)
        drawStrip (g, track);
    drawCaptionColumn (g);
    drawRowGuides (g);
    drawSideColumn (g);
    drawCaptionPlates (g);
    drawButtonWells (g);
    return picture;
}
} // namespace vemplor::picture
