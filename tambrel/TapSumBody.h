#pragma once

// The tap sum's code, for the two units that build its copies (TapSum.cpp,
// TapSumWide.cpp); nothing else includes it. Everything is internal to each
// unit. Each case the engine runs (slot count, group size) is one function,
// compiled once per copy: the compiler vectorises small loops one at a time
// instead of one body that holds every case inlined.

#include "tambrel/TapSum.h"

namespace olv
{
namespace
{
namespace tapsum
{
constexpr int kChunk = TapSum::kChunk;
constexpr int kLanes = TapSum::kLanes;
using Rows = float (*__restrict)[kChunk];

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

// Adds G taps, in order, to the partial sums of S slots over n samples: for
// each sample, acc += pan * (x * gain) tap after tap, loaded and stored once.
template <int S, int G>
inline void AddTaps (Rows acc, const float* const* x, const float* gain, const float (*pan)[S], int n)
{
    for (int j = 0; j < n; ++j)
    {
        float s[G];
        for (int t = 0; t < G; ++t)
            s[t] = x[t][j] * gain[t];
        for (int u = 0; u < S; ++u)
        {
            float a = acc[u][j];
            for (int t = 0; t < G; ++t)
                a += pan[t][u] * s[t];
            acc[u][j] = a;
        }
    }
}

// A group of one to four taps added.
template <int S>
inline void AddGroup (Rows acc, const float* const* x, const float* gain, const float (*pan)[S], int grouped, int n)
{
    switch (grouped)
    {
        case 4:
            AddTaps<S, 4> (acc, x, gain, pan, n);
            break;
        case 3:
            AddTaps<S, 3> (acc, x, gain, pan, n);
            break;
        case 2:
            AddTaps<S, 2> (acc, x, gain, pan, n);
            break;
        case 1:
            AddTaps<S, 1> (acc, x, gain, pan, n);
            break;
        default:
            break;
    }
}

// The tap in transition, whose gain changes from sample to sample.
template <int S>
inline void AddFader (Rows acc, const float* x, const float* gains, const float (&pan)[S], int n)
{
    for (int j = 0; j < n; ++j)
    {
        const float s = x[j] * gains[j];
        for (int u = 0; u < S; ++u)
            acc[u][j] += pan[u] * s;
    }
}

// The partial sums of one lane of one source over a chunk: acc[u][j] is the
// sum, over the taps k = l, l + 8, ... in that order, of pan[u][k] * (x_k[j] *
// gain_k): the additions of a sample-by-sample pass over the taps, in the same
// order.
template <int S>
__attribute__ ((noinline)) void LaneSums (int l, const TapSum& t, const float* line, const float* const* pan,
                                          Rows unaligned)
{
    // The lanes being summed are SumSource's, aligned for the widest vectors.
    const Rows acc = static_cast<float (*)[kChunk]> (__builtin_assume_aligned (unaligned, 32));
    constexpr int kGroup = 4;
    const int n = t.n;
    for (int u = 0; u < S; ++u)
        for (int j = 0; j < n; ++j)
            acc[u][j] = 0.0f;
    const float* x[kGroup];
    float g[kGroup];
    float p[kGroup][S];
    // Groups of up to four taps, each ended early by the fader, which is added
    // after it; one place adds them, so each group size is compiled once.
    int k = l;
    for (;;)
    {
        int grouped = 0;
        const float* faderRun = nullptr;
        for (; k < t.taps && grouped < kGroup; k += kLanes)
        {
            if (k != t.fader && t.gain[k] == 0.0f)
                continue; // a silent tap adds only zeros
            const float* run = line + ((t.start - t.delay[k]) & TapSum::kLineMask);
            if (k == t.fader)
            {
                faderRun = run;
                break;
            }
            x[grouped] = run;
            g[grouped] = t.gain[k];
            for (int u = 0; u < S; ++u)
                p[grouped][u] = pan[u][k];
            ++grouped;
        }
        AddGroup<S> (acc, x, g, p, grouped, n);
        if (faderRun != nullptr)
        {
            float fp[S];
            for (int u = 0; u < S; ++u)
                fp[u] = pan[u][k];
            AddFader<S> (acc, faderRun, t.faderGain, fp, n);
            k += kLanes;
        }
        if (k >= t.taps)
            return;
    }
}

// out = a + b, element by element, for the first S slots.
template <int S>
inline void AddLanes (const float (*a)[kChunk], const float (*b)[kChunk], Rows out, int n)
{
    for (int u = 0; u < S; ++u)
        for (int j = 0; j < n; ++j)
            out[u][j] = a[u][j] + b[u][j];
}

// One source's sums per slot: the eight lanes added pairwise as Dot adds them,
// ((l0 + l4) + (l1 + l5)) + ((l2 + l6) + (l3 + l7)), a pair at a time; the
// second source adds to the first.
// The lanes being summed are on the stack, where nothing else can point; the
// pair sums go to the scratch.
template <int S>
__attribute__ ((noinline)) void SumSource (const TapSum& t, int source)
{
    const float* line = t.lines + source * (TapSum::kLineLength + kChunk);
    const float* pan[S];
    float* out[S];
    for (int u = 0; u < S; ++u)
    {
        pan[u] = t.pan[source][t.slots[u]];
        out[u] = t.sums[t.slots[u]];
    }
    const int n = t.n;
    alignas (32) float first[S][kChunk];
    alignas (32) float second[S][kChunk];
    Rows pairA = t.scratch[0];
    Rows pairB = t.scratch[1];
    Rows half = t.scratch[2];
    auto pair = [&] (int l, Rows sum)
    {
        LaneSums<S> (l, t, line, pan, first);
        LaneSums<S> (l + 4, t, line, pan, second);
        AddLanes<S> (first, second, sum, n);
    };
    pair (0, pairA);
    pair (1, pairB);
    AddLanes<S> (pairA, pairB, half, n);
    pair (2, pairA);
    pair (3, pairB);
    const bool add = source == 1;
    for (int u = 0; u < S; ++u)
    {
        float* __restrict o = out[u];
        for (int j = 0; j < n; ++j)
        {
            const float s = half[u][j] + (pairA[u][j] + pairB[u][j]);
            o[j] = add ? o[j] + s : s;
        }
    }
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
        TapSamples (t.lines + source * (TapSum::kLineLength + kChunk), t.start, t.delay, t.gain, t.tapSignal[source],
                    lanes);
    for (int u = 0; u < t.slotCount; ++u)
    {
        const int slot = t.slots[u];
        float s = Dot (t.pan[0][slot], t.tapSignal[0], lanes);
        if (t.sources == 2)
            s += Dot (t.pan[1][slot], t.tapSignal[1], lanes);
        t.sums[slot][0] = s;
    }
}

void SumTapsBody (const TapSum& t)
{
    if (t.n == 1)
    {
        SumOneSample (t);
        return;
    }
    for (int source = 0; source < t.sources; ++source)
    {
        switch (t.slotCount)
        {
            case 8:
                SumSource<8> (t, source);
                break;
            case 5:
                SumSource<5> (t, source);
                break;
            case 4:
                SumSource<4> (t, source);
                break;
            default:
                SumSource<2> (t, source);
                break;
        }
    }
}
} // namespace tapsum
} // namespace
} // namespace olv
