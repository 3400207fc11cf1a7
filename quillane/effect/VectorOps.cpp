#include "quillane/effect/VectorOps.h"

#include "framework/WideSimd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace olv
{
// The stride-1 loops are left to the compiler's vectoriser (-O2 or more; the
// square root needs -fno-math-errno, set for this library). Its runtime alias
// checks accept an output that is exactly an input.

namespace
{
constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kQuarterPi = 0.78539816339744830962f;
constexpr float kTwoOverPi = 0.63661977236758134308f;
constexpr float kTanPi8 = 0.41421356237309504880f;

// pi/2 in three parts of 7, 11 and 24 significant bits: j * part1 and
// j * part2 are exact for the quadrant numbers j up to kTrigLimit * 2/pi
// (below 2^13), so the reduced argument is good to about 3e-11.
constexpr float kHalfPi1 = 1.5703125f;
constexpr float kHalfPi2 = 4.837512969970703125e-4f;
constexpr float kHalfPi3 = 7.549790126404332e-8f;
constexpr float kTrigLimit = 8192.0f;
constexpr float kFloatMax = 3.402823466e+38f;

// 1.5 * 2^23: adding and subtracting it rounds a float below 2^22 to an integer.
constexpr float kRoundMagic = 12582912.0f;

// Chunk of the trigonometric loops: when the output is (part of) the input, the
// results go to a stack buffer first, so that the C-library fix-up can still
// read the input.
constexpr long kChunk = 256;

// Taylor series on |r| <= pi/4: the first omitted terms are below 2e-9.
inline float sinPoly (float r)
{
    const float r2 = r * r;
    return r + r * r2 * (-1.0f / 6.0f + r2 * (1.0f / 120.0f + r2 * (-1.0f / 5040.0f + r2 * (1.0f / 362880.0f))));
}

inline float cosPoly (float r)
{
    const float r2 = r * r;
    return 1.0f +
        r2 * (-0.5f + r2 * (1.0f / 24.0f + r2 * (-1.0f / 720.0f + r2 * (1.0f / 40320.0f + r2 * (-1.0f / 3628800.0f)))));
}

// atan(t) for |t| <= tan(pi/8): Chebyshev fit of (atan(t)/t - 1)/t^2 in t^2,
// error about 1e-9.
inline float atanPoly (float t)
{
    const float u = t * t;
    const float p = -0.3333333176116852f +
        u *
            (0.19999540483648964f +
             u * (-0.1426395559798464f + u * (0.10743731490791084f + u * (-0.06451928208121749f))));
    return t + t * u * p;
}

// Selects through bit masks: the compiler would not speculate the float
// arithmetic of a plain ?: arm, and the loop would not vectorise.
inline std::uint32_t bitsOf (float v)
{
    std::uint32_t b;
    std::memcpy (&b, &v, sizeof b);
    return b;
}

inline float fromBits (std::uint32_t b)
{
    float v;
    std::memcpy (&v, &b, sizeof v);
    return v;
}

inline float pick (bool condition, float ifTrue, float ifFalse)
{
    const std::uint32_t mask = 0u - static_cast<std::uint32_t> (condition);
    return fromBits ((bitsOf (ifTrue) & mask) | (bitsOf (ifFalse) & ~mask));
}

inline float negateIf (bool condition, float v)
{
    return fromBits (bitsOf (v) ^ (static_cast<std::uint32_t> (condition) << 31));
}

// Quadrant j (as an integer) and remainder r of x = j pi/2 + r, |r| <= pi/4.
// Arguments beyond kTrigLimit (and non-finite ones) are reduced as 0 here and
// replaced by the caller.
inline float reduceHalfPi (float x, int& quadrant)
{
    x = pick (std::fabs (x) <= kTrigLimit, x, 0.0f);
    const float j = (x * kTwoOverPi + kRoundMagic) - kRoundMagic;
    quadrant = static_cast<int> (j);
    return ((x - j * kHalfPi1) - j * kHalfPi2) - j * kHalfPi3;
}

// Sine and cosine of quadrant q from the polynomials of its remainder.
inline float sinOfQuadrant (int q, float sinR, float cosR)
{
    return negateIf ((q & 2) != 0, pick ((q & 1) != 0, cosR, sinR));
}

inline float cosOfQuadrant (int q, float sinR, float cosR)
{
    return negateIf (((q + 1) & 2) != 0, pick ((q & 1) != 0, sinR, cosR));
}

inline float sinApprox (float x)
{
    int q;
    const float r = reduceHalfPi (x, q);
    return sinOfQuadrant (q, sinPoly (r), cosPoly (r));
}

inline float cosApprox (float x)
{
    int q;
    const float r = reduceHalfPi (x, q);
    return cosOfQuadrant (q, sinPoly (r), cosPoly (r));
}

// Signed zeros give the C library's results: atan2(+-0, -0) = +-pi.
inline float atan2Approx (float y, float x)
{
    const float ax = std::fabs (x), ay = std::fabs (y);
    const float big = std::max (ax, ay), small = std::min (ax, ay);
    // 0/0 is computed and then discarded.
    const float a = pick (big > 0.0f, small / big, 0.0f);
    const bool upper = a > kTanPi8;
    const float t = pick (upper, (a - 1.0f) / (a + 1.0f), a);
    float r = atanPoly (t) + pick (upper, kQuarterPi, 0.0f);
    r = pick (ay > ax, kHalfPi - r, r);
    r = pick (std::signbit (x), kPi - r, r);
    return std::copysign (r, y);
}

// Whether n floats at y overlap n floats at x.
inline bool overlaps (const float* x, const float* y, long n)
{
    return y < x + n && x < y + n;
}

template <typename Approx, typename Exact>
void trigLoop (const float* x, float* y, long n, Approx approx, Exact exact)
{
    float buffer[kChunk];
    // The results go straight to y unless y is (part of) the input.
    const bool direct = ! overlaps (x, y, n);
    for (long k0 = 0; k0 < n; k0 += kChunk)
    {
        const long m = std::min (kChunk, n - k0);
        const float* in = x + k0;
        float* out = direct ? y + k0 : buffer;
        unsigned outside = 0;
        for (long i = 0; i < m; ++i)
        {
            out[i] = approx (in[i]);
            outside |= static_cast<unsigned> (! (std::fabs (in[i]) <= kTrigLimit));
        }
        if (outside != 0)
            for (long i = 0; i < m; ++i)
                if (! (std::fabs (in[i]) <= kTrigLimit))
                    out[i] = exact (in[i]);
        if (! direct)
            std::memcpy (y + k0, buffer, static_cast<std::size_t> (m) * sizeof (float));
    }
}
} // namespace

namespace VectorOps
{
void squares (const float* a, long strideA, float* c, long strideC, long n)
{
    if (strideA == 1 && strideC == 1)
    {
        for (long i = 0; i < n; ++i)
            c[i] = a[i] * a[i];
        return;
    }
    for (long i = 0; i < n; ++i)
        c[i * strideC] = a[i * strideA] * a[i * strideA];
}

void add (const float* a, long strideA, const float* b, long strideB, float* c, long strideC, long n)
{
    if (strideA == 1 && strideB == 1 && strideC == 1)
    {
        for (long i = 0; i < n; ++i)
            c[i] = a[i] + b[i];
        return;
    }
    for (long i = 0; i < n; ++i)
        c[i * strideC] = a[i * strideA] + b[i * strideB];
}

void multiply (const float* a, long strideA, const float* b, long strideB, float* c, long strideC, long n)
{
    if (strideA == 1 && strideB == 1 && strideC == 1)
    {
        for (long i = 0; i < n; ++i)
            c[i] = a[i] * b[i];
        return;
    }
    for (long i = 0; i < n; ++i)
        c[i * strideC] = a[i * strideA] * b[i * strideB];
}

void scale (const float* a, long strideA, float s, float* c, long strideC, long n)
{
    if (strideA == 1 && strideC == 1)
    {
        for (long i = 0; i < n; ++i)
            c[i] = a[i] * s;
        return;
    }
    for (long i = 0; i < n; ++i)
        c[i * strideC] = a[i * strideA] * s;
}

void scaleAdd (const float* a, long strideA, float s, const float* b, long strideB, float* d, long strideD, long n)
{
    if (strideA == 1 && strideB == 1 && strideD == 1)
    {
        for (long i = 0; i < n; ++i)
            d[i] = a[i] * s + b[i];
        return;
    }
    for (long i = 0; i < n; ++i)
        d[i * strideD] = a[i * strideA] * s + b[i * strideB];
}

OLV_WIDEST_SIMD void squareRoots (const float* x, float* y, long n)
{
    for (long i = 0; i < n; ++i)
        y[i] = std::sqrt (x[i]);
}

OLV_WIDEST_SIMD void arcTangents (const float* yIn, const float* xIn, float* z, long n)
{
    float buffer[kChunk];
    const bool direct = ! overlaps (yIn, z, n) && ! overlaps (xIn, z, n);
    for (long k0 = 0; k0 < n; k0 += kChunk)
    {
        const long m = std::min (kChunk, n - k0);
        const float* ys = yIn + k0;
        const float* xs = xIn + k0;
        float* out = direct ? z + k0 : buffer;
        unsigned nonFinite = 0;
        for (long i = 0; i < m; ++i)
        {
            out[i] = atan2Approx (ys[i], xs[i]);
            nonFinite |= static_cast<unsigned> (! (std::fabs (ys[i]) <= kFloatMax));
            nonFinite |= static_cast<unsigned> (! (std::fabs (xs[i]) <= kFloatMax));
        }
        if (nonFinite != 0)
            for (long i = 0; i < m; ++i)
                if (! std::isfinite (ys[i]) || ! std::isfinite (xs[i]))
                    out[i] = std::atan2 (ys[i], xs[i]);
        if (! direct)
            std::memcpy (z + k0, buffer, static_cast<std::size_t> (m) * sizeof (float));
    }
}

OLV_WIDEST_SIMD void cosines (const float* x, float* y, long n)
{
    trigLoop (
        x, y, n, [] (float v) { return cosApprox (v); },
        [] (float v) { return static_cast<float> (std::cos (static_cast<double> (v))); });
}

OLV_WIDEST_SIMD void sines (const float* x, float* y, long n)
{
    trigLoop (
        x, y, n, [] (float v) { return sinApprox (v); },
        [] (float v) { return static_cast<float> (std::sin (static_cast<double> (v))); });
}

// One reduction and one pair of polynomials for both results.
OLV_WIDEST_SIMD void sinesCosines (const float* x, float* s, float* c, long n)
{
    float sBuffer[kChunk], cBuffer[kChunk];
    const bool direct = ! overlaps (x, s, n) && ! overlaps (x, c, n);
    for (long k0 = 0; k0 < n; k0 += kChunk)
    {
        const long m = std::min (kChunk, n - k0);
        const float* in = x + k0;
        float* sOut = direct ? s + k0 : sBuffer;
        float* cOut = direct ? c + k0 : cBuffer;
        unsigned outside = 0;
        for (long i = 0; i < m; ++i)
        {
            int q;
            const float r = reduceHalfPi (in[i], q);
            const float sinR = sinPoly (r), cosR = cosPoly (r);
            sOut[i] = sinOfQuadrant (q, sinR, cosR);
            cOut[i] = cosOfQuadrant (q, sinR, cosR);
            outside |= static_cast<unsigned> (! (std::fabs (in[i]) <= kTrigLimit));
        }
        if (outside != 0)
            for (long i = 0; i < m; ++i)
                if (! (std::fabs (in[i]) <= kTrigLimit))
                {
                    sOut[i] = static_cast<float> (std::sin (static_cast<double> (in[i])));
                    cOut[i] = static_cast<float> (std::cos (static_cast<double> (in[i])));
                }
        if (! direct)
        {
            std::memcpy (s + k0, sBuffer, static_cast<std::size_t> (m) * sizeof (float));
            std::memcpy (c + k0, cBuffer, static_cast<std::size_t> (m) * sizeof (float));
        }
    }
}
} // namespace VectorOps
} // namespace olv
