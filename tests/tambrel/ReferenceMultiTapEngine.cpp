#include "tests/tambrel/ReferenceMultiTapEngine.h"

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
constexpr int kRefLanes = 8;
constexpr int64_t kRefMask = ReferenceMultiTapEngine::kLine - 1;
constexpr int64_t kRefJoining = -1;

// Eight lanes summed apart, then pairwise: the engine's order of additions.
float RefDot (const float* a, const float* b, int n)
{
    float acc[kRefLanes] = {};
    for (int k = 0; k < n; k += kRefLanes)
        for (int j = 0; j < kRefLanes; ++j)
            acc[j] += a[k + j] * b[k + j];
    return ((acc[0] + acc[4]) + (acc[1] + acc[5])) + ((acc[2] + acc[6]) + (acc[3] + acc[7]));
}
} // namespace

ReferenceMultiTapEngine::ReferenceMultiTapEngine (int in, int out)
    : inputs (in)
    , outputs (out)
    , lines (new float[2 * kLine]())
    , copies (new float[2 * MultiTapEngine::kMaxPiece]())
{
    for (int k = 0; k < kTaps; ++k)
    {
        gate[k] = 1.0f;
        amplitude[k] = 1.0f;
        for (int source = 0; source < 2; ++source)
            currentPan[source][AmplSurround::C][k] = 1.0f;
    }
}

void ReferenceMultiTapEngine::setLayout (const MultiTapEngine& layout)
{
    taps = layout.getNDelay();
    for (int k = 0; k < taps; ++k)
    {
        base[k] = layout.getBaseDelay (k);
        amplitude[k] = layout.getAmplitude (k);
    }
}

void ReferenceMultiTapEngine::drawPans (int tap)
{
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
    for (int slot = 0; slot < kSlots; ++slot)
    {
        panTarget[0][slot][tap] = a.gains[slot];
        if (inputs == 2)
            panTarget[1][slot][tap] = b.gains[slot];
    }
}

void ReferenceMultiTapEngine::setStereo (float value)
{
    stereo = value;
    for (int k = 0; k < kTaps; ++k)
        drawPans (k);
}

void ReferenceMultiTapEngine::setRedrawPeriod (int64_t samples)
{
    period = samples;
    countdown = samples;
}

void ReferenceMultiTapEngine::resetFeedbackPath()
{
    previousSumL = previousSumR = 0.0f;
    limiterGain = headroom = 1.0f;
    dcEstimate = 0.0f;
}

void ReferenceMultiTapEngine::redrawStep (float fadeStep)
{
    const int t = transition;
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
            delay[t] = spread == 0.0f ? base[t] : base[t] + int64_t (spread * Rand());
            drawPans (t);
            if (drawnBase[t] == kRefJoining)
                for (int source = 0; source < 2; ++source)
                    for (int slot = 0; slot < kSlots; ++slot)
                        currentPan[source][slot][t] = panTarget[source][slot][t];
            drawnBase[t] = base[t];
            fadingOut = false;
            fadingIn = true;
        }
    }
    else
    {
        const int k = IndexFromRand (Rand(), taps);
        if (drawnBase[k] != base[k])
        {
            transition = k;
            fadingOut = true;
        }
        else if (countdown-- <= 0)
        {
            countdown = period;
            if (spread != 0.0f || delay[k] != drawnBase[k])
            {
                transition = k;
                fadingOut = true;
            }
        }
    }
    if (t < taps)
        tapGain[t] = amplitude[t] * gate[t];
}

void ReferenceMultiTapEngine::process (const float* const* in, float* const* out, int numSamples)
{
    FlushDenormals noDenormals;
    for (int offset = 0; offset < numSamples; offset += MultiTapEngine::kMaxPiece)
        piece (in, out, offset, std::min (MultiTapEngine::kMaxPiece, numSamples - offset));
}

void ReferenceMultiTapEngine::piece (const float* const* in, float* const* out, int offset, int n)
{
    const bool stereoIn = inputs == 2;
    float* in1 = copies.get();
    float* in2 = copies.get() + MultiTapEngine::kMaxPiece;
    for (int source = 0; source < inputs; ++source)
        for (int i = 0; i < n; ++i)
        {
            const float x = in[source][offset + i];
            (source == 0 ? in1 : in2)[i] = std::isfinite (x) ? x : 0.0f;
        }

    if (taps > soundingTaps && transition >= soundingTaps && transition < taps)
        fadingOut = fadingIn = false;
    for (int k = soundingTaps; k < taps; ++k)
    {
        gate[k] = 0.0f;
        drawnBase[k] = kRefJoining;
    }
    soundingTaps = taps;

    const int lanes = (taps + kRefLanes - 1) / kRefLanes * kRefLanes;
    const float scale = float (1.2311444133449163 / std::pow (double (taps), 0.3));
    const float fadeStep = n > 1 ? std::max (0.05f, 1.0f / float (n - 1)) : 1.0f;
    for (int k = 0; k < kTaps; ++k)
        tapGain[k] = k < taps ? amplitude[k] * gate[k] : 0.0f;
    for (int source = 0; source < inputs; ++source)
        for (int slot = 0; slot < kSlots; ++slot)
            for (int k = 0; k < taps; ++k)
            {
                float& current = currentPan[source][slot][k];
                current = float (current + (double (panTarget[source][slot][k]) - current) * 0.08);
            }

    int slots[8] = { 0, 2 };
    int slotCount = 2;
    if (outputs == 8)
        slotCount = 8;
    else if (outputs == 5 || outputs == 6)
        slotCount = 5;
    if (slotCount > 2)
        for (int u = 0; u < slotCount; ++u)
            slots[u] = u;
    if (outputs == 4)
    {
        slotCount = 4;
        slots[0] = 0, slots[1] = 2, slots[2] = 3, slots[3] = 4;
    }

    float* left = lines.get();
    float* right = lines.get() + kLine;
    float sumL = previousSumL, sumR = previousSumR;
    for (int i = 0; i < n; ++i)
    {
        currentGain += (gainGoal - currentGain) * 0.001f;
        currentMix += (mixGoal - currentMix) * 0.0005f;
        redrawStep (fadeStep);

        const float raw = (sumL + sumR) * feedback * limiterGain * scale;
        float fb = raw - dcEstimate;
        if (! std::isfinite (fb))
        {
            resetFeedbackPath();
            std::memset (lines.get(), 0, sizeof (float) * 2 * kLine);
            fb = 0.0f;
        }
        fb = std::min (1.0f, std::max (-1.0f, fb));
        dcEstimate += fb * 0.0001f;
        headroom = std::min (0.25f, std::max (0.0f, headroom + 0.125f - std::fabs (fb)));
        limiterGain += (headroom - limiterGain) * 0.0005f;

        writePosition = (writePosition + 1) & kRefMask;
        left[writePosition] = in1[i] + fb;
        if (stereoIn)
            right[writePosition] = in2[i] + fb;
        for (int k = 0; k < lanes; ++k)
        {
            const int64_t at = (writePosition - delay[k]) & kRefMask;
            tapSignal[0][k] = left[at] * tapGain[k];
            if (stereoIn)
                tapSignal[1][k] = right[at] * tapGain[k];
        }

        const float g = currentGain * scale;
        float sums[kSlots] = {};
        float total = 0.0f;
        for (int u = 0; u < slotCount; ++u)
        {
            const int slot = slots[u];
            float s = RefDot (currentPan[0][slot], tapSignal[0], lanes);
            if (stereoIn)
                s += RefDot (currentPan[1][slot], tapSignal[1], lanes);
            sums[slot] = s * g;
            total += sums[slot];
        }
        if (! std::isfinite (total))
        {
            resetFeedbackPath();
            std::memset (lines.get(), 0, sizeof (float) * 2 * kLine);
            std::fill (sums, sums + kSlots, 0.0f);
        }

        const float mix = currentMix;
        const float dry1 = (1.0f - mix) * in1[i];
        const float dry2 = stereoIn ? (1.0f - mix) * in2[i] : dry1;
        auto wet = [&] (int slot) { return mix * sums[slot]; };
        const int j = offset + i;
        switch (outputs)
        {
            case 8:
                out[0][j] = dry1 + wet (0);
                out[1][j] = dry2 + wet (2);
                out[2][j] = wet (6);
                out[3][j] = wet (7);
                out[4][j] = wet (1);
                out[5][j] = wet (5);
                out[6][j] = wet (3);
                out[7][j] = wet (4);
                break;
            case 6:
            case 5:
                out[0][j] = (stereoIn ? dry1 : 0.0f) + wet (0);
                out[1][j] = (stereoIn ? dry2 : 0.0f) + wet (2);
                out[2][j] = (stereoIn ? 0.0f : dry1) + wet (1);
                if (outputs == 6)
                {
                    out[3][j] = 0.0f;
                    out[4][j] = wet (3);
                    out[5][j] = wet (4);
                }
                else
                {
                    out[3][j] = wet (3);
                    out[4][j] = wet (4);
                }
                break;
            case 4:
                out[0][j] = dry1 + wet (0);
                out[1][j] = dry2 + wet (2);
                out[2][j] = wet (3);
                out[3][j] = wet (4);
                break;
            case 2:
                out[0][j] = dry1 + wet (0);
                out[1][j] = dry2 + wet (2);
                break;
            default:
                out[0][j] = float (double (dry1) + 0.5 * double (mix) * (double (sums[0]) + double (sums[2])));
                for (int c = 1; c < outputs; ++c)
                    out[c][j] = 0.0f;
                break;
        }
        sumL = sums[0];
        sumR = sums[2];
    }
    previousSumL = sumL;
    previousSumR = sumR;
}
} // namespace olv
