#pragma once

#include "nuvolet/engine/SpatAlgo.h"

namespace olv
{
struct SpeakerSets;

// Distance-based amplitude panning. Every speaker's gain falls with the a·w-th
// power of its distance from the point (w its weight), normalised so that the
// squares over all counted speakers add up to 1; "Spread" flattens the law.
//
// The law is evaluated in the log domain, each distance term once per call, so a
// call for n speakers costs n logarithms and n - 1 exponentials (the nearest
// speaker's term is 1) and never overflows, underflows into 0/0, or returns a
// non-finite gain. The two powers of spread and focus are taken once per
// AudioLaw, which the processor prepares once per slice for all its grains.
// Allocation-free, lock-free.
class AlgoDBAP : public SpatAlgo
{
public:
    AlgoDBAP();

    void setNumSpeakers (int n) override;
    void getSpeakersAmplitude (float* gains, const speakerPoint* speakers, const sourcePoint& source, float spread,
                               float focus) const override;
    float getSpeakerAmplitude (int speaker, const speakerPoint* speakers, const sourcePoint& source,
                               float spread) const override;
    void set3DMode (bool on) override;

    // The audio law over a whole layout: only its first min(numSpeakers, count)
    // speakers take part, and gains of the remaining entries up to numSpeakers are
    // 0, so speakers that the layout does not hold never take energy.
    void getSpeakersAmplitude (float* gains, const SpeakerSets& layout, const sourcePoint& source, float spread,
                               float focus) const;

    // The audio law's terms that depend on spread, focus and the mode only.
    struct AudioLaw
    {
        float s; // spread term; the distance offset is 0.02 s
        float a; // exponent scale
        float zWeight; // height weight (three dimensions only)
        bool threeD;
    };
    AudioLaw prepareAudioLaw (float spread, float focus) const;
    // The same gains as the call with spread and focus that prepared law.
    void getSpeakersAmplitude (float* gains, const SpeakerSets& layout, const sourcePoint& source,
                               const AudioLaw& law) const;

    // Normalised gain of speaker i for exponent scale a, spread term s (the
    // distance offset is 0.02·s) and height weight zWeight (3-D mode only).
    float computeAmplitude (float a, int i, const speakerPoint* speakers, const sourcePoint& source, float s,
                            float zWeight) const;

    float getExponentFactor() const { return exponentFactor.load (std::memory_order_relaxed); }

private:
    std::atomic<float> exponentFactor { 8.0f };
};
} // namespace olv
