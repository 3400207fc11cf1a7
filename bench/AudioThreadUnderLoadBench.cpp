// The audio thread of each product under the load of tests/support/ThreadLoad.h
// (host automation, OSC, an editor's reads and clicks, preset glides with
// agitation), every thread of it on one core, the audio thread at SCHED_FIFO
// where the system allows it ("fifo" 1). Per product (0 Tambrel, 1 Nuvolet,
// 2 Quillane): "waited" blocks with a voluntary context switch inside
// processBlock (target 0), "over_2ms" blocks, and the worst block's wall time
// against its CPU time. OLV_LOAD_SECONDS sets the length (10 s), OLV_LOAD_CORE
// the core (the last one this process may use).
#include "tests/nuvolet/NuvoletLoad.h"
#include "tests/quillane/QuillaneLoad.h"
#include "tests/tambrel/TambrelLoad.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace olv
{
namespace
{
double LoadSeconds()
{
    const char* text = std::getenv ("OLV_LOAD_SECONDS");
    const double s = text != nullptr ? std::atof (text) : 0.0;
    return s > 0.0 ? s : 10.0;
}

int LoadCore()
{
    if (const char* text = std::getenv ("OLV_LOAD_CORE"); text != nullptr)
        return std::atoi (text);
    cpu_set_t set;
    CPU_ZERO (&set);
    sched_getaffinity (0, sizeof (set), &set);
    int last = 0;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET (c, &set))
            last = c;
    return last;
}

const char* const kNames[] = { "Tambrel", "Nuvolet", "Quillane" };

template <typename Make>
ThreadLoadFigures RunLoad (Make make, ThreadLoadPlan plan)
{
    plan.seconds = LoadSeconds();
    plan.core = LoadCore();
    // The processor's own threads take the affinity of the thread that starts them.
    cpu_set_t saved;
    pthread_getaffinity_np (pthread_self(), sizeof (saved), &saved);
    ThreadLoadDetail::pinToCore (plan.core);
    ThreadLoadFigures figures;
    {
        auto fx = make (plan);
        figures = RunThreadLoad (*fx, plan);
    }
    pthread_setaffinity_np (pthread_self(), sizeof (saved), &saved);
    return figures;
}

void BM_AudioThreadUnderLoad (benchmark::State& state)
{
    const int product = (int) state.range (0);
    ThreadLoadFigures figures;
    for (auto _ : state)
    {
        switch (product)
        {
            case 0:
                figures = RunLoad (MakeTambrelForLoad, TambrelLoadPlan());
                break;
            case 1:
                figures = RunLoad (MakeNuvoletForLoad, NuvoletLoadPlan());
                break;
            default:
                figures = RunLoad (MakeQuillaneForLoad, QuillaneLoadPlan());
                break;
        }
    }
    state.SetLabel (kNames[juce::jlimit (0, 2, product)]);
    state.counters["blocks"] = (double) figures.blocks;
    state.counters["waited"] = (double) figures.waitedBlocks;
    state.counters["over_2ms"] = (double) figures.blocksOver2ms;
    state.counters["worst_wall_ms"] = figures.worstWallMs;
    state.counters["worst_cpu_ms"] = figures.worstCpuMs;
    state.counters["fifo"] = figures.fifo ? 1.0 : 0.0;
    state.counters["host_changes"] = (double) figures.hostChanges;
    state.counters["osc"] = (double) figures.oscRequests;
}
BENCHMARK (BM_AudioThreadUnderLoad)->Arg (0)->Arg (1)->Arg (2)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
} // namespace olv
