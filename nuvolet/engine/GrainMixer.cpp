#include "nuvolet/engine/GrainMixer.h"

#include "framework/WideSimd.h"
#include "nuvolet/engine/GrainMixPass.h"

#include <algorithm>
#include <cmath>

namespace olv
{
namespace
{
constexpr int kStride = GrainMixPass::kStride;

// A pass's grains, gains and glides: the settled grains first, then the
// gliding ones, each in its order (the gliding ones are gathered in the arrays'
// second half, then moved up behind the settled ones).
struct Packed
{
    const float* signals[2 * GrainMixer::kMaxGrains];
    float goals[2 * GrainMixer::kMaxGrains * kStride];
    float deltas[2 * GrainMixer::kMaxGrains * kStride];
};

// Packs the P speakers from s0 on, moves every smoothed gain to its value after
// the slice (after: the share of its distance left then) and returns the
// number of settled grains. A smoothed gain that is not finite starts at its
// goal.
template <int P>
int Pack (const GrainMixer::Grain* grains, int count, int s0, float after, Packed& p)
{
    int settled = 0;
    int gliding = 0;
    for (int j = 0; j < count; ++j)
    {
        const GrainMixer::Grain& g = grains[j];
        float goal[P];
        float delta[P];
        bool still = true;
        for (int s = 0; s < P; ++s)
        {
            goal[s] = g.target[s0 + s];
            const float c = g.smoothed[s0 + s];
            delta[s] = (std::isfinite (c) ? c : goal[s]) - goal[s];
            still = still && delta[s] == 0.0f;
        }
        const int k = still ? settled++ : GrainMixer::kMaxGrains + gliding++;
        p.signals[k] = g.signal;
        for (int s = 0; s < P; ++s)
        {
            p.goals[k * kStride + s] = goal[s];
            p.deltas[k * kStride + s] = delta[s];
            g.smoothed[s0 + s] = goal[s] + delta[s] * after;
        }
    }
    for (int i = 0; i < gliding; ++i)
    {
        const int from = GrainMixer::kMaxGrains + i;
        const int to = settled + i;
        p.signals[to] = p.signals[from];
        for (int s = 0; s < P; ++s)
        {
            p.goals[to * kStride + s] = p.goals[from * kStride + s];
            p.deltas[to * kStride + s] = p.deltas[from * kStride + s];
        }
    }
    return settled;
}

int PackSpeakers (int speakers, const GrainMixer::Grain* grains, int count, int s0, float after, Packed& p)
{
    static_assert (GrainMixPass::kMaxSpeakers == 6, "one case per speaker count");
    switch (speakers)
    {
        case 1:
            return Pack<1> (grains, count, s0, after, p);
        case 2:
            return Pack<2> (grains, count, s0, after, p);
        case 3:
            return Pack<3> (grains, count, s0, after, p);
        case 4:
            return Pack<4> (grains, count, s0, after, p);
        case 5:
            return Pack<5> (grains, count, s0, after, p);
        default:
            return Pack<6> (grains, count, s0, after, p);
    }
}
} // namespace

void GrainMixer::mix (const Grain* grains, int count, const float* gain, int numSpeakers, float* accumulators,
                      size_t stride, int n) const
{
    constexpr int P = GrainMixPass::kMaxSpeakers;
    n = std::clamp (n, 0, kMaxLength);
    count = std::clamp (count, 0, kMaxGrains);

    Packed packed;
    float* rows[P];
    for (int s0 = 0; s0 < numSpeakers; s0 += P)
    {
        const int speakers = std::min (P, numSpeakers - s0);
        GrainMixPass pass;
        pass.settled = PackSpeakers (speakers, grains, count, s0, curve.share (n), packed);
        for (int s = 0; s < speakers; ++s)
            rows[s] = accumulators + static_cast<size_t> (s0 + s) * stride;
        pass.signals = packed.signals;
        pass.goals = packed.goals;
        pass.deltas = packed.deltas;
        pass.glide = curve.shares (1);
        pass.gain = gain;
        pass.rows = rows;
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
