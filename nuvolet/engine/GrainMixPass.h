#pragma once

namespace olv
{
// One pass of the grain-to-speaker mix over up to kMaxSpeakers speakers: for
// every sample t below n and speaker s below speakers
//
//     rows[s][t] = gain[t] * (sum over j of c[j][s](t) * signals[j][t])
//
// with c[j][s](t) = goals[j][s] for the grains j below settled, and
// goals[j][s] + deltas[j][s] * glide[t] for the gliding ones after them.
// Each speaker's sums stay in registers from the first grain to the last and
// are stored once; gain null stands for 1.
//
// Three copies, picked with UseWidestSimd() and UseWideSimd(): one built for
// x86-64-v4 (AVX-512, 32 samples a step), one for x86-64-v3 (AVX2, 16 samples
// a step), both with their multiply-adds fused, and the baseline. They differ
// by float rounding only.
struct GrainMixPass
{
    static constexpr int kMaxSpeakers = 6;
    static constexpr int kStride = kMaxSpeakers; // floats from one grain's gains to the next's

    const float* const* signals; // count grains of n samples: the settled ones first
    const float* goals; // count x kStride
    const float* deltas; // count x kStride, read for the gliding grains only
    const float* glide; // n
    const float* gain; // n, or null
    float* const* rows; // speakers rows of n samples, written
    int settled;
    int count;
    int speakers; // 1 to kMaxSpeakers
    int n;
};

void MixPassWidest (const GrainMixPass& pass);
void MixPassWide (const GrainMixPass& pass);
void MixPassBaseline (const GrainMixPass& pass);
} // namespace olv
