#pragma once

#include <array>

/** The six category submenus of the instrument menu. */
enum class InstrumentCategory
{
    bassDrums,
    snares,
    hats,
    wood,
    shells,
    extensions
};

/** One item of the instrument menu: the result ID it returns, the text it shows and the instrument key
    it gives the track (the texts are display names, the keys are rows of the instrument table). */
struct InstrumentMenuItem
{
    int resultId;
    const char* text;
    const char* key;
    InstrumentCategory category;
};

/** One submenu entry of the instrument menu. */
struct InstrumentSubmenu
{
    InstrumentCategory category;
    const char* title;
};

static constexpr int numInstrumentMenuItems = 62;
static constexpr int numInstrumentSubmenus = 6;

/** The orange item after the submenus; it applies the track's current instrument once more. */
static constexpr int loadCustomResultId = 81;

/** Every submenu item, submenu by submenu in the order the menu shows them. */
const std::array<InstrumentMenuItem, numInstrumentMenuItems>& instrumentMenuItems();

/** The submenus in the order the menu shows them. */
const std::array<InstrumentSubmenu, numInstrumentSubmenus>& instrumentSubmenus();

/** The submenu item with this result ID, or nullptr (0, "Load Custom" and unknown IDs). */
const InstrumentMenuItem* findInstrumentMenuItem (int resultId);
