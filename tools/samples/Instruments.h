#pragma once

#include "Voice.h"

/** One render function per shipped sample, grouped by family in the Instruments*.cpp files. */
namespace vemplor::samples::instruments
{
// Bass drums
Stereo surdo (const Context&);
Stereo surdoSecond (const Context&);
Stereo bassDrum (const Context&);
Stereo alfaia (const Context&);
Stereo ijexaBassDrum (const Context&);
Stereo zabumbaLow (const Context&);
Stereo zabumbaHigh (const Context&);

// Hand drums
Stereo congaOpen (const Context&);
Stereo congaClosed (const Context&);
Stereo bongoLow (const Context&);
Stereo bongoHigh (const Context&);
Stereo bongoSlap (const Context&);
Stereo timbal (const Context&);
Stereo atabaque (const Context&);
Stereo tamborim (const Context&);
Stereo cajonBass (const Context&);
Stereo cajonSlap (const Context&);
Stereo cajonTip (const Context&);

// Snares
Stereo snare (const Context&);
Stereo caixa (const Context&);
Stereo caixaLoop (const Context&);
Stereo maracatuCaixa (const Context&);
Stereo sambaSnare (const Context&);
Stereo repinique (const Context&);

// Cymbals and hi-hats
Stereo hiHatClosed (const Context&);
Stereo hiHatOpen (const Context&);
Stereo hiHatHigh (const Context&);
Stereo hiHatIjexa (const Context&);
Stereo hiHatBaiao (const Context&);
Stereo prato (const Context&);
Stereo crash (const Context&);

// Bells and triangle
Stereo agogoLow (const Context&);
Stereo agogoHigh (const Context&);
Stereo agogoCapoeira (const Context&);
Stereo agogoFunk (const Context&);
Stereo agogoIjexa (const Context&);
Stereo agogoMaracatu (const Context&);
Stereo cowbellGuiro (const Context&);
Stereo triangleLoop (const Context&);

// Woods
Stereo clave (const Context&);
Stereo woodBlock (const Context&);
Stereo aguidaviLow (const Context&);
Stereo aguidaviHigh (const Context&);
Stereo cascara (const Context&);
Stereo castanets (const Context&);

// Jingles, shakers, scrapers and claps
Stereo pandeiroJingles (const Context&);
Stereo pandeiroOpen (const Context&);
Stereo pandeiroSlap (const Context&);
Stereo pandeiroLow (const Context&);
Stereo pandeiroLowSecond (const Context&);
Stereo pandeiroCapoeira (const Context&);
Stereo chocalho (const Context&);
Stereo shaker (const Context&);
Stereo guiro (const Context&);
Stereo recoReco (const Context&);
Stereo claps (const Context&);
Stereo clapSingle (const Context&);

// Friction drum and whistles
Stereo cuicaRising (const Context&);
Stereo cuicaFalling (const Context&);
Stereo apitoShort (const Context&);
Stereo apitoLong (const Context&);

/** Shared by the cowbell-guiro: a scrape of `seconds` starting at `start`. */
void addGuiroScrape (Stereo& out, const Context& context, int start, double seconds, double gain);
} // namespace vemplor::samples::instruments
