#pragma once

#include "tambrel/Tambrel.h"

namespace olv
{
// The factory presets, as the texts their parameters' rows read. Delay
// texts are in ms, so the values depend on the process-wide sample rate of the
// moment. The parameter of each column:
inline constexpr int kFactoryColumns[] = {
    Tambrel::pFirst,           Tambrel::pRange,           Tambrel::pGain,   Tambrel::pMix,           Tambrel::pNr,
    Tambrel::pAmpDistribution, Tambrel::pDelDistribution, Tambrel::pRandom, Tambrel::pVariationRate, Tambrel::pFeedback,
    Tambrel::pStereo
};
inline constexpr int kNumFactoryColumns = (int) (sizeof (kFactoryColumns) / sizeof (kFactoryColumns[0]));

extern const char PresetString[kTambrelNumPresets][kNumFactoryColumns][10];

// The sound values of factory row k (0 to 15) by parameter index, into
// kTambrelNumParameters floats (the others 0): a sound value without a column
// takes its row's default; Range's holds Last, First plus Range, at most 1.
void FactoryValues (int k, float* values);

// Fills p from factory row k: sound values, empty agitation, reserved areas zero,
// the tempo-sync table of a new preset. State word and interpolation speed stay.
void InitPreset (TambrelPreset* p, int k);
} // namespace olv
