#pragma once

#include "nuvolet/engine/GrainManager.h"

#include <cstddef>

namespace olv
{
// Sums sounding grains into the speakers. Every grain-to-speaker gain glides
// from where it was towards the block's target by 1 % per sample, in closed
// form: c(t) = target + (c0 - target) * 0.99^(t + 1), so no sample waits on the
// one before. Grains are taken four at a time, so each speaker sample is loaded
// and stored once per four grains; its sum still adds the grains in their
// order, as one grain after the other would. A settled gain (c0 equal to its
// target) is a plain multiply-add. Allocation-free, for the audio thread.
class GrainMixer
{
public:
    static constexpr int kMaxLength = static_cast<int> (GrainManager::kBufferLength);

    struct Grain
    {
        const float* signal; // n samples
        const float* target; // one gain per speaker
        float* smoothed; // one gain per speaker, carried from block to block
    };

    GrainMixer();

    // Adds count grains, each sample times gain[t] (null for 1), into
    // numSpeakers accumulator rows spaced stride floats apart, and moves every
    // smoothed gain to its value after n samples. A smoothed gain that is not
    // finite starts at its target. n is at most kMaxLength.
    void mix (const Grain* grains, int count, const float* gain, int numSpeakers, float* accumulators, size_t stride,
              int n) const;

    // 0.99^t: the share of a gain's distance to its target left after t samples.
    float glide (int t) const { return glideTable[t]; }

private:
    float glideTable[kMaxLength + 1];
};
} // namespace olv
