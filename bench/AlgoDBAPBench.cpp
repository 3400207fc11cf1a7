/*
 * Times one AlgoDBAP gain computation per iteration, over a speaker ring laid out once before the
 * loop and a source that moves on every call.
 */
#include "nuvolet/engine/AlgoDBAP.h"
#include "nuvolet/engine/SpeakersManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace olv
{
namespace
{
// Speaker gains for one moving source over a ring of n speakers: the cost the
// processor pays once per grain and slice.
void BM_AlgoDBAPSpeakersAmplitude (benchmark::State& state)
{
    const int n = int (state.range (0));
    std::vector<speakerPoint> speakers (static_cast<size_t> (n), speakerPoint {});
    for (int i = 0; i < n; ++i)
    {
        // The ring has radius 0.4 around (0.5, 0.5); with n = 2 the speakers land at (0.5, 0.9)
        // and (0.5, 0.1).
        const double t = i * 2.0 * M_PI / n - M_PI / 2.0;
        speakers[size_t (i)].x = float (0.5 + 0.4 * std::cos (t));
        speakers[size_t (i)].y = float (0.5 - 0.4 * std::sin (t));
        speakers[size_t (i)].z = 0.5f;
        speakers[size_t (i)].weight = 1.0f;
    }
    AlgoDBAP panner;
    panner.setNumSpeakers (n);
    std::vector<float> gains (static_cast<size_t> (n));
    sourcePoint point {};
    int k = 0;
    for (auto _ : state)
    {
        // 97 and 89 share no factor, so the positions repeat only after 97 * 89 = 8633 iterations.
        point.x = float (k % 97) / 97.0f;
        point.y = float (k % 89) / 89.0f;
        ++k;
        panner.getSpeakersAmplitude (gains.data(), speakers.data(), point, 0.3f, 1.0f);
        // Together these two calls keep the compiler from dropping the gain writes, which nothing
        // reads.
        benchmark::DoNotOptimize (gains.data());
        benchmark::ClobberMemory();
    }
    state.counters["speakers"] = n;
    state.SetItemsProcessed (state.iterations());
}
} // namespace

BENCHMARK (BM_AlgoDBAPSpeakersAmplitude)->Arg (2)->Arg (6)->Arg (64);
} // namespace olv
