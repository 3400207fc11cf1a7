#pragma once

// The load a processor meets in a busy session, every thread at once: an audio
// thread calling processBlock in real time (at a JACK client's SCHED_FIFO 5 where
// the system allows it, so that a helper of the processor's above it shows), a host-automation thread setting parameters inside gestures, and on the
// calling thread, which must be the message thread, the timer ticks, OSC
// parameter requests at a high rate, an editor's readers and preset recalls and
// stores whose glides run on the agitator thread. The audio thread measures each
// block: the voluntary context switches it made inside processBlock (it waited)
// and its wall time against its CPU time.
#include "framework/MyEffect.h"
#include "tests/support/JackClientThread.h"

#include <juce_osc/juce_osc.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace olv
{
struct ThreadLoadPlan
{
    int channels = 2; // of the audio buffer: the larger of the processor's inputs and outputs
    double rate = 48000.0;
    int block = 256;
    double seconds = 2.0;
    // Parameters the host automates (one change per millisecond, in turn), and
    // those it changes only now and then (one of them every rarePeriod changes):
    // a host moves a frame size or the super slider, whose moves rebuild a frame
    // when they cross presets of other sizes, at a musician's pace.
    std::vector<int> hostParameters, rareHostParameters;
    int rarePeriod = 100;
    // Parameters set through the OSC handler (oscPerSlice per 5 ms slice).
    std::vector<int> oscParameters;
    int oscPerSlice = 5;
    // Parameters whose sync switch the editor flips now and then.
    std::vector<int> syncParameters;
    // Milliseconds between two preset actions of the editor (recall, and now and then a store).
    double presetPeriodMs = 120.0;
    bool realtime = true; // asks for SCHED_FIFO 5 for the audio thread
    int core = -1; // every thread of the load on this core; -1: wherever the system puts them
};

struct ThreadLoadFigures
{
    bool fifo = false; // the audio thread ran at SCHED_FIFO
    int64_t blocks = 0;
    int64_t waitedBlocks = 0; // blocks with a voluntary context switch inside processBlock
    int64_t blocksOver2ms = 0;
    double worstWallMs = 0.0, worstCpuMs = 0.0; // the block of the longest wall time
    int64_t hostChanges = 0, oscRequests = 0, presetActions = 0;
};

namespace ThreadLoadDetail
{
inline double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

inline double monotonicMs()
{
    timespec t {};
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

inline long voluntarySwitches()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

inline void sleepUntilMs (double ms)
{
    timespec t {};
    t.tv_sec = (time_t) (ms / 1000.0);
    t.tv_nsec = (long) ((ms - (double) t.tv_sec * 1000.0) * 1.0e6);
    while (clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0)
    {
    }
}

inline void pinToCore (int core)
{
    if (core < 0)
        return;
    cpu_set_t set;
    CPU_ZERO (&set);
    CPU_SET (core, &set);
    pthread_setaffinity_np (pthread_self(), sizeof (set), &set);
}

// A fixed sequence of values in [0, 1] per thread, so every run asks the same.
struct Values
{
    uint32_t state;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return (float) (state >> 8) / (float) (1u << 24);
    }
};
} // namespace ThreadLoadDetail

// Runs the load for plan.seconds; call it on the message thread. plan.core pins
// the two threads it starts; the caller pins its own thread, and the
// processor's threads, which take the affinity of the thread that starts them.
inline ThreadLoadFigures RunThreadLoad (MyEffect& fx, const ThreadLoadPlan& plan)
{
    using namespace ThreadLoadDetail;
    ThreadLoadFigures figures;
    std::atomic<bool> stop { false };
    std::atomic<int64_t> hostChanges { 0 };

    std::thread audio (
        [&]
        {
            pinToCore (plan.core);
            figures.fifo = plan.realtime && becomeJackClientThread();
            juce::AudioBuffer<float> buffer (plan.channels, plan.block);
            juce::MidiBuffer midi;
            const double period = 1000.0 * plan.block / plan.rate;
            double due = monotonicMs();
            double phase = 0.0;
            while (! stop.load())
            {
                for (int c = 0; c < plan.channels; ++c)
                    for (int i = 0; i < plan.block; ++i)
                        buffer.setSample (c, i, 0.25f * (float) std::sin (phase + 0.01 * i + c));
                phase += 0.01 * plan.block;
                midi.clear();

                const long switches = voluntarySwitches();
                const double cpu = threadCpuMs(), wall = monotonicMs();
                fx.processBlock (buffer, midi);
                const double wallMs = monotonicMs() - wall, cpuMs = threadCpuMs() - cpu;
                const bool waited = voluntarySwitches() != switches;

                ++figures.blocks;
                figures.waitedBlocks += waited ? 1 : 0;
                figures.blocksOver2ms += wallMs > 2.0 ? 1 : 0;
                if (wallMs > figures.worstWallMs)
                {
                    figures.worstWallMs = wallMs;
                    figures.worstCpuMs = cpuMs;
                }

                // Paced like a device. A late block starts the next period soon after,
                // never at once: a real-time thread that never sleeps would starve its core.
                due = std::max (due + period, monotonicMs());
                sleepUntilMs (std::max (due, monotonicMs() + 0.25));
            }
        });

    std::thread host (
        [&]
        {
            pinToCore (plan.core);
            Values values { 7u };
            const auto& parameters = fx.getParameters();
            double due = monotonicMs();
            for (size_t n = 0; ! stop.load() && ! plan.hostParameters.empty(); ++n)
            {
                const size_t rare = n / (size_t) plan.rarePeriod;
                const bool rareTurn = ! plan.rareHostParameters.empty() && n % (size_t) plan.rarePeriod == 0;
                auto* parameter = parameters[rareTurn ? plan.rareHostParameters[rare % plan.rareHostParameters.size()]
                                                      : plan.hostParameters[n % plan.hostParameters.size()]];
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (values.next());
                parameter->endChangeGesture();
                hostChanges.fetch_add (1);
                // Hosts read and rename programs from their own threads too.
                if (n % 50 == 0)
                    fx.changeProgramName (0, fx.getProgramName (0) == "host" ? "HOST" : "host");
                due += 1.0;
                sleepUntilMs (std::max (due, monotonicMs()));
            }
        });

    // The message thread: ticks, OSC, an editor's reads, its preset and sync clicks.
    Values values { 11u };
    const double start = monotonicMs();
    double nextPreset = start;
    int presetCount = 0;
    size_t oscCount = 0;
    int states[16] {};
    while (monotonicMs() - start < plan.seconds * 1000.0)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        for (int k = 0; k < plan.oscPerSlice && ! plan.oscParameters.empty(); ++k, ++oscCount)
        {
            const int i = plan.oscParameters[oscCount % plan.oscParameters.size()];
            fx.oscMessageReceived (juce::OSCMessage ("/OlvTools/updateParameterValue", (float) i, values.next()));
            ++figures.oscRequests;
        }

        fx.getPresetStates (states);
        for (int i = 0; i < fx.getMyNumParameters(); ++i)
            (void) fx.getIndexedParameterText (i);

        if (monotonicMs() >= nextPreset)
        {
            nextPreset += plan.presetPeriodMs;
            const long k = (long) (presetCount * 5 % 16);
            fx.SetPreset (k, presetCount % 7 == 3 ? 1 : 0);
            // The editor's copy and paste of a preset, and its program rename.
            const auto text = fx.getPresetString ((int) k);
            if (presetCount % 5 == 2)
                fx.setPresetString ((int) ((k + 1) % 16), text);
            fx.changeProgramName (0, presetCount % 2 == 0 ? "editor" : "EDITOR");
            if (! plan.syncParameters.empty())
            {
                const int i = plan.syncParameters[(size_t) presetCount % plan.syncParameters.size()];
                fx.SetSyncMode (i, ! fx.GetSyncMode (i));
            }
            ++presetCount;
            ++figures.presetActions;
        }
    }

    stop.store (true);
    host.join();
    audio.join();
    figures.hostChanges = hostChanges.load();
    return figures;
}
} // namespace olv
