#include "quillane/effect/SpectralRemap.h"

#include "framework/RandomGenerator.h"

#include <algorithm>

void SpectralRemap::apply (int bins, const float* mag, const float* freq, const float* mask, const float* phase,
                           float* synthMag, float* synthFreq, float* synthPhase) const
{
    const float shiftBins = shiftHz / binHz;
    // The draws of a chunk of bins are taken at once: one per bin, landing or not.
    constexpr int kChunk = 256;
    float draws[kChunk];
    for (int k0 = 1; k0 < bins; k0 += kChunk)
    {
        const int n = std::min (kChunk, bins - k0);
        RandFill (draws, n);
        for (int j = 0; j < n; ++j)
        {
            const int k = k0 + j;
            const float x = float (k) * ratio + shiftBins + 0.5f;
            if (! (x > -1.0f && x < float (bins)))
                continue;
            const int t = int (x);
            if (synthMag[t] <= mag[k])
            {
                const float rho = (draws[j] - 0.5f) * jitter + 1.0f;
                synthMag[t] = mag[k] * rho * mask[k];
                synthFreq[t] = (freq[k] * ratio + shiftHz) * rho;
                synthPhase[t] = phase[k];
            }
        }
    }
}
