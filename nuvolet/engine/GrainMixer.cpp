#include "nuvolet/engine/GrainMixer.h"

#include <algorithm>
#include <cmath>

namespace olv
{
namespace
{
constexpr int kGroup = 4;

// One speaker row: acc[t] += c_i(t) * w_i[t] for the grains i of a group, in order.
template <int M, bool Settled>
__attribute__ ((always_inline)) inline void AddGroup (float* acc, const float (*w)[GrainMixer::kMaxLength],
                                                      const float* goal, const float* delta, const float* glide, int n)
{
    for (int t = 0; t < n; ++t)
    {
        float v = acc[t];
        const float g = glide[t + 1];
        for (int i = 0; i < M; ++i)
            v += (Settled ? goal[i] : goal[i] + delta[i] * g) * w[i][t];
        acc[t] = v;
    }
}

template <int M>
__attribute__ ((always_inline)) inline void AddGroup (bool settled, float* acc,
                                                      const float (*w)[GrainMixer::kMaxLength], const float* goal,
                                                      const float* delta, const float* glide, int n)
{
    if (settled)
        AddGroup<M, true> (acc, w, goal, delta, glide, n);
    else
        AddGroup<M, false> (acc, w, goal, delta, glide, n);
}

// The whole mix, built twice: for AVX2, which sums eight samples at a time,
// and for the baseline. Both make the same float operations in the same order
// (no fused multiply-add), so they give the same sums. ThreadSanitizer builds
// keep one copy: its runtime is not up when the loader runs the resolver.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__)
__attribute__ ((target_clones ("avx2", "default")))
#endif
void MixGroups (const GrainMixer::Grain* grains, int count, const float* gain, int numSpeakers, float* accumulators,
                size_t stride, int n, const float* glideTable)
{
    float weighted[kGroup][GrainMixer::kMaxLength];
    for (int j0 = 0; j0 < count; j0 += kGroup)
    {
        const int m = std::min (kGroup, count - j0);
        for (int i = 0; i < m; ++i)
        {
            const float* x = grains[j0 + i].signal;
            float* w = weighted[i];
            if (gain != nullptr)
                for (int t = 0; t < n; ++t)
                    w[t] = x[t] * gain[t];
            else
                std::copy (x, x + n, w);
        }
        for (int s = 0; s < numSpeakers; ++s)
        {
            float goal[kGroup];
            float delta[kGroup];
            bool settled = true;
            for (int i = 0; i < m; ++i)
            {
                const GrainMixer::Grain& g = grains[j0 + i];
                goal[i] = g.target[s];
                const float start = std::isfinite (g.smoothed[s]) ? g.smoothed[s] : goal[i];
                delta[i] = start - goal[i];
                settled = settled && delta[i] == 0.0f;
                g.smoothed[s] = goal[i] + delta[i] * glideTable[n];
            }
            float* acc = accumulators + static_cast<size_t> (s) * stride;
            switch (m)
            {
                case 1:
                    AddGroup<1> (settled, acc, weighted, goal, delta, glideTable, n);
                    break;
                case 2:
                    AddGroup<2> (settled, acc, weighted, goal, delta, glideTable, n);
                    break;
                case 3:
                    AddGroup<3> (settled, acc, weighted, goal, delta, glideTable, n);
                    break;
                default:
                    AddGroup<4> (settled, acc, weighted, goal, delta, glideTable, n);
                    break;
            }
        }
    }
}
} // namespace

GrainMixer::GrainMixer()
{
    for (int t = 0; t <= kMaxLength; ++t)
        glideTable[t] = static_cast<float> (std::pow (0.99, static_cast<double> (t)));
}

void GrainMixer::mix (const Grain* grains, int count, const float* gain, int numSpeakers, float* accumulators,
                      size_t stride, int n) const
{
    MixGroups (grains, count, gain, numSpeakers, accumulators, stride, std::clamp (n, 0, kMaxLength), glideTable);
}
} // namespace olv
