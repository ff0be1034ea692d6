#pragma once

#include "Dsp.h"
#include "Wav.h"

#include <complex>

namespace vemplor::samples
{
/** Channel average scaled to +/-1. */
Signal toMono (const PcmAudio& audio);
Signal channelOf (const PcmAudio& audio, int channel);

double peakDecibels (const PcmAudio& audio);
double rmsDecibels (const PcmAudio& audio);

/** The largest channel mean, relative to full scale. */
double dcOffset (const PcmAudio& audio);

/** In-place radix-2 FFT; the size must be a power of two. */
void fft (std::vector<std::complex<double>>& data);

/** Lowest strong spectral peak between 30 Hz and 6 kHz in the window, or 0 when the window is
    empty. "Strong" means within 10 dB of the largest peak, so a fundamental wins over its louder
    overtones only while it is not much weaker than them. */
double fundamentalHz (const Signal& signal, double sampleRate, double startSeconds, double lengthSeconds);

/** Fundamental of a one-shot: a 250 ms window once the attack has settled (20 ms after the first
    sound, sooner for very short sounds). */
double fundamentalHz (const Signal& signal, double sampleRate);

/** Power spectrum of the whole signal in one transform, bins 0 to Nyquist. */
std::vector<double> powerSpectrum (const Signal& signal);

/** Centre of gravity of the whole signal's power spectrum: the brightness one hears, which a faint
    spread of highs does not lift the way it lifts a magnitude-weighted centroid. */
double spectralCentroidHz (const Signal& signal, double sampleRate);

/** Share of the whole signal's power between the two frequencies, in dB (0 is all of it). */
double bandPowerDecibels (const Signal& signal, double sampleRate, double lowHz, double highHz);

/** Ringing partials between the two frequencies: peaks of the whole signal's power spectrum that
    stand highest within 20 Hz either side and come within `withinDecibels` of the strongest such
    peak in the band. A short noise burst spreads its power thinly, so its ripples reach the count
    only where the burst is most of the sound. */
int partialCount (const Signal& signal, double sampleRate, double lowHz, double highHz, double withinDecibels = 30.0);

/** Frequency of the strongest bin of the whole signal's power spectrum, DC aside. */
double strongestPartialHz (const Signal& signal, double sampleRate);

/** Seconds from the onset (the first sample at a tenth of the peak) to the end of the last 5 ms
    block within `dropDecibels` of the loudest block: after it the level stays below. */
double decaySeconds (const Signal& signal, double sampleRate, double dropDecibels = 40.0);

/** Time of the first sample whose magnitude reaches `fraction` of the peak. */
double firstSoundSeconds (const Signal& signal, double sampleRate, double fraction);

/** Onset times: 5 ms blocks of the signal above 1.5 kHz rising 8 dB above the quietest of the three
    before them, within 30 dB of the loudest block, at least 30 ms apart. */
std::vector<double> onsetTimes (const Signal& signal, double sampleRate);

struct Measures
{
    double peakDecibels = 0.0;
    double rmsDecibels = 0.0;
    double fundamentalHz = 0.0;     // 0 when not estimated
    double centroidHz = 0.0;        // of the power spectrum
    double decaySeconds = 0.0;      // from the onset to -40 dB for good
    double lowDecibels = 0.0;       // share of power below 1 kHz
    double topDecibels = 0.0;       // share of power in 3-10 kHz
    double highDecibels = 0.0;      // share of power above 5 kHz
};

Measures measure (const PcmAudio& audio, bool estimateFundamental);
} // namespace vemplor::samples
