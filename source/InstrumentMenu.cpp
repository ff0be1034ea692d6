/*
 * Describes the instrument menu as two constant tables, one of items and one of submenus, linked
 * only by the category in each row. Code that builds the menu walks both tables, and a chosen
 * result ID is turned back into its row by findInstrumentMenuItem, which yields the key for the
 * track. Nothing here changes at run time, so references and pointers into the tables stay valid
 * for the whole program. The declared sizes must equal the number of rows: an extra row does not
 * compile, but a missing one leaves a zeroed row with null texts that would answer to ID 0.
 */
#include "InstrumentMenu.h"

namespace
{
using enum InstrumentCategory;

// "Cajon1" has no key of its own; it plays the same cajon as "Cajon".
constexpr std::array<InstrumentMenuItem, numInstrumentMenuItems> items { {
    { 11, "BDrum", "Bdrum", bassDrums },
    { 12, "Surdo", "Surdo", bassDrums },
    { 13, "Surdo2", "Surdo2", bassDrums },
    { 14, "Alfaia", "Alfaia", bassDrums },
    { 15, "BDIxexa", "BDIxexa", bassDrums },
    { 16, "Zabumba1", "Zab1", bassDrums },
    { 17, "Zabumba2", "Zab2", bassDrums },

    { 21, "Snare", "Snare", snares },
    { 22, "Caixa", "Caixa", snares },
    { 23, "CMaracatu", "Cmar", snares },
    { 24, "Caixa L", "Cloop", snares },
    { 25, "SDSamba", "SDSam", snares },

    { 31, "HiHat", "HiHat", hats },
    { 32, "OpenHiHat", "OpenH", hats },
    { 33, "Crash", "Crash", hats },
    { 34, "HHBaiao", "HHb", hats },
    { 355, "HHHigh", "HHh", hats },
    { 36, "HHIxexa", "HHixe", hats },
    { 37, "Hat", "Hat", hats },

    { 51, "Tamborim", "Tamb", shells },
    { 52, "Pandeiro1", "Pand1", shells },
    { 53, "Pandeiro2", "Pand2", shells },
    { 54, "Pandeiro Hi", "PanHi", shells },
    { 55, "PandeiroLow", "PanL", shells },
    { 56, "PandeiroLow2", "PanL2", shells },
    { 57, "Cuica1", "Cuica1", shells },
    { 58, "Cuica2", "Cuica2", shells },
    { 59, "Bongo1", "Bongo1", shells },
    { 510, "Bongo2", "Bongo2", shells },
    { 511, "Conga1", "Conga1", shells },
    { 512, "Conga2", "Conga2", shells },
    { 513, "Aguidavi1", "Agui1", shells },
    { 514, "Aguidavi2", "Agui2", shells },
    { 515, "BongoHi", "BongoHi", shells },
    { 516, "PanCapoeira", "PanCap", shells },

    { 41, "Clave", "Clave", wood },
    { 42, "Castanheira", "Castan", wood },
    { 43, "Cowguiro", "Cowgui", wood },
    { 44, "Guiro", "Guiro", wood },
    { 45, "RecoReco", "Reco", wood },
    { 46, "Cajon", "Cajon", wood },
    { 47, "Cascara", "Casc", wood },
    { 48, "Madeira", "Madei", wood },
    { 49, "Cajon1", "Cajon", wood },
    { 491, "Cajon2", "Cajon2", wood },
    { 492, "Cajon3", "Cajon3", wood },

    { 71, "Shaker", "Shaker", extensions },
    { 72, "Claps", "Claps", extensions },
    { 73, "Repinique", "Repiq", extensions },
    { 74, "Triloop", "Trilp", extensions },
    { 75, "Agogo1", "Agogo1", extensions },
    { 76, "Agogo2", "Agogo2", extensions },
    { 77, "Timbal", "Timbal", extensions },
    { 78, "Atabaque", "Atabaq", extensions },
    { 79, "Agogo3", "Ago3", extensions },
    { 791, "Agogo4", "Ago4", extensions },
    { 792, "AgogoIxe", "AgoIxe", extensions },
    { 793, "AgogoLow", "AgoLow", extensions },
    { 794, "Apito1", "Apito1", extensions },
    { 795, "Apito2", "Apito2", extensions },
    { 796, "Chocalho", "Choc", extensions },
    { 797, "Clap2", "Clap2", extensions },
} };

// The order of these rows counts, not that of the enum: shells come before wood here, though the
// enum declares wood first.
constexpr std::array<InstrumentSubmenu, numInstrumentSubmenus> submenus { {
    { bassDrums, "Bass Drums" },
    { snares, "Snares" },
    { hats, "Hats" },
    { shells, "Shells" },
    { wood, "Wood" },
    { extensions, "Extensions" },
} };
} // namespace

// Returns the table itself, not a copy, so addresses of its rows may be kept.
const std::array<InstrumentMenuItem, numInstrumentMenuItems>& instrumentMenuItems()
{
    return items;
}

const std::array<InstrumentSubmenu, numInstrumentSubmenus>& instrumentSubmenus()
{
    return submenus;
}

// A linear search, because the IDs are not in ascending order: 355 stands between 34 and 36, and
// 41 follows 516. IDs must stay unique, or the later row could never be found.
const InstrumentMenuItem* findInstrumentMenuItem (int resultId)
{
    for (const auto& item : items)
        if (item.resultId == resultId)
            return &item;

    return nullptr;
}
