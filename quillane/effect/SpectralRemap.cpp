#include "quillane/effect/SpectralRemap.h"

#include "framework/RandomGenerator.h"
#include "framework/WideSimd.h"

#include <algorithm>

namespace olv
{
namespace
{
constexpr int kChunk = 256;

inline float Position (int k, float ratio, float shiftBins)
{
    return float (k) * ratio + shiftBins + 0.5f;
}

// Target bin of each bin k0 ... k0 + n - 1, or -1 for a bin that is dropped.
void Targets (int k0, int n, int bins, float ratio, float shiftBins, int* __restrict target)
{
    for (int j = 0; j < n; ++j)
    {
        const float x = Position (k0 + j, ratio, shiftBins);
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

// Whether the targets rise strictly from at least `fresh` on: each bin then
// lands on a bin of its own that no earlier bin of the pass landed on, and
// finds there the 0 it was cleared to.
bool LandApart (const int* __restrict target, int n, int fresh)
{
    if (n < 1)
        return false;
    // Counted rather than and-ed, so that the loop vectorises.
    int falls = target[0] < fresh ? 1 : 0;
    for (int j = 1; j < n; ++j)
        falls += target[j] <= target[j - 1] ? 1 : 0;
    return falls == 0;
}

// Land for targets that LandApart accepts: the comparison with the stored
// magnitude is one with 0, without reading it.
void LandOnCleared (int k0, int n, const int* __restrict target, const float* __restrict landMag,
                    const float* __restrict landFreq, const float* __restrict mag, const float* __restrict phase,
                    float* __restrict synthMag, float* __restrict synthFreq, float* __restrict synthPhase)
{
    for (int j = 0; j < n; ++j)
    {
        const int k = k0 + j, t = target[j];
        if (0.0f <= mag[k])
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

void SpectralRemap::apply (int bins, const float* mag, const float* freq, const float* mask, const float* phase,
                           float* synthMag, float* synthFreq, float* synthPhase) const
{
    Pass pass;
    while (step (pass, bins, mag, freq, mask, phase, synthMag, synthFreq, synthPhase) < bins)
    {
    }
}

OLV_WIDE_SIMD_EXACT int SpectralRemap::step (Pass& pass, int bins, const float* mag, const float* freq,
                                             const float* mask, const float* phase, float* synthMag, float* synthFreq,
                                             float* synthPhase) const
{
    const float shiftBins = shiftHz / binHz;
    if (pass.next < bins)
    {
        // The draws and the targets of the chunk are taken first: one draw
        // per bin, landing or not.
        float draws[kChunk];
        int target[kChunk];
        float landMag[kChunk], landFreq[kChunk];
        const int k0 = pass.next;
        const int n = std::min (kChunk, bins - k0);
        RandFill (draws, n);
        Targets (k0, n, bins, ratio, shiftBins, target);
        // The rows are cleared as far as this chunk lands, just before (the
        // bins from `cleared` on hold nothing yet), not in a pass of their own.
        const int reach = Highest (target, n) + 1;
        const bool apart = LandApart (target, n, pass.cleared);
        if (reach > pass.cleared)
        {
            std::fill (synthMag + pass.cleared, synthMag + reach, 0.0f);
            std::fill (synthFreq + pass.cleared, synthFreq + reach, 0.0f);
            pass.cleared = reach;
        }
        Landings (k0, n, ratio, shiftHz, jitter, draws, mag, freq, mask, landMag, landFreq);
        if (apart)
            LandOnCleared (k0, n, target, landMag, landFreq, mag, phase, synthMag, synthFreq, synthPhase);
        else
            Land (k0, n, target, landMag, landFreq, mag, phase, synthMag, synthFreq, synthPhase);
        pass.next = k0 + n;
    }
    if (pass.next >= bins)
    {
        std::fill (synthMag + pass.cleared, synthMag + std::max (pass.cleared, bins), 0.0f);
        std::fill (synthFreq + pass.cleared, synthFreq + std::max (pass.cleared, bins), 0.0f);
        pass.cleared = std::max (pass.cleared, bins);
        return bins;
    }
    // With a positive ratio the targets never decrease with k: no later bin
    // lands below the next bin's target, or anywhere once the bins land beyond
    // the row.
    if (! (ratio > 0.0f))
        return 0;
    const float x = Position (pass.next, ratio, shiftBins);
    // Below bins until the pass is complete: the later bins still draw.
    if (x >= float (bins))
        return std::min (pass.cleared, bins - 1);
    if (! (x > -1.0f))
        return 0;
    return std::min (pass.cleared, int (x));
}
} // namespace olv
