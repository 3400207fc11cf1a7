#pragma once

#include "tambrel/Tambrel.h"

namespace olv
{
// The whole value set that setAllParameter applies, shared by the presets and
// the program switch.
inline constexpr int kNumSetValues = 31;

// The parameter index of each of the 31 values of setAllParameter after the first
// two (First and Last): Nr, Amp, Del, Random, Rate, Feedback, Stereo, Gain, Mix,
// agitation amplitudes 1 to 4, speeds 1 to 4, the master value, the assignments.
inline constexpr int kSetOrder[kNumSetValues] = { Tambrel::pFirst,
                                                  Tambrel::pRange,
                                                  Tambrel::pNr,
                                                  Tambrel::pAmpDistribution,
                                                  Tambrel::pDelDistribution,
                                                  Tambrel::pRandom,
                                                  Tambrel::pVariationRate,
                                                  Tambrel::pFeedback,
                                                  Tambrel::pStereo,
                                                  Tambrel::pGain,
                                                  Tambrel::pMix,
                                                  Tambrel::pAgitAmpl1,
                                                  Tambrel::pAgitAmpl2,
                                                  Tambrel::pAgitAmpl3,
                                                  Tambrel::pAgitAmpl4,
                                                  Tambrel::pAgitSpeed1,
                                                  Tambrel::pAgitSpeed2,
                                                  Tambrel::pAgitSpeed3,
                                                  Tambrel::pAgitSpeed4,
                                                  Tambrel::pAgitation,
                                                  Tambrel::pFirstAgit,
                                                  Tambrel::pRangeAgit,
                                                  Tambrel::pNrAgit,
                                                  Tambrel::pAmpAgit,
                                                  Tambrel::pDelAgit,
                                                  Tambrel::pRandomAgit,
                                                  Tambrel::pRateAgit,
                                                  Tambrel::pFeedbackAgit,
                                                  Tambrel::pStereoAgit,
                                                  Tambrel::pGainAgit,
                                                  Tambrel::pMixAgit };

// Values 11 to 30 of a whole set: a preset and a program keep them alike.
template <typename Record>
void GatherAgitationValues (const Record& r, float* v)
{
    v[11] = r.agitationAmpl1;
    for (int g = 0; g < 3; ++g)
        v[12 + g] = r.agitationAmpl[g];
    v[15] = r.agitationSpeed1;
    for (int g = 0; g < 3; ++g)
        v[16 + g] = r.agitationSpeed[g];
    v[19] = r.agitation;
    for (int k = 0; k < kTambrelNumAgitationIds; ++k)
        v[20 + k] = r.agitationIds[k];
}
} // namespace olv
