#pragma once

#include <cstdint>

namespace olv
{
// One stretch of a grain's ring read: for every sample j of the stretch
//
//     out[j] = (a + f * (c - a)) * (out[j] * amplitude)
//
// with a and c the ring samples at i and i + 1, i and f the whole and the
// fractional part of the read head u = head + j * rate (32.32 fixed point, f
// its top 24 fraction bits), and out[j] the grain's envelope on the way in.
// Within [steadyBegin, steadyEnd) the envelope is 1 (a sustain) and out is
// only written: the same float operations, without a pass that fills the 1s.
//
// Three copies of the loops, picked once at load (OLV_SIMD=baseline keeps the
// baseline, OLV_SIMD=avx2 the AVX2 copy at most): one for AVX-512, sixteen
// samples at a time, one for AVX2, eight at a time, and the baseline (SSE2,
// four at a time). None fuses multiply-adds, so all give the same bits. At the
// recorded speed (rate +-1) the reads are consecutive, forward or backward,
// and every copy loads whole vectors of them; at any other rate the wide
// copies gather eight lanes' samples at a time, the baseline copy loads them
// one by one.
struct GrainReadRun
{
    const float* ring; // every index the head reaches, and the one after it, is valid
    float* out; // count floats: the envelope in, the grain's sound out
    int64_t head;
    int64_t rate;
    uint32_t count;
    uint32_t steadyBegin;
    uint32_t steadyEnd;
    float amplitude;
};

void ReadGrainRun (const GrainReadRun& run);
} // namespace olv
