#pragma once

#include "tambrel/MultiTapEngine.h"

#include <cstdint>
#include <memory>

namespace olv
{
// The multi-tap engine's processing sample by sample, as it was before it
// worked in blocks: one re-draw step per sample (drawing a tap every idle
// sample), one pass over the taps per sample. The block engine is checked
// against it.
//
// It reads the tap layout (count, base delays, amplitudes) from a
// MultiTapEngine, copied by setLayout, and draws its own pans with the same
// laws. Mono or stereo input, 1 to 8 outputs as the engine routes them.
class ReferenceMultiTapEngine
{
public:
    static constexpr int kLine = MultiTapEngine::kLineLength;
    static constexpr int kTaps = MultiTapEngine::kMaxTaps;
    static constexpr int kSlots = MultiTapEngine::kNumSlots;

    ReferenceMultiTapEngine (int inputs, int outputs);

    void setLayout (const MultiTapEngine& layout);
    void setStereo (float stereo);
    void setRandomSpread (float samples) { spread = samples; }
    void setRedrawPeriod (int64_t samples);
    void setFeedback (float amount) { feedback = amount; }
    void setGain (float linear) { gainGoal = linear; }
    void setMix (float mix) { mixGoal = mix; }

    // In place or not; inputs and outputs as the engine's process().
    void process (const float* const* inputs, float* const* outputs, int numSamples);

    int64_t currentDelay (int tap) const { return delay[tap]; }

private:
    void drawPans (int tap);
    void redrawStep (float fadeStep);
    void resetFeedbackPath();
    void piece (const float* const* inputs, float* const* outputs, int offset, int n);

    int inputs, outputs;
    int taps = 2, soundingTaps = 0;
    int64_t base[kTaps] {}, drawnBase[kTaps] {}, delay[kTaps] {};
    float amplitude[kTaps] {}, gate[kTaps] {}, tapGain[kTaps] {};
    float panTarget[2][kSlots][kTaps] {}, currentPan[2][kSlots][kTaps] {};
    float tapSignal[2][kTaps] {};
    float stereo = 1.0f, spread = 0.0f, feedback = 0.0f, gainGoal = 1.0f, mixGoal = 0.0f;
    int64_t period = MultiTapEngine::kDefaultRedrawPeriod, countdown = MultiTapEngine::kDefaultRedrawPeriod;
    bool fadingOut = false, fadingIn = false;
    int transition = 0;
    std::unique_ptr<float[]> lines, copies;
    int64_t writePosition = 0;
    float previousSumL = 0.0f, previousSumR = 0.0f;
    float limiterGain = 1.0f, headroom = 1.0f, dcEstimate = 0.0f;
    float currentGain = 0.0f, currentMix = 0.0f;
};
} // namespace olv
