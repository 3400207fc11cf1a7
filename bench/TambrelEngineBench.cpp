#include "tambrel/MultiTapEngine.h"

#include "framework/RandomGenerator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace olv
{
// 128 taps spread over the line, panned and randomly re-drawn, with feedback, in
// 512-sample blocks at 48 kHz. "rtf" is seconds of audio per second of CPU.
static void RunTambrelEngine (benchmark::State& state, float first)
{
    constexpr int kBlock = 512;
    constexpr double kSampleRate = 48000.0;
    const int inputs = int (state.range (0));
    const int outputs = int (state.range (1));

    SeedRand (1);
    auto engine = std::make_unique<MultiTapEngine>();
    engine->setChannelCounts (inputs, outputs);
    engine->setTapCount (128);
    engine->setDelayDistribution (1.2f);
    engine->setAmplitudeDistribution (0.98f);
    engine->setDelayRange (first, 0.8f);
    engine->setStereo (1.0f);
    engine->setRandomSpread (2400.0f);
    engine->setRedrawPeriod (480);
    engine->setFeedback (0.5f);
    engine->setGain (1.0f);
    engine->setMix (0.7f);

    std::vector<std::vector<float>> buffers (size_t (std::max (inputs, outputs)), std::vector<float> (kBlock));
    std::vector<float*> ptrs;
    for (auto& b : buffers)
        ptrs.push_back (b.data());

    for (auto _ : state)
    {
        for (int c = 0; c < inputs; ++c)
            for (float& x : buffers[size_t (c)])
                x = RandC();
        engine->process (ptrs.data(), inputs, ptrs.data(), outputs, kBlock);
        benchmark::DoNotOptimize (buffers[0][0]);
    }
    state.counters["rtf"] =
        benchmark::Counter (double (state.iterations()) * kBlock / kSampleRate, benchmark::Counter::kIsRate);
}
static void BM_TambrelEngine (benchmark::State& state)
{
    RunTambrelEngine (state, 0.01f);
}

// The first tap at delay 0: with feedback, each sample's sum hears the sample
// just written, so the engine goes sample by sample.
static void BM_TambrelEngineTapAtZero (benchmark::State& state)
{
    RunTambrelEngine (state, 0.0f);
}

BENCHMARK (BM_TambrelEngineTapAtZero)->ArgNames ({ "in", "out" })->Args ({ 1, 2 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TambrelEngine)
    ->ArgNames ({ "in", "out" })
    ->Args ({ 1, 2 })
    ->Args ({ 2, 2 })
    ->Args ({ 1, 8 })
    ->Args ({ 2, 8 })
    ->Unit (benchmark::kMicrosecond);
} // namespace olv
