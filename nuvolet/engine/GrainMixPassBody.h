#pragma once

// The mix pass's loops, for the two units that build its copies
// (GrainMixPass.cpp, GrainMixPassWide.cpp); nothing else includes it, and it
// includes no library header: every function here is internal to its unit, so
// no copy built for AVX2 can stand in for a baseline one at link time.
// OLV_MIX_LANES is the width of a vector in samples, OLV_MIX_CHUNKS the number
// of vectors each grain adds at a time: enough to hide the loads of its gains,
// few enough that every speaker's sums fit in the registers.

#include "nuvolet/engine/GrainMixPass.h"

#if ! defined(OLV_MIX_CHUNKS) || ! defined(OLV_MIX_LANES)
#error "define OLV_MIX_CHUNKS and OLV_MIX_LANES before including GrainMixPassBody.h"
#endif

namespace olv
{
namespace
{
namespace mixpass
{
// The compiler's vector of floats: eight lanes of AVX2 (two SSE halves in the
// baseline), or sixteen of AVX-512. Helpers that take such vectors are inlined
// into the copies and never called across units: their calling convention
// does not matter (the note on it stays off for the whole unit, which holds
// nothing else).
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
constexpr int kLanes = OLV_MIX_LANES;
typedef float Vec __attribute__ ((vector_size (4 * kLanes), aligned (4), may_alias));
constexpr int kStride = GrainMixPass::kStride;

inline Vec Load (const float* p)
{
    return *reinterpret_cast<const Vec*> (p);
}

inline void Store (float* p, Vec v)
{
    *reinterpret_cast<Vec*> (p) = v;
}

// C vectors of samples from t on, for P speakers.
template <int P, int C>
__attribute__ ((always_inline)) inline void MixVectors (const GrainMixPass& m, int t)
{
    Vec acc[C][P] = {};
    for (int j = 0; j < m.settled; ++j)
    {
        const float* x = m.signals[j] + t;
        const float* goal = m.goals + j * kStride;
        Vec w[C];
#pragma GCC unroll 4
        for (int c = 0; c < C; ++c)
            w[c] = Load (x + c * kLanes);
#pragma GCC unroll 8
        for (int s = 0; s < P; ++s)
        {
            const float g = goal[s];
#pragma GCC unroll 4
            for (int c = 0; c < C; ++c)
                acc[c][s] += g * w[c];
        }
    }
    for (int j = m.settled; j < m.count; ++j)
    {
        const float* x = m.signals[j] + t;
        const float* goal = m.goals + j * kStride;
        const float* delta = m.deltas + j * kStride;
        Vec w[C], glide[C];
#pragma GCC unroll 4
        for (int c = 0; c < C; ++c)
        {
            w[c] = Load (x + c * kLanes);
            glide[c] = Load (m.glide + t + c * kLanes);
        }
#pragma GCC unroll 8
        for (int s = 0; s < P; ++s)
        {
            const float g = goal[s];
            const float d = delta[s];
#pragma GCC unroll 4
            for (int c = 0; c < C; ++c)
                acc[c][s] += (g + d * glide[c]) * w[c];
        }
    }
#pragma GCC unroll 8
    for (int s = 0; s < P; ++s)
#pragma GCC unroll 4
        for (int c = 0; c < C; ++c)
        {
            Vec v = acc[c][s];
            if (m.gain != nullptr)
                v *= Load (m.gain + t + c * kLanes);
            Store (m.rows[s] + t + c * kLanes, v);
        }
}

// The last samples, fewer than a vector, one at a time with the same operations.
template <int P>
inline void MixSample (const GrainMixPass& m, int t)
{
    float acc[P] = {};
    for (int j = 0; j < m.settled; ++j)
        for (int s = 0; s < P; ++s)
            acc[s] += m.goals[j * kStride + s] * m.signals[j][t];
    for (int j = m.settled; j < m.count; ++j)
        for (int s = 0; s < P; ++s)
            acc[s] += (m.goals[j * kStride + s] + m.deltas[j * kStride + s] * m.glide[t]) * m.signals[j][t];
    for (int s = 0; s < P; ++s)
        m.rows[s][t] = m.gain != nullptr ? acc[s] * m.gain[t] : acc[s];
}

template <int P>
void MixSpeakers (const GrainMixPass& m)
{
    constexpr int step = OLV_MIX_CHUNKS * kLanes;
    int t = 0;
    for (; t + step <= m.n; t += step)
        MixVectors<P, OLV_MIX_CHUNKS> (m, t);
    for (; t + kLanes <= m.n; t += kLanes)
        MixVectors<P, 1> (m, t);
    for (; t < m.n; ++t)
        MixSample<P> (m, t);
}

inline void MixPassBody (const GrainMixPass& m)
{
    static_assert (GrainMixPass::kMaxSpeakers == 6, "one case per speaker count");
    switch (m.speakers)
    {
        case 1:
            MixSpeakers<1> (m);
            break;
        case 2:
            MixSpeakers<2> (m);
            break;
        case 3:
            MixSpeakers<3> (m);
            break;
        case 4:
            MixSpeakers<4> (m);
            break;
        case 5:
            MixSpeakers<5> (m);
            break;
        case 6:
            MixSpeakers<6> (m);
            break;
        default:
            break;
    }
}
} // namespace mixpass
} // namespace
} // namespace olv
