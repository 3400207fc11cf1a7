#pragma once

#include "nuvolet/engine/sourcePoint.h"

#include <atomic>

namespace olv
{
struct speakerPoint;

// Interface of a spatialisation algorithm: speaker gains for one sound point.
// The processor calls it on the audio thread, the space view on the message
// thread; the settings below are relaxed atomics so either may change them while
// the other computes (a call sees the old or the new value, never a torn one).
class SpatAlgo
{
public:
    // The speaker arrays hold 64 entries: counts are limited to that.
    static constexpr int kMaxSpeakers = 64;

    virtual ~SpatAlgo() = default;

    // The first n speakers of every array take part (n limited to 0..64).
    virtual void setNumSpeakers (int n);
    // Audio law: fills gains[0 .. numSpeakers - 1]. spread is normalised (0 to 1),
    // focus a sharpness factor (the processor passes 1).
    virtual void getSpeakersAmplitude (float* gains, const speakerPoint* speakers, const sourcePoint& source,
                                       float spread, float focus) const = 0;
    // Display law: the gain of one speaker, mutes ignored.
    virtual float getSpeakerAmplitude (int speaker, const speakerPoint* speakers, const sourcePoint& source,
                                       float spread) const = 0;
    // Distances include the height z.
    virtual void set3DMode (bool on);

    int getNumSpeakers() const { return numSpeakers.load (std::memory_order_relaxed); }
    bool is3DMode() const { return mode3D.load (std::memory_order_relaxed); }

protected:
    std::atomic<int> numSpeakers { 0 };
    std::atomic<bool> mode3D { false };
};
} // namespace olv
