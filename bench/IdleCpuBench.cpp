// What a shown window costs while nothing happens: the process's CPU time over
// a stretch of message loop, as a percentage of one core ("cpu_percent"), and
// how often the process's threads gave up the processor ("wakeups_per_s").
// A bare JUCE window is the floor the toolkit sets (its windows tick at the
// display's refresh rate); the Quillane editor, its effect stopped and fed no
// audio, is what the editor adds to it. The player as a whole is measured by
// bench/player-idle-cpu.sh. Needs a display (xvfb-run); skipped without one.
// Run with --benchmark_filter=Idle and read the figures against the load.

#include "framework/MyEffect.h"
#include "quillane/editor/QuillaneEditor.h"
#include "quillane/effect/QuillaneStereo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <sys/resource.h>

namespace juce
{
// JUCE's Linux message queue, one message at a time.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace olv
{
namespace
{
constexpr int kSettleMs = 3000;
constexpr int kMeasureMs = 10000;

struct Usage
{
    double cpuSeconds = 0.0;
    long switches = 0;
};

Usage processUsage()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return { seconds (usage.ru_utime) + seconds (usage.ru_stime), usage.ru_nvcsw };
}

// The message loop as an application runs it: blocked until a message comes
// (JUCE's runDispatchLoopUntil polls every millisecond, which would be measured).
void pumpMessages (int milliseconds)
{
    struct Deadline : juce::Timer
    {
        bool passed = false;
        void timerCallback() override
        {
            passed = true;
            stopTimer();
        }
    } deadline;
    deadline.startTimer (milliseconds);
    while (! deadline.passed)
        juce::dispatchNextMessageOnSystemQueue (false);
}

// Shows the component in a window of its own, lets it settle, then measures.
void measureIdle (benchmark::State& state, juce::Component& content)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("no display: run under xvfb-run");
        return;
    }
    content.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    content.setVisible (true);
    pumpMessages (kSettleMs);
    double percent = 0.0, wakeups = 0.0;
    for (auto _ : state)
    {
        const auto before = processUsage();
        pumpMessages (kMeasureMs);
        const auto after = processUsage();
        percent = 100.0 * (after.cpuSeconds - before.cpuSeconds) / (kMeasureMs / 1000.0);
        wakeups = (double) (after.switches - before.switches) / (kMeasureMs / 1000.0);
    }
    content.removeFromDesktop();
    state.counters["cpu_percent"] = percent;
    state.counters["wakeups_per_s"] = wakeups;
}

void BM_IdleBareWindow (benchmark::State& state)
{
    juce::Component window;
    window.setSize (793, 613);
    measureIdle (state, window);
}

void BM_IdleQuillaneEditor (benchmark::State& state)
{
    auto effect = std::make_unique<QuillaneStereo>();
    effect->setEditorFactory (&QuillaneEditor::create);
    effect->prepareToPlay (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (effect->createEditorIfNeeded());
    measureIdle (state, *editor);
    editor.reset();
    effect->releaseResources();
}

BENCHMARK (BM_IdleBareWindow)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_IdleQuillaneEditor)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
} // namespace olv
