/*
 * Computes the loudspeaker gains of sources placed on a circle. A random position within the
 * spread goes to the law that fits the output count, which cross-fades one neighbouring pair into
 * the record's slots. The laws for four or more outputs first set their gains to kSilentGain and
 * then overwrite the active pair, so that order matters.
 */
#include "framework/SurroundPanning.h"

#include "framework/RandomGenerator.h"

#include <cmath>
#include <initializer_list>

namespace olv
{
namespace
{
float ClampPosition (float p)
{
    // NaN fails both comparisons below and would pass through; an infinity goes to the front too,
    // not to an end.
    if (! std::isfinite (p))
        return 0.0f;
    return p < -1.0f ? -1.0f : (p > 1.0f ? 1.0f : p);
}

// A null pointer skips that gain, so a caller can ask for only some of them.
void Set (float* gain, float value)
{
    if (gain)
        *gain = value;
}

// The active pair: `first` gets `value`, `second` the rest of 1.
void Pair (float* first, float* second, float value)
{
    Set (first, value);
    Set (second, 1.0f - value);
}
} // namespace

void GetAmplStereo (float p, float* left, float* right)
{
    const float r = (ClampPosition (p) + 1.0f) / 2.0f;
    Set (right, r);
    Set (left, 1.0f - r);
}

void GetAmplQuad (float p, float* a, float* b, float* c, float* d)
{
    // One unit of x is 45 degrees, with the loudspeakers at -3, -1, 1 and 3. For p = 0.375, x is
    // 1.5, so d gets 0.25 and b 0.75.
    const float x = 4.0f * ClampPosition (p);
    Set (a, kSilentGain);
    Set (b, kSilentGain);
    Set (c, kSilentGain);
    Set (d, kSilentGain);
    if (x < -3.0f)
        Pair (c, d, (x + 5.0f) / 2.0f); // back pair, meets the last step at p = +-1
    else if (x < -1.0f)
        Pair (a, c, (x + 3.0f) / 2.0f);
    else if (x < 1.0f)
        Pair (b, a, (x + 1.0f) / 2.0f);
    else if (x < 3.0f)
        Pair (d, b, (x - 1.0f) / 2.0f);
    else
        Pair (c, d, (x - 3.0f) / 2.0f);
}

void GetAmpl50 (float p, float* a, float* b, float* c, float* d, float* e)
{
    // The same scale as the quad law, with b added at x = 0.
    const float x = 4.0f * ClampPosition (p);
    Set (a, kSilentGain);
    Set (b, kSilentGain);
    Set (c, kSilentGain);
    Set (d, kSilentGain);
    Set (e, kSilentGain);
    // The front three are 45 degrees apart, so their cross-fades are twice as steep.
    if (x < -3.0f)
        Pair (d, e, (x + 5.0f) / 2.0f);
    else if (x < -1.0f)
        Pair (a, d, (x + 3.0f) / 2.0f);
    else if (x < 0.0f)
        Pair (b, a, x + 1.0f);
    else if (x < 1.0f)
        Pair (c, b, x);
    else if (x < 3.0f)
        Pair (e, c, (x - 1.0f) / 2.0f);
    else
        Pair (d, e, (x - 3.0f) / 2.0f);
}

void GetAmplOcto (float p, float* a, float* b, float* c, float* d, float* e, float* f, float* g, float* h)
{
    // One unit is 22.5 degrees here, with the loudspeakers at odd x. The d and e pair spans the
    // wrap: p = -1 and p = 1 both give 0.5 each.
    const float x = 8.0f * ClampPosition (p);
    for (float* gain : { a, b, c, d, e, f, g, h })
        Set (gain, kSilentGain);
    if (x < -7.0f)
        Pair (d, e, (x + 9.0f) / 2.0f);
    else if (x < -5.0f)
        Pair (b, d, (x + 7.0f) / 2.0f);
    else if (x < -3.0f)
        Pair (g, b, (x + 5.0f) / 2.0f);
    else if (x < -1.0f)
        Pair (a, g, (x + 3.0f) / 2.0f);
    else if (x < 1.0f)
        Pair (c, a, (x + 1.0f) / 2.0f);
    else if (x < 3.0f)
        Pair (h, c, (x - 1.0f) / 2.0f);
    else if (x < 5.0f)
        Pair (f, h, (x - 3.0f) / 2.0f);
    else if (x < 7.0f)
        Pair (e, f, (x - 5.0f) / 2.0f);
    else
        Pair (d, e, (x - 7.0f) / 2.0f);
}

void ApplySurroundLaw (float p, int outputs, AmplSurround* r)
{
    if (! r)
        return;
    float* s = r->gains;
    if (outputs >= 8)
        GetAmplOcto (p, &s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6], &s[7]);
    else if (outputs >= 5)
        GetAmpl50 (p, &s[0], &s[1], &s[2], &s[3], &s[4]);
    else if (outputs == 4)
        GetAmplQuad (p, &s[0], &s[2], &s[3], &s[4]);
    else
        GetAmplStereo (p, &s[0], &s[2]);
}

namespace
{
float RandomPosition (float spread)
{
    if (! std::isfinite (spread))
        spread = 0.0f;
    spread = spread < 0.0f ? 0.0f : (spread > 1.0f ? 1.0f : spread);
    // With spread 0.5, a draw of 0.25 gives p = 0.25.
    return spread * (1.0f - 2.0f * Rand());
}
} // namespace

void GetAmplSurround (float spread, int outputs, AmplSurround* r)
{
    // Leaves before the draw, so a null record uses up no random number.
    if (! r)
        return;
    ApplySurroundLaw (RandomPosition (spread), outputs, r);
}

void GetAmplSSurround (float spread, int outputs, AmplSurround* r1, AmplSurround* r2)
{
    GetAmplSurround (spread, outputs, r1);
    GetAmplSurround (spread, outputs, r2);
}

void CorrectAmplSurround (AmplSurround* r1, AmplSurround* r2)
{
    for (AmplSurround* r : { r1, r2 })
    {
        if (! r)
            continue;
        // Slots the law left alone are divided too, so they must hold values by now. Each call
        // scales again: a gain of 1 becomes about 0.707, then about 0.5.
        for (float& g : r->gains)
            g /= 1.414f;
    }
}
} // namespace olv
