#include "nuvolet/engine/GrainMixer.h"

#include "framework/WideSimd.h"
#include "nuvolet/engine/GrainMixPass.h"

#include <algorithm>
#include <cmath>

namespace olv
{
namespace
{
// How far a smoothed gain has still to glide; one that is not finite starts at its goal.
float Distance (float smoothed, float goal)
{
    return (std::isfinite (smoothed) ? smoothed : goal) - goal;
}
} // namespace

void GrainMixer::mix (const Grain* grains, int count, const float* gain, int numSpeakers, float* accumulators,
                      size_t stride, int n) const
{
    constexpr int P = GrainMixPass::kMaxSpeakers;
    constexpr int kStride = GrainMixPass::kStride;
    n = std::clamp (n, 0, kMaxLength);
    count = std::clamp (count, 0, kMaxGrains);

    // Room for every grain twice: the gliding ones are gathered behind.
    const float* signals[2 * kMaxGrains];
    float goals[2 * kMaxGrains * kStride];
    float deltas[2 * kMaxGrains * kStride];
    float* rows[P];
    const float after = curve.share (n);
    for (int s0 = 0; s0 < numSpeakers; s0 += P)
    {
        const int speakers = std::min (P, numSpeakers - s0);
        // The settled grains first, then the gliding ones, each in its order:
        // the gliding ones are gathered in the arrays' second half, then moved
        // up behind the settled ones.
        int settled = 0;
        int gliding = 0;
        for (int j = 0; j < count; ++j)
        {
            const Grain& g = grains[j];
            float goal[P];
            float delta[P];
            bool still = true;
            for (int s = 0; s < speakers; ++s)
            {
                goal[s] = g.target[s0 + s];
                delta[s] = Distance (g.smoothed[s0 + s], goal[s]);
                still = still && delta[s] == 0.0f;
            }
            const int k = still ? settled++ : kMaxGrains + gliding++;
            signals[k] = g.signal;
            for (int s = 0; s < speakers; ++s)
            {
                goals[k * kStride + s] = goal[s];
                deltas[k * kStride + s] = delta[s];
                g.smoothed[s0 + s] = goal[s] + delta[s] * after;
            }
        }
        for (int i = 0; i < gliding; ++i)
        {
            const int from = kMaxGrains + i;
            const int to = settled + i;
            signals[to] = signals[from];
            for (int s = 0; s < speakers; ++s)
            {
                goals[to * kStride + s] = goals[from * kStride + s];
                deltas[to * kStride + s] = deltas[from * kStride + s];
            }
        }
        for (int s = 0; s < speakers; ++s)
            rows[s] = accumulators + static_cast<size_t> (s0 + s) * stride;

        GrainMixPass pass;
        pass.signals = signals;
        pass.goals = goals;
        pass.deltas = deltas;
        pass.glide = curve.shares (1);
        pass.gain = gain;
        pass.rows = rows;
        pass.settled = settled;
        pass.count = count;
        pass.speakers = speakers;
        pass.n = n;
        if (UseWidestSimd())
            MixPassWidest (pass);
        else if (UseWideSimd())
            MixPassWide (pass);
        else
            MixPassBaseline (pass);
    }
}
} // namespace olv
