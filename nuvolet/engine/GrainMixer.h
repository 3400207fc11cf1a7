#pragma once

#include "nuvolet/engine/GlideCurve.h"
#include "nuvolet/engine/GrainManager.h"

#include <cstddef>

namespace olv
{
// Sums sounding grains into the speakers. Every grain-to-speaker gain glides
// from where it was towards the block's target by 1 % per sample, in closed
// form: c(t) = target + (c0 - target) * 0.99^(t + 1), so no sample waits on the
// one before. A settled gain (c0 equal to its target) is a plain multiply-add;
// the grains whose gains all settled are added first, the gliding ones after
// them, each group in its order. The speakers are taken six at a time, their
// sums kept in registers across all grains (GrainMixPass.h). Allocation-free,
// for the audio thread.
class GrainMixer
{
public:
    static constexpr int kMaxLength = static_cast<int> (GrainManager::kBufferLength);
    static constexpr int kMaxGrains = GrainManager::kNumGrainSlots;

    struct Grain
    {
        const float* signal; // n samples
        const float* target; // one gain per speaker
        float* smoothed; // one gain per speaker, carried from block to block
    };

    // Writes numSpeakers accumulator rows spaced stride floats apart, each the
    // sum of count grains (at most kMaxGrains) times gain[t] (null for 1), and
    // moves every smoothed gain to its value after n samples. A smoothed gain
    // that is not finite starts at its target. n is at most kMaxLength.
    void mix (const Grain* grains, int count, const float* gain, int numSpeakers, float* accumulators, size_t stride,
              int n) const;

    // 0.99^t: the share of a gain's distance to its target left after t samples.
    float glide (int t) const { return curve.share (t); }

private:
    static_assert (GlideCurve::kMaxLength >= kMaxLength, "a glide over the longest slice");
    GlideCurve curve { 0.01 };
};
} // namespace olv
