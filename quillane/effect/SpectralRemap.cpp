#include "quillane/effect/SpectralRemap.h"

#include "framework/RandomGenerator.h"

void SpectralRemap::apply (int bins, const float* mag, const float* freq, const float* mask, const float* phase,
                           float* synthMag, float* synthFreq, float* synthPhase) const
{
    const float shiftBins = shiftHz / binHz;
    for (int k = 1; k < bins; ++k)
    {
        const float x = float (k) * ratio + shiftBins + 0.5f;
        const float r = Rand(); // one draw per bin, landing or not
        if (! (x > -1.0f && x < float (bins)))
            continue;
        const int t = int (x);
        if (synthMag[t] <= mag[k])
        {
            const float rho = (r - 0.5f) * jitter + 1.0f;
            synthMag[t] = mag[k] * rho * mask[k];
            synthFreq[t] = (freq[k] * ratio + shiftHz) * rho;
            synthPhase[t] = phase[k];
        }
    }
}
