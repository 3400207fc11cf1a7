#pragma once

#include "tambrel/TambrelProgram.h"

namespace olv
{
// The sixteen factory presets, as the texts the converters read. Delay texts are
// in ms, so the values depend on the process-wide sample rate of the moment.
enum TambrelFactoryColumn
{
    kColFirst,
    kColRange,
    kColGain,
    kColMix,
    kColNr,
    kColAmpDist,
    kColDelDist,
    kColRandom,
    kColRate,
    kColFeedback,
    kColStereo,
    kNumFactoryColumns
};

extern const char PresetString[kTambrelNumPresets][kNumFactoryColumns][10];

// The eleven sound values of factory row k (0 to 15), in preset order
// (TambrelSound); Last is First plus Range, at most 1.
void FactorySoundValues (int k, float* sound);

// Fills p from factory row k: sound values, empty agitation, reserved areas zero,
// the tempo-sync table of a new preset. State word and interpolation speed stay.
void InitPreset (TambrelPreset* p, int k);
} // namespace olv
