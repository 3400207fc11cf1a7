#pragma once

#include "tambrel/Tambrel.h"

namespace olv
{
// The rows of the panel's value column, top to bottom: each a title, a slider
// and a value label of one parameter. The panel makes the children, lays them
// out, binds them and refreshes them from this list alone.
struct DelayValueRow
{
    int parameter;
    const char* title;
    int titleWidth;
    const char* tooltip; // the label's, and the slider's unless sliderTooltip says otherwise
    float place; // the row's top, a factor of the value column's height
    const char* sliderTooltip = nullptr;
};

namespace DelayValueRows
{
using P = Tambrel::Param;

constexpr DelayValueRow kRows[] = {
    { P::pGain, "gain", 32, "output gain", 0.0493f },
    { P::pMix, "mix", 32, "dry/wet", 0.1549f },
    { P::pNr, "nr of tambrel", 65, "number of tap tambrel", 0.2711f },
    { P::pAmpDistribution, "amp distrib", 65, "distribution of amplitudes", 0.3697f },
    { P::pDelDistribution, "del distrib", 65, "distribution of tambrel", 0.4824f },
    { P::pRandom, "random del", 65, "depth of random variation", 0.588f },
    { P::pVariationRate, "var rate", 65, "speed of random variation", 0.6972f },
    { P::pFeedback, "feedback", 65, "feedback", 0.8028f },
    { P::pStereo, "mono/stereo", 65, "stereo spread", 0.9085f, "stereo width" },
};

inline constexpr int kCount = (int) (sizeof (kRows) / sizeof (kRows[0]));

inline constexpr int kRowHeight = 14;

// The row of parameter i, -1 for one without.
constexpr int rowOf (int i)
{
    for (int k = 0; k < kCount; ++k)
        if (kRows[k].parameter == i)
            return k;
    return -1;
}

// In a value column of this height the rows go down without overlapping and
// end inside it; a new row takes a free place, or the others move apart.
constexpr bool RowsFitTheColumn (int columnHeight)
{
    for (int k = 0; k < kCount; ++k)
    {
        const float top = kRows[k].place * (float) columnHeight;
        if (top < 0.0f || top + (float) kRowHeight > (float) columnHeight)
            return false;
        if (k > 0 && top < kRows[k - 1].place * (float) columnHeight + (float) kRowHeight)
            return false;
        for (int j = 0; j < k; ++j)
            if (kRows[j].parameter == kRows[k].parameter)
                return false;
    }
    return true;
}
} // namespace DelayValueRows
} // namespace olv
