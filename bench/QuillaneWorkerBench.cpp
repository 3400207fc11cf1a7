// Quillane in real time: blocks paced by the clock on a SCHED_FIFO thread (where
// the system allows it) beside the running worker, as a device would call them.
// Reports, per frame size and block size, the blocks that came out silent beyond
// the latency's lead-in where the same blocks rendered offline are not ("late":
// a hop the worker had not finished in time; the effect itself may silence a
// block of so quiet an input), all silent blocks ("silent"), the blocks
// in which the audio thread gave up the processor of its own accord (it waited
// for something), and the worst block's wall time against its CPU time.
//
// OLV_BENCH_SECONDS sets the run after the lead-in (default 4 s, at least eight
// hops); OLV_BENCH_CORE pins the audio thread to that core.
#include "quillane/effect/QuillaneStereo.h"
#include "tests/support/JackClientThread.h"
#include "tests/support/SilentBlockCount.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
constexpr double kRate = 48000.0;

double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

long voluntarySwitches()
{
    rusage r {};
    getrusage (RUSAGE_THREAD, &r);
    return r.ru_nvcsw;
}

double envSeconds()
{
    const char* s = std::getenv ("OLV_BENCH_SECONDS");
    return s != nullptr ? std::max (0.5, std::atof (s)) : 4.0;
}

void becomeAudioThread()
{
    becomeJackClientThread();
    if (const char* core = std::getenv ("OLV_BENCH_CORE"))
    {
        cpu_set_t set;
        CPU_ZERO (&set);
        CPU_SET (std::atoi (core), &set);
        pthread_setaffinity_np (pthread_self(), sizeof (set), &set);
    }
}

struct PacedRun
{
    int late = 0, silent = 0, counted = 0, waited = 0;
    double worstWallMs = 0.0, cpuAtWorstMs = 0.0, worstCpuMs = 0.0;
    long latency = 0;
};

std::unique_ptr<QuillaneStereo> makeEffect (int order, int block, bool offline)
{
    std::unique_ptr<QuillaneStereo> fx (QuillaneStereo::create());
    fx->setNonRealtime (offline);
    fx->setRateAndBufferSizeDetails (kRate, block);
    // Quillane's defaults but for the frame size.
    fx->setIndexedParameter (QuillaneStereo::pBands, (float) (order - 8) / 9.0f);
    fx->prepareToPlay (kRate, block);
    return fx;
}

void fillBlock (juce::AudioBuffer<float>& buffer, long t, int block)
{
    const double amplitude = std::pow (10.0, -98.0 / 20.0);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < block; ++i)
            buffer.setSample (c, i, (float) (amplitude * std::sin (2.0 * M_PI * 997.0 * (double) (t + i) / kRate)));
}

bool isSilent (const juce::AudioBuffer<float>& buffer, int block)
{
    for (int c = 0; c < 2; ++c)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (c), block);
        if (range.getStart() != 0.0f || range.getEnd() != 0.0f)
            return false;
    }
    return true;
}

PacedRun runPaced (int order, int block)
{
    PacedRun r;
    const long hop = 1L << (order - 2);
    long total = 0;
    // The offline render: which blocks the effect itself leaves silent.
    std::vector<bool> silentOffline;
    {
        auto fx = makeEffect (order, block, true);
        r.latency = fx->getLatencySamples();
        total = r.latency + std::max ((long) (envSeconds() * kRate), 8 * hop);
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        for (long t = 0; t < total; t += block)
        {
            fillBlock (buffer, t, block);
            fx->processBlock (buffer, midi);
            silentOffline.push_back (isSilent (buffer, block));
        }
    }

    std::thread audio (
        [&]
        {
            becomeAudioThread();
            auto fx = makeEffect (order, block, false);
            SilentBlockCount count (r.latency);
            juce::AudioBuffer<float> buffer (2, block);
            juce::MidiBuffer midi;
            const auto period = std::chrono::duration<double> (block / kRate);
            auto next = std::chrono::steady_clock::now();
            for (long t = 0, b = 0; t < total; t += block, ++b)
            {
                fillBlock (buffer, t, block);

                const long switches = voluntarySwitches();
                const double cpu = threadCpuMs();
                const auto wall = std::chrono::steady_clock::now();
                fx->processBlock (buffer, midi);
                const double wallMs =
                    std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - wall).count();
                const double cpuMs = threadCpuMs() - cpu;
                if (voluntarySwitches() != switches)
                    ++r.waited;
                if (wallMs > r.worstWallMs)
                {
                    r.worstWallMs = wallMs;
                    r.cpuAtWorstMs = cpuMs;
                }
                r.worstCpuMs = std::max (r.worstCpuMs, cpuMs);

                const int before = count.silentBlocks;
                count.add (buffer, block);
                if (count.silentBlocks != before && ! silentOffline[(size_t) b])
                    ++r.late;
                next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
                std::this_thread::sleep_until (next);
            }
            r.silent = count.silentBlocks;
            r.counted = count.countedBlocks;
        });
    audio.join();
    return r;
}

void BM_QuillaneRealTimeBlocks (benchmark::State& state)
{
    const int order = (int) state.range (0), block = (int) state.range (1);
    PacedRun r;
    for (auto _ : state)
        r = runPaced (order, block);
    state.counters["late"] = r.late;
    state.counters["silent"] = r.silent;
    state.counters["counted"] = r.counted;
    state.counters["waited"] = r.waited;
    state.counters["worstWallMs"] = r.worstWallMs;
    state.counters["cpuAtWorstMs"] = r.cpuAtWorstMs;
    state.counters["worstCpuMs"] = r.worstCpuMs;
    state.counters["latency"] = (double) r.latency;
}
} // namespace

BENCHMARK (BM_QuillaneRealTimeBlocks)
    ->ArgNames ({ "order", "block" })
    ->ArgsProduct ({ benchmark::CreateDenseRange (8, 17, 1), { 64, 128, 256, 512 } })
    ->Iterations (1)
    ->UseRealTime()
    ->Unit (benchmark::kMillisecond);
} // namespace olv
