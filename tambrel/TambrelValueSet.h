#pragma once

#include "tambrel/Tambrel.h"

namespace olv
{
// The whole value set that setAllParameter applies, shared by the presets and
// the program switch: the eleven sound values in preset order (TambrelSound),
// then the agitation values. Each slot's value is read from and written to the
// records through its parameter's row.
enum TambrelSetSlot
{
    kSetAgitAmpl1 = kTambrelNumSoundValues,
    kSetAgitAmpl2,
    kSetAgitAmpl3,
    kSetAgitAmpl4,
    kSetAgitSpeed1,
    kSetAgitSpeed2,
    kSetAgitSpeed3,
    kSetAgitSpeed4,
    kSetAgitation,
    kSetFirstAgit, // the assignments, in the order of the sound values
    kNumSetValues = kSetFirstAgit + kTambrelNumAgitationIds
};

// The parameter index of each slot; Range's slot holds Last (First + Range).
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

static_assert (kNumSetValues == 31, "setAllParameter's set is 31 values");
static_assert (kSetOrder[kSoundFirst] == Tambrel::pFirst && kSetOrder[kSoundLast] == Tambrel::pRange &&
                   kSetOrder[kSoundMix] == Tambrel::pMix,
               "the sound values lead, in preset order");
static_assert (kSetOrder[kSetAgitAmpl1] == Tambrel::pAgitAmpl1 && kSetOrder[kSetAgitSpeed4] == Tambrel::pAgitSpeed4 &&
                   kSetOrder[kSetAgitation] == Tambrel::pAgitation,
               "slot names");

// The slot of parameter i, -1 for one outside the set.
constexpr int SetSlotOf (int i)
{
    for (int k = 0; k < kNumSetValues; ++k)
        if (kSetOrder[k] == i)
            return k;
    return -1;
}

// The sound value slot of parameter i (TambrelSound), -1 for any other.
constexpr int SoundSlotOf (int i)
{
    const int k = SetSlotOf (i);
    return k < kTambrelNumSoundValues ? k : -1;
}
} // namespace olv
