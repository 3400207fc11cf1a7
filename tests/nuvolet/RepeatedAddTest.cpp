#include "nuvolet/engine/RepeatedAdd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace olv
{
namespace
{
uint32_t Bits (float f)
{
    uint32_t u = 0;
    std::memcpy (&u, &f, sizeof u);
    return u;
}

// The loop RepeatedAdd stands for.
uint32_t Loop (float& v, float step, uint32_t count, float* out, float stopAt)
{
    for (uint32_t k = 0; k < count; ++k)
    {
        v += step;
        out[k] = v;
        if ((step > 0.0f && v >= stopAt) || (step < 0.0f && v <= stopAt))
            return k + 1;
    }
    return count;
}

void ExpectSameAsLoop (float v0, float step, uint32_t count, float stopAt)
{
    std::vector<float> expected (count, -7.0f), got (count, -7.0f);
    float ve = v0;
    float vg = v0;
    const uint32_t ne = Loop (ve, step, count, expected.data(), stopAt);
    const uint32_t ng = RepeatedAdd (vg, step, count, got.data(), stopAt);
    ASSERT_EQ (ne, ng) << "v0 " << v0 << " step " << step;
    ASSERT_EQ (Bits (ve), Bits (vg)) << "v0 " << v0 << " step " << step;
    for (uint32_t k = 0; k < ne; ++k)
        ASSERT_EQ (Bits (expected[k]), Bits (got[k])) << "k " << k << " v0 " << v0 << " step " << step;

    float vc = v0; // counting only
    ASSERT_EQ (ne, RepeatedAdd (vc, step, count, nullptr, stopAt));
    ASSERT_EQ (Bits (ve), Bits (vc));
}
} // namespace

// Envelope ramps (1/fade up to 1 and down to 0), positions drifting across the
// unit square and through zero, steps that round to nothing, and steps that
// fall exactly halfway between two floats, where rounding to even decides.
TEST (RepeatedAdd, MatchesTheLoopBitForBit)
{
    const float inf = std::numeric_limits<float>::infinity();
    for (uint32_t fade : { 1u, 2u, 3u, 7u, 64u, 441u, 2048u, 2400u, 4410u, 48000u, 1u << 20 })
    {
        const float fi = 1.0f / float (fade);
        ExpectSameAsLoop (0.0f, fi, 3 * fade + 5, 1.0f);
        ExpectSameAsLoop (1.0f, -fi, 3 * fade + 5, 0.0f);
        ExpectSameAsLoop (0.37f, -fi, 3 * fade + 5, 0.0f);
    }

    std::mt19937 rng (7);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::uniform_real_distribution<float> centred (-1.0f, 1.0f);
    for (int i = 0; i < 400; ++i)
    {
        const float x = unit (rng);
        const float dx = centred (rng) * std::pow (10.0f, -2.0f - 5.0f * unit (rng));
        ExpectSameAsLoop (x, dx, 1 + (uint32_t) (unit (rng) * 6000.0f), dx > 0 ? inf : -inf);
    }

    // Halfway steps: the step's lowest bit lies half a unit below the grid of
    // the values it is added to.
    for (float base : { 0.25f, 0.5f, 0.75f, 3.0f })
        for (int odd = 1; odd < 40; odd += 2)
        {
            const float step = std::ldexp (float (odd), -26);
            ExpectSameAsLoop (base, step, 5000, inf);
            ExpectSameAsLoop (base + std::ldexp (1.0f, -23), step, 5000, inf);
            ExpectSameAsLoop (base, -step, 5000, -inf);
        }

    // Random halfway steps of either sign, from values of random parity.
    for (int i = 0; i < 300; ++i)
    {
        const float base = (unit (rng) * 8.0f - 4.0f);
        int e = 0;
        std::frexp (base, &e);
        const float halfUnit = std::ldexp (1.0f, e - 25);
        const float step = halfUnit * float (2 * (int) (unit (rng) * 50.0f) + 1) * (unit (rng) < 0.5f ? -1.0f : 1.0f);
        ExpectSameAsLoop (base, step, 4000, step > 0 ? inf : -inf);
    }

    // Steps below half a unit, and a value stepping through zero to the other side.
    ExpectSameAsLoop (0.5f, 1.0e-9f, 1000, inf);
    ExpectSameAsLoop (1.0e-3f, -1.0e-6f, 5000, -inf);
    ExpectSameAsLoop (-0.25f, 3.0e-5f, 20000, inf);
    // A stop value inside a binade.
    ExpectSameAsLoop (0.0f, 1.0e-4f, 10000, 0.3f);
    ExpectSameAsLoop (0.9f, -1.0e-4f, 10000, 0.3f);
}
} // namespace olv
