#include "tambrel/MultiTapEngine.h"
#include "framework/RelaxedOrder.h"

#include "framework/FlushDenormals.h"
#include "framework/RandomGenerator.h"
#include "framework/SurroundPanning.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace olv
{
namespace
{

constexpr int kLanes = 8;

int RoundUpToLanes (int n)
{
    return (n + kLanes - 1) / kLanes * kLanes;
}

// Dot product in eight independent lanes, so the compiler vectorises it
// without reassociating a single sum; n is a multiple of kLanes.
inline float Dot (const float* __restrict a, const float* __restrict b, int n)
{
    float acc[kLanes] = {};
    for (int k = 0; k < n; k += kLanes)
        for (int j = 0; j < kLanes; ++j)
            acc[j] += a[k + j] * b[k + j];
    return ((acc[0] + acc[4]) + (acc[1] + acc[5])) + ((acc[2] + acc[6]) + (acc[3] + acc[7]));
}

// Pan slots each output count sums (AmplSurround order: L, C, R, Ls, Rs, then
// the octo law's three further loudspeakers).
struct SlotSet
{
    int count;
    int slots[8];
};

SlotSet SlotsFor (int outputs)
{
    if (outputs == 8)
        return { 8, { 0, 1, 2, 3, 4, 5, 6, 7 } };
    if (outputs == 5 || outputs == 6)
        return { 5, { 0, 1, 2, 3, 4 } };
    if (outputs == 4)
        return { 4, { 0, 2, 3, 4 } };
    return { 2, { 0, 2 } };
}

// The feedback signal is far below this in normal use (the limiter aims at
// 0.125); the bound only keeps a collapsed layout from running away to inf.
constexpr float kFeedbackBound = 1.0f;
} // namespace

MultiTapEngine::MultiTapEngine()
    : lines (new float[2 * kLineLength])
    , inputCopy (new float[2 * kMaxPiece])
{
    for (int k = 0; k < kMaxTaps; ++k)
    {
        position[k].store (0.0f, relaxed);
        amplitude[k].store (1.0f, relaxed);
        baseDelay[k].store (0, relaxed);
        currentDelayShown[k].store (0, relaxed);
    }
    std::memset (inputCopy.get(), 0, sizeof (float) * 2 * kMaxPiece);
    reset();
    setTapCount (4);
}

MultiTapEngine::~MultiTapEngine() = default;

void MultiTapEngine::reset()
{
    for (int k = 0; k < kMaxTaps; ++k)
    {
        amplitude[k].store (1.0f, relaxed);
        baseDelay[k].store (0, relaxed);
        currentDelayShown[k].store (0, relaxed);
        drawnBase[k] = 0;
        currentDelay[k] = 0;
        gate[k] = 1.0f;
        tapGain[k] = 0.0f;
        for (int source = 0; source < 2; ++source)
        {
            tapSignal[source][k] = 0.0f;
            for (int slot = 0; slot < kNumSlots; ++slot)
            {
                panTarget[source][slot][k].store (0.0f, relaxed);
                currentPan[source][slot][k] = slot == AmplSurround::C ? 1.0f : 0.0f;
            }
        }
    }
    clearLines();
    writePosition = 0;
    fadingOut = fadingIn = false;
    tapInTransition = 0;
    soundingTaps = 0;
    redrawPeriod.store (kDefaultRedrawPeriod, relaxed);
    countdown = kDefaultRedrawPeriod;
    countdownReload.store (false, relaxed);
    resetFeedbackPath();
    limiterGainShown.store (1.0f, relaxed);
    currentGain = 0.0f;
    currentMix = 0.0f;
}

void MultiTapEngine::clearLines()
{
    std::memset (lines.get(), 0, sizeof (float) * 2 * kLineLength);
}

void MultiTapEngine::resetFeedbackPath()
{
    previousSumL = previousSumR = 0.0f;
    limiterGain = headroom = 1.0f;
    dcEstimate = 0.0f;
}

bool MultiTapEngine::isLayoutSupported (int inputs, int outputs)
{
    if (inputs == 1)
        return (outputs >= 1 && outputs <= 6) || outputs == 8;
    if (inputs == 2)
        return outputs == 2 || outputs == 4 || outputs == 5 || outputs == 6 || outputs == 8;
    return false;
}

void MultiTapEngine::setChannelCounts (int inputs, int outputs)
{
    panInputs.store (inputs == 2 ? 2 : 1, relaxed);
    panOutputs.store (std::min (kMaxOutputs, std::max (1, outputs)), relaxed);
}

// ---------------------------------------------------------------------------
// Tap layout: runs on the setter's thread, never per sample.

void MultiTapEngine::setTapCount (int taps)
{
    taps = std::min (kMaxTaps, std::max (2, taps)) / 2 * 2;
    // The layout of the new count first: a tap that joins is never read with
    // the delay or amplitude of an older layout.
    computeSpacing (taps);
    computeAmplitudes (taps);
    tapPairs.store (taps / 2, std::memory_order_release);
}

void MultiTapEngine::setDelayDistribution (float factor)
{
    if (! std::isfinite (factor))
        return;
    delayFactor.store (std::min (2.0f, std::max (0.5f, factor)), relaxed);
    computeSpacing (getNDelay());
}

void MultiTapEngine::setAmplitudeDistribution (float factor)
{
    if (! std::isfinite (factor))
        return;
    ampFactor.store (std::min (2.0f, std::max (0.5f, factor)), relaxed);
    computeAmplitudes (getNDelay());
}

void MultiTapEngine::setDelayRange (float first, float last)
{
    if (! std::isfinite (first) || ! std::isfinite (last))
        return;
    firstTap.store (std::min (1.0f, std::max (0.0f, first)), relaxed);
    lastTap.store (std::min (1.0f, std::max (0.0f, last)), relaxed);
    computeBaseDelays (getNDelay());
}

void MultiTapEngine::computeSpacing (int taps)
{
    const double x = delayFactor.load (relaxed);
    // Gaps grow geometrically; double precision, because 2^127 summed overflows a float.
    double p = 1.0, s = 0.0;
    double raw[kMaxTaps];
    raw[0] = 0.0;
    for (int k = 1; k < taps; ++k)
    {
        p *= x;
        s += p;
        raw[k] = s;
    }
    for (int k = 0; k < taps; ++k)
        position[k].store (float (raw[k] / s), relaxed);
    computeBaseDelays (taps);
}

void MultiTapEngine::computeBaseDelays (int taps)
{
    const float first = firstTap.load (relaxed);
    const float range = lastTap.load (relaxed) - first;
    for (int k = 0; k < taps; ++k)
    {
        const float samples = (position[k].load (relaxed) * range + first) * float (kLineLength);
        baseDelay[k].store (int64_t (std::max (0.0f, samples)), relaxed);
    }
}

void MultiTapEngine::computeAmplitudes (int taps)
{
    constexpr double kFloor = 1e-7;
    const double x = ampFactor.load (relaxed);
    double raw[kMaxTaps];
    raw[0] = 1.0;
    double largest = 1.0;
    for (int k = 1; k < taps; ++k)
    {
        raw[k] = std::max (kFloor, raw[k - 1] * x);
        largest = std::max (largest, raw[k]);
    }
    for (int k = 0; k < taps; ++k)
        amplitude[k].store (float (std::max (kFloor, raw[k] / largest)), relaxed);
}

void MultiTapEngine::drawPanTargets (int tap, int inputs, int outputs, float stereo)
{
    // The laws fill only the slots of their output count; the others are cleared
    // so that a tap drawn for fewer outputs carries nothing on the rest.
    AmplSurround a {}, b {};
    if (inputs == 2)
    {
        GetAmplSSurround (stereo, outputs, &a, &b);
        CorrectAmplSurround (&a, &b);
    }
    else
    {
        GetAmplSurround (stereo, outputs, &a);
    }
    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        panTarget[0][slot][tap].store (a.gains[slot], relaxed);
        if (inputs == 2)
            panTarget[1][slot][tap].store (b.gains[slot], relaxed);
    }
}

void MultiTapEngine::setStereo (float stereo)
{
    if (! std::isfinite (stereo))
        return;
    stereo = std::min (1.0f, std::max (0.0f, stereo));
    stereoAmount.store (stereo, relaxed);
    const int inputs = panInputs.load (relaxed);
    const int outputs = panOutputs.load (relaxed);
    for (int k = 0; k < kMaxTaps; ++k)
        drawPanTargets (k, inputs, outputs, stereo);
}

void MultiTapEngine::setRandomSpread (float samples)
{
    if (! std::isfinite (samples))
        return;
    randomSpread.store (std::min (float (kLineLength), std::max (0.0f, samples)), relaxed);
}

void MultiTapEngine::setRedrawPeriod (int64_t samples)
{
    redrawPeriod.store (std::max<int64_t> (0, samples), relaxed);
    countdownReload.store (true, std::memory_order_release);
}

void MultiTapEngine::setFeedback (float amount)
{
    if (std::isfinite (amount))
        feedbackAmount.store (std::min (1.0f, std::max (0.0f, amount)), relaxed);
}

void MultiTapEngine::setGain (float linear)
{
    if (std::isfinite (linear))
        gainTarget.store (std::min (16.0f, std::max (0.0f, linear)), relaxed);
}

void MultiTapEngine::setMix (float mix)
{
    if (std::isfinite (mix))
        mixValue.store (std::min (1.0f, std::max (0.0f, mix)), relaxed);
}

int MultiTapEngine::getNDelay() const
{
    return 2 * tapPairs.load (relaxed);
}

int MultiTapEngine::getFrequencesDelay (float* positions, float* amplitudes) const
{
    const int taps = getNDelay();
    for (int k = 0; k < taps; ++k)
    {
        positions[k] = float (double (currentDelayShown[k].load (relaxed)) / kLineLength);
        amplitudes[k] = float (double (amplitude[k].load (relaxed)) * 0.8);
    }
    return taps;
}

int64_t MultiTapEngine::getBaseDelay (int tap) const
{
    return tap >= 0 && tap < kMaxTaps ? baseDelay[tap].load (relaxed) : 0;
}

float MultiTapEngine::getAmplitude (int tap) const
{
    return tap >= 0 && tap < kMaxTaps ? amplitude[tap].load (relaxed) : 0.0f;
}

// ---------------------------------------------------------------------------
// Audio thread.

void MultiTapEngine::takeSnapshot (int taps, int inputs)
{
    for (int k = 0; k < kMaxTaps; ++k)
        tapGain[k] = k < taps ? amplitude[k].load (relaxed) * gate[k] : 0.0f;

    // Pans glide 8 % of the way to their targets once per piece.
    for (int source = 0; source < inputs; ++source)
        for (int slot = 0; slot < kNumSlots; ++slot)
        {
            float* current = currentPan[source][slot];
            for (int k = 0; k < taps; ++k)
            {
                const double target = panTarget[source][slot][k].load (relaxed);
                current[k] = float (current[k] + (target - current[k]) * 0.08);
            }
        }
}

// Taps that join the count have not sounded since they left it, or ever: they
// start silent, and the re-draw brings each in with a delay and a pan drawn for
// it, one at a time through its fade.
void MultiTapEngine::joinTaps (int taps)
{
    if (taps > soundingTaps && tapInTransition >= soundingTaps && tapInTransition < taps)
        fadingOut = fadingIn = false; // a fade that went on while the tap was out
    for (int k = soundingTaps; k < taps; ++k)
    {
        gate[k] = 0.0f;
        drawnBase[k] = kJoining;
    }
    soundingTaps = taps;
}

// One step per sample. At most one tap is in transition: its gate fades out,
// it takes its new delay and pans while silent, and fades in again.
void MultiTapEngine::redrawStep (int taps, float fadeStep)
{
    const int t = tapInTransition;
    if (fadingIn)
    {
        gate[t] += fadeStep;
        if (gate[t] >= 1.0f)
        {
            gate[t] = 1.0f;
            fadingIn = false;
        }
    }
    else if (fadingOut)
    {
        gate[t] -= fadeStep;
        if (! (gate[t] > 0.0f))
        {
            gate[t] = 0.0f;
            const int64_t base = baseDelay[t].load (relaxed);
            const float spread = randomSpread.load (relaxed);
            currentDelay[t] = spread == 0.0f ? base : base + int64_t (spread * Rand());
            currentDelayShown[t].store (currentDelay[t], relaxed);
            drawPanTargets (t, panInputs.load (relaxed), panOutputs.load (relaxed), stereoAmount.load (relaxed));
            // A tap that joins the count has no pan of its own yet: it starts at
            // the one just drawn instead of gliding from a stale one.
            if (drawnBase[t] == kJoining)
                for (int source = 0; source < 2; ++source)
                    for (int slot = 0; slot < kNumSlots; ++slot)
                        currentPan[source][slot][t] = panTarget[source][slot][t].load (relaxed);
            drawnBase[t] = base;
            fadingOut = false;
            fadingIn = true;
        }
    }
    else
    {
        const int k = IndexFromRand (Rand(), taps);
        if (drawnBase[k] != baseDelay[k].load (relaxed))
        {
            // The layout has moved this tap: follow at once.
            tapInTransition = k;
            fadingOut = true;
        }
        else if (countdown-- <= 0)
        {
            countdown = redrawPeriod.load (relaxed);
            if (randomSpread.load (relaxed) != 0.0f || currentDelay[k] != drawnBase[k])
            {
                tapInTransition = k;
                fadingOut = true;
            }
        }
    }
    if (t < taps)
        tapGain[t] = amplitude[t].load (relaxed) * gate[t];
}

void MultiTapEngine::process (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                              int numSamples, bool bypassed)
{
    if (numSamples <= 0 || outputs == nullptr || numOutputs <= 0)
        return;
    if (! isLayoutSupported (numInputs, numOutputs) || inputs == nullptr)
    {
        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr)
                std::memset (outputs[c], 0, sizeof (float) * size_t (numSamples));
        return;
    }
    // Denormals in the feedback loop and the decaying glides cost far more than
    // the rest of the loop.
    FlushDenormals noDenormals;
    for (int offset = 0; offset < numSamples; offset += kMaxPiece)
        processPiece (inputs, numInputs, outputs, numOutputs, offset, std::min (kMaxPiece, numSamples - offset),
                      bypassed);
}

void MultiTapEngine::processPiece (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                   int offset, int n, bool bypassed)
{
    const bool stereoIn = numInputs == 2;
    const float mixTarget = bypassed ? 0.0f : mixValue.load (relaxed);
    const float gainGoal = gainTarget.load (relaxed);
    const float feedback = feedbackAmount.load (relaxed);

    // Outputs may be the inputs: read from copies. A non-finite input sample is
    // taken as silence so it cannot sit in the lines.
    float* in1 = inputCopy.get();
    float* in2 = inputCopy.get() + kMaxPiece;
    for (int source = 0; source < numInputs; ++source)
    {
        const float* src = inputs[source] + offset;
        float* dst = source == 0 ? in1 : in2;
        for (int i = 0; i < n; ++i)
            dst[i] = std::isfinite (src[i]) ? src[i] : 0.0f;
    }

    if (countdownReload.exchange (false, std::memory_order_acquire))
        countdown = redrawPeriod.load (relaxed);

    // Acquire: the layout of a new count is complete before the count is seen.
    const int taps = 2 * tapPairs.load (std::memory_order_acquire);
    joinTaps (taps);
    const int lanes = RoundUpToLanes (taps);
    const float scale = float (1.2311444133449163 / std::pow (double (taps), 0.3)); // (2/T)^0.3
    // A one-sample piece would divide by zero; a step of 1 completes each fade
    // phase in one sample, as an infinite step would.
    const float fadeStep = n > 1 ? std::max (0.05f, 1.0f / float (n - 1)) : 1.0f;
    takeSnapshot (taps, numInputs);

    const SlotSet used = SlotsFor (numOutputs);
    // Both lines in one block. With a stereo input the two are interleaved, so
    // that one cache line serves a tap of both; a mono input uses the left one
    // alone, packed. A change between the two starts from silence.
    if (stereoIn != linesInterleaved)
    {
        clearLines();
        linesInterleaved = stereoIn;
    }
    float* const line = lines.get();
    float sumL = previousSumL, sumR = previousSumR;

    for (int i = 0; i < n; ++i)
    {
        currentGain += (gainGoal - currentGain) * 0.001f;
        currentMix += (mixTarget - currentMix) * 0.0005f;

        redrawStep (taps, fadeStep);

        // Feedback with a slow level limiter and a DC blocker.
        const float raw = (sumL + sumR) * feedback * limiterGain * scale;
        float fb = raw - dcEstimate;
        if (! std::isfinite (fb))
        {
            resetFeedbackPath();
            clearLines();
            fb = 0.0f;
        }
        fb = std::min (kFeedbackBound, std::max (-kFeedbackBound, fb));
        dcEstimate += fb * 0.0001f;
        headroom = std::min (0.25f, std::max (0.0f, headroom + 0.125f - std::fabs (fb)));
        limiterGain += (headroom - limiterGain) * 0.0005f;

        writePosition = (writePosition + 1) & kLineMask;
        if (stereoIn)
        {
            line[2 * writePosition] = in1[i] + fb;
            line[2 * writePosition + 1] = in2[i] + fb;
        }
        else
        {
            line[writePosition] = in1[i] + fb;
        }

        // Gather the taps (taps beyond the count have a gain of 0), then sum per pan slot.
        if (stereoIn)
        {
            for (int k = 0; k < lanes; ++k)
            {
                const float* frame = line + 2 * ((writePosition - currentDelay[k]) & kLineMask);
                tapSignal[0][k] = frame[0] * tapGain[k];
                tapSignal[1][k] = frame[1] * tapGain[k];
            }
        }
        else
        {
            for (int k = 0; k < lanes; ++k)
                tapSignal[0][k] = line[(writePosition - currentDelay[k]) & kLineMask] * tapGain[k];
        }

        const float g = currentGain * scale;
        float sums[kNumSlots] = {};
        float total = 0.0f;
        for (int u = 0; u < used.count; ++u)
        {
            const int slot = used.slots[u];
            float s = Dot (currentPan[0][slot], tapSignal[0], lanes);
            if (stereoIn)
                s += Dot (currentPan[1][slot], tapSignal[1], lanes);
            sums[slot] = s * g;
            total += sums[slot];
        }
        if (! std::isfinite (total))
        {
            // Runaway (huge input): start the wet path again from silence.
            resetFeedbackPath();
            clearLines();
            std::fill (sums, sums + kNumSlots, 0.0f);
        }

        const float mix = currentMix;
        const float dry1 = (1.0f - mix) * in1[i];
        const float dry2 = stereoIn ? (1.0f - mix) * in2[i] : dry1;
        auto wet = [&] (int slot) { return mix * sums[slot]; };
        const int j = offset + i;
        switch (numOutputs)
        {
            case 8:
                outputs[0][j] = dry1 + wet (0);
                outputs[1][j] = dry2 + wet (2);
                outputs[2][j] = wet (6);
                outputs[3][j] = wet (7);
                outputs[4][j] = wet (1);
                outputs[5][j] = wet (5);
                outputs[6][j] = wet (3);
                outputs[7][j] = wet (4);
                break;
            case 6:
            case 5:
                // L, R, C, (LFE,) Ls, Rs. A mono input's dry signal goes to the centre.
                outputs[0][j] = (stereoIn ? dry1 : 0.0f) + wet (0);
                outputs[1][j] = (stereoIn ? dry2 : 0.0f) + wet (2);
                outputs[2][j] = (stereoIn ? 0.0f : dry1) + wet (1);
                if (numOutputs == 6)
                {
                    outputs[3][j] = 0.0f;
                    outputs[4][j] = wet (3);
                    outputs[5][j] = wet (4);
                }
                else
                {
                    outputs[3][j] = wet (3);
                    outputs[4][j] = wet (4);
                }
                break;
            case 4:
                outputs[0][j] = dry1 + wet (0);
                outputs[1][j] = dry2 + wet (2);
                outputs[2][j] = wet (3);
                outputs[3][j] = wet (4);
                break;
            case 2:
                outputs[0][j] = dry1 + wet (0);
                outputs[1][j] = dry2 + wet (2);
                break;
            default: // 1 or 3, mono input only: the sum on channel 0, the rest silent
                outputs[0][j] = float (double (dry1) + 0.5 * double (mix) * (double (sums[0]) + double (sums[2])));
                for (int c = 1; c < numOutputs; ++c)
                    outputs[c][j] = 0.0f;
                break;
        }

        sumL = sums[0];
        sumR = sums[2];
    }

    previousSumL = sumL;
    previousSumR = sumR;
    limiterGainShown.store (limiterGain, relaxed);
}
} // namespace olv
