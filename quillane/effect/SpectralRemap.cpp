#include "quillane/effect/SpectralRemap.h"

#include "framework/RandomGenerator.h"
#include "framework/WideSimd.h"

#include <algorithm>

namespace olv
{
namespace
{
constexpr int kChunk = 256;

// Target bin of each bin k0 ... k0 + n - 1, or -1 for a bin that is dropped.
void Targets (int k0, int n, int bins, float ratio, float shiftBins, int* __restrict target)
{
    for (int j = 0; j < n; ++j)
    {
        const float x = float (k0 + j) * ratio + shiftBins + 0.5f;
        target[j] = x > -1.0f && x < float (bins) ? int (x) : -1;
    }
}
// What bins k0 ... k0 + n - 1 would bring to their targets, worked out for
// every bin (landing or not) in a loop of their own, where it vectorises.
void Landings (int k0, int n, float ratio, float shiftHz, float jitter, const float* __restrict draws,
               const float* __restrict mag, const float* __restrict freq, const float* __restrict mask,
               float* __restrict landMag, float* __restrict landFreq)
{
    for (int j = 0; j < n; ++j)
    {
        const int k = k0 + j;
        const float rho = (draws[j] - 0.5f) * jitter + 1.0f;
        landMag[j] = mag[k] * rho * mask[k];
        landFreq[j] = (freq[k] * ratio + shiftHz) * rho;
    }
}

// Bins k0 ... k0 + n - 1 onto their targets.
void Land (int k0, int n, const int* __restrict target, const float* __restrict landMag,
           const float* __restrict landFreq, const float* __restrict mag, const float* __restrict phase,
           float* __restrict synthMag, float* __restrict synthFreq, float* __restrict synthPhase)
{
    for (int j = 0; j < n; ++j)
    {
        const int k = k0 + j, t = target[j];
        if (t >= 0 && synthMag[t] <= mag[k])
        {
            synthMag[t] = landMag[j];
            synthFreq[t] = landFreq[j];
            synthPhase[t] = phase[k];
        }
    }
}

int Highest (const int* __restrict target, int n)
{
    int highest = -1;
    for (int j = 0; j < n; ++j)
        highest = std::max (highest, target[j]);
    return highest;
}
} // namespace

OLV_WIDE_SIMD_EXACT void SpectralRemap::apply (int bins, const float* mag, const float* freq, const float* mask,
                                               const float* phase, float* synthMag, float* synthFreq,
                                               float* synthPhase) const
{
    const float shiftBins = shiftHz / binHz;
    // The draws and the targets of a chunk of bins are taken first: one draw
    // per bin, landing or not.
    float draws[kChunk];
    int target[kChunk];
    float landMag[kChunk], landFreq[kChunk];
    int cleared = 0;
    for (int k0 = 1; k0 < bins; k0 += kChunk)
    {
        const int n = std::min (kChunk, bins - k0);
        RandFill (draws, n);
        Targets (k0, n, bins, ratio, shiftBins, target);
        // The rows are cleared as far as this chunk lands, just before (the
        // bins from `cleared` on hold nothing yet), not in a pass of their own.
        const int reach = Highest (target, n) + 1;
        if (reach > cleared)
        {
            std::fill (synthMag + cleared, synthMag + reach, 0.0f);
            std::fill (synthFreq + cleared, synthFreq + reach, 0.0f);
            cleared = reach;
        }
        Landings (k0, n, ratio, shiftHz, jitter, draws, mag, freq, mask, landMag, landFreq);
        Land (k0, n, target, landMag, landFreq, mag, phase, synthMag, synthFreq, synthPhase);
    }
    std::fill (synthMag + cleared, synthMag + std::max (cleared, bins), 0.0f);
    std::fill (synthFreq + cleared, synthFreq + std::max (cleared, bins), 0.0f);
}
} // namespace olv
