#include "quillane/app/SincTapSum.h"
#include "framework/WideSimd.h"

namespace olv
{
namespace
{
namespace kernel
{
// Partial sums in several vectors of eight: a multiply-add waits for the one
// a few steps before it, not for the last, whose latency would bound the loop.
// Written with the compiler's vector types, so that each copy (AVX2 or the
// baseline's two SSE halves) makes the same operations.
typedef float Vec __attribute__ ((vector_size (32), aligned (4)));
// The helpers that take and give such vectors are inlined into the copies and
// never called across the file: their calling convention does not matter.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
constexpr int kVector = 8;

inline Vec load (const float* p)
{
    Vec v;
    __builtin_memcpy (&v, p, sizeof (v));
    return v;
}

inline float total (Vec v)
{
    return ((v[0] + v[4]) + (v[1] + v[5])) + ((v[2] + v[6]) + (v[3] + v[7]));
}

inline float dot (const float* a, const float* b, int n)
{
    Vec s0 {}, s1 {}, s2 {}, s3 {};
    int k = 0;
    for (; k + 4 * kVector <= n; k += 4 * kVector)
    {
        s0 += load (a + k) * load (b + k);
        s1 += load (a + k + kVector) * load (b + k + kVector);
        s2 += load (a + k + 2 * kVector) * load (b + k + 2 * kVector);
        s3 += load (a + k + 3 * kVector) * load (b + k + 3 * kVector);
    }
    for (; k + kVector <= n; k += kVector)
        s0 += load (a + k) * load (b + k);
    float tail = 0.0f;
    for (; k < n; ++k)
        tail += a[k] * b[k];
    return total ((s0 + s1) + (s2 + s3)) + tail;
}

// Two channels sharing the coefficients' loads.
inline void dotPair (const float* a0, const float* a1, const float* b, int n, float& sum0, float& sum1)
{
    Vec s00 {}, s01 {}, s10 {}, s11 {};
    int k = 0;
    for (; k + 2 * kVector <= n; k += 2 * kVector)
    {
        const Vec b0 = load (b + k), b1 = load (b + k + kVector);
        s00 += load (a0 + k) * b0;
        s01 += load (a0 + k + kVector) * b1;
        s10 += load (a1 + k) * b0;
        s11 += load (a1 + k + kVector) * b1;
    }
    if (k + kVector <= n)
    {
        const Vec b0 = load (b + k);
        s00 += load (a0 + k) * b0;
        s10 += load (a1 + k) * b0;
        k += kVector;
    }
    float tail0 = 0.0f, tail1 = 0.0f;
    for (; k < n; ++k)
    {
        tail0 += a0[k] * b[k];
        tail1 += a1[k] * b[k];
    }
    sum0 = total (s00 + s01) + tail0;
    sum1 = total (s10 + s11) + tail1;
}

constexpr int kFrames = 4;

// Four frames that share their coefficients, two channels at a time: each
// load of the coefficients serves eight sums. Frame f reads from froms[f] and
// is output frame js[f].
inline void fourFramesOneSet (const float* const* inputs, int channels, const int* froms, const int* js,
                              const float* coefficients, int taps, float scale, float* const* outputs)
{
    int c = 0;
    for (; c + 2 <= channels; c += 2)
    {
        const float* a[kFrames][2];
        for (int f = 0; f < kFrames; ++f)
        {
            a[f][0] = inputs[c] + froms[f];
            a[f][1] = inputs[c + 1] + froms[f];
        }
        // Zeroed one by one: "= {}" clears the array with a string store, slow to start.
        Vec s[kFrames][2];
#pragma GCC unroll 4
        for (int f = 0; f < kFrames; ++f)
            s[f][0] = s[f][1] = Vec {};
        int k = 0;
        for (; k + kVector <= taps; k += kVector)
        {
            const Vec b = load (coefficients + k);
#pragma GCC unroll 4
            for (int f = 0; f < kFrames; ++f)
            {
                s[f][0] += load (a[f][0] + k) * b;
                s[f][1] += load (a[f][1] + k) * b;
            }
        }
        for (int f = 0; f < kFrames; ++f)
            for (int h = 0; h < 2; ++h)
            {
                float tail = 0.0f;
                for (int t = k; t < taps; ++t)
                    tail += a[f][h][t] * coefficients[t];
                outputs[c + h][js[f]] = (total (s[f][h]) + tail) * scale;
            }
    }
    for (; c < channels; ++c)
        for (int f = 0; f < kFrames; ++f)
            outputs[c][js[f]] = dot (inputs[c] + froms[f], coefficients, taps) * scale;
}

inline void oneFrame (const float* const* inputs, int channels, int from, const float* coefficients, int taps,
                      float scale, float* const* outputs, int j)
{
    int c = 0;
    for (; c + 2 <= channels; c += 2)
    {
        float s0, s1;
        dotPair (inputs[c] + from, inputs[c + 1] + from, coefficients, taps, s0, s1);
        outputs[c][j] = s0 * scale;
        outputs[c + 1][j] = s1 * scale;
    }
    for (; c < channels; ++c)
        outputs[c][j] = dot (inputs[c] + from, coefficients, taps) * scale;
}
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic pop
#endif
} // namespace kernel
} // namespace

OLV_WIDE_SIMD void SincTapSum::frame (const float* const* inputs, int channels, int from, const float* coefficients,
                                      int taps, float scale, float* const* outputs, int j)
{
    kernel::oneFrame (inputs, channels, from, coefficients, taps, scale, outputs, j);
}

OLV_WIDE_SIMD void SincTapSum::frames (const float* const* inputs, int channels, const int* froms,
                                       const float* const* coefficients, int taps, float scale, float* const* outputs,
                                       int count, int period)
{
    // The frames of each phase, kFrames at a time, in runs of kFrames periods.
    using kernel::kFrames;
    for (int run = 0; run < count; run += kFrames * period)
        for (int p = run; p < run + period && p < count; ++p)
        {
            int js[kFrames], from[kFrames];
            int n = 0;
            for (int j = p; j < count && n < kFrames && coefficients[j] == coefficients[p]; j += period)
            {
                js[n] = j;
                from[n++] = froms[j];
            }
            if (n == kFrames)
            {
                kernel::fourFramesOneSet (inputs, channels, from, js, coefficients[p], taps, scale, outputs);
                continue;
            }
            for (int j = p; j < count && j < run + kFrames * period; j += period)
                kernel::oneFrame (inputs, channels, froms[j], coefficients[j], taps, scale, outputs, j);
        }
}
} // namespace olv
