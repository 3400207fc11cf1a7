#pragma once

// The grain read's loops, for the two units that build its copies
// (GrainRead.cpp: the baseline and AVX2 ones; GrainReadWidest.cpp: AVX-512);
// nothing else includes it, and it uses no library template: every function
// here is internal to its unit, so no copy built for a wider machine can stand
// in for a baseline one at link time.

#include "nuvolet/engine/GrainRead.h"

#include <cstddef>
#include <cstdint>

// The AVX2 copy's gathers are written out: the vectoriser leaves a loop with a
// 64-bit read head scalar.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && __GNUC__ >= 11
#define OLV_GRAIN_GATHER 1
#include <immintrin.h>
#else
#define OLV_GRAIN_GATHER 0
#endif

namespace olv
{
// The AVX-512 copy (GrainReadWidest.cpp), for ReadGrainRun.
void ReadGrainRunWidest (const GrainReadRun& run);
} // namespace olv

namespace olv
{
namespace
{
namespace grainread
{
constexpr int64_t kOne = int64_t (1) << 32;
constexpr float kFraction = 1.0f / 16777216.0f; // 2^-24

__attribute__ ((always_inline)) inline float Fraction (int64_t u)
{
    return static_cast<float> (static_cast<int32_t> ((u & 0xFFFFFFFF) >> 8)) * kFraction;
}

#if OLV_GRAIN_GATHER
// Eight samples at a time, the head of each lane kept as a 32-bit whole part
// and a 32-bit fraction with its carry, so the whole parts index the gathers.
// Called from the AVX2 copy only (a call: the baseline-targeted body around it
// may not inline AVX2 code). Returns the samples done, a multiple of 8.
template <bool Steady>
__attribute__ ((target ("avx2"))) uint32_t GatherSpan (const float* r, float* out, int64_t u, int64_t rate, uint32_t n,
                                                       float amplitude)
{
    const uint32_t whole = n & ~7u;
    if (whole == 0)
        return 0;
    alignas (32) int32_t hi0[8];
    alignas (32) uint32_t lo0[8];
    for (int k = 0; k < 8; ++k)
    {
        const int64_t v = u + int64_t (k) * rate;
        hi0[k] = static_cast<int32_t> (v >> 32);
        lo0[k] = static_cast<uint32_t> (v & 0xFFFFFFFF);
    }
    const int64_t step = 8 * rate;
    const __m256i stepHi = _mm256_set1_epi32 (static_cast<int32_t> (step >> 32));
    const __m256i stepLo = _mm256_set1_epi32 (static_cast<int32_t> (static_cast<uint32_t> (step & 0xFFFFFFFF)));
    const __m256i sign = _mm256_set1_epi32 (INT32_MIN);
    const __m256 scale = _mm256_set1_ps (kFraction);
    const __m256 gain = _mm256_set1_ps (amplitude);
    __m256i hi = _mm256_load_si256 (reinterpret_cast<const __m256i*> (hi0));
    __m256i lo = _mm256_load_si256 (reinterpret_cast<const __m256i*> (lo0));
    for (uint32_t j = 0; j < whole; j += 8)
    {
        const __m256 f = _mm256_mul_ps (_mm256_cvtepi32_ps (_mm256_srli_epi32 (lo, 8)), scale);
        const __m256 a = _mm256_i32gather_ps (r, hi, 4);
        const __m256 c = _mm256_i32gather_ps (r + 1, hi, 4);
        const __m256 e = Steady ? gain : _mm256_mul_ps (_mm256_loadu_ps (out + j), gain);
        _mm256_storeu_ps (out + j, _mm256_mul_ps (_mm256_add_ps (a, _mm256_mul_ps (f, _mm256_sub_ps (c, a))), e));
        // The fraction's carry: the new low word is below the old one, unsigned.
        const __m256i next = _mm256_add_epi32 (lo, stepLo);
        const __m256i carry = _mm256_cmpgt_epi32 (_mm256_xor_si256 (lo, sign), _mm256_xor_si256 (next, sign));
        hi = _mm256_sub_epi32 (_mm256_add_epi32 (hi, stepHi), carry);
        lo = next;
    }
    return whole;
}
#endif

// Steady: the envelope is 1, and 1 * amplitude is amplitude exactly.
template <bool Steady, bool Wide>
__attribute__ ((always_inline)) inline void ReadSpan (const float* __restrict r, float* __restrict out, int64_t u,
                                                      int64_t rate, uint32_t n, float amplitude)
{
    if (rate == kOne || rate == -kOne)
    {
        // One fraction for the whole span, and consecutive indices.
        const float* __restrict p = r + (u >> 32);
        const float f = Fraction (u);
        const ptrdiff_t n0 = n;
        if (rate == kOne)
            for (ptrdiff_t j = 0; j < n0; ++j)
            {
                const float a = p[j];
                const float c = p[j + 1];
                out[j] = (a + f * (c - a)) * (Steady ? amplitude : out[j] * amplitude);
            }
        else
            for (ptrdiff_t j = 0; j < n0; ++j)
            {
                const float a = p[-j];
                const float c = p[1 - j];
                out[j] = (a + f * (c - a)) * (Steady ? amplitude : out[j] * amplitude);
            }
        return;
    }
    uint32_t j = 0;
#if OLV_GRAIN_GATHER
    if constexpr (Wide)
    {
        j = GatherSpan<Steady> (r, out, u, rate, n, amplitude);
        u += int64_t (j) * rate;
    }
#endif
    for (; j < n; ++j, u += rate)
    {
        const int64_t i = u >> 32;
        const float f = Fraction (u);
        const float a = r[i];
        const float c = r[i + 1];
        out[j] = (a + f * (c - a)) * (Steady ? amplitude : out[j] * amplitude);
    }
}

template <bool Wide>
__attribute__ ((always_inline)) inline void ReadRunBody (const GrainReadRun& run)
{
    const uint32_t n = run.count;
    const uint32_t b = run.steadyBegin < n ? run.steadyBegin : n;
    const uint32_t e = run.steadyEnd < b ? b : (run.steadyEnd > n ? n : run.steadyEnd);
    ReadSpan<false, Wide> (run.ring, run.out, run.head, run.rate, b, run.amplitude);
    ReadSpan<true, Wide> (run.ring, run.out + b, run.head + int64_t (b) * run.rate, run.rate, e - b, run.amplitude);
    ReadSpan<false, Wide> (run.ring, run.out + e, run.head + int64_t (e) * run.rate, run.rate, n - e, run.amplitude);
}
} // namespace grainread
} // namespace
} // namespace olv
