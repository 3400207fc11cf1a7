#include "quillane/effect/RealFFT.h"

#include "framework/WideSimd.h"

#include <algorithm>
#include <cstring>

namespace olv
{
// A real row of N = 2^M points (M >= 5) is read as N/2 complex points
// z[n] = x[2n] + i x[2n+1] and transformed by a decimation-in-time complex FFT
// of order Mc = M - 1: a bit reversal merged with the first radix-2 pass, one
// radix-2 or radix-4 pass where (Mc - 1) is not a multiple of 3, then radix-8
// passes (depth first above kLeafOrder); Mc = 7 runs as 8 x 16 instead (fft128).
// A split stage turns the half-length spectrum into the packed real one. The
// inverse runs the mirror image with conjugate twiddles. Complex data are
// interleaved (re, im). The pass routines serve both directions: <true> is the
// inverse (conjugate twiddles).
//
// A radix-8 pass multiplies seven of its eight streams by their twiddles and
// runs a DFT of 8 on them. From L = 4 on it works on vectors of four
// interleaved points of a stream (radix8PassVectors), with the twiddles of a
// chunk of k made once from the pass table's W, W^2 and W^4.

namespace
{
constexpr float kSqrtHalf = 0.70710678118654752f;
constexpr float kCosPi8 = 0.92387953251128676f;
constexpr float kSinPi8 = 0.38268343236508977f;

// 2^11 complex points = 16 KB: blocks up to this order run their radix-8
// passes one after the other; larger ones recurse so the working set stays in L1/L2.
constexpr long kLeafOrder = 11;
constexpr long kTwiddleChunk = 64;
// rev3(j): the decimation phase of stream j of a radix-8 step.
constexpr int kRev3[8] = { 0, 4, 2, 6, 1, 5, 3, 7 };

// The tables one row of order M >= 5 reads.
struct RowTables
{
    const float* cosines = nullptr; // UtblArray[M]
    const std::int16_t* bitRev = nullptr; // BRLowArray[(M - 1) / 2]
    const float* twiddles = nullptr; // PassTwiddleArray[M]
};

// ---------------------------------------------------------------- closed forms

// 8 real points read at `stride` to the packed spectrum in out[0..7].
// All inputs are read before anything is written, so out may be x.
inline void real8Forward (const float* x, long stride, float* out)
{
    const float x0 = x[0], x1 = x[stride], x2 = x[2 * stride], x3 = x[3 * stride];
    const float x4 = x[4 * stride], x5 = x[5 * stride], x6 = x[6 * stride], x7 = x[7 * stride];
    const float a = x0 + x4, b = x0 - x4, c = x2 + x6, d = x2 - x6;
    const float e = x1 + x5, f = x1 - x5, g = x3 + x7, h = x3 - x7;
    const float fhMinus = kSqrtHalf * (f - h), fhPlus = kSqrtHalf * (f + h);
    out[0] = (a + c) + (e + g);
    out[1] = (a + c) - (e + g);
    out[2] = b + fhMinus;
    out[3] = -d - fhPlus;
    out[4] = a - c;
    out[5] = g - e;
    out[6] = b - fhMinus;
    out[7] = d - fhPlus;
}

// Packed 8-point spectrum p to real points out[i * stride] = scale * (8 * x[i]).
inline void real8Inverse (const float* p, float scale, float* out, long stride)
{
    const float p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3], p4 = p[4], p5 = p[5], p6 = p[6], p7 = p[7];
    const float sum = p0 + p1, diff = p0 - p1;
    // Each value below is four times the matching term of real8Forward.
    const float a = sum + 2.0f * p4, c = sum - 2.0f * p4;
    const float g = diff + 2.0f * p5, e = diff - 2.0f * p5;
    const float b = 2.0f * (p2 + p6), d = 2.0f * (p7 - p3);
    const float fhMinus = 4.0f * kSqrtHalf * (p2 - p6);
    const float fhPlus = -4.0f * kSqrtHalf * (p3 + p7);
    const float f = 0.5f * (fhMinus + fhPlus), h = 0.5f * (fhPlus - fhMinus);
    out[0] = scale * (a + b);
    out[4 * stride] = scale * (a - b);
    out[2 * stride] = scale * (c + d);
    out[6 * stride] = scale * (c - d);
    out[1 * stride] = scale * (e + f);
    out[5 * stride] = scale * (e - f);
    out[3 * stride] = scale * (g + h);
    out[7 * stride] = scale * (g - h);
}

// W16^k = cos(2 pi k / 16) - i sin(2 pi k / 16) for k = 1, 2, 3.
constexpr float kW16Cos[4] = { 1.0f, kCosPi8, kSqrtHalf, kSinPi8 };
constexpr float kW16Sin[4] = { 0.0f, kSinPi8, kSqrtHalf, kCosPi8 };

void rfft8pt (float* x)
{
    float e[8], o[8];
    real8Forward (x, 2, e);
    real8Forward (x + 1, 2, o);
    x[0] = e[0] + o[0];
    x[1] = e[0] - o[0];
    x[8] = e[1];
    x[9] = -o[1];
    for (int k = 1; k < 4; ++k)
    {
        const float c = kW16Cos[k], s = kW16Sin[k];
        const float er = e[2 * k], ei = e[2 * k + 1], orr = o[2 * k], oi = o[2 * k + 1];
        const float tr = c * orr + s * oi, ti = c * oi - s * orr;
        x[2 * k] = er + tr;
        x[2 * k + 1] = ei + ti;
        x[2 * (8 - k)] = er - tr;
        x[2 * (8 - k) + 1] = ti - ei;
    }
}

void rifft8pt (float* x)
{
    float e[8], o[8];
    e[0] = x[0] + x[1];
    o[0] = x[0] - x[1];
    e[1] = 2.0f * x[8];
    o[1] = -2.0f * x[9];
    for (int k = 1; k < 4; ++k)
    {
        const float c = kW16Cos[k], s = kW16Sin[k];
        const float ar = x[2 * k], ai = x[2 * k + 1];
        const float br = x[2 * (8 - k)], bi = -x[2 * (8 - k) + 1];
        const float dr = ar - br, di = ai - bi;
        e[2 * k] = ar + br;
        e[2 * k + 1] = ai + bi;
        o[2 * k] = c * dr - s * di;
        o[2 * k + 1] = c * di + s * dr;
    }
    real8Inverse (e, 1.0f / 16.0f, x, 2);
    real8Inverse (o, 1.0f / 16.0f, x + 1, 2);
}

// ---------------------------------------------------------------- complex passes

// Two complex points (re, im, re, im).
typedef float Complex2 __attribute__ ((vector_size (16)));

// The merged radix-2 pass of one group: the two points at src and the two at
// src + half become (p0 + q0, p0 - q0) at dst and (p1 + q1, p1 - q1) at dst + half.
inline void bitrevButterflies (const Complex2& p, const Complex2& q, float scale, float* dst, long half)
{
    const Complex2 sum = scale * (p + q), difference = scale * (p - q);
    const Complex2 low = __builtin_shufflevector (sum, difference, 0, 1, 4, 5);
    const Complex2 high = __builtin_shufflevector (sum, difference, 2, 3, 6, 7);
    std::memcpy (dst, &low, sizeof low);
    std::memcpy (dst + half, &high, sizeof high);
}

// Butterflies the four points at src (and src + half) onto the four at dst and,
// unless selfMirror, the four at dst onto those at src.
inline void bitrevGroup (float* src, float* dst, long half, float scale, bool selfMirror)
{
    Complex2 a0, a2, b0, b2;
    std::memcpy (&a0, src, sizeof a0);
    std::memcpy (&a2, src + half, sizeof a2);
    std::memcpy (&b0, dst, sizeof b0);
    std::memcpy (&b2, dst + half, sizeof b2);
    bitrevButterflies (a0, a2, scale, dst, half);
    if (! selfMirror)
        bitrevButterflies (b0, b2, scale, src, half);
}

// Bit reversal of the Mc-bit complex index merged with the first radix-2 pass.
// Input i = t * 2^(Mc-1) + 2q + u goes to rev(i) = u * 2^(Mc-1) + 2 rev(q) + t,
// so the four points of q (t, u = 0, 1) land on the four of rev(q): each q is
// handled together with its mirror, in place. The middle index q has Mc - 2
// bits: a high and a low part reversed through the table, with one middle bit
// left in place when Mc is odd.
void scbitrevR2 (float* x, long Mc, const std::int16_t* bitRev, float scale)
{
    const long half = 2L << (Mc - 1); // float offset of the top bit
    const long lowBits = Mc / 2 - 1;
    const long midBits = Mc & 1;
    const long partCount = 1L << lowBits;
    const long hiShift = lowBits + midBits;

    // q < rq exactly when hi < rev(lo); hi == rev(lo) gives q == rq.
    for (long lo = 0; lo < partCount; ++lo)
    {
        const long revLo = bitRev[lo];
        for (long hi = 0; hi <= revLo; ++hi)
            for (long mid = 0; mid < (1L << midBits); ++mid)
            {
                const long q = (hi << hiShift) | (mid << lowBits) | lo;
                const long rq = (revLo << hiShift) | (mid << lowBits) | bitRev[hi];
                bitrevGroup (x + 4 * q, x + 4 * rq, half, scale, hi == revLo);
            }
    }
}

// Multiplies (re, im) by -i (forward) or +i (inverse).
template <bool Inverse, typename T>
inline void rotateQuarter (T& re, T& im)
{
    const T r = re;
    if (Inverse)
    {
        re = -im;
        im = r;
    }
    else
    {
        re = im;
        im = -r;
    }
}

// Multiplies (re, im) by W8 = sqrt(1/2) (1 -+ i) (forward / inverse).
template <bool Inverse, typename T>
inline void rotateEighth (T& re, T& im)
{
    const T r = re;
    if (Inverse)
    {
        re = kSqrtHalf * (r - im);
        im = kSqrtHalf * (r + im);
    }
    else
    {
        re = kSqrtHalf * (r + im);
        im = kSqrtHalf * (im - r);
    }
}

template <typename T>
inline void butterfly (T& ar, T& ai, T& br, T& bi)
{
    const T tr = br, ti = bi;
    br = ar - tr;
    bi = ai - ti;
    ar += tr;
    ai += ti;
}

// The radix-2 pass between points two apart, in groups of four (blocks of 2 -> 4).
template <bool Inverse>
void radix2Pass (float* x, long complexCount)
{
    for (long g = 0; g < complexCount; g += 4)
    {
        float* p = x + 2 * g;
        rotateQuarter<Inverse> (p[6], p[7]);
        butterfly (p[0], p[1], p[4], p[5]);
        butterfly (p[2], p[3], p[6], p[7]);
    }
}

// The last two radix-2 stages of a DFT of 8 whose input is in bit-reversed
// order and whose first stage is done: distance 2 with W4, distance 4 with W8^j.
template <bool Inverse, typename T>
inline void dft8LastStages (T* re, T* im)
{
    rotateQuarter<Inverse> (re[3], im[3]);
    rotateQuarter<Inverse> (re[7], im[7]);
    for (int j : { 0, 1, 4, 5 })
        butterfly (re[j], im[j], re[j + 2], im[j + 2]);
    rotateEighth<Inverse> (re[5], im[5]);
    rotateQuarter<Inverse> (re[6], im[6]);
    rotateEighth<Inverse> (re[7], im[7]);
    rotateQuarter<Inverse> (re[7], im[7]);
    for (int j = 0; j < 4; ++j)
        butterfly (re[j], im[j], re[j + 4], im[j + 4]);
}

// One radix-4 pass in groups of eight (blocks of 2 -> 8).
template <bool Inverse>
void bfR4 (float* x, long complexCount)
{
    for (long g = 0; g < complexCount; g += 8)
    {
        float* p = x + 2 * g;
        float re[8], im[8];
        for (int j = 0; j < 8; ++j)
        {
            re[j] = p[2 * j];
            im[j] = p[2 * j + 1];
        }
        dft8LastStages<Inverse> (re, im);
        for (int j = 0; j < 8; ++j)
        {
            p[2 * j] = re[j];
            p[2 * j + 1] = im[j];
        }
    }
}

// W_{8L}^(d k) for d = 1 ... 7 and the k of one chunk.
struct Twiddles
{
    float re[8][kTwiddleChunk];
    float im[8][kTwiddleChunk];
};

template <typename T>
inline void complexMul (float wr, float wi, T& re, T& im)
{
    const T r = re;
    re = wr * r - wi * im;
    im = wr * im + wi * r;
}

// Eight streams p0..p7 at distance L, n butterflies each. Stream p holds the
// sub-transform of decimation phase rev3(p): it is multiplied by W_{8L}^(rev3(p) k),
// then the eight points go through a DFT of 8 (three radix-2 stages whose
// only twiddles are W4 and W8).
template <bool Inverse>
void radix8Kernel (float* __restrict p0, float* __restrict p1, float* __restrict p2, float* __restrict p3,
                   float* __restrict p4, float* __restrict p5, float* __restrict p6, float* __restrict p7,
                   const Twiddles& tw, long n)
{
    // Twiddle power of each stream: rev3(p).
    constexpr int kPower[8] = { 0, 4, 2, 6, 1, 5, 3, 7 };
    for (long k = 0; k < n; ++k)
    {
        const long r = 2 * k, i = 2 * k + 1;
        float re[8] = { p0[r], p1[r], p2[r], p3[r], p4[r], p5[r], p6[r], p7[r] };
        float im[8] = { p0[i], p1[i], p2[i], p3[i], p4[i], p5[i], p6[i], p7[i] };
        for (int j = 1; j < 8; ++j)
            complexMul (tw.re[kPower[j]][k], tw.im[kPower[j]][k], re[j], im[j]);
        for (int j = 0; j < 8; j += 2)
            butterfly (re[j], im[j], re[j + 1], im[j + 1]);
        dft8LastStages<Inverse> (re, im);
        p0[r] = re[0], p1[r] = re[1], p2[r] = re[2], p3[r] = re[3];
        p4[r] = re[4], p5[r] = re[5], p6[r] = re[6], p7[r] = re[7];
        p0[i] = im[0], p1[i] = im[1], p2[i] = im[2], p3[i] = im[3];
        p4[i] = im[4], p5[i] = im[5], p6[i] = im[6], p7[i] = im[7];
    }
}

// W^d for d = 1, 2, 4 of one chunk come from the pass's precomputed table
// (stored with the forward sign); the odd powers and 6 are their products.
template <bool Inverse>
void chunkTwiddles (Twiddles& tw, const float* __restrict pass, long L, long k0, long n)
{
    const float sign = Inverse ? -1.0f : 1.0f;
    const float* __restrict w = pass + k0;
    for (long j = 0; j < n; ++j)
    {
        const float r1 = w[j], i1 = sign * w[L + j];
        const float r2 = w[2 * L + j], i2 = sign * w[3 * L + j];
        const float r4 = w[4 * L + j], i4 = sign * w[5 * L + j];
        tw.re[1][j] = r1;
        tw.im[1][j] = i1;
        tw.re[2][j] = r2;
        tw.im[2][j] = i2;
        tw.re[4][j] = r4;
        tw.im[4][j] = i4;
        const float r3 = r1 * r2 - i1 * i2, i3 = r1 * i2 + i1 * r2;
        tw.re[3][j] = r3;
        tw.im[3][j] = i3;
        tw.re[5][j] = r1 * r4 - i1 * i4;
        tw.im[5][j] = r1 * i4 + i1 * r4;
        tw.re[6][j] = r2 * r4 - i2 * i4;
        tw.im[6][j] = r2 * i4 + i2 * r4;
        tw.re[7][j] = r3 * r4 - i3 * i4;
        tw.im[7][j] = r3 * i4 + i3 * r4;
    }
}

// Four complex points, (re, im) interleaved. Passed by reference only: by
// value its calling convention would differ between the two builds of the
// hot functions.
typedef float Complex4 __attribute__ ((vector_size (32)));

inline void loadComplex4 (const float* p, Complex4& v)
{
    std::memcpy (&v, p, sizeof v);
}

inline void storeComplex4 (const Complex4& v, float* p)
{
    std::memcpy (p, &v, sizeof v);
}

// Four floats.
typedef float Float4 __attribute__ ((vector_size (16)));

// The moves across the two halves of a Complex4 come in two forms: the wide
// copy shuffles whole vectors; the baseline one, where a Complex4 is two SSE
// registers and GCC would lower such a shuffle element by element, works on
// the halves (in the wide copy those would stall on store forwarding).
inline void joinHalves (const Float4& lo, const Float4& hi, Complex4& v)
{
    std::memcpy (&v, &lo, sizeof lo);
    std::memcpy (reinterpret_cast<char*> (&v) + sizeof lo, &hi, sizeof hi);
}

inline void splitHalves (const Complex4& v, Float4& lo, Float4& hi)
{
    std::memcpy (&lo, &v, sizeof lo);
    std::memcpy (&hi, reinterpret_cast<const char*> (&v) + sizeof lo, sizeof hi);
}

template <bool Wide>
inline void swapPairs (Complex4& v)
{
    if (Wide)
        v = __builtin_shufflevector (v, v, 1, 0, 3, 2, 5, 4, 7, 6);
    else
    {
        Float4 lo, hi;
        splitHalves (v, lo, hi);
        joinHalves (__builtin_shufflevector (lo, lo, 1, 0, 3, 2), __builtin_shufflevector (hi, hi, 1, 0, 3, 2), v);
    }
}

// v * (wr + i wi) with wr = (c, c, ...) and wiSigned = (-s, s, ...) per point.
template <bool Wide>
inline void complexMul4 (Complex4& v, const Complex4& wr, const Complex4& wiSigned)
{
    Complex4 t = v;
    swapPairs<Wide> (t);
    v = v * wr + t * wiSigned;
}

// Times -i (forward) or +i (inverse), as rotateQuarter.
template <bool Inverse, bool Wide>
inline void rotateQuarter4 (Complex4& v)
{
    const Complex4 sign = Inverse ? Complex4 { -1, 1, -1, 1, -1, 1, -1, 1 } : Complex4 { 1, -1, 1, -1, 1, -1, 1, -1 };
    swapPairs<Wide> (v);
    v *= sign;
}

// Times W8 (forward) or its conjugate, as rotateEighth.
template <bool Inverse, bool Wide>
inline void rotateEighth4 (Complex4& v)
{
    const Complex4 sign = Inverse ? Complex4 { -1, 1, -1, 1, -1, 1, -1, 1 } : Complex4 { 1, -1, 1, -1, 1, -1, 1, -1 };
    Complex4 t = v;
    swapPairs<Wide> (t);
    v = kSqrtHalf * (v + t * sign);
}

inline void butterfly4 (Complex4& a, Complex4& b)
{
    const Complex4 t = b;
    b = a - t;
    a += t;
}

// (a0, a0, a1, a1, a2, a2, a3, a3).
template <bool Wide>
inline void duplicate4 (const Float4& a, Complex4& v)
{
    if (Wide)
        v = __builtin_shufflevector (a, a, 0, 0, 1, 1, 2, 2, 3, 3);
    else
        joinHalves (__builtin_shufflevector (a, a, 0, 0, 1, 1), __builtin_shufflevector (a, a, 2, 2, 3, 3), v);
}

// (a3, a3, a2, a2, a1, a1, a0, a0).
template <bool Wide>
inline void duplicateReversed4 (const Float4& a, Complex4& v)
{
    if (Wide)
        v = __builtin_shufflevector (a, a, 3, 3, 2, 2, 1, 1, 0, 0);
    else
        joinHalves (__builtin_shufflevector (a, a, 3, 3, 2, 2), __builtin_shufflevector (a, a, 1, 1, 0, 0), v);
}

// (a0, b0, a1, b1, a2, b2, a3, b3).
template <bool Wide>
inline void interleave4 (const Float4& a, const Float4& b, Complex4& v)
{
    if (Wide)
        v = __builtin_shufflevector (a, b, 0, 4, 1, 5, 2, 6, 3, 7);
    else
        joinHalves (__builtin_shufflevector (a, b, 0, 4, 1, 5), __builtin_shufflevector (a, b, 2, 6, 3, 7), v);
}

// The four complex points in reverse order.
template <bool Wide>
inline void reversePoints (Complex4& v)
{
    if (Wide)
        v = __builtin_shufflevector (v, v, 6, 7, 4, 5, 2, 3, 0, 1);
    else
    {
        Float4 lo, hi;
        splitHalves (v, lo, hi);
        joinHalves (__builtin_shufflevector (hi, hi, 2, 3, 0, 1), __builtin_shufflevector (lo, lo, 2, 3, 0, 1), v);
    }
}

// The DFT of 8 whose inputs v[j] are the points rev3(j), outputs in order.
template <bool Inverse, bool Wide>
inline void dft8Vectors (Complex4* v)
{
#pragma GCC unroll 8
    for (int j = 0; j < 8; j += 2)
        butterfly4 (v[j], v[j + 1]);
    rotateQuarter4<Inverse, Wide> (v[3]);
    rotateQuarter4<Inverse, Wide> (v[7]);
#pragma GCC unroll 8
    for (int j : { 0, 1, 4, 5 })
        butterfly4 (v[j], v[j + 2]);
    rotateEighth4<Inverse, Wide> (v[5]);
    rotateQuarter4<Inverse, Wide> (v[6]);
    rotateEighth4<Inverse, Wide> (v[7]);
    rotateQuarter4<Inverse, Wide> (v[7]);
#pragma GCC unroll 8
    for (int j = 0; j < 4; ++j)
        butterfly4 (v[j], v[j + 4]);
}

// v times W (forward) or conj W (inverse), W = c - i s given as (c, c) and (s, -s).
template <bool Inverse, bool Wide>
inline void twiddleMul4 (Complex4& v, const Complex4& wr, const Complex4& wi)
{
    Complex4 t = v;
    swapPairs<Wide> (t);
    v = Inverse ? v * wr - t * wi : v * wr + t * wi;
}

// The radix-8 pass of block length L = 2 or 4, where a stream of one group is
// too short to vectorise along: here a vector holds four points of a stream,
// the whole stream of one group (L = 4) or the streams of two neighbouring
// groups (L = 2), so every group's DFT of 8 runs on full vectors.
template <bool Inverse, long L, bool Wide>
void radix8PassShort (float* x, long blockLen, const float* pass)
{
    constexpr int kPower[8] = { 0, 4, 2, 6, 1, 5, 3, 7 };
    // W^d for d = 1 ... 7 and k < L, as chunkTwiddles makes them.
    const float sign = Inverse ? -1.0f : 1.0f;
    float cr[8][L] = {}, ci[8][L] = {};
    for (long k = 0; k < L; ++k)
    {
        cr[1][k] = pass[k];
        ci[1][k] = sign * pass[L + k];
        cr[2][k] = pass[2 * L + k];
        ci[2][k] = sign * pass[3 * L + k];
        cr[4][k] = pass[4 * L + k];
        ci[4][k] = sign * pass[5 * L + k];
        for (const int d : { 3, 5, 6, 7 })
        {
            const int a = d == 6 ? 2 : (d == 7 ? 3 : 1), b = d - a;
            cr[d][k] = cr[a][k] * cr[b][k] - ci[a][k] * ci[b][k];
            ci[d][k] = cr[a][k] * ci[b][k] + ci[a][k] * cr[b][k];
        }
    }
    // Per stream, the twiddle of each of the vector's points: (c, c) and (-s, s).
    float wrPoints[8][8] = {}, wiPoints[8][8] = {};
    for (int j = 1; j < 8; ++j)
        for (int e = 0; e < 4; ++e)
        {
            const long k = e % L;
            wrPoints[j][2 * e] = wrPoints[j][2 * e + 1] = cr[kPower[j]][k];
            wiPoints[j][2 * e] = -ci[kPower[j]][k];
            wiPoints[j][2 * e + 1] = ci[kPower[j]][k];
        }
    Complex4 wr[8], wi[8];
    for (int j = 0; j < 8; ++j)
    {
        loadComplex4 (wrPoints[j], wr[j]);
        loadComplex4 (wiPoints[j], wi[j]);
    }
    // Floats from one group's stream to the next, and from a group to the
    // group that fills the upper half of the vectors (L = 2).
    constexpr long streamStep = 2 * L, groupStep = 16 * L;
    constexpr long groupsPerStep = L == 2 ? 2 : 1;
    for (long g = 0; g < blockLen / (8 * L); g += groupsPerStep)
    {
        float* p = x + g * groupStep;
        Complex4 v[8];
        for (int j = 0; j < 8; ++j)
            if (L == 4)
                loadComplex4 (p + j * streamStep, v[j]);
            else
            {
                std::memcpy (&v[j], p + j * streamStep, 4 * sizeof (float));
                std::memcpy (reinterpret_cast<float*> (&v[j]) + 4, p + j * streamStep + groupStep, 4 * sizeof (float));
            }
        for (int j = 1; j < 8; ++j)
            complexMul4<Wide> (v[j], wr[j], wi[j]);
        for (int j = 0; j < 8; j += 2)
            butterfly4 (v[j], v[j + 1]);
        rotateQuarter4<Inverse, Wide> (v[3]);
        rotateQuarter4<Inverse, Wide> (v[7]);
        for (int j : { 0, 1, 4, 5 })
            butterfly4 (v[j], v[j + 2]);
        rotateEighth4<Inverse, Wide> (v[5]);
        rotateQuarter4<Inverse, Wide> (v[6]);
        rotateEighth4<Inverse, Wide> (v[7]);
        rotateQuarter4<Inverse, Wide> (v[7]);
        for (int j = 0; j < 4; ++j)
            butterfly4 (v[j], v[j + 4]);
        for (int j = 0; j < 8; ++j)
            if (L == 4)
                storeComplex4 (v[j], p + j * streamStep);
            else
            {
                std::memcpy (p + j * streamStep, &v[j], 4 * sizeof (float));
                std::memcpy (p + j * streamStep + groupStep, reinterpret_cast<const float*> (&v[j]) + 4,
                             4 * sizeof (float));
            }
    }
}

// W^d (forward sign) for d = 1 ... 7 and the k of one chunk, four k per vector
// in the form twiddleMul4 takes.
struct TwiddleVectors
{
    Complex4 re[8][kTwiddleChunk / 4];
    Complex4 im[8][kTwiddleChunk / 4];
};

// W = c - i s from the pass table's rows of c and -s at k ... k + 3.
template <bool Wide>
inline void tableTwiddles (const float* re, const float* im, Complex4& wr, Complex4& wi)
{
    Float4 c4, m4;
    std::memcpy (&c4, re, sizeof c4);
    std::memcpy (&m4, im, sizeof m4);
    duplicate4<Wide> (c4, wr);
    interleave4<Wide> (-m4, m4, wi);
}

// The twiddle vectors of a product W_a W_b.
inline void productTwiddles (const Complex4& ar, const Complex4& ai, const Complex4& br, const Complex4& bi,
                             Complex4& wr, Complex4& wi)
{
    wr = ar * br - ai * bi;
    wi = ai * br + ar * bi;
}

// The radix-8 pass for L >= 4 on interleaved vectors of four points of a
// stream: no (re, im) shuffling in or out, only the swaps of the products.
template <bool Inverse, bool Wide>
void radix8PassVectors (float* x, long blockLen, long L, const float* pass)
{
    TwiddleVectors tw;
    for (long k0 = 0; k0 < L; k0 += kTwiddleChunk)
    {
        const long quads = std::min (kTwiddleChunk, L - k0) / 4;
        for (long q = 0; q < quads; ++q)
        {
            const long k = k0 + 4 * q;
            tableTwiddles<Wide> (pass + k, pass + L + k, tw.re[1][q], tw.im[1][q]);
            tableTwiddles<Wide> (pass + 2 * L + k, pass + 3 * L + k, tw.re[2][q], tw.im[2][q]);
            tableTwiddles<Wide> (pass + 4 * L + k, pass + 5 * L + k, tw.re[4][q], tw.im[4][q]);
            productTwiddles (tw.re[1][q], tw.im[1][q], tw.re[2][q], tw.im[2][q], tw.re[3][q], tw.im[3][q]);
            productTwiddles (tw.re[1][q], tw.im[1][q], tw.re[4][q], tw.im[4][q], tw.re[5][q], tw.im[5][q]);
            productTwiddles (tw.re[2][q], tw.im[2][q], tw.re[4][q], tw.im[4][q], tw.re[6][q], tw.im[6][q]);
            productTwiddles (tw.re[3][q], tw.im[3][q], tw.re[4][q], tw.im[4][q], tw.re[7][q], tw.im[7][q]);
        }
        for (long g = 0; g < blockLen; g += 8 * L)
            for (long q = 0; q < quads; ++q)
            {
                float* p = x + 2 * (g + k0 + 4 * q);
                Complex4 v[8];
#pragma GCC unroll 8
                for (int j = 0; j < 8; ++j)
                    loadComplex4 (p + 2 * j * L, v[j]);
#pragma GCC unroll 8
                for (int j = 1; j < 8; ++j)
                    twiddleMul4<Inverse, Wide> (v[j], tw.re[kRev3[j]][q], tw.im[kRev3[j]][q]);
                dft8Vectors<Inverse, Wide> (v);
#pragma GCC unroll 8
                for (int j = 0; j < 8; ++j)
                    storeComplex4 (v[j], p + 2 * j * L);
            }
    }
}

// One radix-8 pass over blockLen complex points: every group of 8L becomes one
// DFT of 8L from eight of L. `twiddles` is the row's pass table.
template <bool Inverse, bool Wide>
void radix8Pass (float* x, long blockLen, long L, const float* twiddles)
{
    const float* pass = twiddles + fftPassTwiddleOffset (L);
    Twiddles tw;
    if (L == 2 && blockLen >= 32) // two groups at a time
    {
        radix8PassShort<Inverse, 2, Wide> (x, blockLen, pass);
        return;
    }
    if (L >= 4)
    {
        radix8PassVectors<Inverse, Wide> (x, blockLen, L, pass);
        return;
    }
    for (long k0 = 0; k0 < L; k0 += kTwiddleChunk)
    {
        const long n = std::min (kTwiddleChunk, L - k0);
        chunkTwiddles<Inverse> (tw, pass, L, k0, n);
        for (long g = 0; g < blockLen; g += 8 * L)
        {
            float* p = x + 2 * (g + k0);
            const long d = 2 * L;
            radix8Kernel<Inverse> (p, p + d, p + 2 * d, p + 3 * d, p + 4 * d, p + 5 * d, p + 6 * d, p + 7 * d, tw, n);
        }
    }
}

// The radix-8 passes of a block of 2^order complex points whose blocks of
// firstL are already transformed, breadth first.
template <bool Inverse, bool Wide>
void bfstages (float* x, long order, long firstL, const float* twiddles)
{
    for (long L = firstL; L < (1L << order); L *= 8)
        radix8Pass<Inverse, Wide> (x, 1L << order, L, twiddles);
}

// Depth first: the eight sub-blocks of order - 3 are finished before the pass
// that joins them, so only the last passes stream through the whole row.
template <bool Inverse, bool Wide, typename Recurse>
inline void fftrecursBody (float* x, long order, long firstL, const float* twiddles, Recurse&& recurse)
{
    if (order <= kLeafOrder)
    {
        bfstages<Inverse, Wide> (x, order, firstL, twiddles);
        return;
    }
    const long sub = 1L << (order - 3);
    for (long j = 0; j < 8; ++j)
        recurse (x + 2 * j * sub, order - 3, firstL, twiddles);
    radix8Pass<Inverse, Wide> (x, 1L << order, sub, twiddles);
}

// The wide and the baseline copy of the recursion (see rffts1 below).
template <bool Inverse>
OLV_WIDE_COPY void fftrecursWide (float* x, long order, long firstL, const float* twiddles)
{
    fftrecursBody<Inverse, true> (x, order, firstL, twiddles, fftrecursWide<Inverse>);
}

template <bool Inverse>
OLV_BASELINE_COPY void fftrecursBaseline (float* x, long order, long firstL, const float* twiddles)
{
    fftrecursBody<Inverse, false> (x, order, firstL, twiddles, fftrecursBaseline<Inverse>);
}

// ---------------------------------------------------------------- first sweep

// For rows of complex order Mc >= kTiledMinOrder the bit reversal runs in
// tiles: the middle index q (Q = Mc - 2 bits) is split into its top three bits
// a, its middle bits b and its low three bits c, and rev(q) is
// rev3(c) | rev(b) | rev3(a). The 64 groups of one b are read 8 contiguous at
// a time, and they land as 8 runs of 8 contiguous groups in the tile of rev(b):
// the pair of tiles (b, rev b) is swapped in place through a small buffer.
// While a tile is in the buffer it also goes through the passes that stay
// within its runs of 16 points: the radix-2 or radix-4 pass, or the first
// radix-8 pass (blocks of 2 -> 16) when there is neither. The buffer keeps
// the eight runs of a tile side by side, one per vector lane (lane = c), so
// those passes run on all eight at once; the lanes are moved in and out by
// 8 x 8 transposes.
constexpr long kTiledMinOrder = 8;
constexpr long kRunPoints = 16;

// Eight floats, one per run of a tile. Passed by reference only: by value its
// calling convention would differ between the two builds of the hot functions.
typedef float Lanes __attribute__ ((vector_size (32)));

inline void loadLanes (const float* p, Lanes& v)
{
    std::memcpy (&v, p, sizeof v);
}

inline void storeLanes (const Lanes& v, float* p)
{
    std::memcpy (p, &v, sizeof v);
}

struct BitrevTile
{
    // [output half u][point of the run], lane c
    Lanes re[2][kRunPoints];
    Lanes im[2][kRunPoints];
};

// rev(q) over Q = Mc - 2 bits, through the table of (Mc / 2 - 1) bits.
struct IndexReversal
{
    IndexReversal (long Mc, const std::int16_t* table)
        : bitRev (table)
        , lowBits (Mc / 2 - 1)
        , midBits (Mc & 1)
        , hiShift (lowBits + midBits)
    {
    }

    long operator() (long q) const
    {
        const long lo = q & ((1L << lowBits) - 1);
        const long mid = (q >> lowBits) & ((1L << midBits) - 1);
        const long hi = q >> hiShift;
        return (long (bitRev[lo]) << hiShift) | (mid << lowBits) | long (bitRev[hi]);
    }

    const std::int16_t* bitRev;
    long lowBits, midBits, hiShift;
};

// Rows a, b, c, d to columns.
inline void transpose4x4 (Float4& a, Float4& b, Float4& c, Float4& d)
{
    const Float4 t0 = __builtin_shufflevector (a, b, 0, 4, 1, 5);
    const Float4 t1 = __builtin_shufflevector (c, d, 0, 4, 1, 5);
    const Float4 t2 = __builtin_shufflevector (a, b, 2, 6, 3, 7);
    const Float4 t3 = __builtin_shufflevector (c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector (t0, t1, 0, 1, 4, 5);
    b = __builtin_shufflevector (t0, t1, 2, 3, 6, 7);
    c = __builtin_shufflevector (t2, t3, 0, 1, 4, 5);
    d = __builtin_shufflevector (t2, t3, 2, 3, 6, 7);
}

// 32 floats = 8 groups of (re0, im0, re1, im1) to one vector per member, lane = group.
template <bool Wide>
inline void deinterleave4 (const float* p, Lanes& re0, Lanes& im0, Lanes& re1, Lanes& im1)
{
    if (! Wide)
    {
        // Each group is one Float4: two 4 x 4 transposes.
        Float4 lo[4], hi[4];
        for (int h = 0; h < 2; ++h)
        {
            Float4 g[4];
            for (int i = 0; i < 4; ++i)
                std::memcpy (&g[i], p + 16 * h + 4 * i, sizeof g[i]);
            transpose4x4 (g[0], g[1], g[2], g[3]);
            for (int i = 0; i < 4; ++i)
                (h == 0 ? lo : hi)[i] = g[i];
        }
        joinHalves (lo[0], hi[0], re0);
        joinHalves (lo[1], hi[1], im0);
        joinHalves (lo[2], hi[2], re1);
        joinHalves (lo[3], hi[3], im1);
        return;
    }
    Lanes v0, v1, v2, v3;
    loadLanes (p, v0);
    loadLanes (p + 8, v1);
    loadLanes (p + 16, v2);
    loadLanes (p + 24, v3);
    const Lanes t0 = __builtin_shufflevector (v0, v1, 0, 4, 8, 12, 1, 5, 9, 13);
    const Lanes t1 = __builtin_shufflevector (v0, v1, 2, 6, 10, 14, 3, 7, 11, 15);
    const Lanes t2 = __builtin_shufflevector (v2, v3, 0, 4, 8, 12, 1, 5, 9, 13);
    const Lanes t3 = __builtin_shufflevector (v2, v3, 2, 6, 10, 14, 3, 7, 11, 15);
    re0 = __builtin_shufflevector (t0, t2, 0, 1, 2, 3, 8, 9, 10, 11);
    im0 = __builtin_shufflevector (t0, t2, 4, 5, 6, 7, 12, 13, 14, 15);
    re1 = __builtin_shufflevector (t1, t3, 0, 1, 2, 3, 8, 9, 10, 11);
    im1 = __builtin_shufflevector (t1, t3, 4, 5, 6, 7, 12, 13, 14, 15);
}

// Rows r[0..7] to columns: out[c] gets r[0][c] ... r[7][c].
template <bool Wide>
inline void transposeStore (const Lanes* const r[8], float* const out[8])
{
    if (! Wide)
    {
        // Four 4 x 4 transposes of the rows' halves.
        for (int rowHalf = 0; rowHalf < 2; ++rowHalf)
            for (int columnHalf = 0; columnHalf < 2; ++columnHalf)
            {
                Float4 q[4];
                for (int i = 0; i < 4; ++i)
                    std::memcpy (&q[i], reinterpret_cast<const float*> (r[4 * rowHalf + i]) + 4 * columnHalf,
                                 sizeof q[i]);
                transpose4x4 (q[0], q[1], q[2], q[3]);
                for (int i = 0; i < 4; ++i)
                    std::memcpy (out[4 * columnHalf + i] + 4 * rowHalf, &q[i], sizeof q[i]);
            }
        return;
    }
    const Lanes s0 = __builtin_shufflevector (*r[0], *r[1], 0, 8, 1, 9, 4, 12, 5, 13);
    const Lanes s1 = __builtin_shufflevector (*r[0], *r[1], 2, 10, 3, 11, 6, 14, 7, 15);
    const Lanes s2 = __builtin_shufflevector (*r[2], *r[3], 0, 8, 1, 9, 4, 12, 5, 13);
    const Lanes s3 = __builtin_shufflevector (*r[2], *r[3], 2, 10, 3, 11, 6, 14, 7, 15);
    const Lanes s4 = __builtin_shufflevector (*r[4], *r[5], 0, 8, 1, 9, 4, 12, 5, 13);
    const Lanes s5 = __builtin_shufflevector (*r[4], *r[5], 2, 10, 3, 11, 6, 14, 7, 15);
    const Lanes s6 = __builtin_shufflevector (*r[6], *r[7], 0, 8, 1, 9, 4, 12, 5, 13);
    const Lanes s7 = __builtin_shufflevector (*r[6], *r[7], 2, 10, 3, 11, 6, 14, 7, 15);
    const Lanes u0 = __builtin_shufflevector (s0, s2, 0, 1, 8, 9, 4, 5, 12, 13);
    const Lanes u1 = __builtin_shufflevector (s0, s2, 2, 3, 10, 11, 6, 7, 14, 15);
    const Lanes u2 = __builtin_shufflevector (s1, s3, 0, 1, 8, 9, 4, 5, 12, 13);
    const Lanes u3 = __builtin_shufflevector (s1, s3, 2, 3, 10, 11, 6, 7, 14, 15);
    const Lanes u4 = __builtin_shufflevector (s4, s6, 0, 1, 8, 9, 4, 5, 12, 13);
    const Lanes u5 = __builtin_shufflevector (s4, s6, 2, 3, 10, 11, 6, 7, 14, 15);
    const Lanes u6 = __builtin_shufflevector (s5, s7, 0, 1, 8, 9, 4, 5, 12, 13);
    const Lanes u7 = __builtin_shufflevector (s5, s7, 2, 3, 10, 11, 6, 7, 14, 15);
    const Lanes c0 = __builtin_shufflevector (u0, u4, 0, 1, 2, 3, 8, 9, 10, 11);
    const Lanes c1 = __builtin_shufflevector (u1, u5, 0, 1, 2, 3, 8, 9, 10, 11);
    const Lanes c2 = __builtin_shufflevector (u2, u6, 0, 1, 2, 3, 8, 9, 10, 11);
    const Lanes c3 = __builtin_shufflevector (u3, u7, 0, 1, 2, 3, 8, 9, 10, 11);
    const Lanes c4 = __builtin_shufflevector (u0, u4, 4, 5, 6, 7, 12, 13, 14, 15);
    const Lanes c5 = __builtin_shufflevector (u1, u5, 4, 5, 6, 7, 12, 13, 14, 15);
    const Lanes c6 = __builtin_shufflevector (u2, u6, 4, 5, 6, 7, 12, 13, 14, 15);
    const Lanes c7 = __builtin_shufflevector (u3, u7, 4, 5, 6, 7, 12, 13, 14, 15);
    storeLanes (c0, out[0]);
    storeLanes (c1, out[1]);
    storeLanes (c2, out[2]);
    storeLanes (c3, out[3]);
    storeLanes (c4, out[4]);
    storeLanes (c5, out[5]);
    storeLanes (c6, out[6]);
    storeLanes (c7, out[7]);
}

// Reads the 64 groups of middle index b and runs the merged radix-2 pass on them.
template <bool Wide>
inline void loadTile (const float* x, long b, long topShift, long half, float scale, BitrevTile& tile)
{
    for (long a = 0; a < 8; ++a)
    {
        const float* lower = x + 4 * ((a << topShift) | (b << 3));
        Lanes l0r, l0i, l1r, l1i, u0r, u0i, u1r, u1i;
        deinterleave4<Wide> (lower, l0r, l0i, l1r, l1i);
        deinterleave4<Wide> (lower + half, u0r, u0i, u1r, u1i);
        const long p = 2 * kRev3[a];
        tile.re[0][p] = scale * (l0r + u0r);
        tile.im[0][p] = scale * (l0i + u0i);
        tile.re[0][p + 1] = scale * (l0r - u0r);
        tile.im[0][p + 1] = scale * (l0i - u0i);
        tile.re[1][p] = scale * (l1r + u1r);
        tile.im[1][p] = scale * (l1i + u1i);
        tile.re[1][p + 1] = scale * (l1r - u1r);
        tile.im[1][p + 1] = scale * (l1i - u1i);
    }
}

// Writes the tile's runs to the groups of middle index rb (= rev b): lane c
// goes to the run of 16 points at group rev3(c) << topShift | rb << 3.
template <bool Wide>
inline void storeTile (const BitrevTile& tile, long rb, long topShift, long half, float* x)
{
    for (long u = 0; u < 2; ++u)
    {
        float* runs[8];
        for (long c = 0; c < 8; ++c)
            runs[c] = x + u * half + 4 * ((long (kRev3[c]) << topShift) | (rb << 3));
        for (long p = 0; p < kRunPoints; p += 4)
        {
            const Lanes* rows[8] = { &tile.re[u][p],     &tile.im[u][p],     &tile.re[u][p + 1], &tile.im[u][p + 1],
                                     &tile.re[u][p + 2], &tile.im[u][p + 2], &tile.re[u][p + 3], &tile.im[u][p + 3] };
            float* const out[8] = { runs[0] + 2 * p, runs[1] + 2 * p, runs[2] + 2 * p, runs[3] + 2 * p,
                                    runs[4] + 2 * p, runs[5] + 2 * p, runs[6] + 2 * p, runs[7] + 2 * p };
            transposeStore<Wide> (rows, out);
        }
    }
}

// W16^d, d = 0 ... 7 (the forward sign; the inverse conjugates).
constexpr float kW16FullCos[8] = { 1.0f, kCosPi8, kSqrtHalf, kSinPi8, 0.0f, -kSinPi8, -kSqrtHalf, -kCosPi8 };
constexpr float kW16FullSin[8] = { 0.0f, kSinPi8, kSqrtHalf, kCosPi8, 1.0f, kCosPi8, kSqrtHalf, kSinPi8 };

// The passes after the merged radix-2 one that stay within runs of 16 points:
// s = 1 the radix-2 pass, s = 2 the radix-4 pass, s = 0 the radix-8 pass of
// L = 2, on all eight lanes at once.
template <bool Inverse>
inline void tilePasses (BitrevTile& tile, long s)
{
    const float sign = Inverse ? 1.0f : -1.0f;
    for (long u = 0; u < 2; ++u)
    {
        Lanes* re = tile.re[u];
        Lanes* im = tile.im[u];
        if (s == 1)
            for (long g = 0; g < kRunPoints; g += 4)
            {
                rotateQuarter<Inverse> (re[g + 3], im[g + 3]);
                butterfly (re[g], im[g], re[g + 2], im[g + 2]);
                butterfly (re[g + 1], im[g + 1], re[g + 3], im[g + 3]);
            }
        else if (s == 2)
            for (long g = 0; g < kRunPoints; g += 8)
                dft8LastStages<Inverse> (re + g, im + g);
        else
            for (long k = 0; k < 2; ++k)
            {
                // Stream j holds points 2j + k; its twiddle is W16^(rev3(j) k).
                Lanes r8[8], i8[8];
                for (int j = 0; j < 8; ++j)
                {
                    r8[j] = re[2 * j + k];
                    i8[j] = im[2 * j + k];
                }
                if (k == 1)
                    for (int j = 1; j < 8; ++j)
                        complexMul (kW16FullCos[kRev3[j]], sign * kW16FullSin[kRev3[j]], r8[j], i8[j]);
                for (int j = 0; j < 8; j += 2)
                    butterfly (r8[j], i8[j], r8[j + 1], i8[j + 1]);
                dft8LastStages<Inverse> (r8, i8);
                for (int j = 0; j < 8; ++j)
                {
                    re[2 * j + k] = r8[j];
                    im[2 * j + k] = i8[j];
                }
            }
    }
}

// The bit reversal with the first radix-2 pass, then the passes of
// tilePasses, for Mc >= kTiledMinOrder. Returns the block length L of the
// first radix-8 pass still to run.
template <bool Inverse, bool Wide>
long tiledFirstSweep (float* x, long Mc, const std::int16_t* bitRev, float scale, long s)
{
    const IndexReversal rev (Mc, bitRev);
    const long Q = Mc - 2;
    const long topShift = Q - 3;
    const long half = 2L << (Mc - 1);
    const long middleCount = 1L << (Q - 6);
    BitrevTile first, second;
    for (long b = 0; b < middleCount; ++b)
    {
        const long rb = rev (b << 3) >> 3;
        if (rb < b)
            continue;
        loadTile<Wide> (x, b, topShift, half, scale, first);
        tilePasses<Inverse> (first, s);
        if (rb != b)
        {
            loadTile<Wide> (x, rb, topShift, half, scale, second);
            tilePasses<Inverse> (second, s);
            storeTile<Wide> (second, b, topShift, half, x);
        }
        storeTile<Wide> (first, rb, topShift, half, x);
    }
    return s == 0 ? 16 : 2L << s;
}

// ---------------------------------------------------------------- 128 points

// For Mc = 7 the complex transform runs as 8 x 16 without a bit reversal:
// n = 16 a + b and k = c + 8 d. A DFT of 8 over a for every b, vectorised along
// b, times W_128^(b c), lands transposed (b major, c minor) in a small buffer;
// a DFT of 16 over b for every c, vectorised along c, then writes X[c + 8 d]
// in order. Two sweeps replace the bit reversal and two radix-8 passes.

// Four vectors of four complex points to their 4 x 4 transpose.
template <bool Wide>
inline void transpose4 (Complex4& a, Complex4& b, Complex4& c, Complex4& d)
{
    if (! Wide)
    {
        Float4 a0, a1, b0, b1, c0, c1, d0, d1;
        splitHalves (a, a0, a1);
        splitHalves (b, b0, b1);
        splitHalves (c, c0, c1);
        splitHalves (d, d0, d1);
        joinHalves (__builtin_shufflevector (a0, b0, 0, 1, 4, 5), __builtin_shufflevector (c0, d0, 0, 1, 4, 5), a);
        joinHalves (__builtin_shufflevector (a0, b0, 2, 3, 6, 7), __builtin_shufflevector (c0, d0, 2, 3, 6, 7), b);
        joinHalves (__builtin_shufflevector (a1, b1, 0, 1, 4, 5), __builtin_shufflevector (c1, d1, 0, 1, 4, 5), c);
        joinHalves (__builtin_shufflevector (a1, b1, 2, 3, 6, 7), __builtin_shufflevector (c1, d1, 2, 3, 6, 7), d);
        return;
    }
    const Complex4 t0 = __builtin_shufflevector (a, b, 0, 1, 8, 9, 4, 5, 12, 13);
    const Complex4 t1 = __builtin_shufflevector (a, b, 2, 3, 10, 11, 6, 7, 14, 15);
    const Complex4 t2 = __builtin_shufflevector (c, d, 0, 1, 8, 9, 4, 5, 12, 13);
    const Complex4 t3 = __builtin_shufflevector (c, d, 2, 3, 10, 11, 6, 7, 14, 15);
    a = __builtin_shufflevector (t0, t2, 0, 1, 2, 3, 8, 9, 10, 11);
    b = __builtin_shufflevector (t1, t3, 0, 1, 2, 3, 8, 9, 10, 11);
    c = __builtin_shufflevector (t0, t2, 4, 5, 6, 7, 12, 13, 14, 15);
    d = __builtin_shufflevector (t1, t3, 4, 5, 6, 7, 12, 13, 14, 15);
}

// `twiddles` is the row's table at fftPassTwiddleOffset(128).
template <bool Inverse, bool Wide>
void fft128 (float* x, float scale, const float* twiddles)
{
    alignas (32) float buffer[256];
    for (long g = 0; g < 4; ++g)
    {
        Complex4 v[8];
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j)
        {
            loadComplex4 (x + 2 * (16 * kRev3[j] + 4 * g), v[j]);
            v[j] *= scale;
        }
        dft8Vectors<Inverse, Wide> (v);
#pragma GCC unroll 8
        for (int c = 1; c < 8; ++c)
        {
            Complex4 wr, wi;
            const float* w = twiddles + ((c - 1) * 4 + g) * 16;
            loadComplex4 (w, wr);
            loadComplex4 (w + 8, wi);
            twiddleMul4<Inverse, Wide> (v[c], wr, wi);
        }
        transpose4<Wide> (v[0], v[1], v[2], v[3]);
        transpose4<Wide> (v[4], v[5], v[6], v[7]);
#pragma GCC unroll 8
        for (int e = 0; e < 4; ++e)
        {
            storeComplex4 (v[e], buffer + 2 * (8 * (4 * g + e)));
            storeComplex4 (v[4 + e], buffer + 2 * (8 * (4 * g + e) + 4));
        }
    }
    for (long h = 0; h < 2; ++h)
    {
        Complex4 even[8], odd[8];
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j)
        {
            loadComplex4 (buffer + 2 * (8 * (2 * kRev3[j]) + 4 * h), even[j]);
            loadComplex4 (buffer + 2 * (8 * (2 * kRev3[j] + 1) + 4 * h), odd[j]);
        }
        dft8Vectors<Inverse, Wide> (even);
        dft8Vectors<Inverse, Wide> (odd);
#pragma GCC unroll 8
        for (int d = 1; d < 8; ++d)
        {
            const float c = kW16FullCos[d], sn = kW16FullSin[d];
            const Complex4 wr = { c, c, c, c, c, c, c, c };
            const Complex4 wi = { sn, -sn, sn, -sn, sn, -sn, sn, -sn };
            twiddleMul4<Inverse, Wide> (odd[d], wr, wi);
        }
#pragma GCC unroll 8
        for (int d = 0; d < 8; ++d)
        {
            butterfly4 (even[d], odd[d]);
            storeComplex4 (even[d], x + 2 * (4 * h + 8 * d));
            storeComplex4 (odd[d], x + 2 * (4 * h + 8 * (d + 8)));
        }
    }
}

// ---------------------------------------------------------------- real split

// For 0 < k <= N/4, with A = Z[k] and B = conj Z[N/2 - k] (k counts complex
// points; front holds k, back the mirrored ones counted from the row's end):
// forward: S = A + B, T = -i W^k (A - B); X[k] = S + T, X[N/2 - k] = conj(S - T).
// inverse: P = A + B, Q = i conj(W^k) (A - B); 2 Z[k] = P + Q, 2 Z[N/2 - k] = conj(P - Q).
// Four points k ... k + 3 and their mirrors at a time; the point N/4, its own
// mirror, is written twice with one value.
template <bool Inverse, bool Wide>
void splitVectors (float* x, long complexCount, const float* cosTable)
{
    const long quarter = complexCount / 2;
    float* back = x + 2 * complexCount;
    const Complex4 conjugate = { 1, -1, 1, -1, 1, -1, 1, -1 };
    const Complex4 rotation = Inverse ? -conjugate : conjugate;
    for (long k = 1; k < quarter; k += 4)
    {
        Complex4 a, b;
        loadComplex4 (x + 2 * k, a);
        loadComplex4 (back - 2 * (k + 3), b);
        reversePoints<Wide> (b);
        b *= conjugate;
        Float4 c4, s4;
        std::memcpy (&c4, cosTable + k, sizeof c4);
        std::memcpy (&s4, cosTable + quarter - k - 3, sizeof s4);
        Complex4 c, sn;
        duplicate4<Wide> (c4, c);
        duplicateReversed4<Wide> (s4, sn);
        const Complex4 sum = a + b, difference = a - b;
        Complex4 swapped = difference;
        swapPairs<Wide> (swapped);
        const Complex4 t = swapped * rotation * c - sn * difference;
        const Complex4 front = sum + t;
        Complex4 mirror = (sum - t) * conjugate;
        reversePoints<Wide> (mirror);
        storeComplex4 (front, x + 2 * k);
        storeComplex4 (mirror, back - 2 * (k + 3));
    }
}

// complexCount = N/2; the table is the one of order M (quarter = N/4).
template <bool Wide>
void frstage (float* x, long complexCount, const float* table)
{
    const float r0 = x[0], i0 = x[1];
    // The factor 2 undoes the 0.5 of the complex transform.
    x[0] = 2.0f * (r0 + i0);
    x[1] = 2.0f * (r0 - i0);
    splitVectors<false, Wide> (x, complexCount, table);
}

template <bool Wide>
void ifrstage (float* x, long complexCount, const float* table)
{
    const float dc = x[0], nyquist = x[1];
    x[0] = dc + nyquist;
    x[1] = dc - nyquist;
    splitVectors<true, Wide> (x, complexCount, table);
}

// ---------------------------------------------------------------- drivers

// The complex transform of a real row of order M >= 5: the bit reversal with
// the first radix-2 pass, one radix-2 or radix-4 pass when (M - 2) is not a
// multiple of 3, then the radix-8 passes.
template <bool Inverse, bool Wide>
inline void complexTransform (float* x, long M, const RowTables& tables, float scale)
{
    const long Mc = M - 1;
    const long complexCount = 1L << Mc;
    const std::int16_t* bitRev = tables.bitRev;
    const long s = (M - 2) % 3;
    long firstL = 2L << s;
    if (Mc == 7)
    {
        fft128<Inverse, Wide> (x, scale, tables.twiddles + fftPassTwiddleOffset (128));
        return;
    }
    if (Mc >= kTiledMinOrder)
        firstL = tiledFirstSweep<Inverse, Wide> (x, Mc, bitRev, scale, s);
    else
    {
        scbitrevR2 (x, Mc, bitRev, scale);
        if (s == 2)
            bfR4<Inverse> (x, complexCount);
        else if (s == 1)
            radix2Pass<Inverse> (x, complexCount);
    }
    if (Mc > kLeafOrder)
    {
        if (Wide)
            fftrecursWide<Inverse> (x, Mc, firstL, tables.twiddles);
        else
            fftrecursBaseline<Inverse> (x, Mc, firstL, tables.twiddles);
    }
    else
        bfstages<Inverse, Wide> (x, Mc, firstL, tables.twiddles);
}

template <bool Wide>
inline void rffts1 (float* x, long M, const RowTables& tables)
{
    switch (M)
    {
        case 0:
            return;
        case 1:
        {
            const float x0 = x[0], x1 = x[1];
            x[0] = x0 + x1;
            x[1] = x0 - x1;
            return;
        }
        case 2:
        {
            const float x0 = x[0], x1 = x[1], x2 = x[2], x3 = x[3];
            x[0] = x0 + x2 + (x1 + x3);
            x[1] = x0 + x2 - (x1 + x3);
            x[2] = x0 - x2;
            x[3] = x3 - x1;
            return;
        }
        case 3:
            real8Forward (x, 1, x);
            return;
        case 4:
            rfft8pt (x);
            return;
        default:
            break;
    }
    complexTransform<false, Wide> (x, M, tables, 0.5f);
    frstage<Wide> (x, 1L << (M - 1), tables.cosines);
}

template <bool Wide>
inline void riffts1 (float* x, long M, const RowTables& tables)
{
    switch (M)
    {
        case 0:
            return;
        case 1:
        {
            const float x0 = x[0], x1 = x[1];
            x[0] = 0.5f * (x0 + x1);
            x[1] = 0.5f * (x0 - x1);
            return;
        }
        case 2:
        {
            const float dc = x[0], nyquist = x[1], re = x[2], im = x[3];
            const float even = dc + nyquist, odd = dc - nyquist;
            x[0] = 0.25f * (even + 2.0f * re);
            x[1] = 0.25f * (odd - 2.0f * im);
            x[2] = 0.25f * (even - 2.0f * re);
            x[3] = 0.25f * (odd + 2.0f * im);
            return;
        }
        case 3:
        {
            float p[8];
            std::copy (x, x + 8, p);
            real8Inverse (p, 0.125f, x, 1);
            return;
        }
        case 4:
            rifft8pt (x);
            return;
        default:
            break;
    }
    ifrstage<Wide> (x, 1L << (M - 1), tables.cosines);
    complexTransform<true, Wide> (x, M, tables, static_cast<float> (1.0 / static_cast<double> (1L << M)));
}

// Rows of one order, in the wide copy (AVX2 and FMA machines, twice the vector
// width) or the baseline one; UseWideSimd() picks one when the library loads.
// The wide copy may fuse multiply-adds: results differ between the two by
// float rounding.
template <bool Wide>
inline void transformRowsWith (float* data, long M, long rows, const RowTables& tables, bool inverse)
{
    for (long r = 0; r < rows; ++r, data += 1L << M)
        if (inverse)
            riffts1<Wide> (data, M, tables);
        else
            rffts1<Wide> (data, M, tables);
}

OLV_WIDE_COPY void rowsWide (float* data, long M, long rows, const RowTables& tables, bool inverse)
{
    transformRowsWith<true> (data, M, rows, tables, inverse);
}

OLV_BASELINE_COPY void rowsBaseline (float* data, long M, long rows, const RowTables& tables, bool inverse)
{
    transformRowsWith<false> (data, M, rows, tables, inverse);
}

void transformRows (float* data, long M, long rows, const RowTables& tables, bool inverse)
{
    if (UseWideSimd())
        rowsWide (data, M, rows, tables, inverse);
    else
        rowsBaseline (data, M, rows, tables, inverse);
}

// Null tables (or a bad order) make the caller leave its data as it is.
bool tablesFor (long M, RowTables& tables)
{
    if (M < 0 || M > kFftMaxOrder)
        return false;
    tables = RowTables {};
    if (M < 5)
        return true;
    tables.cosines = UtblArray[M].load (std::memory_order_acquire);
    tables.bitRev = BRLowArray[(M - 1) / 2].load (std::memory_order_acquire);
    tables.twiddles = PassTwiddleArray[M].load (std::memory_order_acquire);
    return tables.cosines != nullptr && tables.bitRev != nullptr && tables.twiddles != nullptr;
}
} // namespace

void rffts (float* data, long M, long rows)
{
    RowTables tables;
    if (data == nullptr || ! tablesFor (M, tables))
        return;
    transformRows (data, M, rows, tables, false);
}

void riffts (float* data, long M, long rows)
{
    RowTables tables;
    if (data == nullptr || ! tablesFor (M, tables))
        return;
    transformRows (data, M, rows, tables, true);
}
} // namespace olv
