// The grain read's loops, in whichever copy this process runs (the widest the
// machine has; the AVX2 one at most under OLV_SIMD=avx2, the baseline under
// OLV_SIMD=baseline), against the per-sample formula they stand for, bit for
// bit: at the recorded speed forward and backward, at rates whose lanes carry
// across whole samples, with stretches of every length around the vector width
// and sustains anywhere in them.

#include "nuvolet/engine/GrainRead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

// The per-sample read: envelope in, sound out.
void Reference (const float* ring, float* out, int64_t head, int64_t rate, uint32_t count, uint32_t steadyBegin,
                uint32_t steadyEnd, float amplitude)
{
    int64_t u = head;
    for (uint32_t j = 0; j < count; ++j, u += rate)
    {
        const int64_t i = u >> 32;
        const float f = static_cast<float> (static_cast<int32_t> ((u & 0xFFFFFFFF) >> 8)) * (1.0f / 16777216.0f);
        const float a = ring[i];
        const float c = ring[i + 1];
        const float envelope = (j >= steadyBegin && j < steadyEnd) ? 1.0f : out[j];
        out[j] = (a + f * (c - a)) * (envelope * amplitude);
    }
}
} // namespace

TEST (GrainRead, EveryCopyMatchesThePerSampleFormulaBitForBit)
{
    constexpr int64_t kOne = int64_t (1) << 32;
    constexpr int kRing = 1 << 16;
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    std::vector<float> ring (kRing);
    for (float& x : ring)
        x = sample (rng);

    // Rates as the renderer makes them: llround ((1 + step) 2^32).
    const double steps[] = { 0.0, -2.0, 0.5, -0.5, 1.0, 3.0, -0.75, -3.25, 0.0312, 1.00001, -2.0000003, -1.0, 2.71828 };
    // Heads just below a whole sample, so the first lanes carry at once.
    const double heads[] = { 30000.0, 30000.999999999, 30000.5, 30000.0000001 };
    struct Segment
    {
        uint32_t begin, end;
    };
    int cases = 0;
    for (double step : steps)
        for (double start : heads)
            for (uint32_t count : { 0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 100u, 1024u })
                for (Segment steady : { Segment { 0, 0 }, Segment { 0, count }, Segment { count / 3, count / 2 },
                                        Segment { 5, count + 9 } })
                {
                    const int64_t rate = std::llround ((1.0 + step) * 4294967296.0);
                    const int64_t head = std::llround (start * 4294967296.0);
                    std::vector<float> envelope (count);
                    for (float& e : envelope)
                        e = 0.5f + 0.5f * sample (rng);
                    std::vector<float> expected = envelope;
                    std::vector<float> got = envelope;
                    const float amplitude = 0.3f + 0.1f * float (cases % 7);
                    const uint32_t steadyEnd = std::min (steady.end, count);
                    const uint32_t steadyBegin = std::min (steady.begin, steadyEnd);
                    Reference (ring.data(), expected.data(), head, rate, count, steadyBegin, steadyEnd, amplitude);

                    GrainReadRun run;
                    run.ring = ring.data();
                    run.out = got.data();
                    run.head = head;
                    run.rate = rate;
                    run.count = count;
                    run.steadyBegin = steady.begin;
                    run.steadyEnd = steady.end;
                    run.amplitude = amplitude;
                    ReadGrainRun (run);
                    ++cases;
                    for (uint32_t j = 0; j < count; ++j)
                        ASSERT_EQ (Bits (expected[j]), Bits (got[j]))
                            << "step " << step << " head " << start << " count " << count << " steady " << steady.begin
                            << "-" << steady.end << " sample " << j << " rate/2^32 " << double (rate) / double (kOne);
                }
    EXPECT_GT (cases, 2000);
}
} // namespace olv
