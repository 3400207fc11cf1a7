#include "tambrel/MultiTapEngine.h"
#include "framework/RelaxedOrder.h"

#include "framework/FlushDenormals.h"
#include "framework/RandomGenerator.h"
#include "framework/SurroundPanning.h"
#include "framework/WideSimd.h"
#include "tambrel/TapSum.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace olv
{
namespace
{

constexpr int kChunk = MultiTapEngine::kChunk;
static_assert (TapSum::kLineLength == MultiTapEngine::kLineLength && TapSum::kMaxTaps == MultiTapEngine::kMaxTaps &&
                   TapSum::kNumSlots == MultiTapEngine::kNumSlots && TapSum::kChunk == kChunk &&
                   TapSum::kLanes == MultiTapEngine::kLanes,
               "the tap sum reads the engine's tables");

// Pan slots each output count sums (AmplSurround order: L, C, R, Ls, Rs, then
// the octo law's three further loudspeakers).
struct SlotSet
{
    int count;
    int slots[8];
};

constexpr SlotSet SlotsFor (int outputs)
{
    if (outputs == 8)
        return { 8, { 0, 1, 2, 3, 4, 5, 6, 7 } };
    if (outputs == 5 || outputs == 6)
        return { 5, { 0, 1, 2, 3, 4, 0, 0, 0 } };
    if (outputs == 4)
        return { 4, { 0, 2, 3, 4, 0, 0, 0, 0 } };
    return { 2, { 0, 2, 0, 0, 0, 0, 0, 0 } };
}

// The tap sum finds the left and the right slot where each list has them.
constexpr bool LeftAndRightWhereTheTapSumLooks (int outputs)
{
    const SlotSet set = SlotsFor (outputs);
    return set.slots[0] == AmplSurround::L && set.slots[TapSum::RightIn (set.count)] == AmplSurround::R;
}
static_assert (LeftAndRightWhereTheTapSumLooks (2) && LeftAndRightWhereTheTapSumLooks (4) &&
                   LeftAndRightWhereTheTapSumLooks (5) && LeftAndRightWhereTheTapSumLooks (8),
               "slot lists");

// The feedback signal is far below this in normal use (the limiter aims at
// 0.125); the bound only keeps a collapsed layout from running away to inf.
constexpr float kFeedbackBound = 1.0f;
} // namespace

MultiTapEngine::MultiTapEngine()
    : lines (new float[2 * TapSum::kLineStride])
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
    pansResting = false;
    snapshotTaps = -1;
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
    gainRampFill = mixRampFill = std::numeric_limits<float>::quiet_NaN();
}

void MultiTapEngine::clearLines()
{
    std::memset (lines.get(), 0, sizeof (float) * 2 * TapSum::kLineStride);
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
    // Release: a piece that sees the change sees these delays.
    layoutChanges.fetch_add (1, std::memory_order_release);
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
    layoutChanges.fetch_add (1, std::memory_order_release);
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
    // Release: a piece that sees the count sees these targets.
    panDraws.fetch_add (1, std::memory_order_release);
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
//
// A piece is processed in chunks of at most kChunk samples. The re-draw
// process is scheduled per chunk (a chunk ends where a tap starts or ends a
// fade, so within it no delay changes and only the tap in transition changes
// gain), the glides fill per-sample ramps, and the taps are summed over all of
// the chunk's samples at once. Whether the lines hear the taps within a chunk
// decides the order: without feedback the chunk's input goes into the lines
// first, so any delay can be read; with feedback the chunk is no longer than
// the shortest delay, so every tap reads samples written before it, and the
// feedback runs sample by sample after the sums.

namespace
{
// One-pole glide, one step per sample, into ramp[0 ... n). A glide whose step
// no longer moves it stays where it is: no per-sample work.
// restingFill is the value the whole ramp holds since a glide came to rest
// (NaN while it moves): the ramp is filled once, not for every chunk.
inline void Glide (float& value, float goal, float coefficient, float* ramp, int n, float& restingFill)
{
    float v = value;
    if (v + (goal - v) * coefficient == v)
    {
        if (! (restingFill == v))
        {
            std::fill (ramp, ramp + kChunk, v);
            restingFill = v;
        }
        return;
    }
    restingFill = std::numeric_limits<float>::quiet_NaN();
    for (int j = 0; j < n; ++j)
    {
        v += (goal - v) * coefficient;
        ramp[j] = v;
    }
    value = v;
}
} // namespace

void MultiTapEngine::takeSnapshot (int taps, int inputs)
{
    pieceSpread = randomSpread.load (relaxed);
    // The taps below the count, and the one in transition (it may have left the
    // count). While the layout and the count stay as they were, the tables are
    // as the last piece left them: the re-draw keeps the gains and the counts
    // of moved and offset taps up to date as it changes gates and delays.
    auto load = [&] (int k)
    {
        pieceBase[k] = baseDelay[k].load (relaxed);
        pieceAmplitude[k] = amplitude[k].load (relaxed);
    };
    const uint32_t layout = layoutChanges.load (std::memory_order_acquire);
    if (layout != snapshotLayout || taps != snapshotTaps)
    {
        movedTaps = offsetTaps = 0;
        for (int k = 0; k < taps; ++k)
        {
            load (k);
            tapGain[k] = pieceAmplitude[k] * gate[k];
            countTap (k, taps, 1);
        }
        std::fill (tapGain + taps, tapGain + kMaxTaps, 0.0f);
        snapshotLayout = layout;
        snapshotTaps = taps;
    }
    if (tapInTransition >= taps)
        load (tapInTransition);

    // Pans glide 8 % of the way to their targets once per piece, until a glide
    // moves none of them: from there on each glide would leave them as they
    // are, until a target is drawn again or the taps or inputs change.
    const uint32_t draws = panDraws.load (std::memory_order_acquire);
    if (pansResting && draws == restingDraws && taps == restingTaps && inputs == restingInputs)
        return;
    bool moved = false;
    for (int source = 0; source < inputs; ++source)
        for (int slot = 0; slot < kNumSlots; ++slot)
        {
            float* current = currentPan[source][slot];
            for (int k = 0; k < taps; ++k)
            {
                const double target = panTarget[source][slot][k].load (relaxed);
                const float next = float (current[k] + (target - current[k]) * 0.08);
                moved |= next != current[k];
                current[k] = next;
            }
        }
    pansResting = ! moved;
    restingDraws = draws;
    restingTaps = taps;
    restingInputs = inputs;
}

void MultiTapEngine::countTap (int tap, int taps, int sign)
{
    if (tap >= taps)
        return;
    movedTaps += drawnBase[tap] != pieceBase[tap] ? sign : 0;
    offsetTaps += currentDelay[tap] != drawnBase[tap] ? sign : 0;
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

// The tap in transition has faded out: it takes its new delay and pans while
// silent, and starts fading in.
void MultiTapEngine::completeFadeOut (int taps)
{
    const int t = tapInTransition;
    countTap (t, taps, -1);
    gate[t] = 0.0f;
    const int64_t base = pieceBase[t];
    currentDelay[t] = pieceSpread == 0.0f ? base : base + int64_t (pieceSpread * Rand());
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
    countTap (t, taps, 1);
    if (t < taps)
        tapGain[t] = 0.0f;
}

// The re-draw process over the next samples, at most `limit` of them; returns
// how many it covered. At most one tap is in transition: its gate fades out,
// it takes its new delay and pans while silent, and fades in again. An idle
// sample draws a tap only where the draw can change something: while the
// layout has moved some tap (the drawn one follows at once if it is one of
// them), and when the countdown runs out (Random on, or some tap still away
// from its base).
int MultiTapEngine::scheduleRedraw (int taps, float fadeStep, int limit)
{
    chunkFader = -1;
    if (fadingIn || fadingOut)
    {
        const int t = tapInTransition;
        const float amp = pieceAmplitude[t];
        float g = gate[t];
        int j = 0;
        if (fadingOut)
        {
            // Ends before the sample that completes the fade: that one starts the next chunk.
            for (; j < limit; ++j)
            {
                const float next = g - fadeStep;
                if (! (next > 0.0f))
                    break;
                g = next;
                faderGain[j] = amp * g;
            }
        }
        else
        {
            // A fade-out completed at this chunk's first sample: the gate is 0 there.
            if (justCompleted)
                faderGain[j++] = amp * g;
            for (; j < limit; ++j)
            {
                g += fadeStep;
                if (g >= 1.0f)
                {
                    g = 1.0f;
                    fadingIn = false;
                    faderGain[j++] = amp * g;
                    break;
                }
                faderGain[j] = amp * g;
            }
        }
        gate[t] = g;
        if (t < taps)
        {
            chunkFader = t;
            tapGain[t] = amp * g;
        }
        return j;
    }

    const int64_t period = redrawPeriod.load (relaxed);
    auto expire = [&] (int k)
    {
        countdown = period;
        if (pieceSpread != 0.0f || currentDelay[k] != drawnBase[k])
        {
            tapInTransition = k;
            fadingOut = true;
        }
    };
    if (movedTaps == 0)
    {
        if (countdown >= limit)
        {
            countdown -= limit;
            return limit;
        }
        const int at = int (countdown);
        if (pieceSpread != 0.0f || offsetTaps > 0)
        {
            expire (IndexFromRand (Rand(), taps));
            return at + 1;
        }
        // Nothing to draw: the countdown only runs out and reloads, every period + 1 samples.
        countdown = period - int64_t (limit - (at + 1)) % (period + 1);
        return limit;
    }
    for (int j = 0; j < limit; ++j)
    {
        const int k = IndexFromRand (Rand(), taps);
        if (drawnBase[k] != pieceBase[k])
        {
            // The layout has moved this tap: follow at once.
            tapInTransition = k;
            fadingOut = true;
            return j + 1;
        }
        if (countdown-- <= 0)
        {
            expire (k);
            return j + 1;
        }
    }
    return limit;
}

// The shortest delay that a sounding tap reads (modulo the line).
int MultiTapEngine::nearestDelay (int taps) const
{
    int64_t nearest = kLineLength;
    const bool fading = fadingIn || fadingOut;
    for (int k = 0; k < taps; ++k)
        if (tapGain[k] != 0.0f || (fading && k == tapInTransition))
            nearest = std::min (nearest, currentDelay[k] & kLineMask);
    return int (std::min<int64_t> (nearest, kChunk));
}

void MultiTapEngine::runawayReset()
{
    resetFeedbackPath();
    clearLines();
}

// The chunk's input into the lines, as they are when nothing is fed back.
void MultiTapEngine::writeLines (const float* in1, const float* in2, bool stereoIn, int n)
{
    const int64_t p = (writePosition + 1) & kLineMask;
    const int first = int (std::min<int64_t> (n, kLineLength - p));
    for (int source = 0; source < (stereoIn ? 2 : 1); ++source)
    {
        float* line = lines.get() + source * TapSum::kLineStride;
        const float* in = source == 0 ? in1 : in2;
        std::memcpy (line + p, in, sizeof (float) * size_t (first));
        std::memcpy (line, in + first, sizeof (float) * size_t (n - first));
        if (p < kChunk || first < n)
            std::memcpy (line + kLineLength, line, sizeof (float) * kChunk);
    }
}

// The taps summed over the chunk into slotSums, per pan slot of the layout,
// times the wet gain: in the AVX-512 or the AVX2 copy (no fused multiply-adds,
// so the same float operations) or the baseline one. Whether every sample's total and L + R
// are finite (of no use for one sample).
bool MultiTapEngine::sumTaps (int taps, bool stereoIn, int numOutputs, int n, float scale)
{
    const SlotSet used = SlotsFor (numOutputs);
    TapSum t;
    t.lines = lines.get();
    t.start = writePosition + 1;
    t.delay = currentDelay;
    t.gain = tapGain;
    t.pan = currentPan;
    t.fader = chunkFader;
    t.faderGain = faderGain;
    t.slots = used.slots;
    t.slotCount = used.count;
    t.taps = taps;
    t.sources = stereoIn ? 2 : 1;
    t.n = n;
    t.wetGain = gainRamp;
    t.scale = scale;
    t.tapSignal = tapSignal;
    t.sums = slotSums;
    if (UseWidestSimd())
        return SumTapsWidest (t);
    return UseWideSimdExact() ? SumTapsWide (t) : SumTapsBaseline (t);
}

// Feedback with a slow level limiter and a DC blocker, one sample; true when
// it ran away and the wet path started again from silence.
bool MultiTapEngine::feedbackStep (float previousL, float previousR, float feedback, float scale, float& fb)
{
    const float raw = (previousL + previousR) * feedback * limiterGain * scale;
    fb = raw - dcEstimate;
    bool reset = false;
    if (! std::isfinite (fb))
    {
        runawayReset();
        fb = 0.0f;
        reset = true;
    }
    fb = std::min (kFeedbackBound, std::max (-kFeedbackBound, fb));
    dcEstimate += fb * 0.0001f;
    headroom = std::min (0.25f, std::max (0.0f, headroom + 0.125f - std::fabs (fb)));
    limiterGain += (headroom - limiterGain) * 0.0005f;
    return reset;
}

// The limiter's steps while nothing is fed back (every feedback sample 0).
void MultiTapEngine::restingLimiter (int n)
{
    if (headroom == 0.25f && limiterGain + (0.25f - limiterGain) * 0.0005f == limiterGain)
        return;
    for (int j = 0; j < n; ++j)
    {
        headroom = std::min (0.25f, std::max (0.0f, headroom + 0.125f - 0.0f));
        limiterGain += (headroom - limiterGain) * 0.0005f;
    }
}

void MultiTapEngine::processChunk (const float* in1, const float* in2, bool stereoIn, float* const* outputs,
                                   int numOutputs, int offset, int n, int taps, float scale, float feedback)
{
    const SlotSet used = SlotsFor (numOutputs);
    float* left = lines.get();
    float* right = lines.get() + TapSum::kLineStride;
    auto write = [&] (int j, float fb)
    {
        const int64_t p = (writePosition + 1 + j) & kLineMask;
        left[p] = in1[j] + fb;
        if (stereoIn)
            right[p] = in2[j] + fb;
        if (p < kChunk)
        {
            left[kLineLength + p] = left[p];
            right[kLineLength + p] = right[p];
        }
    };
    auto silence = [&] (int j)
    {
        for (int u = 0; u < used.count; ++u)
            slotSums[used.slots[u]][j] = 0.0f;
    };
    auto total = [&] (int j)
    {
        float t = 0.0f;
        for (int u = 0; u < used.count; ++u)
            t += slotSums[used.slots[u]][j];
        return t;
    };

    const bool quiet = feedback == 0.0f && dcEstimate == 0.0f;
    if (! quiet && n == 1)
    {
        // Sample by sample, in the order of the steps: a tap may read the sample just written.
        float fb;
        feedbackStep (previousSumL, previousSumR, feedback, scale, fb);
        write (0, fb);
        sumTaps (taps, stereoIn, numOutputs, 1, scale);
        if (! std::isfinite (total (0)))
        {
            runawayReset();
            silence (0);
        }
    }
    else
    {
        if (quiet)
            writeLines (in1, in2, stereoIn, n);
        // Totals and L + R as the exact loop adds them; x - x is 0 for every
        // finite x and NaN otherwise.
        const float previous = previousSumL + previousSumR;
        const bool finite = sumTaps (taps, stereoIn, numOutputs, n, scale) && previous - previous == 0.0f;
        bool done = false;
        if (quiet && finite)
        {
            restingLimiter (n);
            done = true;
        }
        else if (finite && headroom == 0.25f)
        {
            // While the feedback stays within 0.125 the headroom stays at 0.25
            // and the limiter gain no longer depends on it: two short chains
            // from sample to sample instead of one long one. Taken only when
            // every sample stayed within; otherwise the chunk runs again below.
            float gain = limiterGain, dc = dcEstimate;
            float sumL = previousSumL, sumR = previousSumR;
            bool within = true;
            for (int j = 0; j < n; ++j)
            {
                const float fb = (sumL + sumR) * feedback * gain * scale - dc;
                within &= std::fabs (fb) <= 0.125f;
                dc += fb * 0.0001f;
                gain += (0.25f - gain) * 0.0005f;
                write (j, fb);
                sumL = slotSums[0][j];
                sumR = slotSums[2][j];
            }
            if (within)
            {
                limiterGain = gain;
                dcEstimate = dc;
                done = true;
            }
        }
        if (! done)
        {
            // After a runaway the rest of the chunk's wet signal is silent.
            int silentFrom = n;
            float sumL = previousSumL, sumR = previousSumR;
            for (int j = 0; j < n; ++j)
            {
                float fb;
                if (feedbackStep (sumL, sumR, feedback, scale, fb))
                    silentFrom = std::min (silentFrom, j);
                write (j, fb);
                if (j >= silentFrom)
                {
                    silence (j);
                }
                else if (! std::isfinite (total (j)))
                {
                    runawayReset();
                    silentFrom = j;
                    silence (j);
                }
                sumL = slotSums[0][j];
                sumR = slotSums[2][j];
            }
        }
    }
    previousSumL = slotSums[0][n - 1];
    previousSumR = slotSums[2][n - 1];
    writeOutputs (in1, in2, stereoIn, outputs, numOutputs, offset, n);
    writePosition = (writePosition + n) & kLineMask;
}

namespace
{
// The dry input and the wet sums to the output channels of the layout, mixed
// by mix[j]; in two copies, as the tap sum.
inline void WriteOutputsBody (const float* mix, const float (*slotSums)[kChunk], const float* in1, const float* in2,
                              bool stereoIn, float* const* outputs, int numOutputs, int offset, int n)
{
    const float* second = stereoIn ? in2 : in1;
    auto dry = [&] (const float* in, int j) { return (1.0f - mix[j]) * in[j]; };
    auto wet = [&] (int slot, int j) { return mix[j] * slotSums[slot][j]; };
    auto channel = [&] (int c) { return outputs[c] + offset; };
    switch (numOutputs)
    {
        case 8:
        {
            float *o0 = channel (0), *o1 = channel (1);
            for (int j = 0; j < n; ++j)
            {
                o0[j] = dry (in1, j) + wet (0, j);
                o1[j] = dry (second, j) + wet (2, j);
            }
            const int slotOf[8] = { 0, 2, 6, 7, 1, 5, 3, 4 };
            for (int c = 2; c < 8; ++c)
            {
                float* o = channel (c);
                for (int j = 0; j < n; ++j)
                    o[j] = wet (slotOf[c], j);
            }
            break;
        }
        case 6:
        case 5:
        {
            // L, R, C, (LFE,) Ls, Rs. A mono input's dry signal goes to the centre.
            float *oL = channel (0), *oR = channel (1), *oC = channel (2);
            if (stereoIn)
                for (int j = 0; j < n; ++j)
                {
                    oL[j] = dry (in1, j) + wet (0, j);
                    oR[j] = dry (in2, j) + wet (2, j);
                    oC[j] = 0.0f + wet (1, j);
                }
            else
                for (int j = 0; j < n; ++j)
                {
                    oL[j] = 0.0f + wet (0, j);
                    oR[j] = 0.0f + wet (2, j);
                    oC[j] = dry (in1, j) + wet (1, j);
                }
            const int surround = numOutputs == 6 ? 4 : 3;
            if (numOutputs == 6)
                std::fill (channel (3), channel (3) + n, 0.0f);
            float *oLs = channel (surround), *oRs = channel (surround + 1);
            for (int j = 0; j < n; ++j)
            {
                oLs[j] = wet (3, j);
                oRs[j] = wet (4, j);
            }
            break;
        }
        case 4:
        {
            float *o0 = channel (0), *o1 = channel (1), *o2 = channel (2), *o3 = channel (3);
            for (int j = 0; j < n; ++j)
            {
                o0[j] = dry (in1, j) + wet (0, j);
                o1[j] = dry (second, j) + wet (2, j);
                o2[j] = wet (3, j);
                o3[j] = wet (4, j);
            }
            break;
        }
        case 2:
        {
            float *o0 = channel (0), *o1 = channel (1);
            for (int j = 0; j < n; ++j)
            {
                o0[j] = dry (in1, j) + wet (0, j);
                o1[j] = dry (second, j) + wet (2, j);
            }
            break;
        }
        default: // 1 or 3, mono input only: the sum on channel 0, the rest silent
        {
            float* o0 = channel (0);
            for (int j = 0; j < n; ++j)
                o0[j] = float (double (dry (in1, j)) +
                               0.5 * double (mix[j]) * (double (slotSums[0][j]) + double (slotSums[2][j])));
            for (int c = 1; c < numOutputs; ++c)
                std::fill (channel (c), channel (c) + n, 0.0f);
            break;
        }
    }
}

// The input as the lines take it: a sample that is not finite is silence.
inline void CopyFiniteBody (const float* __restrict source, float* __restrict destination, int n)
{
    for (int i = 0; i < n; ++i)
        destination[i] = std::isfinite (source[i]) ? source[i] : 0.0f;
}

OLV_WIDE_COPY_EXACT void CopyFiniteWide (const float* source, float* destination, int n)
{
    CopyFiniteBody (source, destination, n);
}

OLV_BASELINE_COPY void CopyFiniteBaseline (const float* source, float* destination, int n)
{
    CopyFiniteBody (source, destination, n);
}

OLV_WIDE_COPY_EXACT void WriteOutputsWide (const float* mix, const float (*slotSums)[kChunk], const float* in1,
                                           const float* in2, bool stereoIn, float* const* outputs, int numOutputs,
                                           int offset, int n)
{
    WriteOutputsBody (mix, slotSums, in1, in2, stereoIn, outputs, numOutputs, offset, n);
}

OLV_BASELINE_COPY void WriteOutputsBaseline (const float* mix, const float (*slotSums)[kChunk], const float* in1,
                                             const float* in2, bool stereoIn, float* const* outputs, int numOutputs,
                                             int offset, int n)
{
    WriteOutputsBody (mix, slotSums, in1, in2, stereoIn, outputs, numOutputs, offset, n);
}
} // namespace

void MultiTapEngine::writeOutputs (const float* in1, const float* in2, bool stereoIn, float* const* outputs,
                                   int numOutputs, int offset, int n) const
{
    if (UseWideSimdExact())
        WriteOutputsWide (mixRamp, slotSums, in1, in2, stereoIn, outputs, numOutputs, offset, n);
    else
        WriteOutputsBaseline (mixRamp, slotSums, in1, in2, stereoIn, outputs, numOutputs, offset, n);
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
        float* dst = source == 0 ? in1 : in2;
        if (UseWideSimdExact())
            CopyFiniteWide (inputs[source] + offset, dst, n);
        else
            CopyFiniteBaseline (inputs[source] + offset, dst, n);
    }

    if (countdownReload.exchange (false, std::memory_order_acquire))
        countdown = redrawPeriod.load (relaxed);

    // Acquire: the layout of a new count is complete before the count is seen.
    const int taps = 2 * tapPairs.load (std::memory_order_acquire);
    joinTaps (taps);
    if (taps != scaleTaps)
    {
        tapCountScale = float (1.2311444133449163 / std::pow (double (taps), 0.3)); // (2/T)^0.3
        scaleTaps = taps;
    }
    // A one-sample piece would divide by zero; a step of 1 completes each fade
    // phase in one sample, as an infinite step would.
    const float fadeStep = n > 1 ? std::max (0.05f, 1.0f / float (n - 1)) : 1.0f;
    takeSnapshot (taps, numInputs);

    // A change between mono and stereo input starts from silence.
    if (stereoIn != linesStereo)
    {
        clearLines();
        linesStereo = stereoIn;
    }

    for (int done = 0; done < n;)
    {
        // The sample that completes a fade-out starts a chunk: the tap's new
        // delay then holds for the whole chunk.
        justCompleted = fadingOut && ! (gate[tapInTransition] - fadeStep > 0.0f);
        if (justCompleted)
            completeFadeOut (taps);
        int limit = std::min (kChunk, n - done);
        if (! (feedback == 0.0f && dcEstimate == 0.0f))
            limit = std::max (1, std::min (limit, nearestDelay (taps)));
        const int len = scheduleRedraw (taps, fadeStep, limit);
        Glide (currentGain, gainGoal, 0.001f, gainRamp, len, gainRampFill);
        Glide (currentMix, mixTarget, 0.0005f, mixRamp, len, mixRampFill);
        processChunk (in1 + done, in2 + done, stereoIn, outputs, numOutputs, offset + done, len, taps, tapCountScale,
                      feedback);
        done += len;
    }
    limiterGainShown.store (limiterGain, relaxed);
}
} // namespace olv
