#include "Catalogue.h"

#include "Instruments.h"

namespace vemplor::samples
{
const std::vector<SampleDescription>& sampleCatalogue()
{
    namespace in = instruments;

    static const std::vector<SampleDescription> catalogue {
        // stem           bytes  ch  rate   frames  instrument            width pitched
        { "surdo",        70100, 1, 44100,  35028, in::surdo,             0.0,  true },
        { "bdrum",        40934, 1, 44100,  20445, in::bassDrum,          0.0,  true },
        { "tamborim",     19562, 1, 44100,   9759, in::tamborim,          0.0,  true },
        { "pandeiro1",    16024, 1, 44100,   7990, in::pandeiroJingles,   0.0,  false },
        { "pandeiro2",    23932, 1, 44100,  11944, in::pandeiroOpen,      0.0,  true },
        { "panhi",        36376, 2, 44100,   8689, in::pandeiroSlap,      0.35, false },
        { "panlow",       44180, 2, 44100,  11025, in::pandeiroLow,       0.3,  true },
        { "shaker",       20538, 1, 44100,  10247, in::shaker,            0.0,  false },
        { "cuica1",       28780, 1, 44100,  14368, in::cuicaRising,       0.0,  true },
        { "cuica2",       43198, 1, 44100,  21577, in::cuicaFalling,      0.0,  true },
        { "hh",           18140, 2, 44100,   4524, in::hiHatClosed,       0.4,  false },
        { "cajon2",       37036, 2, 44100,   9248, in::cajonSlap,         0.3,  false },
        { "claps",        60196, 2, 44100,  15038, in::claps,             0.35,  false },
        { "reco",         54094, 2, 44100,  13090, in::recoReco,          0.35, false },
        { "repique",      72190, 2, 44100,  17614, in::repinique,         0.3,  true },
        { "triloop",     128932, 2, 44100,  32222, in::triangleLoop,      0.3,  true },
        { "surdob",      156758, 2, 44100,  38756, in::surdoSecond,       0.25, true },
        { "caixa",        15732, 2, 44100,   3922, in::caixa,             0.35, false },
        { "agogo1",       36080, 2, 44100,   9009, in::agogoLow,          0.25, true },
        { "agogo2",       39188, 2, 44100,   9786, in::agogoHigh,         0.25, true },
        { "atabaq",       64932, 2, 44100,  16222, in::atabaque,          0.3,  true },
        { "timbal",       40546, 1, 44100,  20251, in::timbal,            0.0,  true },
        { "panlow2",      51398, 2, 44100,  12416, in::pandeiroLowSecond, 0.3,  true },
        { "openh",        40214, 2, 44100,   9647, in::hiHatOpen,         0.45, false },
        { "congao",       45726, 2, 44100,  11025, in::congaOpen,         0.3,  true },
        { "congac",       23674, 2, 44100,   5512, in::congaClosed,       0.3,  true },
        { "bongol",       33120, 2, 44100,   8269, in::bongoLow,          0.3,  true },
        { "bongoh",       28588, 2, 44100,   7136, in::bongoHigh,         0.3,  true },
        { "castan",       33252, 2, 44100,   8293, in::castanets,         0.3,  false },
        { "snare",        54694, 2, 44100,  13240, in::snare,             0.35, false },
        { "casc",         54892, 2, 44100,  13703, in::cascara,           0.3,  false },
        { "clave",        21720, 2, 44100,   5410, in::clave,             0.4,  true },
        { "cowguiro",     92924, 2, 44100,  23211, in::cowbellGuiro,      0.35, true },
        { "guiro",        58700, 2, 44100,  14655, in::guiro,             0.35, false },
        { "alfaia",       55888, 1, 44100,  27922, in::alfaia,            0.0,  true },
        { "bdixexa",      99272, 2, 44100,  24807, in::ijexaBassDrum,     0.25, true },
        { "crash",       306092, 1, 48000, 153024, in::crash,             0.0,  false },
        { "hhhigh",       22096, 2, 44100,   5513, in::hiHatHigh,         0.4,  false },
        { "hhixexa",      38336, 2, 44100,   9573, in::hiHatIjexa,        0.4,  false },
        { "hhbaiao",      62480, 2, 44100,  15609, in::hiHatBaiao,        0.45, false },
        { "cmar",         13862, 1, 44100,   6909, in::maracatuCaixa,     0.0,  false },
        { "caloop",       49552, 2, 44100,  12377, in::caixaLoop,         0.35, false },
        { "madeira",      58300, 2, 44100,  14564, in::woodBlock,         0.35, true },
        { "agocapo",      88020, 2, 44100,  21994, in::agogoCapoeira,     0.25, true },
        { "agofun",       71916, 2, 44100,  17968, in::agogoFunk,         0.25, true },
        { "agoixe",       43248, 2, 44100,  10801, in::agogoIjexa,        0.25, true },
        { "agomar",       35008, 2, 44100,   8741, in::agogoMaracatu,     0.25, true },
        { "aguidavi1",    27608, 2, 44100,   6891, in::aguidaviLow,       0.35, true },
        { "aguidavi2",    29392, 2, 44100,   7337, in::aguidaviHigh,      0.35, true },
        { "apito",        28640, 2, 44100,   7149, in::apitoShort,        0.4,  true },
        { "apito2",       86116, 2, 44100,  21518, in::apitoLong,         0.4,  true },
        { "bongohi",      29820, 2, 44100,   7444, in::bongoSlap,         0.3,  true },
        { "cajon3",       36140, 2, 44100,   9024, in::cajonTip,          0.3,  false },
        { "zab1",         91632, 2, 44100,  22897, in::zabumbaLow,        0.25, true },
        { "zab2",         45408, 2, 44100,  11341, in::zabumbaHigh,       0.3,  true },
        { "prato",        42820, 2, 44100,  10694, in::prato,             0.4,   false },
        { "pancap",       47592, 2, 44100,  11887, in::pandeiroCapoeira,  0.3,  true },
        { "choc",         30036, 2, 44100,   7498, in::chocalho,          0.5,  false },
        { "clap2",        42500, 2, 44100,  10614, in::clapSingle,        0.4,  false },
        { "sdsamba",      76136, 2, 44100,  19023, in::sambaSnare,        0.35, false },
        { "cajon1",       59256, 2, 44100,  14803, in::cajonBass,         0.25, true },
    };

    return catalogue;
}

const SampleDescription* findSample (std::string_view stem)
{
    for (const auto& s : sampleCatalogue())
        if (stem == s.stem)
            return &s;

    return nullptr;
}

std::uint64_t seedFor (std::string_view stem)
{
    std::uint64_t hash = 14695981039346656037ULL;   // FNV-1a

    for (auto c : stem)
    {
        hash ^= static_cast<std::uint8_t> (c);
        hash *= 1099511628211ULL;
    }

    return hash;
}
} // namespace vemplor::samples
