#pragma once

namespace olv
{
// The frequency remap of one channel's glided spectrum, with its jitter.
//
// For k = 1 ... bins - 1 in increasing order, bin k lands on
// t = trunc(k * ratio + shiftHz / binHz + 0.5) (truncated toward zero, so every
// target between -1 and 0.5 lands on bin 0). When 0 <= t < bins and the
// magnitude stored at t is at most bin k's unscaled magnitude, bin k replaces
// it: magnitude mag[k] * rho * mask[k], frequency (freq[k] * ratio + shiftHz) * rho
// and phase phase[k], where rho = (R - 0.5) * jitter + 1 with one draw R of the
// framework's generator per bin, landing or not. Of several bins that land on
// one target, a later one of at least the stored magnitude so wins.
//
// Every bin 0 ... bins - 1 of synthMag and synthFreq that no bin lands on is
// set to 0; synthPhase keeps its value there. No allocation; audio or worker
// thread.
struct SpectralRemap
{
    float ratio = 1.0f;
    float shiftHz = 0.0f;
    float binHz = 1.0f;
    float jitter = 0.0f;

    void apply (int bins, const float* mag, const float* freq, const float* mask, const float* phase, float* synthMag,
                float* synthFreq, float* synthPhase) const;

    // The same a chunk of bins at a time, so that the caller can take up the
    // targets that are done while they are in the cache: from a new Pass, each
    // step (same arguments every time) lands the next chunk and returns how
    // many targets, from bin 0, no later bin changes. The pass is complete when
    // that is bins.
    struct Pass
    {
        int next = 1; // the next bin to land
        int cleared = 0; // synthMag and synthFreq are cleared below this
    };
    int step (Pass& pass, int bins, const float* mag, const float* freq, const float* mask, const float* phase,
              float* synthMag, float* synthFreq, float* synthPhase) const;
};
} // namespace olv
