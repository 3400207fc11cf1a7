#pragma once

// The tap sum's code, for the three units that build its copies (TapSum.cpp,
// TapSumWide.cpp, TapSumWidest.cpp); nothing else includes it. Everything is
// internal to each unit. Each case the engine runs (slot count) is one
// function, compiled once per copy.
//
// The arithmetic is written on vectors of samples (GCC's vector extension):
// sixteen in the AVX-512 copy, eight in the others, where the AVX2 copy makes
// one instruction of each operation and the baseline copy two. All make the
// same float operations, element by element, in the same order.

#include "tambrel/TapSum.h"

namespace olv
{
namespace
{
namespace tapsum
{
constexpr int kChunk = TapSum::kChunk;
constexpr int kLanes = TapSum::kLanes;
#if defined(__AVX512F__)
constexpr int kWidth = 16; // samples per vector
#else
constexpr int kWidth = 8;
#endif
static_assert (kChunk % kWidth == 0, "a chunk is whole vectors");

typedef float Vec __attribute__ ((vector_size (kWidth * sizeof (float))));
// The same, at any float's address. Vectors pass by reference only: by value,
// the baseline copy would pass them in another way than an AVX2 build.
typedef float VecAnywhere __attribute__ ((vector_size (kWidth * sizeof (float)), aligned (alignof (float)), may_alias));

inline const VecAnywhere& At (const float* p)
{
    return *reinterpret_cast<const VecAnywhere*> (p);
}

inline VecAnywhere& At (float* p)
{
    return *reinterpret_cast<VecAnywhere*> (p);
}

// V vectors of a run from sample j.
template <int V>
__attribute__ ((always_inline)) inline void ReadRun (const float* run, int j, Vec (&x)[V])
{
#pragma GCC unroll 8
    for (int v = 0; v < V; ++v)
        x[v] = At (run + j + v * kWidth);
}

int RoundUpToLanes (int n)
{
    return (n + kLanes - 1) / kLanes * kLanes;
}

// Dot product in eight independent lanes, so the compiler vectorises it
// without reassociating a single sum; n is a multiple of kLanes.
inline float Dot (const float* __restrict a, const float* __restrict b, int n)
{
    float acc[kLanes] = {};
    for (int k = 0; k < n; k += kLanes)
        for (int j = 0; j < kLanes; ++j)
            acc[j] += a[k + j] * b[k + j];
    return ((acc[0] + acc[4]) + (acc[1] + acc[5])) + ((acc[2] + acc[6]) + (acc[3] + acc[7]));
}

// One source's view of the taps for a chunk: where each tap reads its line at
// the chunk's first sample, and per slot of the layout the row of pans.
template <int S>
struct Source
{
    const float* run[TapSum::kMaxTaps];
    const float* pan[S];
};

// Tap k's signal s (x * gain) into the partial sums of S slots: acc += pan * s.
template <int S, int V>
__attribute__ ((always_inline)) inline void AddPanned (const Source<S>& source, int k, const Vec (&s)[V],
                                                       Vec (&acc)[S][V])
{
#pragma GCC unroll 8
    for (int u = 0; u < S; ++u)
    {
        const float pan = source.pan[u][k];
#pragma GCC unroll 8
        for (int v = 0; v < V; ++v)
            acc[u][v] += pan * s[v];
    }
}

// Adds taps k, k + 8, ... below `end` to the partial sums of S slots over V
// vectors from sample j: acc += pan * (x * gain) tap after tap.
template <int S, int V>
__attribute__ ((always_inline)) inline void AddTaps (const TapSum& t, const Source<S>& source, int k, int end, int j,
                                                     Vec (&acc)[S][V])
{
    for (; k < end; k += kLanes)
    {
        const float gain = t.gain[k];
        Vec s[V];
        ReadRun (source.run[k], j, s);
#pragma GCC unroll 8
        for (int v = 0; v < V; ++v)
            s[v] *= gain;
        AddPanned (source, k, s, acc);
    }
}

// The tap in transition, whose gain changes from sample to sample.
template <int S, int V>
__attribute__ ((always_inline)) inline void AddFader (const TapSum& t, const Source<S>& source, int j, Vec (&acc)[S][V])
{
    const int k = t.fader;
    Vec s[V];
    ReadRun (source.run[k], j, s);
#pragma GCC unroll 8
    for (int v = 0; v < V; ++v)
        s[v] *= Vec (At (t.faderGain + j + v * kWidth));
    AddPanned (source, k, s, acc);
}

// One lane's partial sums (taps l, l + 8, ... in that order) for V vectors
// from sample j: per slot 0, then each tap added. A silent tap adds zeros,
// which leave a sum that starts at +0 as it is (but for the sign of a zero).
template <int S, int V>
__attribute__ ((always_inline)) inline void LaneSum (const TapSum& t, const Source<S>& source, int l, int j,
                                                     Vec (&acc)[S][V])
{
#pragma GCC unroll 8
    for (int u = 0; u < S; ++u)
#pragma GCC unroll 8
        for (int v = 0; v < V; ++v)
            acc[u][v] = Vec {};
    if (t.fader >= 0 && t.fader % kLanes == l)
    {
        AddTaps (t, source, l, t.fader, j, acc);
        AddFader (t, source, j, acc);
        AddTaps (t, source, t.fader + kLanes, t.taps, j, acc);
    }
    else
    {
        AddTaps (t, source, l, t.taps, j, acc);
    }
}

// Per sample, (t - t) + (l - l) added to probe: 0 while the total t of the
// slots (in the order of the list) and the sum l of left and right are finite,
// NaN otherwise. Only the samples below n count.
template <int S>
__attribute__ ((always_inline)) inline void AddProbe (const Vec (&sums)[S], int j, int n, Vec& probe)
{
    Vec total = Vec {};
#pragma GCC unroll 8
    for (int u = 0; u < S; ++u)
        total += sums[u];
    const Vec lr = sums[0] + sums[TapSum::RightIn (S)];
    const Vec p = (total - total) + (lr - lr);
    if (j + kWidth <= n)
    {
        probe += p;
        return;
    }
    for (int i = 0; i < n - j; ++i)
        probe[i] += p[i];
}

// Lanes l and l + 4 of one source added, for V vectors from sample j.
template <int S, int V>
__attribute__ ((always_inline)) inline void LanePair (const TapSum& t, const Source<S>& source, int l, int j,
                                                      Vec (&pair)[S][V])
{
    Vec a[S][V], b[S][V];
    LaneSum (t, source, l, j, a);
    LaneSum (t, source, l + 4, j, b);
#pragma GCC unroll 8
    for (int u = 0; u < S; ++u)
#pragma GCC unroll 8
        for (int v = 0; v < V; ++v)
            pair[u][v] = a[u][v] + b[u][v];
}

// One source's sums per slot for V vectors from sample j: the eight lanes
// added pairwise, ((l0 + l4) + (l1 + l5)) + ((l2 + l6) + (l3 + l7)), as Dot
// adds them; the second source adds to the first. The last source scales the
// sums by the wet gain and probes them.
template <int S, int V>
__attribute__ ((always_inline)) inline void SumVectors (const TapSum& t, const Source<S>& source, float* const* out,
                                                        bool add, bool last, int j, Vec& probe)
{
    Vec half[S][V], pair[S][V], rest[S][V];
    LanePair (t, source, 0, j, half);
    LanePair (t, source, 1, j, pair);
#pragma GCC unroll 8
    for (int u = 0; u < S; ++u)
#pragma GCC unroll 8
        for (int v = 0; v < V; ++v)
            half[u][v] = half[u][v] + pair[u][v];
    LanePair (t, source, 2, j, rest);
    LanePair (t, source, 3, j, pair);
#pragma GCC unroll 8
    for (int v = 0; v < V; ++v)
    {
        const int at = j + v * kWidth;
        const Vec gain = Vec (At (t.wetGain + at)) * t.scale;
        Vec sums[S];
#pragma GCC unroll 8
        for (int u = 0; u < S; ++u)
        {
            const Vec s = half[u][v] + (rest[u][v] + pair[u][v]);
            float* o = out[u] + at;
            sums[u] = add ? Vec (At (o)) + s : s;
            if (last)
                sums[u] *= gain;
            At (o) = sums[u];
        }
        if (last)
            AddProbe (sums, at, t.n, probe);
    }
}

// One source over the chunk, several vectors at a time while the partial sums
// of all slots fit in registers. The vectors past n read the lines' copy of
// their first samples and the rest of the rows.
template <int S>
__attribute__ ((noinline)) bool SumSource (const TapSum& t, int source)
{
    constexpr int kWide = S <= 2 ? 4 : (S <= 4 ? 2 : 1);
    Source<S> view;
    const float* line = t.lines + source * TapSum::kLineStride;
    for (int k = 0; k < t.taps; ++k)
        view.run[k] = line + ((t.start - t.delay[k]) & TapSum::kLineMask);
    float* out[S];
    for (int u = 0; u < S; ++u)
    {
        view.pan[u] = t.pan[source][t.slots[u]];
        out[u] = t.sums[t.slots[u]];
    }
    const bool add = source == 1;
    const bool last = source == t.sources - 1;
    Vec probe = Vec {};
    int j = 0;
    for (; j + kWide * kWidth <= t.n; j += kWide * kWidth)
        SumVectors<S, kWide> (t, view, out, add, last, j, probe);
    for (; j < t.n; j += kWidth)
        SumVectors<S, 1> (t, view, out, add, last, j, probe);
    float p = 0.0f;
    for (int i = 0; i < kWidth; ++i)
        p += probe[i];
    return p == 0.0f;
}

// Each tap's sample at one position, times its gain.
inline void TapSamples (const float* __restrict line, int64_t start, const int64_t* __restrict delay,
                        const float* __restrict gain, float* __restrict signal, int lanes)
{
    for (int k = 0; k < lanes; ++k)
        signal[k] = line[(start - delay[k]) & TapSum::kLineMask] * gain[k];
}

// One sample: one pass over the taps, vectorised across them.
void SumOneSample (const TapSum& t)
{
    const int lanes = RoundUpToLanes (t.taps);
    for (int source = 0; source < t.sources; ++source)
        TapSamples (t.lines + source * TapSum::kLineStride, t.start, t.delay, t.gain, t.tapSignal[source], lanes);
    for (int u = 0; u < t.slotCount; ++u)
    {
        const int slot = t.slots[u];
        float s = Dot (t.pan[0][slot], t.tapSignal[0], lanes);
        if (t.sources == 2)
            s += Dot (t.pan[1][slot], t.tapSignal[1], lanes);
        t.sums[slot][0] = s * (t.wetGain[0] * t.scale);
    }
}

bool SumTapsBody (const TapSum& t)
{
    if (t.n == 1)
    {
        SumOneSample (t);
        return true;
    }
    bool finite = true;
    for (int source = 0; source < t.sources; ++source)
    {
        switch (t.slotCount)
        {
            case 8:
                finite = SumSource<8> (t, source);
                break;
            case 5:
                finite = SumSource<5> (t, source);
                break;
            case 4:
                finite = SumSource<4> (t, source);
                break;
            default:
                finite = SumSource<2> (t, source);
                break;
        }
    }
    return finite;
}
} // namespace tapsum
} // namespace
} // namespace olv
